#pragma once
// The replies of the master's show folder that wait for the browser display:
// a queue of RemoteDirRecord with head and tail, and a change set that
// reports every arrival (number 0) so that the browser refreshes in the
// next notification pass.
//
// Locking: the tracked lock "RemoteDirList" (GetLock) guards the queue;
// Append, Clear and Head need it held by the caller (labels "PackedInput
// Processor PackedRemoteDir Read" for an arrival, "RefreshRemoteDirs" for
// the browser's drain). The destructor takes it ("dtor").

#include "Common/TrackedMutexC.h"
#include "Console/Core/RemoteDirRecord.h"
#include "ShowDataObjects/Core/ChangeSetC.h"

#include <memory>

class RemoteDirList : public ChangeSetC {
public:
    RemoteDirList();
    ~RemoteDirList() override;
    RemoteDirList(const RemoteDirList&) = delete;
    RemoteDirList& operator=(const RemoteDirList&) = delete;

    TrackedMutexC* GetLock() { return &m_lock; }
    // Puts a reply at the end of the queue (records hanging behind the tail
    // are destroyed) and reports number 0 as changed. Needs the lock held.
    void Append(std::unique_ptr<RemoteDirRecord> record);
    // Destroys every record. Needs the lock held.
    void Clear();
    // The oldest record, or null. Needs the lock held.
    RemoteDirRecord* Head() const { return m_pHead.get(); }

private:
    TrackedMutexC m_lock;
    std::unique_ptr<RemoteDirRecord> m_pHead;
    RemoteDirRecord* m_pTail = nullptr;
};
