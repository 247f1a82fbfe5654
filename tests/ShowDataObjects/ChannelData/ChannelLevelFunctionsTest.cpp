// The channel level functions: references to palettes and presets, storing
// levels into targets through those references, bringing levels in line
// with the patch and the colour model, and re-applying cue effects.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ChannelDataTestSupport.h"
#include "tests/ShowDataObjects/Core/ShowObjectTestSupport.h"
#include "ShowDataObjects/ChannelData/ChannelLevelFunctions.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"
#include "ShowDataObjects/Objects/EffectStepListC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Fixtures/FixtureFunctionC.h"
#include "ShowDataObjects/Patch/ColorModelC.h"
#include "ShowDataObjects/Patch/ParameterDataFunctions.h"
#include "ShowDataObjects/Objects/SubMasterC.h"
#include "ShowDataObjects/Cues/TargetEffectListC.h"

using namespace ChannelDataTest;

namespace {

const char* const RGB_FIXTURE = "10000000-0000-4000-8000-000000000001";
// Object numbers are scaled by 10000, so 50000 is palette 5, 20000 preset 2 and 10000 cue 1. The
// second value is the palette kind or the cue list, and stays -1 where there is neither.
const TObjectId PALETTE_5(50000, 3, -1);
const TObjectId PRESET_2(20000, -1, -1);
const TObjectId CUE_1(10000, 1, -1);

// Each test gets a new show in which channel 1 runs the RGB fixture on addresses 1 to 3 and list 1
// holds cue 1, so nothing stored by one test reaches the next.
class ChannelLevelFunctionsTest : public ::testing::Test {
protected:
    ChannelLevelFunctionsTest()
    {
        // The description goes into the library before the patch entry names it by key. It is
        // added as a user description, so the library works out hue, saturation and value for it
        // from the three emitters; the colour tests depend on those.
        root.AddFixture(Fixture(RGB_FIXTURE, {Parameter(RED, 0), Parameter(GREEN, 1), Parameter(BLUE, 2)}));
        root.Patch(1, RGB_FIXTURE, 1, 3);
        root.CueList(1);
        root.Cue(1, 10000);
    }

    // The entry a target holds for channel 1 and the parameter.
    ParamLevelC* EntryOf(int type, const TObjectId& id, int parameter, bool create = false)
    {
        // Without create the result is null both when the target has no level list and when the
        // list lacks the entry, so a null check covers both. With create, both are made on the
        // way.
        ChannelLevelListC* levels = root.GetTargetLevelList(type, id, create);
        return levels != nullptr ? levels->FindEntry(1, parameter, create) : nullptr;
    }
    void SetEntry(int type, const TObjectId& id, int parameter, const LevelDataC& level)
    {
        EntryOf(type, id, parameter, true)->SetLevelData(&level);
    }
    // Records the level into cue 1 of list 1 for channel 1.
    void RecordInCue(int parameter, const LevelDataC& level)
    {
        // This entry only carries the channel and parameter to record; the level itself is handed
        // to RecordLevel separately.
        ParamLevelC key(LEVEL_KIND_NONE);
        key.SetChannel(1);
        key.SetParamNumber(parameter);
        // The level goes in through the cue list's own recording, not by writing the cue's entry
        // directly as SetEntry does for palettes and presets.
        root.CueList(1).RecordLevel(10000, key, level, false, false, false, -1.0, -1.0);
    }
    // The entry is dereferenced without a check, so record the parameter into the cue first.
    const LevelDataC& CueLevel(int parameter) { return *EntryOf(TargetType::CUE, CUE_1, parameter)->GetLevelData(); }
    // A level to store, as an entry of channel 1.
    ParamLevelC* Incoming(int parameter, double level, int mode = 0)
    {
        // Calls for the same parameter share one entry of the list, so a second call overwrites
        // the level the first one returned. Store each level before asking for the next.
        ParamLevelC* entry = incoming.FindEntry(1, parameter, true);
        SetLevel(entry, Level(level, mode));
        return entry;
    }
    static void SetLevel(ParamLevelC* entry, const LevelDataC& level) { entry->SetLevelData(&level); }

