// The show data root: change collection and dispatch, the finders and the
// target-type dispatcher, clearing the show, the universes lock and the
// level-list refresh after patch changes.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "Common/TrackedMutexC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/ChannelData/ChannelLevelRefreshC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"
#include "ShowDataObjects/Cues/CueListsC.h"
#include "ShowDataObjects/Objects/CurveListC.h"
#include "ShowDataObjects/Objects/EffectListC.h"
#include "ShowDataObjects/Objects/EventListC.h"
#include "ShowDataObjects/Objects/FaderPagesC.h"
#include "ShowDataObjects/Objects/GroupListC.h"
#include "ShowDataObjects/IShowChangeListenerC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/LevelTemplateC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Objects/MacroListC.h"
#include "ShowDataObjects/Objects/PaletteListC.h"
#include "ShowDataObjects/Objects/PresetListC.h"
#include "ShowDataObjects/Objects/ShowControlListC.h"
#include "ShowDataObjects/Objects/SnapshotListC.h"
#include "ShowDataObjects/Objects/SubMasterListC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "ShowDataObjects/Cues/TargetPartC.h"
#include "ShowDataObjects/Patch/UniversesDefinitionC.h"
#include "ShowDataTestSupport.h"
#include "tests/ShowDataObjects/Core/ShowObjectTestSupport.h"

namespace {

using namespace ShowDataTest;

// Counts calls and, if given a vector, also appends its id to it. Listeners that share one vector
// thus record the order in which they were told, which separate counters can't show.
class CountingListener : public IShowChangeListenerC {
public:
    explicit CountingListener(std::vector<int>* order = nullptr, int id = 0) : m_order(order), m_id(id) {}
    void ShowDataChanged() override
    {
        ++calls;
        if (m_order != nullptr)
            m_order->push_back(m_id);
    }
    int calls = 0;

private:
    std::vector<int>* m_order;
    int m_id;
};

class CountingUniverses : public UniversesDefinitionC::UniversesDefinitionNotifyC {
public:
    void UniversesDefinitionChanged() override { ++calls; }
    int calls = 0;
};

// Records which level lists the root hands to the channel level functions.
class RecordingRefresh : public ChannelLevelRefreshC {
public:
    // Records the pointers and leaves the levels untouched, so the tests can check which lists the
    // root passes on, in which order and with which filter.
    void CopyChannelValues(IShowDataC* root, ChannelLevelListC* list, const ChannelLevelListC* filter,
                           ChannelLevelListC* base, bool allowWithoutBase, ChannelLevelListC* extra) override
    {
        copied.push_back(list);
        filters.push_back(filter);
    }
    int UpdateChannelTimestamps(ChannelLevelListC* list, IShowDataC* root) override
    {
        stamped.push_back(list);
        return 0;
    }
    std::vector<ChannelLevelListC*> copied;
    std::vector<const ChannelLevelListC*> filters;
    std::vector<ChannelLevelListC*> stamped;
};

// Records the numbers a change set tells it of.
class RecordingObserver : public ChangeSetC::ChangeObserverC {
public:
    // Keeps just the first argument. The tests need to know only whether anything was reported, so
    // they look at whether the vector is empty.
    void OnDataChanged(double number, double, int) override { numbers.push_back(number); }
    std::vector<double> numbers;
};

// A universes listener that changes something else of the show when told.
class ChangingUniversesListener : public UniversesDefinitionC::UniversesDefinitionNotifyC {
public:
    void UniversesDefinitionChanged() override
    {
        if (change)
            change();
    }
    std::function<void()> change;
};

// The root is a member, so each test starts with a fresh one, and it outlives the locals of the
// test body. Listeners, observers and lists declared in a test must therefore be detached before
// the body ends.
class ShowDataRootTest : public ::testing::Test {
protected:
    TestShowData root;
};

} // namespace

