#pragma once
// One name of a remote directory record: an owned copy of a text (absent
// allowed), a value and the next entry. In a path the value is 1 and means
// nothing; in a listing it is the folder flag (1 folder, 0 file). A chain of
// entries is a path (folder names from the show folder down) or a listing.
//
// Not thread-safe: the remote directory list's lock guards chains it holds.

#include <memory>
#include <string>

class RemoteDirEntry {
public:
    // Copies text (null stays absent).
    RemoteDirEntry(const char* text, int value);
    // Destroys the chain behind this entry iteratively (a long received
    // chain must not exhaust the stack).
    ~RemoteDirEntry();
    RemoteDirEntry(const RemoteDirEntry&) = delete;
    RemoteDirEntry& operator=(const RemoteDirEntry&) = delete;

    // The text, or null when absent.
    const char* Text() const { return m_hasText ? m_Text.c_str() : nullptr; }
    int Value() const { return m_Value; }
    RemoteDirEntry* Next() const { return m_pNext.get(); }
    // Links next after this entry; the chain that hung there is destroyed.
    void SetNext(std::unique_ptr<RemoteDirEntry> next);
    // A deep copy of the chain starting here.
    std::unique_ptr<RemoteDirEntry> CopyChain() const;

    // Destroys a chain from its head without recursion.
    static void DestroyChain(std::unique_ptr<RemoteDirEntry>& head);

private:
    bool m_hasText;
    std::string m_Text;
    int m_Value;
    std::unique_ptr<RemoteDirEntry> m_pNext;
};
