/*
 * Checks lock order with per-thread counts of held locks, one count per rank. Rank attaches a
 * rank's watch to a mutex, and the mutex then reports its takes and releases to that watch, which
 * checks the order and updates the counts. OrderedLockC ranks and takes a mutex for a scope.
 */
#include "BrenixFramework/OrderedLockC.h"

#include "Common/AssertHandler.h"

namespace {

constexpr int RANK_COUNT = 4;

// Holds of the ranked locks by this thread, per rank.
thread_local int t_held[RANK_COUNT] = {0, 0, 0, 0};

int Index(FrameworkLockRankE rank)
{
    return static_cast<int>(rank);
}

// The watch of the locks of one rank.
class RankWatchC final : public ILockWatchC {
public:
    explicit constexpr RankWatchC(FrameworkLockRankE rank) : m_rank(rank) {}
    // The result is dropped: a wrong order is reported but does not stop the take.
    void Taking(const TrackedMutexC&) override { OrderedLockC::CheckOrder(m_rank); }
    void Taken(const TrackedMutexC&) override { ++t_held[Index(m_rank)]; }
    void Released(const TrackedMutexC&) override
    {
        // A lock ranked while this thread held it was taken uncounted.
        int& held = t_held[Index(m_rank)];
        if (held > 0) {
            --held;
        }
    }

private:
    FrameworkLockRankE m_rank;
};

// Indexed by rank value, so the entries must follow the enum's order.
RankWatchC g_watches[RANK_COUNT] = {RankWatchC(FrameworkLockRankE::CONTEXT), RankWatchC(FrameworkLockRankE::FRAMEWORK),
                                    RankWatchC(FrameworkLockRankE::SUBSCRIPTIONS),
                                    RankWatchC(FrameworkLockRankE::SESSIONS)};

} // namespace

void OrderedLockC::Rank(TrackedMutexC& lock, FrameworkLockRankE rank)
{
    ILockWatchC* watch = &g_watches[Index(rank)];
    // Every OrderedLockC ranks its mutex again, perhaps while another thread holds it; the watch
    // is therefore set only when it differs.
    if (lock.Watch() != watch) {
        lock.SetWatch(watch);
    }
}

bool OrderedLockC::CheckOrder(FrameworkLockRankE rank)
{
    bool later = false;
    // Starts above the given rank, so retaking a held lock passes. Holding SUBSCRIPTIONS (2) while
    // asking for FRAMEWORK (1) fails.
    for (int r = Index(rank) + 1; r < RANK_COUNT; ++r) {
        later = later || t_held[r] > 0;
    }
    return VEK_ASSERT_TEXT(!later, "framework lock order: a later lock is held");
}

int OrderedLockC::Held(FrameworkLockRankE rank)
{
    return t_held[Index(rank)];
}

OrderedLockC::OrderedLockC(TrackedMutexC* mutex, FrameworkLockRankE rank, const char* ownerLabel) : m_mutex(mutex)
{
    if (m_mutex != nullptr) {
        Rank(*m_mutex, rank);
        m_locked = m_mutex->Lock(ownerLabel);
    }
}

bool OrderedLockC::Release()
{
    if (!m_locked) {
        return false;
    }
    // Cleared first, so the destructor does nothing after an explicit Release.
    m_locked = false;
    return m_mutex->Unlock();
}