    ChannelTestShow root;
    // Owns the entries that Incoming hands out, which keeps those pointers valid for the whole
    // test.
    ChannelLevelListC incoming{LEVEL_KIND_RECORDED, LEVEL_INDEX_MAP};
};

TEST_F(ChannelLevelFunctionsTest, AReferencedLevelShowsTheLevelAtTheEndOfItsChain)
{
    SetEntry(TargetType::PALETTE, PALETTE_5, RED, Level(80));
    // Each link holds its own level, 10 in the list, 30 in the preset and 80 in the palette, so
    // the result tells at which link the lookup ended.
    SetEntry(TargetType::PRESET, PRESET_2, RED, Reference(LevelDataC::REF_PALETTE, PALETTE_5, 30));
    ChannelLevelListC levels(LEVEL_KIND_STORED, LEVEL_INDEX_MAP);
    ParamLevelC* entry = levels.FindEntry(1, RED, true);
    SetLevel(entry, Reference(LevelDataC::REF_PRESET, PRESET_2, 10));

    // The first argument says which channel and parameter to look up, the second is the level data
    // to bring up to date. Here that is the entry's own data; further down it is a separate
    // object.
    EXPECT_TRUE(RefreshChannelEntry(entry, entry->GetLevelData(), &root));
    EXPECT_DOUBLE_EQ(entry->GetStoredLevel(), 80);
    // A refresh changes only the level shown. The reference has to survive, or later changes to
    // the preset would no longer reach this entry.
    EXPECT_EQ(entry->GetLevelData()->GetRefKind(), LevelDataC::REF_PRESET);
    // The preset's own reference stays where it was.
    const LevelDataC* preset = EntryOf(TargetType::PRESET, PRESET_2, RED)->GetLevelData();
    EXPECT_EQ(preset->GetRefKind(), LevelDataC::REF_PALETTE);
    // Looking through the preset must not write to it, so its own 30 stays although the chain
    // behind it ends at 80.
    EXPECT_DOUBLE_EQ(preset->GetLevel(), 30);

    // A plain level is left alone.
    LevelDataC plain;
    plain.SetLevel(12, 0);
    EXPECT_TRUE(RefreshChannelEntry(entry, &plain, &root));
    EXPECT_DOUBLE_EQ(plain.GetLevel(), 12);
}

TEST_F(ChannelLevelFunctionsTest, AReferenceToAMissingEntryBecomesAPlainLevel)
{
    root.Palette(3, 50000); // the palette exists but has no entry for the channel
    ChannelLevelListC levels(LEVEL_KIND_STORED, LEVEL_INDEX_MAP);
    ParamLevelC* entry = levels.FindEntry(1, RED, true);
    SetLevel(entry, Reference(LevelDataC::REF_PALETTE, PALETTE_5, 45));

    UpdateChannelTimestamps(&levels, &root);
    // When the lookup fails the entry keeps its last level, 45, and loses both the kind and the
    // source of the reference. ResolveEntryReference behaves differently: it leaves the source in
    // place.
    EXPECT_EQ(entry->GetLevelData()->GetRefKind(), LevelDataC::REF_PLAIN);
    EXPECT_TRUE(entry->GetLevelData()->GetSource().IsUnset());
    EXPECT_DOUBLE_EQ(entry->GetStoredLevel(), 45);
}

TEST_F(ChannelLevelFunctionsTest, ListsAreRefreshedOncePerChangeDispatch)
{
    SetEntry(TargetType::PALETTE, PALETTE_5, RED, Level(80));
    ChannelLevelListC levels(LEVEL_KIND_STORED, LEVEL_INDEX_MAP);
    ParamLevelC* entry = levels.FindEntry(1, RED, true);
    SetLevel(entry, Reference(LevelDataC::REF_PALETTE, PALETTE_5, 0));
    // A stamp of -1 marks a list that was never refreshed, so the first call does its work
    // although the test has dispatched nothing yet.
    ASSERT_EQ(levels.GetRefreshStamp(), -1);

    UpdateChannelTimestamps(&levels, &root);
    EXPECT_DOUBLE_EQ(entry->GetStoredLevel(), 80);
    // The palette is changed behind the show's back, with no dispatch, to show that the list goes
    // by the stamp and not by the palette's content.
    EntryOf(TargetType::PALETTE, PALETTE_5, RED)->SetLevel(90);
    UpdateChannelTimestamps(&levels, &root); // no dispatch since: nothing refreshed
    EXPECT_DOUBLE_EQ(entry->GetStoredLevel(), 80);
    // Sets the clock to 5000 and dispatches. The list's stamp is now out of date, so the next call
    // looks the palette up again and takes 5000 as its new stamp.
    root.DispatchAt(5000);
    UpdateChannelTimestamps(&levels, &root);
    EXPECT_DOUBLE_EQ(entry->GetStoredLevel(), 90);
    EXPECT_EQ(levels.GetRefreshStamp(), 5000);

    // The root refreshes its stored lists through the same function.
    EntryOf(TargetType::PALETTE, PALETTE_5, RED)->SetLevel(20);
    // The reference starts with level 0, so the 20 expected below can come only from the palette.
    SetEntry(TargetType::PRESET, PRESET_2, RED, Reference(LevelDataC::REF_PALETTE, PALETTE_5, 0));
    root.DispatchAt(6000);
    root.RefreshLevelReferences();
    EXPECT_DOUBLE_EQ(EntryOf(TargetType::PRESET, PRESET_2, RED)->GetStoredLevel(), 20);
}

TEST_F(ChannelLevelFunctionsTest, ResolveAndRenameReferences)
{
    SetEntry(TargetType::PALETTE, PALETTE_5, RED, Level(80));
    LevelDataC level;
    level.SetLevel(10, 0);
    level.SetSource(LevelDataC::REF_PALETTE, PALETTE_5);
    // The palette's own entry serves as the key here, only to name channel 1 and red.
    const ParamLevelC* key = EntryOf(TargetType::PALETTE, PALETTE_5, RED);
    // Resolving replaces the level data with the data found at the source, where a refresh would
    // keep the reference and update its level. The palette holds a plain 80, so the result is a
    // plain 80.
    ResolveEntryReference(&level, key, &root);
    EXPECT_DOUBLE_EQ(level.GetLevel(), 80);
    EXPECT_EQ(level.GetRefKind(), LevelDataC::REF_PLAIN); // the palette's own level data

    level.SetLevel(10, 0);
    // Palette 6 does not exist. The kind still turns plain, but nothing is copied over the level
    // or the source.
    level.SetSource(LevelDataC::REF_PALETTE, TObjectId(60000, 3, -1));
    ResolveEntryReference(&level, key, &root);
    EXPECT_EQ(level.GetRefKind(), LevelDataC::REF_PLAIN);
    EXPECT_EQ(level.GetSource(), TObjectId(60000, 3, -1)); // source and level stay
    EXPECT_DOUBLE_EQ(level.GetLevel(), 10);

    ChannelLevelListC levels(LEVEL_KIND_STORED, LEVEL_INDEX_MAP);
    SetLevel(levels.FindEntry(1, RED, true), Reference(LevelDataC::REF_PALETTE, PALETTE_5, 0));
    // Carries the same id as the red entry but as a preset reference, which proves that a rename
    // matches on kind and id together.
    SetLevel(levels.FindEntry(1, GREEN, true), Reference(LevelDataC::REF_PRESET, PALETTE_5, 0));
    // A plain level on another channel, which the rename has to pass over.
    levels.FindEntry(2, RED, true)->SetLevel(5);
    const TObjectId renamed(70000, 3, -1);
    RenameLevelReferences(&levels, LevelDataC::REF_PALETTE, PALETTE_5, renamed);
    EXPECT_EQ(levels.FindEntry(1, RED, false)->GetLevelData()->GetSource(), renamed);
    EXPECT_EQ(levels.FindEntry(1, GREEN, false)->GetLevelData()->GetSource(), PALETTE_5); // another kind
}

TEST_F(ChannelLevelFunctionsTest, RefreshByKindReResolvesOnlyWhatTheChangeCanAffect)
{
    SetEntry(TargetType::PALETTE, PALETTE_5, RED, Level(80));
    LevelDataC palette;
    palette.SetLevel(1, 0);
    palette.SetSource(LevelDataC::REF_PALETTE, PALETTE_5);
    const ParamLevelC* key = EntryOf(TargetType::PALETTE, PALETTE_5, RED);
    // A preset change leaves palette references to the refresh (which
    // still shows the palette's level and keeps the reference).
    RefreshChannelEntryByKind(&palette, key, &root, TargetType::PRESET);
    EXPECT_EQ(palette.GetRefKind(), LevelDataC::REF_PALETTE);
    EXPECT_DOUBLE_EQ(palette.GetLevel(), 80);
    // A palette change re-resolves it: the level data becomes the palette's.
    RefreshChannelEntryByKind(&palette, key, &root, TargetType::PALETTE);
    EXPECT_EQ(palette.GetRefKind(), LevelDataC::REF_PLAIN);
}

TEST_F(ChannelLevelFunctionsTest, APlainLevelStoredIntoACueGoesIntoThePaletteItRefersTo)
{
    SetEntry(TargetType::PALETTE, PALETTE_5, RED, Level(40));
    RecordInCue(RED, Reference(LevelDataC::REF_PALETTE, PALETTE_5, 40));
    ASSERT_EQ(CueLevel(RED).GetRefKind(), LevelDataC::REF_PALETTE);

    // The cue's level is a reference, so the plain 60 passes through it into palette 5. Whatever
    // else refers to that palette then follows as well.
    StoreLevelInTarget(&root, TargetType::CUE, CUE_1, Incoming(RED, 60), TargetRecordingOptionsC());
    EXPECT_DOUBLE_EQ(EntryOf(TargetType::PALETTE, PALETTE_5, RED)->GetStoredLevel(), 60);
    EXPECT_EQ(CueLevel(RED).GetRefKind(), LevelDataC::REF_PALETTE); // the cue still refers to it

    // Mode 2 writes the cue itself.
    StoreLevelInTarget(&root, TargetType::CUE, CUE_1, Incoming(RED, 70, 2), TargetRecordingOptionsC());
    EXPECT_EQ(CueLevel(RED).GetRefKind(), LevelDataC::REF_PLAIN);
    EXPECT_DOUBLE_EQ(CueLevel(RED).GetLevel(), 70);
    // The palette still has the 60 of the first store. The 70 went into the cue alone and cut its
    // link to the palette.
    EXPECT_DOUBLE_EQ(EntryOf(TargetType::PALETTE, PALETTE_5, RED)->GetStoredLevel(), 60);
}

TEST_F(ChannelLevelFunctionsTest, StoredLevelsTravelDownAPresetToPaletteChain)
{
    SetEntry(TargetType::PALETTE, PALETTE_5, RED, Level(40));
    SetEntry(TargetType::PRESET, PRESET_2, RED, Reference(LevelDataC::REF_PALETTE, PALETTE_5, 40));
    RecordInCue(RED, Reference(LevelDataC::REF_PRESET, PRESET_2, 40));

    // The cue leads to the preset and the preset to the palette. Only the last object, the one
    // with a plain level, takes the 55, and both references above it stay whole.
    StoreLevelInTarget(&root, TargetType::CUE, CUE_1, Incoming(RED, 55), TargetRecordingOptionsC());
    EXPECT_DOUBLE_EQ(EntryOf(TargetType::PALETTE, PALETTE_5, RED)->GetStoredLevel(), 55);
    EXPECT_EQ(EntryOf(TargetType::PRESET, PRESET_2, RED)->GetLevelData()->GetRefKind(), LevelDataC::REF_PALETTE);

    // Mode 4 stops at the first referenced object: the preset.
    StoreLevelInTarget(&root, TargetType::CUE, CUE_1, Incoming(RED, 65, 4), TargetRecordingOptionsC());
    const LevelDataC* preset = EntryOf(TargetType::PRESET, PRESET_2, RED)->GetLevelData();
    // The preset's reference to the palette is replaced by the plain 65, so the preset no longer
    // follows palette 5, which keeps its 55.
    EXPECT_EQ(preset->GetRefKind(), LevelDataC::REF_PLAIN);
    EXPECT_DOUBLE_EQ(preset->GetLevel(), 65);
    // The mode only directs the store. It is not kept with the level, which goes in as mode 0.
    EXPECT_EQ(preset->GetMode(), 0);
    EXPECT_DOUBLE_EQ(EntryOf(TargetType::PALETTE, PALETTE_5, RED)->GetStoredLevel(), 55);
}

TEST_F(ChannelLevelFunctionsTest, ReferencesThatLoopAreNotFollowedForever)
{
    const TObjectId palette6(60000, 3, -1);
    // The two palettes refer to each other, so the chain runs 5, 6, 5 and so on and never reaches
    // a plain level.
    SetEntry(TargetType::PALETTE, PALETTE_5, RED, Reference(LevelDataC::REF_PALETTE, palette6, 1));
    SetEntry(TargetType::PALETTE, palette6, RED, Reference(LevelDataC::REF_PALETTE, PALETTE_5, 2));
    RecordInCue(RED, Reference(LevelDataC::REF_PALETTE, PALETTE_5, 3));

    // Has to exist before the loop is followed, because the message checked at the end is read
    // from it.
    ShowObjectTest::LogRoot log;
    LevelDataC shown;
    shown.SetLevel(0, 0);
    shown.SetSource(LevelDataC::REF_PALETTE, PALETTE_5);
    // The chain is followed as far as it goes, then given up; the
    // reference stays.
    EXPECT_TRUE(RefreshChannelEntry(EntryOf(TargetType::PALETTE, PALETTE_5, RED), &shown, &root));
    EXPECT_EQ(shown.GetRefKind(), LevelDataC::REF_PALETTE);
    // The cue leads into the same loop. The palettes hold 1 and 2, so a 50 written into either of
    // them would show in the checks below.
    StoreLevelInTarget(&root, TargetType::CUE, CUE_1, Incoming(RED, 50), TargetRecordingOptionsC());
    // Nothing was stored anywhere in the loop.
    EXPECT_EQ(EntryOf(TargetType::PALETTE, PALETTE_5, RED)->GetLevelData()->GetRefKind(), LevelDataC::REF_PALETTE);
    EXPECT_DOUBLE_EQ(EntryOf(TargetType::PALETTE, PALETTE_5, RED)->GetStoredLevel(), 1);
    EXPECT_DOUBLE_EQ(EntryOf(TargetType::PALETTE, palette6, RED)->GetStoredLevel(), 2);
    EXPECT_NE(log.AssertLog().find("Level references loop"), std::string::npos);
}

TEST_F(ChannelLevelFunctionsTest, StoringIntoSubmastersPalettesAndPresets)
{
    // Submaster numbers are not scaled like the others: submaster 3 is plain 3, both in the id and
    // in FindSubMaster.
    const TObjectId sub3(3, -1, -1);
    root.FindSubMaster(3, true);
    StoreLevelInTarget(&root, TargetType::SUBMASTER, sub3, Incoming(RED, 50), TargetRecordingOptionsC());
    EXPECT_EQ(EntryOf(TargetType::SUBMASTER, sub3, RED), nullptr); // only intensity goes into a submaster
    StoreLevelInTarget(&root, TargetType::SUBMASTER, sub3, Incoming(INTENSITY, 50), TargetRecordingOptionsC());
    ASSERT_NE(EntryOf(TargetType::SUBMASTER, sub3, INTENSITY), nullptr);
    EXPECT_DOUBLE_EQ(EntryOf(TargetType::SUBMASTER, sub3, INTENSITY)->GetStoredLevel(), 50);

    // Preset 2 does not exist in this test, so the store has to create it. The incoming mode 1 is
    // not kept; the stored level has mode 0.
    StoreLevelInTarget(&root, TargetType::PRESET, PRESET_2, Incoming(GREEN, 25, 1), TargetRecordingOptionsC());
    const ParamLevelC* stored = EntryOf(TargetType::PRESET, PRESET_2, GREEN);
    ASSERT_NE(stored, nullptr);
    EXPECT_DOUBLE_EQ(stored->GetStoredLevel(), 25);
    EXPECT_EQ(stored->GetLevelData()->GetMode(), 0);

    // Other types store nothing.
    EXPECT_EQ(StoreLevelInTarget(&root, TargetType::GROUP, TObjectId(10000, -1, -1), Incoming(RED, 1),
                                 TargetRecordingOptionsC()),
              0);
    // Nothing is created either: an unsupported target type leaves the show without a new group.
    EXPECT_EQ(root.FindGroup(10000, false), nullptr);
}

TEST_F(ChannelLevelFunctionsTest, LinkedTypesAndScope)
{
    std::set<int> linked;
    CollectLinkedTypes({HUE, PAN}, linked, 1, &root.model(), false);
    EXPECT_EQ(linked, (std::set<int>{HUE, PAN})); // built-in systems not allowed
    // Emptied so that pan from the first call cannot turn up in the second result.
    linked.clear();
    CollectLinkedTypes({HUE}, linked, 1, &root.model(), true);
    // With built-in systems allowed, hue brings in saturation and value and also the three
    // emitters they are mixed on, so touching one of the six concerns them all.
    EXPECT_EQ(linked, (std::set<int>{HUE, SATURATION, COLOUR_VALUE, RED, GREEN, BLUE}));

    ChannelLevelListC levels(LEVEL_KIND_STORED, LEVEL_INDEX_MAP);
    const ParamLevelC* red = levels.FindEntry(1, RED, true);
    ChannelLevelListC channels(LEVEL_KIND_NONE, LEVEL_INDEX_MAP);
    EXPECT_TRUE(IsEntryInScope(red, &channels, nullptr, &root.model())); // empty filters pass all
    // Adds a channel record with no entries. The filter goes by which channels have a record, and
    // once it has one, channels without a record are out.
    channels.FindChannel(2, true);
    EXPECT_FALSE(IsEntryInScope(red, &channels, nullptr, &root.model()));
    channels.FindChannel(1, true);
    const std::set<int> reds = {RED};
    const std::set<int> pans = {PAN};
    EXPECT_TRUE(IsEntryInScope(red, &channels, &reds, &root.model()));
    // Both filters have to pass. Channel 1 is in the list, but red is not among the types.
    EXPECT_FALSE(IsEntryInScope(red, &channels, &pans, &root.model()));
    // A missing entry is out of scope even with no filters at all, so callers may pass on the
    // result of a failed lookup.
    EXPECT_FALSE(IsEntryInScope(nullptr, nullptr, nullptr, nullptr));
}

TEST_F(ChannelLevelFunctionsTest, CopyChannelValuesAppliesColourSystemsAndRanges)
{
    // Hue, saturation and value set on an RGB fixture give its emitters; a
    // parameter the fixture does not have is dropped.
    ChannelLevelListC levels(LEVEL_KIND_STORED, LEVEL_INDEX_MAP);
    // Hue 0 at full saturation and value is pure red, so the expected emitters are 100, 0 and 0.
    levels.FindEntry(1, HUE, true)->SetLevel(0);
    levels.FindEntry(1, SATURATION, true)->SetLevel(100);
    levels.FindEntry(1, COLOUR_VALUE, true)->SetLevel(100);
    levels.FindEntry(1, PAN, true)->SetLevel(10);
    CopyChannelValues(&root, &levels, nullptr, nullptr, true, nullptr, &root.model());
    ASSERT_NE(levels.FindEntry(1, RED, false), nullptr);
    EXPECT_DOUBLE_EQ(levels.FindEntry(1, RED, false)->GetStoredLevel(), 100);
    EXPECT_DOUBLE_EQ(levels.FindEntry(1, GREEN, false)->GetStoredLevel(), 0);
    EXPECT_DOUBLE_EQ(levels.FindEntry(1, BLUE, false)->GetStoredLevel(), 0);
    EXPECT_EQ(levels.FindEntry(1, PAN, false), nullptr);

    // Emitters set on their own give hue, saturation and value.
    ChannelLevelListC emitters(LEVEL_KIND_STORED, LEVEL_INDEX_MAP);
    // Full red and green without blue make yellow, which is hue 60. Blue was not given and is
    // filled in as 0.
    emitters.FindEntry(1, RED, true)->SetLevel(100);
    emitters.FindEntry(1, GREEN, true)->SetLevel(100);
    CopyChannelValues(&root, &emitters, nullptr, nullptr, true, nullptr, &root.model());
    EXPECT_DOUBLE_EQ(emitters.FindEntry(1, HUE, false)->GetStoredLevel(), 60);
    EXPECT_DOUBLE_EQ(emitters.FindEntry(1, BLUE, false)->GetStoredLevel(), 0);

    // Without a colour model only the ranges are checked; a filter limits
    // the channels.
    ChannelLevelListC plain(LEVEL_KIND_STORED, LEVEL_INDEX_MAP);
    plain.FindEntry(1, HUE, true)->SetLevel(0);
    plain.FindEntry(2, PAN, true)->SetLevel(0);
    ChannelLevelListC filter(LEVEL_KIND_NONE, LEVEL_INDEX_MAP);
    filter.FindChannel(1, true);
    CopyChannelValues(&root, &plain, &filter, nullptr, true, nullptr, nullptr);
    // No red entry appeared, so the hue was only checked against its range and no colour system
    // was applied.
    EXPECT_EQ(plain.FindEntry(1, RED, false), nullptr);
    EXPECT_NE(plain.FindEntry(2, PAN, false), nullptr); // channel 2 was not in the filter
}

// Every entry of a list with the fields the completion writes.
std::string ListText(const ChannelLevelListC& list)
{
    std::ostringstream out;
    // Records and entries are written in list order, so two texts match only if the order matches
    // too. Levels print with the stream's usual six significant digits, and of a source only its
    // number is compared.
    for (const ChannelLevelC* record = list.FirstRecord(); record != nullptr; record = record->Next()) {
        out << "channel " << record->GetChannel() << ":";
        for (const ParamLevelC* e = record->FirstEntry(); e != nullptr; e = e->Next()) {
            const LevelDataC* data = e->GetLevelData();
            out << " " << e->GetParamNumber() << "=" << data->GetLevel() << "/" << data->GetRefKind() << "/"
                << data->GetSource().number << "/" << e->GetLevelFlag();
        }
        out << "\n";
    }
    return out.str();
}

// The completion of a list as it was first written: every channel's base
// record looked up before the colour systems are applied.
void CompleteWithWholeBase(IShowDataC* root, ChannelLevelListC& list, ChannelLevelListC& baseList,
                           ColorModelC& model)
{
    for (ChannelLevelC* record = list.FirstRecord(); record != nullptr;) {
        ChannelLevelC* next = record->Next();
        const int channel = record->GetChannel();
        ChannelLevelC* base = baseList.FindChannel(channel, false);
        // Taken before the fallback below, so it stays null when the channel has no base record.
        // Apply thus gets the real base separately from the record standing in for it.
        const ChannelLevelC* extra = base;
        if (base == nullptr)
            base = record;
        // Apply can add entries to the record, such as red for a hue. The passes below go through
        // the types present at the start and do not visit those additions.
        std::vector<int> snapshot;
        for (const ParamLevelC* entry = record->FirstEntry(); entry != nullptr; entry = entry->Next())
            snapshot.push_back(entry->GetParamNumber());
        // Types already dealt with as part of a system. Without it, a flagged red, green and blue
        // would apply the same system three times.
        std::set<int> done;
        // First pass: flagged levels lead. The first flagged type in the record's order picks the
        // system. If that is hue on an RGB fixture, all six linked types go into done, and a
        // flagged red further on is skipped.
        for (int type : snapshot) {
            const ParamLevelC* own = record->FindEntry(type);
            if (own == nullptr || !own->GetLevelFlag() || done.count(type) != 0 ||
                !IsCopyableParameter(root, channel, type))
                continue;
            std::set<int> linked;
            const ColorSystemC* system = model.FindSystem(channel, type, linked, true);
            // A single linked type means there is nothing to work out. It is still marked as done
            // below.
            if (linked.size() > 1)
                model.Apply(record, base, system, linked, true, extra);
            done.insert(linked.begin(), linked.end());
        }
        // Second pass, for channels where no flagged level led: only types that can be derived
        // from others may start a system here. An unflagged pan does not, so its tilt is not
        // filled in.
        for (int type : snapshot) {
            if (done.count(type) != 0)
                continue;
            bool derived = type == HUE || type == SATURATION || type == COLOUR_VALUE;
            // Intensity counts as derived only if the channel's intensity function carries the
            // colour flag. A channel without such a function gives null and is passed over.
            if (type == INTENSITY) {
                const FixtureFunctionC* function = FindChannelFunction(root, channel, INTENSITY, nullptr, nullptr);
                derived = function != nullptr && function->m_colorFlag;
            }
            if (!derived)
                continue;
            std::set<int> linked;
            const ColorSystemC* system = model.FindSystem(channel, type, linked, true);
            // If the first pass has handled even one of the linked types, applying the system
            // again could overwrite what the flagged levels gave, so it is left out.
            bool untouched = true;
            for (int other : linked)
                untouched = untouched && done.count(other) == 0;
            if (linked.size() > 1 && untouched)
                model.Apply(record, base, system, linked, true, extra);
            // Marked even when nothing was applied, so that saturation does not try again what hue
            // has just ruled out.
            done.insert(linked.begin(), linked.end());
        }
        // Runs last so that it also checks the entries Apply added. An entry that fails is
        // removed, as pan is on a fixture without it, so the next one is fetched beforehand.
        for (ParamLevelC* entry = record->FirstEntry(); entry != nullptr;) {
            ParamLevelC* following = entry->Next();
            if (!ClampParameterLevel(*entry, entry->GetLevelData(), root, record))
                record->RemoveEntry(entry->GetParamNumber());
            entry = following;
        }
        record = next;
    }
}

TEST_F(ChannelLevelFunctionsTest, BaseLevelsAskedForByChannelCompleteAsAWholeBaseList)
{
    // Emitters (channels 1 and 5), pan and tilt linked (2), a wheel whose
    // follower goes by slot name (3), two scrollers (4), nothing patched (6).
    const char* const mover = "10000000-0000-4000-8000-000000000002";
    const char* const scrollers = "10000000-0000-4000-8000-000000000003";
    const char* const gobo = "10000000-0000-4000-8000-000000000005";
    root.AddFixture(Fixture(mover, {Parameter(PAN, 0, {}, 50), Parameter(TILT, 1, {}, 30)}, true));
    // An offset of -1 gives hue and saturation no output of their own: the fixture has them as
    // parameters, but only the scrollers drive addresses. Being a library description, it keeps
    // the mixing kind it is given.
    root.AddFixture(Fixture(scrollers,
                            {Parameter(SCROLLER, 0), Parameter(SECOND_SCROLLER, 1), Parameter(HUE, -1),
                             Parameter(SATURATION, -1)},
                            true, 6));
    // The follower's slots are in the opposite order to the wheel's, so matching by position would
    // give a different result. A wheel level of 5 lies in Red, 0 to 10, and the follower's Red is
    // 128 to 255.
    FixtureParameterC follower = Parameter(WHEEL_FOLLOWER, 1, {Slot("Blue", 0, 127), Slot("Red", 128, 255)});
    follower.m_masterType = WHEEL;
    root.AddFixture(
        Fixture(gobo, {Parameter(WHEEL, 0, {Slot("Red", 0, 10), Slot("Blue spin", 11, 20)}), follower}, true));
    root.Patch(2, mover, 10, 11);
    root.Patch(3, gobo, 20, 21);
    root.Patch(4, scrollers, 30, 31);
    root.Patch(5, RGB_FIXTURE, 40, 42);
    const std::vector<int> types = {INTENSITY, PAN, TILT, HUE, SATURATION, COLOUR_VALUE, RED, GREEN, BLUE,
                                    SCROLLER, SECOND_SCROLLER, WHEEL, WHEEL_FOLLOWER};

    // A fixed seed repeats the same lists on every run, so a failing round number can be looked
    // into again.
    std::mt19937 random(7);
    const auto pick = [&](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
    const auto fill = [&](ChannelLevelListC& list, int percent, bool flags) {
        for (int channel = 1; channel <= 6; ++channel) {
            for (int type : types) {
                // Each type is kept with the given chance: at 80, draws 0 to 79 add an entry.
                // Levels are multiples of 5 from 0 to 95, and about one in five is a reference.
                if (pick(100) >= percent)
                    continue;
                ParamLevelC* entry = list.FindEntry(channel, type, true);
                if (pick(5) == 0)
                    SetLevel(entry, Reference(LevelDataC::REF_PALETTE, PALETTE_5, 5.0 * pick(20)));
                else
                    SetLevel(entry, Level(5.0 * pick(20)));
                // With flags on, about two entries in three are flagged. Base lists are filled
                // without flags.
                entry->SetLevelFlag(flags && pick(3) != 0);
            }
        }
    };
    int asked = 0;
    int skipped = 0;
    int baseMattered = 0;
    for (int round = 0; round < 200; ++round) {
        ChannelLevelListC levels(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
        // Even rounds are dense and often hold all types of a system, while odd rounds are sparse
        // and need the base more often. Together they exercise both paths.
        fill(levels, round % 2 == 0 ? 80 : 30, true);
        ChannelLevelListC base(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
        fill(base, 50, false);
        ChannelLevelListC wholeLevels(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
        // Copied before anything is completed, because completion changes its list in place. The
        // base is copied as well, so neither run can affect what the other reads.
        wholeLevels.AssignFrom(levels);
        ChannelLevelListC copyOfLevels(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
        copyOfLevels.AssignFrom(levels);
        ChannelLevelListC wholeBase(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
        wholeBase.AssignFrom(base);

        CompleteWithWholeBase(&root, wholeLevels, wholeBase, root.model());
        std::set<int> channels;
        // The base is asked for channel by channel through the callback, which returns null for a
        // channel the base lacks. The set records each channel asked for, and inserting one a
        // second time fails the test.
        CopyChannelValuesFrom(
            &root, &levels,
            [&](int channel) {
                EXPECT_TRUE(channels.insert(channel).second) << "channel " << channel << " asked twice";
                return base.FindChannel(channel, false);
            },
            true, &root.model());
        ASSERT_EQ(ListText(levels), ListText(wholeLevels)) << "round " << round;
        ChannelLevelListC withoutBase(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
        withoutBase.AssignFrom(copyOfLevels);
        ChannelLevelListC noBase(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
        // A third run with an empty base shows whether the base made a difference in this round.
        // If it never did, the comparison above would prove little about it.
        CompleteWithWholeBase(&root, withoutBase, noBase, root.model());
        baseMattered += ListText(withoutBase) != ListText(wholeLevels) ? 1 : 0;
        asked += static_cast<int>(channels.size());
        // The channels left in the list less those asked for are the ones completed without
        // looking at the base.
        skipped += levels.Count() - static_cast<int>(channels.size());
    }
    // Both kinds of channel came up, and the base levels changed the result
    // in many rounds.
    EXPECT_GT(asked, 100);
    EXPECT_GT(skipped, 100);
    EXPECT_GT(baseMattered, 50);

    // Pan and tilt both given read no base; pan alone takes tilt from it.
    ChannelLevelListC both(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
    SetLevel(both.FindEntry(2, PAN, true), Level(10));
    SetLevel(both.FindEntry(2, TILT, true), Level(20));
    // Counts across both completions below and is not reset in between: 0 after the first, 1 after
    // the second.
    int calls = 0;
    CopyChannelValuesFrom(
        &root, &both,
        [&](int) {
            ++calls;
            return nullptr;
        },
        true, &root.model());
    EXPECT_EQ(calls, 0);
    ChannelLevelListC panOnly(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
    SetLevel(panOnly.FindEntry(2, PAN, true), Level(10));
    ChannelLevelListC tracked(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
    // 70 differs from the fixture's tilt home value of 30, so the result shows that tilt came from
    // the base and not from home.
    SetLevel(tracked.FindEntry(2, TILT, true), Level(70));
    CopyChannelValuesFrom(
        &root, &panOnly,
        [&](int channel) {
            ++calls;
            return tracked.FindChannel(channel, false);
        },
        true, &root.model());
    EXPECT_EQ(calls, 1);
    ASSERT_NE(panOnly.FindEntry(2, TILT, false), nullptr);
    EXPECT_DOUBLE_EQ(panOnly.FindEntry(2, TILT, false)->GetStoredLevel(), 70);
}

TEST_F(ChannelLevelFunctionsTest, ChannelsPatchedAlikeCompleteAsEachOnItsOwn)
{
    // Three channels of each fixture, one channel in two parts, two movers
    // in a row and two channels left unpatched; every other round the colour
    // models start empty, so the records they build on the way are entered
    // during the completion.
    const char* const mover = "10000000-0000-4000-8000-000000000002";
    const char* const scrollers = "10000000-0000-4000-8000-000000000003";
    root.AddFixture(Fixture(mover, {Parameter(PAN, 0, {}, 50), Parameter(TILT, 1, {}, 30)}, true));
    root.AddFixture(Fixture(scrollers,
                            {Parameter(SCROLLER, 0), Parameter(SECOND_SCROLLER, 1), Parameter(HUE, -1),
                             Parameter(SATURATION, -1)},
                            true, 6));
    const std::vector<const char*> fixtures = {RGB_FIXTURE, mover, scrollers};
    // The remainder picks the fixture: channel 2 gets the scrollers, 3 the RGB fixture, 4 the
    // mover, and so on. Each channel has its own ten addresses, such as 20 to 22 for channel 2.
    for (int channel = 2; channel <= 9; ++channel)
        root.Patch(channel, fixtures[static_cast<std::size_t>(channel % 3)], 10 * channel, 10 * channel + 2);
    // Channel 10 gets two patch entries, so its colour and its pan and tilt come from different
    // fixtures.
    root.Patch(10, RGB_FIXTURE, 100, 102);
    root.Patch(10, mover, 103, 104);
    root.Patch(11, mover, 110, 111);
    root.Patch(12, mover, 120, 121);
    const std::vector<int> types = {INTENSITY, PAN, TILT, HUE, SATURATION, COLOUR_VALUE, RED, GREEN, BLUE,
                                    SCROLLER, SECOND_SCROLLER};

    std::mt19937 random(11);
    const auto pick = [&](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
    const auto fill = [&](ChannelLevelListC& list, bool flags) {
        // Goes up to 14 although the patch ends at 12, which brings in the two unpatched channels.
        for (int channel = 1; channel <= 14; ++channel) {
            for (int type : types) {
                if (pick(100) >= 50)
                    continue;
                ParamLevelC* entry = list.FindEntry(channel, type, true);
                SetLevel(entry, Level(5.0 * pick(20)));
                entry->SetLevelFlag(flags && pick(3) != 0);
            }
        }
    };
    int applied = 0;
    for (int round = 0; round < 100; ++round) {
        ChannelLevelListC levels(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
        fill(levels, true);
        ChannelLevelListC base(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
        fill(base, false);
        ChannelLevelListC oneByOne(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
        oneByOne.AssignFrom(levels);
        const std::string before = ListText(levels);

        // Each run gets its own empty model, so neither finds records the other has built. Even
        // rounds use the show's model instead, which keeps its records from round to round.
        ColorModelC freshOld;
        ColorModelC freshNew;
        freshOld.SetShowData(&root);
        freshNew.SetShowData(&root);
        const bool fresh = round % 2 == 1;
        CompleteWithWholeBase(&root, oneByOne, base, fresh ? freshOld : root.model());
        CopyChannelValuesFrom(
            &root, &levels, [&](int channel) { return base.FindChannel(channel, false); }, true,
            fresh ? &freshNew : &root.model());
        ASSERT_EQ(ListText(levels), ListText(oneByOne)) << "round " << round;
        if (fresh) {
            // Completing channels that are patched alike together must still leave as many records
            // in the model as going through them one at a time.
            EXPECT_EQ(freshNew.RecordCount(), freshOld.RecordCount());
        }
        // Counts the rounds in which completion changed something, so that the test cannot pass on
        // lists that were left as they were.
        applied += ListText(levels) != before ? 1 : 0;
    }
    EXPECT_GT(applied, 50);
}

TEST_F(ChannelLevelFunctionsTest, APatchChangeRefreshesTheStoredLevelsThroughTheRoot)
{
    SetEntry(TargetType::PALETTE, PALETTE_5, HUE, Level(240));
    SetEntry(TargetType::PALETTE, PALETTE_5, SATURATION, Level(100));
    SetEntry(TargetType::PALETTE, PALETTE_5, COLOUR_VALUE, Level(100));
    // Only the channel's record is needed to say what changed; it has no entries.
    ChannelLevelListC changed(LEVEL_KIND_NONE, LEVEL_INDEX_MAP);
    changed.FindChannel(1, true);
    // Hue 240 at full saturation and value is pure blue. The palette had no emitter entries
    // before, so the blue at 100 can only come from completing its list.
    root.ApplyPatchChanges(&changed);
    ASSERT_NE(EntryOf(TargetType::PALETTE, PALETTE_5, BLUE), nullptr);
    EXPECT_DOUBLE_EQ(EntryOf(TargetType::PALETTE, PALETTE_5, BLUE)->GetStoredLevel(), 100);
}

TEST(ChannelLevelLists, CopySettledAndSelectedEntries)
{
    ChannelLevelListC live(LEVEL_KIND_FADING, LEVEL_INDEX_MAP);
    ParamValueC* settled = live.FindEntry(1, INTENSITY, true)->GetValue();
    settled->SetValue(50);
    settled->GetLevelData().SetMode(1);
    ParamValueC* fading = live.FindEntry(1, PAN, true)->GetValue();
    fading->SetValue(0);
    // The move to 100 has only started, so this value is not settled. It has the same mode 1 as
    // the intensity, which leaves the fade as the only reason to skip it.
    fading->Start(100, 1000, 0);
    fading->GetLevelData().SetMode(1);
    // Settled, but still in mode 0, which is the other reason an entry is not collected.
    live.FindEntry(2, INTENSITY, true)->GetValue()->SetValue(30); // mode 0

    ChannelLevelListC out(LEVEL_KIND_NONE, LEVEL_INDEX_MAP);
    EXPECT_EQ(CollectSettledEntries(&out, &live), 0);
    EXPECT_TRUE(out.HasEntry(1, INTENSITY));
    EXPECT_FALSE(out.HasEntry(1, PAN));
    EXPECT_FALSE(out.HasEntry(2, INTENSITY));
    // A missing list on either side gives 1 instead of 0.
    EXPECT_EQ(CollectSettledEntries(nullptr, &live), 1);
    EXPECT_EQ(CollectSettledEntries(&out, nullptr), 1);

    ChannelLevelListC copy(LEVEL_KIND_FADING, LEVEL_INDEX_MAP);
    // The third list selects by channel and parameter. It holds only the intensity of channel 1,
    // so pan stays behind.
    EXPECT_EQ(CopySelectedEntries(&copy, &live, &out), 0);
    EXPECT_TRUE(copy.HasEntry(1, INTENSITY));
    EXPECT_FALSE(copy.HasEntry(1, PAN));
    // Assigning takes everything without a selection, so channel 2 arrives as well, and so does
    // the pan checked below.
    EXPECT_EQ(AssignLevelList(&copy, &live), 0);
    EXPECT_TRUE(copy.HasEntry(2, INTENSITY));
    EXPECT_TRUE(IsIntensityEntry(copy.FindEntry(2, INTENSITY, false)));
    EXPECT_FALSE(IsIntensityEntry(copy.FindEntry(1, PAN, false)));
    EXPECT_FALSE(IsIntensityEntry(nullptr));
}

TEST_F(ChannelLevelFunctionsTest, CueEffectsAreStartedAgainOnTheirStepsChannels)
{
    // A step-based effect: step 1 runs channels 1 and 2 with their
    // intensity, step 2's on level refers to palette 5.
    SetEntry(TargetType::PALETTE, PALETTE_5, RED, Level(80));
    EffectC* effect = root.FindEffect(40000, true);
    effect->SetType(EffectC::TYPE_STEP_BASED);
    EffectStepC* first = effect->FindOrCreateStep(1.0, true, false);
    first->Channels().FindChannel(1, true);
    first->Channels().FindChannel(2, true);
    EffectStepC* second = effect->FindOrCreateStep(2.0, true, false);
    ASSERT_NE(second, nullptr);
    // Sets point 1 of step 2. The step gets no channels of its own, so whatever it runs on must
    // come from the palette.
    effect->SetPointLevel(2.0, 1.0, Reference(LevelDataC::REF_PALETTE, PALETTE_5, 0));
    ASSERT_NE(second->Pattern().FindPoint(1.0), nullptr);
    ASSERT_EQ(second->Pattern().FindPoint(1.0)->GetOnKind(), LevelDataC::REF_PALETTE);

    TargetC& cue = root.Cue(1, 10000);
    // The cue only names the effect here. The assignments per channel are worked out by
    // ReapplyCueEffects.
    cue.GetEffectEntries().FindOrCreate(40000, true);
    ReapplyCueEffects(&root);
    for (int channel : {1, 2}) {
        // Step 1 names channels but no parameters, so its assignments land on intensity.
        const ParamLevelC* assignment = cue.GetEffectAssignments().FindEntry(channel, INTENSITY, false);
        ASSERT_NE(assignment, nullptr) << channel;
        EXPECT_EQ(assignment->GetEffect(), 40000);
    }
    // Palette 5 holds a single entry, red on channel 1, and the reference in step 2 carries the
    // effect to exactly that parameter.
    ASSERT_NE(cue.GetEffectAssignments().FindEntry(1, RED, false), nullptr);
    EXPECT_EQ(cue.GetEffectAssignments().FindEntry(1, RED, false)->GetEffect(), 40000);
    // Without a show the call has to return quietly; the test passes if it does.
    ReapplyCueEffects(nullptr);
}

} // namespace
