// The flexi modes' channel lists over a fake console: when a mode's list is
// rebuilt (forced, every fourth pass, every pass for the selection), what
// each mode holds, when the owner is told, that the lists stay ascending,
// unique and within the channel count, and that the show is read under the
// context lock.

#include "Console/Core/FlexiChannelInfoC.h"
#include "Common/TrackedMutexC.h"
#include "Console/Core/IFlexiChannelSourceC.h"
#include "Console/Core/IFlexiOwnerC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace {

// A console made of plain fields. The level lists are handed out by pointer, so a test's edits are
// seen at the next rebuild without any notification.
class FakeFlexiSourceC : public IFlexiChannelSourceC {
public:
    // Null unless a test sets a lock, so the code under test has to work without one.
    TrackedMutexC* Lock() override { return lock; }
    int ChannelCount() override { return channels; }
    void ForEachCueListChannel(const std::function<void(int)>& add) override
    {
        // Probed once per walk, before the first channel is handed out. The channels then go out
        // as stored, with duplicates and out-of-range numbers, which the receiver has to sort out.
        NoteReadWithoutLock();
        for (int channel : cueChannels)
            add(channel);
    }
    bool IsPatched(int channel) override
    {
        NoteReadWithoutLock();
        return patched.count(channel) != 0;
    }
    // With a lock given: counts the show readings made while no thread holds
    // it (another thread can take it then).
    void NoteReadWithoutLock()
    {
        if (lock == nullptr)
            return;
        // The attempt is made on another thread because a holder trying its own lock proves
        // nothing; a recursive lock, for instance, would let it in again.
        std::thread probe([this] {
            if (lock->TryLockUnrecorded()) {
                lock->UnlockUnrecorded();
                ++readsWithoutLock;
            }
        });
        // Waiting here keeps the caller's hold on the lock unchanged during the probe, and makes
        // the counter's update visible before the caller goes on.
        probe.join();
    }
    const ChannelLevelListC* Selection() override { return &selection; }
    const ChannelLevelListC* TargetLevels(bool tracking) override { return tracking ? &tracked : &stored; }
    const ChannelLevelListC* RuntimeList(int changeKind) override
    {
        // Only change kinds 14 and 22 have a list; other kinds give null.
        return changeKind == 14 ? &park : changeKind == 22 ? &scaledPark : nullptr;
    }
    int ContextKind() override { return kind; }
    bool CommandLineHoldsChannels() override { return commandLineChannels; }
    // A level of exactly 0 does not count as active, which separates channels 20 and 30 in the
    // test of each mode's channels.
    bool IsActiveIntensity(const ParamLevelC& intensity) override { return intensity.GetCurrentLevel() > 0.0; }
    bool IsMovedEntry(const ParamLevelC& entry) override { return moved.count(entry.GetChannel()) != 0; }

    int channels = 5000;
    std::vector<int> cueChannels;
    std::set<int> patched;
    std::set<int> moved;
    ChannelLevelListC selection;
    ChannelLevelListC tracked{1};
    ChannelLevelListC stored{1};
    ChannelLevelListC park;
    ChannelLevelListC scaledPark;
    int kind = 6;
    bool commandLineChannels = false;
    TrackedMutexC* lock = nullptr;
    int readsWithoutLock = 0;
};

class FakeFlexiOwnerC : public IFlexiOwnerC {
public:
    void OnFlexiListsChanged() override { ++told; }
    bool IsFlexiOwnerVisible() const override { return visible; }
    int told = 0;
    bool visible = true;
};

// Hands the observer's notified kinds in as the notifier would.
class FlexiProbeC : public FlexiChannelInfoC {
public:
    using FlexiChannelInfoC::FlexiChannelInfoC;
    void Pass(std::vector<int> kinds)
    {
        // Fills the inherited kinds directly and refreshes, so no dispatch or divider comes
        // between: one Pass is exactly one update.
        m_changedKinds = std::move(kinds);
        DoRefresh();
    }
    void Passes(int count)
    {
        // KIND_PASS alone announces neither a show nor a patch change, so these updates only let
        // time go by.
        for (int i = 0; i < count; ++i)
            Pass({KIND_PASS});
    }
};