TEST_F(ShowDataRootTest, GroupChangeReachesEachListenerOnce)
{
    root.DispatchAllChanges(); // the default fader pages loaded at construction
    root.clock.Set(0);
    std::vector<int> order;
    CountingListener first(&order, 1);
    CountingListener second(&order, 2);
    root.AddChangeListener(&first);
    root.AddChangeListener(&second);
    // A repeated registration must not lead to a second call; the recorded order further down
    // holds each id once.
    root.AddChangeListener(&first);
    root.DispatchAllChanges();
    EXPECT_TRUE(order.empty());
    // The clock reads 0 by now, yet the time still says 1000: a dispatch with nothing to report
    // leaves the recorded time as it was.
    EXPECT_EQ(root.GetLastDispatchTime(), 1000u);

    ASSERT_NE(root.FindGroup(1.0, true), nullptr);
    EXPECT_TRUE(root.IsChanged());
    root.clock.Set(4242);
    root.DispatchAllChanges();
    // The listeners are told in the order in which they were registered.
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(root.GetLastDispatchTime(), 4242u);
    EXPECT_FALSE(root.IsChanged());

    root.clock.Set(5000);
    root.DispatchAllChanges();
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    // The clock has moved on to 5000, but the quiet dispatch keeps 4242, the time of the last one
    // that had a change.
    EXPECT_EQ(root.GetLastDispatchTime(), 4242u);
}

TEST_F(ShowDataRootTest, AChangeAfterDispatchesAtRestReachesItsObserversOnTheNextDispatch)
{
    MacroListC macros;
    root.SetMacroList(&macros);
    // Cue list 1 and palette kind 3 are made beforehand because the table below looks both up
    // without creating them, and would otherwise hold null sets.
    ASSERT_NE(root.FindCue(TObjectId(1.0, 1.0, -1.0), true), nullptr);
    ASSERT_NE(root.FindPalette(TObjectId(1.0, 3.0, -1.0), true), nullptr);
    root.DispatchAllChanges();
    // The count must stand still across quiet dispatches. The loop below then checks that a change
    // made after such a rest isn't overlooked.
    const std::uint64_t atRest = root.GetDirtyCount();
    root.DispatchAllChanges();
    EXPECT_EQ(root.GetDirtyCount(), atRest) << "a dispatch with nothing changed moved the count";

    // Each row pairs a change set with an action that really alters it, mostly by creating a
    // number not in use yet, such as 7. The set pointers are read once, when the table is built,
    // so the sets must stay in place throughout the test.
    struct Case {
        const char* what;
        ChangeSetC* set;
        std::function<void()> change;
    } cases[] = {
        {"cue lists", root.GetCueLists(), [&] { root.FindCueList(2.0, true); }},
        {"cue list", root.FindCueList(1.0, false), [&] { root.FindCue(TObjectId(2.0, 1.0, -1.0), true); }},
        {"groups", root.GetGroupList(), [&] { root.FindGroup(7.0, true); }},
        {"submasters", root.GetSubMasterList(), [&] { root.FindSubMaster(7.0, true); }},
        {"presets", root.GetPresetList(), [&] { root.FindPreset(7.0, true); }},
        {"effects", root.GetEffectList(), [&] { root.FindEffect(7.0, true); }},
        {"palette kind", root.FindPaletteKindList(3.0, false),
         [&] { root.FindPalette(TObjectId(2.0, 3.0, -1.0), true); }},
        {"macros", &macros, [&] { macros.AddKey(1.0, 5, false); }},
        {"snapshots", root.GetSnapshotList(), [&] { root.FindSnapshot(7.0, true); }},
        {"curves", root.GetCurveList(), [&] { root.FindCurve(7.0, true); }},
        {"system settings", root.GetSystemSettings(), [&] { root.GetSystemSettings()->SetAutoMark(true); }},
        {"fader pages", root.GetFaderPages(), [&] { root.GetFaderPages()->SetFader(0, 0, "none", "0"); }},
        {"show control", root.GetShowControlList(),
         [&] { root.FindShowControlEvent(TObjectId(1.0, 1.0, -1.0), true); }},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.set, nullptr) << c.what;
        RecordingObserver observer;
        c.set->AddObserver(&observer);
        // Several quiet passes first bring the root to rest with the observer attached. It must
        // hear nothing in them, so whatever it records later comes from the change itself.
        for (int pass = 0; pass < 3; ++pass)
            root.DispatchAllChanges();
        ASSERT_TRUE(observer.numbers.empty()) << c.what;
        c.change();
        // One dispatch has to be enough; a set that was told only on a second one would fail here.
        root.DispatchAllChanges();
        EXPECT_FALSE(observer.numbers.empty()) << c.what << " was not told on the next dispatch";
        // The observer lives for one turn of the loop, so it has to be detached before it goes out
        // of scope.
        c.set->RemoveObserver(&observer);
    }

    // A list that a universes listener changes while it is told, and that
    // the dispatch reaches after the universes, is told in the same
    // dispatch.
    for (int pass = 0; pass < 3; ++pass)
        root.DispatchAllChanges();
    RecordingObserver settings;
    root.GetSystemSettings()->AddObserver(&settings);
    ChangingUniversesListener universesListener;
    // The table above left auto mark on, so switching it off is a real change. It happens inside
    // the dispatch, while the universes are being reported.
    universesListener.change = [&] { root.GetSystemSettings()->SetAutoMark(false); };
    UniversesDefinitionC* definition = root.GetUniversesDefinition("test");
    ASSERT_NE(definition, nullptr);
    definition->AddListener(&universesListener);
    // Marks the definition by hand so that the dispatch calls the universes listener, which in
    // turn changes the settings.
    definition->MarkChanged();
    root.ReleaseUniversesDefinition();
    // A single dispatch must deliver both the universes change and the settings change that its
    // listener causes.
    root.DispatchAllChanges();
    EXPECT_FALSE(settings.numbers.empty()) << "a change made during the dispatch waited for the next";
    definition = root.GetUniversesDefinition("test");
    // The listener is a local and the definition belongs to the longer-lived root, so the
    // definition is fetched once more to take the listener off.
    definition->RemoveListener(&universesListener);
    root.ReleaseUniversesDefinition();
    root.GetSystemSettings()->RemoveObserver(&settings);
    // The macro list is a local that ends before the root does, so the root has to let go of it
    // here.
    root.SetMacroList(nullptr);
}

