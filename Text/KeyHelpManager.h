#pragma once
// The key help manager: between the key handling and the key help page. It
// holds the key whose help is wanted, maps keys that share one help text to
// that text's key, fetches the entry from the text catalogue and keeps the
// page's scroll state.
//
// Concurrency: only the creation in Instance is locked (tracked lock
// "KeyHelpManager"). The members are read and written directly by the key
// handling and the key help page, both on the GUI thread only, without a lock.

#include "Text/KeyHelpEntryC.h"

#include <atomic>

class KeyHelpManager {
public:
    static constexpr int INITIAL_KEY = -2;
    static constexpr int HIGHEST_KEY = 804;

    // The manager, created on first use. Tests for an existing manager
    // without a lock; to create one it takes the tracked lock
    // "KeyHelpManager" (owner label "Instance") and tests again.
    static KeyHelpManager* Instance();
    // Deletes the manager without taking the lock and clears the pointer; a
    // second call does nothing. The last singleton destroyed, right before
    // the text catalogue.
    static void Shutdown();
    // The manager when made, else null (makes nothing).
    static KeyHelpManager* Existing() { return sm_Instance.load(std::memory_order_acquire); }

    KeyHelpManager(const KeyHelpManager&) = delete;
    KeyHelpManager& operator=(const KeyHelpManager&) = delete;

    // Looks up the help of m_CurrentKey: clears m_HasHelp; a key outside
    // 0..804 gives false and changes nothing else. Otherwise m_CurrentKey
    // becomes its canonical key and the catalogue's entry of that key is
    // copied into m_Entry and then into entry; false (m_Entry and entry
    // untouched) when no entry carries the key, false when the entry has no
    // paragraphs, else m_HasHelp is set and the result is true. GUI thread.
    bool GetEntry(KeyHelpEntryC& entry);

    // Replaces m_CurrentKey in place by the key whose help it shares (every
    // other key stays as it is).
    void CanonicalKey();
    // The key whose help entry serves key (key itself when it shares none).
    static int CanonicalKeyOf(int key);

    // One line further, unless the page has drawn its last line (m_AtEnd).
    void ScrollDown();
    // One line back, but not above the first.
    void ScrollUp();

    bool m_HasHelp = false;
    int m_CurrentKey = INITIAL_KEY;
    KeyHelpEntryC m_Entry;
    int m_ScrollOffset = 0;
    bool m_AtEnd = false;

private:
    KeyHelpManager() = default;
    virtual ~KeyHelpManager();

    static std::atomic<KeyHelpManager*> sm_Instance;
};