// Copies the channel numbers in list order, so comparing the result checks order and uniqueness as
// well as content. A null list looks like an empty one, which is why tests for a missing list
// compare the pointer itself.
std::vector<int> Channels(const ChannelLevelListC* list)
{
    std::vector<int> channels;
    for (const ChannelLevelC* record = list != nullptr ? list->FirstRecord() : nullptr; record != nullptr;
         record = record->Next())
        channels.push_back(record->GetChannel());
    return channels;
}

class FlexiChannelInfoTest : public ::testing::Test {
protected:
    void Select(std::initializer_list<int> channels)
    {
        // Replaces the selection instead of adding to it; the true passed to FindChannel below
        // creates the missing record.
        source.selection.Clear();
        for (int channel : channels)
            source.selection.FindChannel(channel, true);
    }

    // The probes are locals of the tests, so they are gone before the source and owner they point
    // to.
    FakeFlexiSourceC source;
    FakeFlexiOwnerC owner;
};

TEST_F(FlexiChannelInfoTest, ModesOneToSixOwnAListThatSurvivesRebuilds)
{
    FlexiProbeC info(&source, &owner, nullptr);
    for (int mode : {0, 7, 8, -1})
        EXPECT_EQ(info.GetFlexiList(mode), nullptr) << mode;
    std::set<ChannelLevelListC*> lists;
    // A set keeps distinct pointers only, so a size of six proves that no two modes share a list
    // and that at most one could be null.
    for (int mode = 1; mode <= 6; ++mode)
        lists.insert(info.GetFlexiList(mode));
    EXPECT_EQ(lists.size(), 6U);
    // Held across two rebuilds: a rebuild must refill the same object, since users may keep this
    // pointer.
    ChannelLevelListC* selected = info.GetFlexiList(4);
    Select({3, 1});
    info.SetFlexiMode(4);
    Select({9});
    info.Passes(1);
    EXPECT_EQ(info.GetFlexiList(4), selected);
    EXPECT_EQ(Channels(selected), (std::vector<int>{9}));
    info.SetFlexiMode(99); // outside 0 to 7: ignored
    EXPECT_EQ(info.GetFlexiMode(), 4);
}

TEST_F(FlexiChannelInfoTest, ModeZeroNeverBuildsOrNotifies)
{
    FlexiProbeC info(&source, &owner, nullptr);
    Select({5});
    info.Passes(8);
    // The true forces a rebuild in other modes; in mode 0 even that must do nothing.
    info.UpdateFlexiLists(true);
    EXPECT_EQ(owner.told, 0);
    for (int mode = 1; mode <= 6; ++mode)
        EXPECT_TRUE(info.GetFlexiList(mode)->IsEmpty()) << mode;
}

