// The display state of a channel's live values in one user's context, with
// fakes of the engine's context, user, run-time state, parameter store and
// playbacks.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "ChannelDataTestSupport.h"
#include "ShowDataObjects/ChannelData/ChannelLevelFunctions.h"
#include "ShowDataObjects/ChannelData/ChannelRuntimeDataC.h"
#include "ShowDataObjects/ChannelData/IContextC.h"
#include "ShowDataObjects/ChannelData/IFaderPotSetC.h"
#include "ShowDataObjects/ChannelData/IFaderStateC.h"
#include "ShowDataObjects/ChannelData/IParameterStoreC.h"
#include "ShowDataObjects/ChannelData/IUserC.h"
#include "ShowDataObjects/Core/DisplayLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"

using namespace ChannelDataTest;

namespace {

// Both filters are public members handed out by address, so a test edits them in place and the
// next update sees the change. They start empty, which filters nothing in the tests that leave
// them alone.
class FakeUser : public IUserC {
public:
    const ChannelLevelListC* GetFilterList() const override { return &filter; }
    const std::set<int>& GetParameterTypeFilter() const override { return types; }
    ChannelLevelListC filter{LEVEL_KIND_NONE, LEVEL_INDEX_MAP};
    std::set<int> types;
};

// The two sets hold {channel, parameter} pairs and decide between the shared value and null.
// Listing a pair is enough to make the store answer for it.
class FakeStore : public IParameterStoreC {
public:
    const ParamValueC* GetMinInhibitiveSource(int channel, int parameter) override
    {
        return fading.count({channel, parameter}) != 0 ? &value : nullptr;
    }
    const ParamValueC* GetStageOutput(int channel, int parameter, int stage) override
    {
        // The stage must match as well: a pair in the winning set still gets null for any stage
        // other than WINNER_STAGE.
        return stage == WINNER_STAGE && winning.count({channel, parameter}) != 0 ? &value : nullptr;
    }
    std::set<std::pair<int, int>> fading;
    std::set<std::pair<int, int>> winning;
    ParamValueC value; // what both answer
};

class FakePlayback : public IFaderStateC {
public:
    TObjectId FindItem(TObjectId& out) override
    {
        out = current;
        return current;
    }
    // Only key 0 leads to an item, and that item is null until a test assigns one.
    FaderItemC* GetItem(std::int32_t key) override { return key == 0 ? item : nullptr; }
    FaderItemC* GetItemOfEntry(const ParamLevelC&) override { return entryItem; }
    // The channel functions only compare items: any distinct address
    // serves as one.
    FaderItemC* Token(int n) { return reinterpret_cast<FaderItemC*>(&tokens[n]); }
    TObjectId current;
    FaderItemC* item = nullptr;
    FaderItemC* entryItem = nullptr;
    // Two slots give Token two distinct addresses, so n may be 0 or 1. A token must never be
    // dereferenced as an item, because only a double lies behind it.
    double tokens[2] = {};
};

class FakePots : public IFaderPotSetC {
public:
    IFaderStateC* FindPlayback(double number) override
    {
        // A lookup with find leaves the map as it is, so an unknown number gives null. Indexing
        // with brackets would create the missing playback.
        auto it = playbacks.find(number);
        return it != playbacks.end() ? &it->second : nullptr;
    }
    std::map<double, FakePlayback> playbacks;
};

class FakeRuntime : public ChannelRuntimeDataC {
public:
    // What the channel functions read.
    ChannelLevelListC* GetByChangeKind(int kind, int) override
    {
        // Effects are the one change kind with a list here; the others answer null and the second
        // argument is ignored.
        return kind == CHANGE_KIND_EFFECTS ? &effects : nullptr;
    }
    // This getter serves the recorded list and the next one serves the secondary list, so tests
    // fill those members rather than ones named after the getters.
    ChannelLevelListC* GetChangedChannelList() override { return &recorded; }
    ChannelLevelListC* GetMarkedChannelList() override { return &secondary; }
    bool IsRestoring() const override { return secondaryFlag; }
    IParameterStoreC* GetParameterStore() override { return &store; }
    // Clearing withPots makes the pots vanish without emptying them, so a test can switch them off
    // between two updates.
    IFaderPotSetC* GetFaderPots() override { return withPots ? &pots : nullptr; }
    // What the show storage uses: not used here.
    bool Serialize(TambFile&) override { return true; }
    ChannelLevelListC* GetParkList() override { return nullptr; }
    ChannelLevelListC* GetScaledParkList() override { return nullptr; }
    ChannelLevelListC* GetManualList() override { return nullptr; }
    ChannelLevelListC* GetPlaybackLevelList(double) override { return nullptr; }
    ShowObjectListC* GetUserList() override { return nullptr; }
    bool RunTimeObjectSerialize(int, ShowObjectC&, TambFile&) override { return true; }

