#include "BrenixFramework/OrderedLockC.h"

#include "Common/AssertHandler.h"

namespace {

// Holds of the subscription and session locks by this thread.
thread_local int t_held[3] = {0, 0, 0};

int Index(FrameworkLockRankE rank)
{
    return static_cast<int>(rank);
}

} // namespace

bool OrderedLockC::CheckOrder(FrameworkLockRankE rank)
{
    bool later = false;
    for (int r = Index(rank) + 1; r < 3; ++r) {
        later = later || t_held[r] > 0;
    }
    return VEK_ASSERT_TEXT(!later, "framework lock order: a later lock is held");
}

OrderedLockC::OrderedLockC(TrackedMutexC* mutex, FrameworkLockRankE rank, const char* ownerLabel)
    : m_mutex(mutex), m_rank(rank)
{
    CheckOrder(rank);
    if (m_mutex != nullptr && m_mutex->Lock(ownerLabel)) {
        m_locked = true;
        ++t_held[Index(m_rank)];
    }
}

bool OrderedLockC::Release()
{
    if (!m_locked) {
        return false;
    }
    m_locked = false;
    --t_held[Index(m_rank)];
    return m_mutex->Unlock();
}
