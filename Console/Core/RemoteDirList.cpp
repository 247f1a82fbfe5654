/*
 * Queues records through an owning head and a raw tail pointer, so that appending needs no walk,
 * and reports each arrival through the change set.
 */
#include "Console/Core/RemoteDirList.h"

#include "Common/ScopedTrackedLockC.h"

RemoteDirList::RemoteDirList()
    : ChangeSetC(false, false), m_lock("RemoteDirList")
{
}

RemoteDirList::~RemoteDirList()
{
    ScopedTrackedLockC guard(&m_lock, "dtor");
    Clear();
}

void RemoteDirList::Append(std::unique_ptr<RemoteDirRecord> record)
{
    if (record == nullptr) {
        return;
    }
    // Taken before the move empties record.
    RemoteDirRecord* added = record.get();
    if (m_pTail != nullptr) {
        m_pTail->SetNext(std::move(record));
    } else {
        m_pHead = std::move(record);
    }
    m_pTail = added;
    Touch(0.0);
}

void RemoteDirList::Clear()
{
    m_pHead.reset();
    m_pTail = nullptr;
}