TEST_F(ShowDataRootTest, PatchAndShowControlChangesLeaveTheFlagAlone)
{
    root.DispatchAllChanges();
    // Patching a channel and creating a show control event don't raise the root's flag, even
    // though clearing the patch, the last row of the table below, does.
    Patch(root, 3, nullptr, 1, 1);
    ASSERT_NE(root.FindShowControlEvent(TObjectId(1.0, 1.0, -1.0), true), nullptr);
    EXPECT_FALSE(root.IsChanged());

    // Every owned list reports to the root.
    struct Case {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"cue list", [&] { root.FindCueList(2.0, true); }},
        {"submaster", [&] { root.FindSubMaster(1.0, true); }},
        {"preset", [&] { root.FindPreset(1.0, true); }},
        {"palette", [&] { root.FindPalette(TObjectId(1.0, 3.0, -1.0), true); }},
        {"effect", [&] { root.FindEffect(1.0, true); }},
        {"snapshot", [&] { root.FindSnapshot(1.0, true); }},
        {"curve", [&] { root.FindCurve(1.0, true); }},
        {"system settings", [&] { root.GetSystemSettings()->SetAutoMark(true); }},
        {"fader pages", [&] { root.GetFaderPages()->SetFader(0, 0, "none", "0"); }},
        {"patch clear", [&] { root.ClearPatch(); }},
    };
    for (const Case& c : cases) {
        // Lowers the flag left by the previous row, so that each change has to raise it alone.
        root.DispatchAllChanges();
        c.change();
        EXPECT_TRUE(root.IsChanged()) << c.what;
    }
}