TEST_F(FlexiChannelInfoTest, AnotherModeRebuildsAtOnceAndQuarterRateAfterwards)
{
    FlexiProbeC info(&source, &owner, nullptr);
    source.patched = {4, 8};
    // The probe was constructed while the patch was still empty, so the two channels reach it only
    // through this kind.
    info.Pass({FlexiChannelInfoC::KIND_PATCH});
    info.Passes(1); // between quarter-rate passes
    info.SetFlexiMode(6);
    EXPECT_EQ(Channels(info.GetFlexiList(6)), (std::vector<int>{4, 8}));
    EXPECT_EQ(owner.told, 1);

    // The same mode again does not rebuild.
    Select({2});
    info.SetFlexiMode(6);
    EXPECT_EQ(Channels(info.GetFlexiList(6)), (std::vector<int>{4, 8}));

    // Modes 1 to 3 and 5 to 6 take a change on every fourth update only.
    int passes = 0;
    // Makes no assumption about where the count of four stands, only that a rebuild comes within
    // four updates. The loop ends right after a rebuild, so the three updates and one more below
    // are counted from a known point.
    while (Channels(info.GetFlexiList(6)).size() != 3) {
        info.Passes(1);
        ++passes;
        ASSERT_LE(passes, 4);
    }
    EXPECT_EQ(Channels(info.GetFlexiList(6)), (std::vector<int>{2, 4, 8})) << "selected channels come in";
    Select({7});
    info.Passes(3);
    EXPECT_EQ(Channels(info.GetFlexiList(6)).front(), 2) << "not yet";
    info.Passes(1);
    // Channel 7 replaces 2 as the selected channel, while 4 and 8 stay because they are patched.
    EXPECT_EQ(Channels(info.GetFlexiList(6)), (std::vector<int>{4, 7, 8}));

    // Nothing changed: nothing is told.
    const int told = owner.told;
    // Eight updates include two quarter-rate turns, and neither may tell the owner when the list
    // comes out the same.
    info.Passes(8);
    EXPECT_EQ(owner.told, told);

    // A hidden owner's lists are not kept up to date.
    owner.visible = false;
    Select({});
    // A rebuild would have dropped the deselected 7, so its presence shows that none took place.
    info.Passes(8);
    EXPECT_EQ(Channels(info.GetFlexiList(6)), (std::vector<int>{4, 7, 8}));
}

TEST_F(FlexiChannelInfoTest, EachModeHoldsItsChannels)
{
    struct CaseC {
        int mode;
        std::vector<int> expected;
    };
    const std::vector<CaseC> cases = {
        {1, {1, 10, 20, 30, 40}},  // selection, cue lists (40 once), tracked target
        {2, {1, 30}},              // selection, active intensity
        {3, {1, 50}},              // selection, moved in the stored target
        {4, {1}},                  // selection
        {5, {60, 61}},             // the two park lists, no selection
        {6, {1, 70}},              // selection, patched
    };
    for (const CaseC& c : cases) {
        // New for each case, so no list or count carries over from the mode before.
        FakeFlexiSourceC fresh;
        fresh.channels = 100;
        // Channel 40 comes twice and must be listed once; 101 lies above the count of 100 and must
        // be dropped.
        fresh.cueChannels = {40, 10, 40, 101};
        fresh.patched = {70};
        fresh.moved = {50};
        fresh.selection.FindChannel(1, true);
        // Present in the tracked target at level 0: mode 1 takes it for being there, mode 2 leaves
        // it out as inactive. Channel 30 at 50 qualifies for both.
        fresh.tracked.FindEntry(20, 1, true)->SetLevel(0.0);
        fresh.tracked.FindEntry(30, 1, true)->SetLevel(50.0);
        fresh.stored.FindEntry(50, 2, true);
        fresh.park.FindChannel(61, true);
        fresh.scaledPark.FindChannel(60, true);
        FakeFlexiOwnerC told;
        FlexiProbeC info(&fresh, &told, nullptr);
        info.SetFlexiMode(c.mode);
        EXPECT_EQ(Channels(info.GetFlexiList(c.mode)), c.expected) << "mode " << c.mode;
        EXPECT_EQ(told.told, 1) << c.mode;
    }
}

TEST_F(FlexiChannelInfoTest, SelectionModeKeepsTheLastNonEmptySelection)
{
    FlexiProbeC info(&source, &owner, nullptr);
    Select({12, 3});
    info.SetFlexiMode(4);
    Select({});
    // Four updates include a quarter-rate turn as well, so the kept list is not merely one that
    // had no chance to change.
    info.Passes(4);
    EXPECT_EQ(Channels(info.GetFlexiList(4)), (std::vector<int>{3, 12}));
    Select({5});
    info.Passes(1);
    EXPECT_EQ(Channels(info.GetFlexiList(4)), (std::vector<int>{5})) << "every update";
}

