/*
 * Builds, relinks, copies and frees singly linked chains in which each entry owns the next, using
 * loops throughout so that long chains do not consume stack.
 */
#include "Console/Core/RemoteDirEntry.h"

RemoteDirEntry::RemoteDirEntry(const char* text, int value)
    : m_hasText(text != nullptr), m_Text(text != nullptr ? text : ""), m_Value(value)
{
}

RemoteDirEntry::~RemoteDirEntry() { DestroyChain(m_pNext); }

void RemoteDirEntry::DestroyChain(std::unique_ptr<RemoteDirEntry>& head)
{
    std::unique_ptr<RemoteDirEntry> at = std::move(head);
    while (at != nullptr) {
        // The successor is detached before the old entry dies, so that entry's destructor finds an
        // empty chain and does not recurse.
        at = std::move(at->m_pNext);
    }
}

void RemoteDirEntry::SetNext(std::unique_ptr<RemoteDirEntry> next)
{
    DestroyChain(m_pNext);
    m_pNext = std::move(next);
}

std::unique_ptr<RemoteDirEntry> RemoteDirEntry::CopyChain() const
{
    auto head = std::make_unique<RemoteDirEntry>(Text(), m_Value);
    RemoteDirEntry* tail = head.get();
    for (const RemoteDirEntry* from = Next(); from != nullptr; from = from->Next()) {
        tail->m_pNext = std::make_unique<RemoteDirEntry>(from->Text(), from->m_Value);
        tail = tail->m_pNext.get();
    }
    return head;
}