TEST_F(ShowDataRootTest, FindTargetServesEveryTargetType)
{
    MacroListC macros;
    const TObjectId id(1.0, 1.0, -1.0);
    // Creating is asked for, but there is no list to create in, so the result is null rather than
    // a new list.
    EXPECT_EQ(root.FindTarget(13, id, true, false), nullptr); // no macro list yet
    root.SetMacroList(&macros);

    // Pairs each type number with the class it must lead to. The type is held by reference because
    // std::type_info can't be copied.
    struct Case {
        int type;
        const std::type_info& expected;
    } cases[] = {
        {1, typeid(TargetC)},       {2, typeid(SubMasterC)},   {3, typeid(PaletteC)},
        {4, typeid(PresetC)},       {5, typeid(GroupC)},       {10, typeid(EffectC)},
        {13, typeid(CommandItemListC)}, {27, typeid(ShowEventC)}, {34, typeid(SnapshotDataC)},
        {36, typeid(CurveC)},
    };
    for (const Case& c : cases) {
        // The three lookups go together: without create nothing is found and nothing made, with
        // create an object appears, and a further lookup without create returns that same object.
        EXPECT_EQ(root.FindTarget(c.type, id, false, false), nullptr) << c.type;
        ShowObjectC* made = root.FindTarget(c.type, id, true, false);
        ASSERT_NE(made, nullptr) << c.type;
        // The finder returns the base class, so typeid is applied to the object itself to get its
        // actual class.
        EXPECT_EQ(typeid(*made), c.expected) << c.type;
        EXPECT_EQ(root.FindTarget(c.type, id, false, false), made) << c.type;
    }
    // The one macro comes from the row for type 13; the repeated lookups added no second one.
    EXPECT_EQ(macros.Count(), 1u);
    // Types 28 and 99 aren't served, and asking for creation doesn't change that.
    EXPECT_EQ(root.FindTarget(28, id, true, false), nullptr);
    EXPECT_EQ(root.FindTarget(99, id, true, false), nullptr);

    // Parts of cues and steps of effects.
    ShowObjectC* cue = root.FindTarget(1, TObjectId(5.0, 1.0, 2.0), true, true);
    ASSERT_NE(cue, nullptr);
    EXPECT_EQ(typeid(*cue), typeid(TargetPartC));
    EXPECT_EQ(cue->GetNumber(), 2.0);
    // Part 0 stands for the whole cue. It is found without create because making part 2 above also
    // made cue 5.
    ShowObjectC* whole = root.FindTarget(1, TObjectId(5.0, 1.0, 0.0), false, true);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(typeid(*whole), typeid(TargetC));
    // For effects the third number is the step, and the last flag isn't needed to reach it.
    ShowObjectC* step = root.FindTarget(10, TObjectId(1.0, -1.0, 3.0), true, false);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(typeid(*step), typeid(EffectStepC));
    root.SetMacroList(nullptr);
}

TEST_F(ShowDataRootTest, TargetLevelAndChannelLists)
{
    // One id serves all the types here. The first number is the target's own, and the second
    // matters for palettes, where 3 is the kind.
    const TObjectId id(1.0, 3.0, -1.0);
    GroupC* group = root.FindGroup(1.0, true);
    // The result is the address of the group's own channel list, so a caller that changes it
    // changes the stored group.
    EXPECT_EQ(root.GetTargetChannelList(5, id, false, false), &group->GetChannels());
    EXPECT_EQ(root.GetTargetChannelList(10, id, true, true), nullptr);
    // A submaster's levels are handed out only when the last flag is set. Without it the answer is
    // null despite create, and the lookup that follows shows that no submaster was made on the
    // way.
    EXPECT_EQ(root.GetTargetChannelList(2, id, true, false), nullptr);
    SubMasterC* sub = root.FindSubMaster(1.0, false);
    EXPECT_EQ(sub, nullptr);
    ChannelLevelListC* subLevels = root.GetTargetChannelList(2, id, true, true);
    ASSERT_NE(subLevels, nullptr);
    ASSERT_NE(root.FindSubMaster(1.0, false), nullptr);
    // The submaster was made by the call above, and the list returned is the one inside it.
    EXPECT_EQ(subLevels, &root.FindSubMaster(1.0, false)->GetLevels());
    ChannelLevelListC* paletteLevels = root.GetTargetLevelList(3, id, true);
    ASSERT_NE(root.FindPalette(id, false), nullptr);
    EXPECT_EQ(paletteLevels, &root.FindPalette(id, false)->GetLevels());
    ChannelLevelListC* presetLevels = root.GetTargetLevelList(4, id, true);
    ASSERT_NE(root.FindPreset(1.0, false), nullptr);
    EXPECT_EQ(presetLevels, &root.FindPreset(1.0, false)->GetLevels());
    // Group 1 exists, but a group has no level list, so the answer is null here although its
    // channel list was available above.
    EXPECT_EQ(root.GetTargetLevelList(5, id, true), nullptr);

    // The general path: the level list's entry, made with create.
    const LevelTemplateC templateEntry(12, 1);
    // Has to come before the creating call, as it shows that preset 1, which already exists, has
    // no such entry yet.
    EXPECT_EQ(root.FindTargetChannelLevel(4, id, templateEntry, false, false), nullptr);
    ParamLevelC* entry = root.FindTargetChannelLevel(4, id, templateEntry, true, false);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetChannel(), 12);
    // The last flag doesn't alter the result for a preset: the same entry comes back.
    EXPECT_EQ(root.FindTargetChannelLevel(4, id, templateEntry, false, true), entry);
}

