/*
 * Holds two entry chains, a path and a listing, and converts them to and from the wire form.
 * ToBytes walks each chain to write its count before its entries; FromBytes reads in the same
 * order and fills a new record through the append methods. Raw tail pointers spare appending a
 * walk and must be kept in step with their heads.
 */
#include "Console/Core/RemoteDirRecord.h"

#include "Console/Core/PayloadReaderC.h"

RemoteDirRecord::~RemoteDirRecord()
{
    RemoteDirEntry::DestroyChain(m_pPath);
    RemoteDirEntry::DestroyChain(m_pListing);
    // Following records are unlinked one at a time, because default destruction would recurse
    // through the whole queue.
    std::unique_ptr<RemoteDirRecord> at = std::move(m_pNext);
    while (at != nullptr) {
        at = std::move(at->m_pNext);
    }
}

void RemoteDirRecord::Append(std::unique_ptr<RemoteDirEntry>& head, RemoteDirEntry*& tail, const char* text, int value)
{
    auto entry = std::make_unique<RemoteDirEntry>(text, value);
    RemoteDirEntry* added = entry.get();
    if (tail == nullptr) {
        head = std::move(entry);
    } else {
        tail->SetNext(std::move(entry));
    }
    tail = added;
}

void RemoteDirRecord::AddPathName(const char* name) { Append(m_pPath, m_pathTail, name, 1); }

void RemoteDirRecord::AddListing(const char* name, bool folder) { Append(m_pListing, m_listingTail, name, folder ? 1 : 0); }

void RemoteDirRecord::SetPath(std::unique_ptr<RemoteDirEntry> path)
{
    RemoteDirEntry::DestroyChain(m_pPath);
    m_pPath = std::move(path);
    // The new chain may hold several entries or none, so the tail is found again; the old one
    // points into the destroyed path.
    m_pathTail = m_pPath.get();
    while (m_pathTail != nullptr && m_pathTail->Next() != nullptr) {
        m_pathTail = m_pathTail->Next();
    }
}

void RemoteDirRecord::SetNext(std::unique_ptr<RemoteDirRecord> next)
{
    std::unique_ptr<RemoteDirRecord> old = std::move(m_pNext);
    old.reset();
    m_pNext = std::move(next);
}

int RemoteDirRecord::Count(const RemoteDirEntry* chain)
{
    int count = 0;
    for (; chain != nullptr; chain = chain->Next()) {
        ++count;
    }
    return count;
}

// A request for the path "a" gives 01, then 01 00 00 00, then 61 00.
std::string RemoteDirRecord::ToBytes(bool request) const
{
    PayloadWriterC out;
    out.U8(request ? 1 : 0);
    out.I32(Count(Path()));
    for (const RemoteDirEntry* at = Path(); at != nullptr; at = at->Next()) {
        out.Text(at->Text());
    }
    if (!request) {
        out.I32(Count(Listing()));
        for (const RemoteDirEntry* at = Listing(); at != nullptr; at = at->Next()) {
            out.U8(at->Value() != 0 ? 1 : 0);
            out.Text(at->Text());
        }
    }
    return out.Result();
}

std::unique_ptr<RemoteDirRecord> RemoteDirRecord::FromBytes(const std::uint8_t* data, int size, bool& request)
{
    PayloadReaderC in(data, size);
    const bool isRequest = in.U8() != 0;
    auto record = std::make_unique<RemoteDirRecord>();
    const std::int32_t names = in.I32();
    // Each name takes at least its zero byte: a count beyond the payload
    // fails before anything is built.
    if (names < 0 || names > in.Remaining()) {
        return nullptr;
    }
    for (std::int32_t i = 0; i < names && in.Ok(); ++i) {
        const char* name = in.Text();
        if (name != nullptr) {
            record->AddPathName(name);
        }
    }
    if (!isRequest) {
        const std::int32_t entries = in.I32();
        // An entry takes at least two bytes, its flag and a zero byte: with 9 bytes left, 4
        // entries pass and 5 do not.
        if (entries < 0 || entries > in.Remaining() / 2) {
            return nullptr;
        }
        for (std::int32_t i = 0; i < entries && in.Ok(); ++i) {
            const bool folder = in.U8() != 0;
            const char* name = in.Text();
            if (name != nullptr) {
                record->AddListing(name, folder);
            }
        }
    }
    // Needed even after the range tests: a count that could not be read yields 0, which passes
    // them.
    if (!in.Ok()) {
        return nullptr;
    }
    request = isRequest;
    return record;
}