    ChannelLevelListC effects{LEVEL_KIND_FADING, LEVEL_INDEX_MAP};
    ChannelLevelListC recorded{LEVEL_KIND_RECORDED, LEVEL_INDEX_MAP};
    ChannelLevelListC secondary{LEVEL_KIND_NONE, LEVEL_INDEX_MAP};
    bool secondaryFlag = false;
    FakeStore store;
    FakePots pots;
    bool withPots = true;
};

// The run-time state and the user are held by value, while the show and the colour model are
// borrowed pointers that the fixture sets.
class FakeContext : public IContextC {
public:
    int GetKind() const override { return kind; }
    IShowDataC* GetShowData() override { return root; }
    ColorModelC* GetColorModel() override { return model; }
    ChannelRuntimeDataC* GetRuntimeData() override { return &runtime; }
    IUserC* GetUserRecord() override { return &user; }
    int kind = 0;
    IShowDataC* root = nullptr;
    ColorModelC* model = nullptr;
    FakeRuntime runtime;
    FakeUser user;
};

class ChannelStateTest : public ::testing::Test {
protected:
    // The context takes pointers into root, so root is declared before it and is destroyed after
    // it.
    ChannelStateTest()
    {
        context.root = &root;
        context.model = &root.model();
    }
    // The true argument creates the record for channel 1 on first use, which is why the result can
    // be dereferenced directly.
    ChannelLevelC& Live() { return *live.FindChannel(1, true); }
    ChannelLevelC& Shown() { return *display.FindChannel(1, true); }
    // Creates the entry if needed, otherwise reuses it and overwrites its level. The returned
    // pointer lets a test add source, state or a fade to the same value.
    ParamValueC* LiveValue(int parameter, double level)
    {
        ParamValueC* value = live.FindEntry(1, parameter, true)->GetValue();
        value->SetValue(level);
        return value;
    }
    // Null means that the display has no entry for the parameter, or that the entry carries no
    // display value. Tests use this to see that an entry was removed.
    const DisplayLevelC* ShownValue(int parameter)
    {
        const ParamLevelC* entry = Shown().FindEntry(parameter);
        return entry != nullptr ? entry->GetDisplay() : nullptr;
    }
    // The result tells whether the display changed. A false from a repeated call therefore shows
    // that the display has settled.
    bool Update() { return ChannelStateInContext(&Live(), &Shown(), &context); }