TEST_F(FlexiChannelInfoTest, ShowChannelsKeepChannelsOfDeletedCues)
{
    source.cueChannels = {8, 2};
    // Constructed while 8 is still in use: the channels gathered here are added to by later show
    // changes and not replaced.
    FlexiProbeC info(&source, &owner, nullptr);
    source.cueChannels = {2}; // the cue that used 8 is gone
    info.Pass({FlexiChannelInfoC::KIND_SHOW});
    info.SetFlexiMode(1);
    EXPECT_EQ(Channels(info.GetFlexiList(1)), (std::vector<int>{2, 8}));
    EXPECT_EQ(Channels(&info.GetShowChannels()), (std::vector<int>{2, 8}));
}

TEST_F(FlexiChannelInfoTest, PatchKindTakesThePatchedChannelsAgain)
{
    source.patched = {3};
    FlexiProbeC info(&source, &owner, nullptr);
    EXPECT_EQ(Channels(&info.GetPatchedChannels()), (std::vector<int>{3}));
    source.patched = {5000, 6};
    info.Pass({FlexiChannelInfoC::KIND_PATCH});
    // Channel 3 is gone, so the patch replaces its channels where the show's channels accumulate.
    // The upper limit is inclusive: 5000 equals the channel count.
    EXPECT_EQ(Channels(&info.GetPatchedChannels()), (std::vector<int>{6, 5000})) << "the 5000th channel too";
}

TEST_F(FlexiChannelInfoTest, AddressFilterTellsTheOwnerEveryFourthUpdate)
{
    FlexiProbeC info(&source, &owner, nullptr);
    source.kind = 24;
    source.commandLineChannels = true;
    info.SetFlexiMode(7);
    EXPECT_EQ(owner.told, 1) << "forced";
    info.Passes(8);
    // One forced report plus one for every fourth of the eight updates makes 1 + 2 = 3. The two
    // runs below each break one condition, and the count stays at 3, so both conditions are
    // needed.
    EXPECT_EQ(owner.told, 3);
    EXPECT_EQ(info.GetFlexiList(7), nullptr);
    source.kind = 19;
    info.Passes(8);
    EXPECT_EQ(owner.told, 3) << "only in the patch by address";
    source.kind = 24;
    source.commandLineChannels = false;
    info.Passes(8);
    EXPECT_EQ(owner.told, 3) << "only while the command line holds channels";
}

TEST_F(FlexiChannelInfoTest, ListsStayAscendingAndWithinTheChannelCount)
{
    source.channels = 10;
    Select({9, 12, 2, 0, 10});
    FlexiProbeC info(&source, &owner, nullptr);
    info.SetFlexiMode(4);
    // With a count of 10, channel 10 is still in, while 0 and 12 fall outside the valid range of 1
    // to 10.
    EXPECT_EQ(Channels(info.GetFlexiList(4)), (std::vector<int>{2, 9, 10}));
    // A channel count raised later lets the new channels in.
    source.channels = 20;
    info.Passes(1);
    // Channel 12 stayed in the selection all along, because the limit is applied when the list is
    // built; 0 remains out.
    EXPECT_EQ(Channels(info.GetFlexiList(4)), (std::vector<int>{2, 9, 10, 12}));
}

TEST_F(FlexiChannelInfoTest, ReadsTheCueListsAndThePatchUnderTheContextLock)
{
    TrackedMutexC contextLock("ContextWrapper Data");
    source.lock = &contextLock;
    // Kept small because each patch query starts a probe thread once a lock is set.
    source.channels = 8;
    source.cueChannels = {2, 5};
    source.patched = {3};
    FlexiProbeC info(&source, &owner, nullptr); // reads both at construction
    info.Pass({FlexiChannelInfoC::KIND_SHOW, FlexiChannelInfoC::KIND_PATCH});
    EXPECT_EQ(source.readsWithoutLock, 0);
    info.SetFlexiMode(6);
    // The cue list channels 2 and 5 do not belong to mode 6, and nothing is selected, so only the
    // patched channel remains.
    EXPECT_EQ(Channels(info.GetFlexiList(6)), (std::vector<int>{3}));
}

} // namespace
