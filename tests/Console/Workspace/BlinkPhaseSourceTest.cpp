/*
 * Checks that a phase source hands each tick to the observers registered at that moment, with the
 * phase alternating from on, and that removing an observer or destroying the source ends its
 * notifications.
 */
#include "Console/Workspace/BlinkPhaseSourceC.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class PhaseLog : public IBlinkObserverC {
public:
    void Notify(bool phaseOn) override { m_phases.push_back(phaseOn); }
    std::vector<bool> m_phases;
};

TEST(BlinkPhaseSource, ObserversFollowThePhaseWhileRegistered)
{
    // Declared outside the inner block, so it outlives the source and can still tick.
    BlinkPhaseC phase;
    PhaseLog first;
    PhaseLog second;
    {
        BlinkPhaseSourceC source(phase);
        source.AddObserver(&first);
        source.AddObserver(&second);
        phase.Tick();
        phase.Tick();
        EXPECT_EQ(first.m_phases, (std::vector<bool>{true, false}));
        source.RemoveObserver(&second);
        phase.Tick();
        EXPECT_EQ(first.m_phases.size(), 3u);
        EXPECT_EQ(second.m_phases.size(), 2u);
    }
    // Gone with the source: a later tick reaches nobody.
    phase.Tick();
    EXPECT_EQ(first.m_phases.size(), 3u);
}

} // namespace
