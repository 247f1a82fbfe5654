#pragma once
// One folder of the master's show folder as the consoles exchange it: its
// path (folder names from the show folder down) and its listing (names with
// their folder flag), and the next record of the remote directory list. A
// request has an empty listing. Destroying a record destroys both chains and
// every following record.
//
// Wire form (the remote-directory payload, little-endian): request flag (1
// byte: 1 request, 0 reply), path count P (int32), P zero-terminated names,
// and for a reply only: entry count E (int32) and E entries of {folder flag
// (1 byte), zero-terminated name}.
//
// Not thread-safe: the remote directory list's lock guards records it holds.

#include "Console/Core/RemoteDirEntry.h"

#include <cstdint>
#include <memory>
#include <string>

class RemoteDirRecord {
public:
    RemoteDirRecord() = default;
    ~RemoteDirRecord();
    RemoteDirRecord(const RemoteDirRecord&) = delete;
    RemoteDirRecord& operator=(const RemoteDirRecord&) = delete;

    RemoteDirEntry* Path() const { return m_pPath.get(); }
    RemoteDirEntry* Listing() const { return m_pListing.get(); }
    RemoteDirRecord* Next() const { return m_pNext.get(); }
    // Appends a path name (value 1) or a listing entry.
    void AddPathName(const char* name);
    void AddListing(const char* name, bool folder);
    void SetPath(std::unique_ptr<RemoteDirEntry> path);
    // Links next after this record; the records that hung there are
    // destroyed.
    void SetNext(std::unique_ptr<RemoteDirRecord> next);
    static int Count(const RemoteDirEntry* chain);

    // The wire form of the record as a request or a reply.
    std::string ToBytes(bool request) const;
    // Rebuilds a record from the wire form; null (and request untouched)
    // when the payload is truncated or holds a count below 0 or beyond what
    // the payload can carry.
    static std::unique_ptr<RemoteDirRecord> FromBytes(const std::uint8_t* data, int size, bool& request);

private:
    static void Append(std::unique_ptr<RemoteDirEntry>& head, RemoteDirEntry*& tail, const char* text, int value);

    std::unique_ptr<RemoteDirEntry> m_pPath;
    RemoteDirEntry* m_pathTail = nullptr;
    std::unique_ptr<RemoteDirEntry> m_pListing;
    RemoteDirEntry* m_listingTail = nullptr;
    std::unique_ptr<RemoteDirRecord> m_pNext;
};