    ChannelTestShow root;
    FakeContext context;
    ChannelLevelListC live{LEVEL_KIND_FADING, LEVEL_INDEX_MAP};
    ChannelLevelListC display{LEVEL_KIND_DISPLAY, LEVEL_INDEX_MAP};
};

TEST_F(ChannelStateTest, TheDisplayIsFilledOnceAndThenUnchanged)
{
    LiveValue(INTENSITY, 50);
    LiveValue(PAN, 20)->SetValueA(6);
    EXPECT_TRUE(Update());
    EXPECT_FALSE(Update());

    const DisplayLevelC* intensity = ShownValue(INTENSITY);
    ASSERT_NE(intensity, nullptr);
    EXPECT_DOUBLE_EQ(intensity->GetLevelData().GetLevel(), 50);
    // The recorded and effects lists are empty in this test, so time, delay and effect all show -1
    // for nothing recorded.
    EXPECT_EQ(intensity->GetTime(), -1);
    EXPECT_EQ(intensity->GetDelay(), -1);
    EXPECT_EQ(intensity->GetEffect(), -1.0);
    EXPECT_EQ(intensity->GetValueB(), 32); // the live value's source kind
    EXPECT_EQ(intensity->GetValueC(), 0);
    EXPECT_EQ(intensity->GetValueD(), 0);
    EXPECT_FALSE(intensity->GetContextFlag());
    ASSERT_NE(ShownValue(PAN), nullptr);
    EXPECT_EQ(ShownValue(PAN)->GetValueA(), 6u);

    // A fade in progress shows its current output and the context flag.
    LiveValue(INTENSITY, 0)->Start(100, 1000, 0);
    EXPECT_TRUE(Update());
    EXPECT_TRUE(ShownValue(INTENSITY)->GetContextFlag());
    // The level was set to 0 just before the fade started, so the expected output is that 0 and
    // not the 100 the fade heads for.
    EXPECT_DOUBLE_EQ(ShownValue(INTENSITY)->GetLevelData().GetLevel(), 0);
    EXPECT_FALSE(Update());
}

TEST_F(ChannelStateTest, OutOfStepAndSurplusDisplayEntries)
{
    LiveValue(INTENSITY, 50);
    LiveValue(PAN, 20);
    // The display lists its entries in another order: it becomes a copy of
    // the live record and is filled on the next call.
    Shown().FindEntry(PAN, true);
    Shown().FindEntry(INTENSITY, true);
    EXPECT_TRUE(Update());
    ASSERT_EQ(Shown().EntryCount(), 2);
    EXPECT_EQ(Shown().FirstEntry()->GetParamNumber(), INTENSITY);
    // Settling takes three calls here: one copies the order, one fills the values and the third
    // finds nothing to do. A single true does not mean that the display is complete.
    EXPECT_TRUE(Update());
    EXPECT_FALSE(Update());
    EXPECT_EQ(ShownValue(PAN)->GetValueB(), 32);

    // A live record with fewer entries: the surplus display entries go.
    live.RemoveEntryLike(*live.FindEntry(1, PAN, false));
    EXPECT_TRUE(Update());
    // Dropping a surplus entry at the end needs one call only, because the remaining intensity
    // entry is still in step.
    EXPECT_EQ(Shown().EntryCount(), 1);
    EXPECT_EQ(ShownValue(PAN), nullptr);
    EXPECT_FALSE(Update());
}

TEST_F(ChannelStateTest, EffectsTimingMarksAndFilters)
{
    LiveValue(INTENSITY, 50);
    LiveValue(PAN, 20);
    LiveValue(TILT, 30);
    FakeRuntime& runtime = context.runtime;
    // Pan has no recorded entry, so its effect comes from value A of the effects list: 9 is shown
    // as 9.0.
    runtime.effects.FindEntry(1, PAN, true)->SetValueA(9);
    // Intensity is listed as fading and also gets a recorded time below, which sets the two
    // reasons for value D against each other.
    runtime.store.fading.insert({1, INTENSITY});
    ParamLevelC* working = runtime.recorded.FindEntry(1, INTENSITY, true);
    working->SetEffect(4.0);
    working->SetTime(500);
    working->SetDelay(0);
    working->SetFlag(true);
    working->SetState(3);
    runtime.recorded.FindEntry(1, TILT, true)->SetTime(700);
    // The entry's presence in the secondary list is what counts; no level or timing is set on it.
    runtime.secondary.FindEntry(1, PAN, true);
    context.user.filter.FindEntry(1, TILT, true);

    EXPECT_TRUE(Update());
    const DisplayLevelC* intensity = ShownValue(INTENSITY);
    EXPECT_EQ(intensity->GetEffect(), 4.0);
    EXPECT_EQ(intensity->GetValueB(), 23); // the working value's source kind
    EXPECT_EQ(intensity->GetTime(), 500);
    // A recorded delay of 0 is real timing and must stay distinct from the -1 of no delay.
    EXPECT_EQ(intensity->GetDelay(), 0);
    EXPECT_TRUE(intensity->GetFlag());
    // Value C takes the recorded entry's state here, while the user's filter puts 8 in the same
    // field for tilt.
    EXPECT_EQ(intensity->GetValueC(), 3);
    EXPECT_EQ(intensity->GetValueD(), 4); // fading wins over timing

    const DisplayLevelC* pan = ShownValue(PAN);
    EXPECT_EQ(pan->GetEffect(), 9.0);
    EXPECT_EQ(pan->GetValueD(), 7); // the second level list

    const DisplayLevelC* tilt = ShownValue(TILT);
    EXPECT_EQ(tilt->GetTime(), 700);
    EXPECT_EQ(tilt->GetValueD(), 6);
    EXPECT_EQ(tilt->GetValueC(), 8); // in the user's filter
    EXPECT_FALSE(Update());
}

TEST_F(ChannelStateTest, TheParameterFilterOfAFilteringContextIncludesLinkedTypes)
{
    const char* const rgb = "10000000-0000-4000-8000-000000000001";
    root.AddFixture(Fixture(rgb, {Parameter(RED, 0), Parameter(GREEN, 1), Parameter(BLUE, 2)}));
    root.Patch(1, rgb, 1, 3);
    LiveValue(RED, 10);
    LiveValue(PAN, 10);
    context.user.types = {RED};

    // This first call only fills the display under context kind 0, where the set of types has no
    // effect, so its result is not checked.
    Update();
    EXPECT_EQ(ShownValue(RED)->GetValueC(), 0);
    EXPECT_EQ(ShownValue(PAN)->GetValueC(), 0); // another kind of context
    context.kind = IContextC::KIND_PARAMETER_FILTERED;
    // Nothing but the context kind has changed since the last call. Pan's value C going from 0 to
    // 8 is enough to report a change.
    EXPECT_TRUE(Update());
    EXPECT_EQ(ShownValue(RED)->GetValueC(), 0);
    // Here 8 marks a parameter outside the set of types, whereas the user's filter list gives 8 to
    // a parameter that is in it.
    EXPECT_EQ(ShownValue(PAN)->GetValueC(), 8);
}

TEST_F(ChannelStateTest, PlaybackValuesShowTheirMovementAndTheCuesTiming)
{
    // Cue 2 of list 1 records pan with a time of 3000.
    ParamLevelC key(LEVEL_KIND_NONE);
    key.SetChannel(1);
    key.SetParamNumber(PAN);
    // Cue numbers are stored times 10000, so 20000 is cue 2. Playback and part numbers are not
    // scaled.
    root.Cue(1, 20000);
    root.CueList(1).RecordLevel(20000, key, Level(80), false, false, false, -1.0, -1.0);
    // The false argument looks up the entry that RecordLevel has just made, so this line must come
    // after it.
    root.Cue(1, 20000).GetLevels().FindEntry(1, PAN, false)->SetTime(3000);

    // Indexing creates playback 3, the number that each live value below carries in value A.
    FakePlayback& playback = context.runtime.pots.playbacks[3];
    playback.current = TObjectId(20000, 1, -1);
    // Both parameters get the same fade from 90 down to 10, so their different state codes do not
    // come from the movement itself.
    for (int parameter : {PAN, INTENSITY}) {
        ParamValueC* value = LiveValue(parameter, 90);
        value->SetValueB(7); // a playback fader's value
        value->SetValueA(3);
        value->Start(10, 2000, 0); // fading down
    }
    EXPECT_TRUE(Update());
    EXPECT_EQ(ShownValue(PAN)->GetStateCode(), 2);       // a moving non-intensity value of a cue
    EXPECT_EQ(ShownValue(INTENSITY)->GetStateCode(), 3); // intensity fading down
    EXPECT_EQ(ShownValue(PAN)->GetTime(), 3000);         // the cue's recorded time
    // The cue records pan only, so intensity has no recorded time to show.
    EXPECT_EQ(ShownValue(INTENSITY)->GetTime(), -1);

    // Without fader pots the state stays 0.
    context.runtime.withPots = false;
    // The values are untouched and still moving; losing the pots alone changes the state code and
    // makes this call return true.
    EXPECT_TRUE(Update());
    EXPECT_EQ(ShownValue(PAN)->GetStateCode(), 0);
}

TEST_F(ChannelStateTest, MarkedValuesNameTheCueTheyMoveIn)
{
    // Pan moves again in cue 3 of list 1.
    ParamLevelC key(LEVEL_KIND_NONE);
    key.SetChannel(1);
    key.SetParamNumber(PAN);
    // Both cues must exist, but only cue 3 records pan, which makes it the cue where pan moves
    // next.
    for (double cue : {20000.0, 30000.0})
        root.Cue(1, cue);
    root.CueList(1).RecordLevel(30000, key, Level(80), false, false, false, -1.0, -1.0);

    FakePlayback& playback = context.runtime.pots.playbacks[3];
    // The playback stands in cue 2, one cue before the move.
    playback.current = TObjectId(20000, 1, -1);
    playback.item = playback.Token(0);
    // The playback's item and the entry's item are the same token, so comparing them succeeds.
    playback.entryItem = playback.item;
    ParamValueC* value = LiveValue(PAN, 40);
    value->SetValueB(7);
    value->SetValueA(3);
    value->SetStateCode(5); // marked

    EXPECT_TRUE(Update());
    const DisplayLevelC* pan = ShownValue(PAN);
    EXPECT_EQ(pan->GetStateCode(), 11);
    // The display's level data now refers to a cue, so the value names its destination. The source
    // below is cue 3 and not cue 2, where the playback stands.
    EXPECT_EQ(pan->GetLevelData().GetRefKind(), 1);
    EXPECT_EQ(pan->GetLevelData().GetSource(), TObjectId(30000, 1, -1));
}

TEST_F(ChannelStateTest, AWorkingValueBeatenByAReferenceIsMarked)
{
    ParamValueC* value = LiveValue(PAN, 40);
    // 23 is the source kind of a working value, the kind that can be marked as beaten.
    value->SetValueB(23);
    context.runtime.store.winning.insert({1, PAN});
    // The winning stage answers with this shared value, so giving it a palette source makes the
    // winner a reference.
    context.runtime.store.value.GetLevelData().SetSource(LevelDataC::REF_PALETTE, TObjectId(10000, 2, -1));
    EXPECT_TRUE(Update());
    EXPECT_EQ(ShownValue(PAN)->GetValueD(), 5);

    // A working value that refers to a palette itself is not marked.
    value->GetLevelData().SetSource(LevelDataC::REF_PALETTE, TObjectId(20000, 2, -1));
    // The store still names the same winner. Only the live value's own source changed, which takes
    // value D from 5 back to 0.
    EXPECT_TRUE(Update());
    EXPECT_EQ(ShownValue(PAN)->GetValueD(), 0);
    // A missing live record or a missing context reports no change instead of failing.
    EXPECT_FALSE(ChannelStateInContext(nullptr, &Shown(), &context));
    EXPECT_FALSE(ChannelStateInContext(&Live(), &Shown(), nullptr));
}

} // namespace