TEST_F(ShowDataRootTest, ShowControlEventMinusOneIsTheFirst)
{
    EXPECT_EQ(root.FindShowControlEvent(TObjectId(-1.0, 2.0, -1.0), false), nullptr);
    // The second number is the list and the first the event. Asking for the list creates list 2
    // but no event in it, which is the empty case checked next.
    EventListC* list = root.FindShowControlList(TObjectId(-1.0, 2.0, -1.0), true);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(root.FindShowControlEvent(TObjectId(-1.0, 2.0, -1.0), false), nullptr); // empty list
    ShowEventC* third = root.FindShowControlEvent(TObjectId(3.0, 2.0, -1.0), true); // fills 1 and 2
    ASSERT_NE(third, nullptr);
    ShowEventC* first = root.FindShowControlEvent(TObjectId(1.0, 2.0, -1.0), false);
    ASSERT_NE(first, nullptr);
    // Event 3 was the one asked for, yet -1 gives event 1, as the gaps below 3 were filled when it
    // was created.
    EXPECT_EQ(root.FindShowControlEvent(TObjectId(-1.0, 2.0, -1.0), false), first);
    // Without create, a number beyond the last event gives null and fills nothing.
    EXPECT_EQ(root.FindShowControlEvent(TObjectId(5.0, 2.0, -1.0), false), nullptr);
    EXPECT_EQ(root.FindShowControlEvent(TObjectId(-1.0, 8.0, -1.0), false), nullptr); // no such list
}

