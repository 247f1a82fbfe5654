// Timed device commands on the injected clock.

#include "PatchManagerFixture.h"

#include "ShowDataObjects/Fixtures/FixtureCommandC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"

namespace {

// Each step is its seconds and its writes, a write being an offset from the entry's first address
// and a level. Zero seconds makes a step that holds, and offset -1 means every address of the
// entry.
FixtureCommandC Command(const std::vector<std::pair<std::uint32_t, std::vector<CommandStepC::Pair>>>& steps)
{
    FixtureCommandC command;
    for (const auto& [seconds, writes] : steps) {
        CommandStepC step;
        step.m_number = seconds;
        step.m_pairs = writes;
        command.m_steps.push_back(step);
    }
    return command;
}

// The entry covers addresses 10 to 17, so offset 3 is address 13.
class CommandTest : public PatchManagerFixture {
protected:
    void SetUp() override
    {
        AddDescription(MakeDescription(DIMMER, {{{{1}, {0}}}}));
        Patch(1, DIMMER, 10, 17);
        Bind();
        entry = show.GetPatch()->GetByChannel(1, -1, false);
    }

    // One tick at the clock time, under the context lock.
    void TickAt(std::uint32_t ms)
    {
        // The clock is set first because updateInputs works out from it how long each command has
        // run.
        clock.Set(ms);
        ASSERT_TRUE(contextLock.Lock("fade tick"));
        manager->updateInputs();
        contextLock.Unlock();
    }

    // Owned by the show's patch and valid only while the entry is in it.
    PatchDefC* entry = nullptr;
};

} // namespace

// Time counts from the first tick. At 2000 ms the two seconds are not yet passed and the level is
// still written; the tick at 3000 writes the zero and drops the command.
TEST_F(CommandTest, StepWritesForItsSecondsThenZerosOnceAndIsRemoved)
{
    const FixtureCommandC lamp = Command({{2, {{3, 200}}}});
    // A clock that reads 0 at the first tick is a start like any other.
    clock.Set(0);
    manager->executeCommand(*entry, lamp);
    for (std::uint32_t ms : {0u, 1000u, 2000u}) {
        TickAt(ms);
        EXPECT_EQ(manager->getOutputLevel(13), 200) << ms;
    }
    TickAt(3000);
    EXPECT_EQ(manager->getOutputLevel(13), 0);
    EXPECT_EQ(manager->runningCommandCount(), 0u);
}

// The first and third commands both write offset 4, so the third takes the first one's place and
// two remain. Zero seconds never run out, which the tick at ten minutes shows.
TEST_F(CommandTest, HoldingStepReplacesTheCommandOnTheSameSlotOnly)
{
    const FixtureCommandC first = Command({{0, {{4, 11}}}});
    const FixtureCommandC beside = Command({{0, {{5, 22}}}});
    const FixtureCommandC replacement = Command({{0, {{4, 33}}}});
    manager->executeCommand(*entry, first);
    manager->executeCommand(*entry, beside);
    manager->executeCommand(*entry, replacement);
    EXPECT_EQ(manager->runningCommandCount(), 2u);
    TickAt(5000);
    TickAt(600000);
    EXPECT_EQ(manager->getOutputLevel(14), 33);
    EXPECT_EQ(manager->getOutputLevel(15), 22);
}

// Addresses 9 and 18 lie just outside the entry and must stay 0. The command without steps is not
// kept, and it does not end the one already running.
TEST_F(CommandTest, WholeEntryOffsetAndEmptyCommand)
{
    const FixtureCommandC all = Command({{0, {{-1, 9}}}});
    const FixtureCommandC empty;
    manager->executeCommand(*entry, all);
    manager->executeCommand(*entry, empty);
    TickAt(2000);
    for (std::uint32_t address = 9; address <= 18; ++address)
        EXPECT_EQ(manager->getOutputLevel(address), address >= 10 && address <= 17 ? 9 : 0) << address;
    EXPECT_EQ(manager->runningCommandCount(), 1u);
}

TEST_F(CommandTest, CommandsOfAnEntryThatLeftThePatchAreDropped)
{
    const FixtureCommandC hold = Command({{0, {{0, 50}}}});
    manager->executeCommand(*entry, hold);
    show.GetPatch()->RemoveEntry(entry);
    // The manager learns of the removal through this call. No tick is needed for the command to
    // go, and entry is not used after it.
    show.GetPatch()->NotifyObservers();
    EXPECT_EQ(manager->runningCommandCount(), 0u);
}