TEST_F(ShowDataRootTest, ClearShowKeepsTheBuiltIns)
{
    MacroListC macros;
    root.SetMacroList(&macros);
    // Counted before the test adds anything, so 9 curves and 16 effects are what a fresh root
    // holds and what must be left after clearing.
    const std::size_t curves = root.GetCurveList()->Count();
    const std::size_t effects = root.GetEffectList()->Count();
    EXPECT_EQ(curves, 9u);
    EXPECT_EQ(effects, 16u);

    root.FindGroup(1.0, true);
    root.FindSubMaster(2.0, true);
    root.FindPreset(3.0, true);
    root.FindPalette(TObjectId(4.0, 3.0, -1.0), true);
    root.FindCue(TObjectId(1.0, 1.0, -1.0), true);
    root.FindEffect(1.0, true);
    root.FindCurve(1.0, true);
    root.FindSnapshot(1.0, true);
    root.FindShowControlList(TObjectId(-1.0, 1.0, -1.0), true);
    root.FindTarget(13, TObjectId(1.0, -1.0, -1.0), true, false);
    Patch(root, 1, nullptr, 1, 1);
    root.GetSystemSettings()->SetAutoMark(true);
    root.GetFaderPages()->SetFader(3, 2, "none", "0");

    // The argument is passed on to the show file, whose recorded clears are compared with a single
    // true below.
    root.ClearShow(true);
    EXPECT_TRUE(root.GetGroupList()->IsEmpty());
    EXPECT_TRUE(root.GetSubMasterList()->IsEmpty());
    EXPECT_TRUE(root.GetPresetList()->IsEmpty());
    EXPECT_EQ(root.GetCueLists()->Count(), 0u);
    EXPECT_TRUE(root.GetSnapshotList()->IsEmpty());
    EXPECT_TRUE(root.GetShowControlList()->IsEmpty());
    // The macro list belongs to the test and is only lent to the root, yet clearing the show
    // empties it too.
    EXPECT_TRUE(macros.IsEmpty());
    EXPECT_EQ(root.GetPatch()->Count(), 0u);
    EXPECT_EQ(root.GetCurveList()->Count(), 9u);
    EXPECT_EQ(root.GetEffectList()->Count(), 16u);
    // Effect 1 was made by this test, so it must be gone while the count is back at 16. Checking
    // the count alone wouldn't show which effects had survived.
    EXPECT_EQ(root.GetEffectList()->FindOrCreate(1.0, false), nullptr);
    // Looked up without create, so a kind list that had been removed would show as null instead of
    // being quietly made anew.
    PaletteKindListC* colour = root.FindPaletteKindList(3.0, false);
    ASSERT_NE(colour, nullptr); // the kind list stays
    EXPECT_TRUE(colour->IsEmpty());
    EXPECT_FALSE(root.GetSystemSettings()->GetAutoMark());
    EXPECT_EQ(root.information.clears, 1);
    EXPECT_EQ(root.showFile.clears, std::vector<bool>{true});
    root.SetMacroList(nullptr);
}

TEST_F(ShowDataRootTest, UniversesDefinitionHoldsItsLock)
{
    CountingUniverses listener;
    UniversesDefinitionC* definition = root.GetUniversesDefinition("test");
    ASSERT_NE(definition, nullptr);
    definition->AddListener(&listener);
    root.ReleaseUniversesDefinition();
    root.DispatchAllChanges(); // a new definition counts as changed
    // The first dispatch reported the new definition and cleared its mark, so this one adds no
    // call and the count stays at 1.
    root.DispatchAllChanges();
    EXPECT_EQ(listener.calls, 1);
    definition = root.GetUniversesDefinition("test");
    definition->RemoveListener(&listener);
    // The same thread may fetch the definition again while holding it and gets the same object.
    // Each fetch needs a release of its own, hence the two calls that follow.
    EXPECT_EQ(root.GetUniversesDefinition("again"), definition); // recursive
    root.ReleaseUniversesDefinition();
    root.ReleaseUniversesDefinition();
}

TEST_F(ShowDataRootTest, PatchChangesRefreshEveryStoredLevelList)
{
    RecordingRefresh refresh;
    root.SetChannelLevelRefresh(&refresh);
    SubMasterC* sub = root.FindSubMaster(1.0, true);
    // Cue 2 is created before cue 1 on purpose: the expected order below has cue 1 first, so the
    // walk goes by cue number and not by creation.
    TargetC* cue2 = root.FindCue(TObjectId(2.0, 1.0, -1.0), true);
    TargetC* cue1 = root.FindCue(TObjectId(1.0, 1.0, -1.0), true);
    PresetC* preset = root.FindPreset(1.0, true);
    PaletteC* palette = root.FindPalette(TObjectId(1.0, 2.0, -1.0), true);

    ChannelLevelListC channels;
    channels.FindChannel(4, true);
    root.ApplyPatchChanges(&channels);
    CueListC* list = root.FindCueList(1.0, false);
    // The expected walk is submasters, then the cues of a list followed by that list's base
    // target, then presets and palettes. Comparing addresses shows that the stored lists
    // themselves are passed on, not copies.
    const std::vector<ChannelLevelListC*> expected = {&sub->GetLevels(), &cue1->GetLevels(), &cue2->GetLevels(),
                                                      &list->GetBaseTarget().GetLevels(), &preset->GetLevels(),
                                                      &palette->GetLevels()};
    EXPECT_EQ(refresh.copied, expected);
    for (const ChannelLevelListC* filter : refresh.filters)
        EXPECT_EQ(filter, &channels);

    // The references are brought up to date in the same lists, the cue
    // lists' bases among them.
    root.RefreshLevelReferences();
    EXPECT_EQ(refresh.stamped, expected);
    // The recorder is a local, so the root must drop its pointer to it before the test ends.
    root.SetChannelLevelRefresh(nullptr);
}

TEST_F(ShowDataRootTest, CueListsAskTheRootForHomeValues)
{
    EXPECT_EQ(root.GetCueLists()->GetShowRoot(), &root);
    // The function for parameter 5 has 128 as its home value in a slot that maps 0 to 255 onto 0
    // to 100. 128 / 255 * 100 is about 50.2, and the home value expected below is the whole number
    // 50.
    AddFixture(root, "0000000A-0000-0000-0000-000000000001",
               {Mode({Parameter(Function(5, 128, {Group({Slot("Percent", 0, 255, 0, 100)})}), 0)})});
    Patch(root, 8, "0000000A-0000-0000-0000-000000000001", 1, 1);
    ICueListRootC* cueRoot = root.GetCueLists()->GetShowRoot();
    EXPECT_EQ(cueRoot->GetParameterHome(nullptr, 8, 5), 50.0);
    // Channel 9 isn't patched, so there is no fixture to take a home value from and the result is
    // 0.
    EXPECT_EQ(cueRoot->GetParameterHome(nullptr, 9, 5), 0.0);
    EXPECT_EQ(cueRoot->GetSystemSettings(), root.GetSystemSettings());

    // A cue that nothing moves the parameter in stands at its home value.
    TargetC* cue = root.FindCue(TObjectId(1.0, 1.0, -1.0), true);
    ASSERT_NE(cue, nullptr);
    LevelDataC value;
    // The return value tells whether a cue sets the parameter. It is false here, yet the value is
    // still filled in with the home value, so callers can use it either way.
    EXPECT_FALSE(root.FindCueList(1.0, false)->TrackedValueAt(cue, LevelTemplateC(8, 5), value));
    EXPECT_EQ(value.GetLevel(), 50.0);
    EXPECT_EQ(cueRoot->GetParameterTypeTable(), root.GetParameterTypeTable());
}

TEST_F(ShowDataRootTest, ComputeCueLevelsNeedsTheList)
{
    ChannelLevelListC out(LEVEL_KIND_DISPLAY);
    // Cue list 4 doesn't exist yet. Computing levels reports failure and doesn't create the list.
    EXPECT_FALSE(root.ComputeCueLevels(TObjectId(1.0, 4.0, -1.0), out));
    // Creating the cue also creates list 4, which is all the next call needs to succeed.
    TargetC* cue = root.FindCue(TObjectId(1.0, 4.0, -1.0), true);
    ASSERT_NE(cue, nullptr);
    EXPECT_TRUE(root.ComputeCueLevels(TObjectId(1.0, 4.0, -1.0), out));
}

TEST_F(ShowDataRootTest, MacroListReportsToTheRootWhileSet)
{
    {
        MacroListC macros;
        root.SetMacroList(&macros);
        // Lowers the flag after the list is set, so that the check below sees only the effect of
        // the added key.
        root.DispatchAllChanges();
        macros.AddKey(1.0, 5, false);
        EXPECT_TRUE(root.IsChanged());
        root.SetMacroList(nullptr);
        root.DispatchAllChanges();
        // The list has been taken off the root, so a real change to it no longer raises the root's
        // flag.
        macros.AddKey(2.0, 5, false);
        EXPECT_FALSE(root.IsChanged());
    }
    // A macro list that outlives the root no longer reports to it.
    MacroListC lasting;
    {
        TestShowData shortLived;
        shortLived.SetMacroList(&lasting);
    }
    // The root clears the list's owner when it ends. If the pointer stayed, adding the key below
    // would report the change to a destroyed object.
    EXPECT_EQ(lasting.GetOwner(), nullptr);
    lasting.AddKey(1.0, 5, false);
}
