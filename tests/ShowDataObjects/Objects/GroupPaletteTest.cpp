// Groups, palettes, presets and submasters: defaults and setters, copying
// within their lists, the list settings, the palette collection by kind,
// and the archive of every object.

#include "tests/ShowDataObjects/Cues/TargetTestSupport.h"

#include <vector>

#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Objects/GroupC.h"
#include "ShowDataObjects/Objects/GroupListC.h"
#include "ShowDataObjects/Objects/PaletteC.h"
#include "ShowDataObjects/Objects/PaletteKindListC.h"
#include "ShowDataObjects/Objects/PaletteListC.h"
#include "ShowDataObjects/Objects/PresetC.h"
#include "ShowDataObjects/Objects/PresetListC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"
#include "ShowDataObjects/Objects/SubMasterListC.h"

using namespace ShowObjectTest;
using namespace TargetTest;

namespace {

// Exercises the show objects that hold channels or levels, both alone and inside the lists that
// own them. Tests read the effect of a step from the objects themselves and from the reports that
// reach an owner or an observer. An owner hears of a change at once, while observers of these
// deferred lists hear of it at DispatchChanges, so a test clears or dispatches before the step it
// measures. Channels returns a list's channels in record order, unsorted, and FillLevels supplies
// the content that the copy and archive tests compare.
std::vector<int> Channels(const ChannelLevelListC& list)
{
    std::vector<int> channels;
    for (const ChannelLevelC* record = list.FirstRecord(); record != nullptr; record = record->Next())
        channels.push_back(record->GetChannel());
    return channels;
}

// One entry gets a plain level and the other a palette reference as its source, so a copy or
// archive that handles just one of the two forms fails the later Equals checks. Channel 12 is
// added before channel 3, which keeps the content out of numeric order.
void FillLevels(ChannelLevelListC& levels)
{
    levels.FindEntry(12, 1, true)->SetLevel(50.0);
    ParamLevelC* colour = levels.FindEntry(3, 9, true);
    colour->GetLevelData()->SetSource(LevelDataC::REF_PALETTE, TObjectId(40000.0, 3.0, -1.0));
}

} // namespace

TEST(SubMaster, DefaultsSettersAndResetTimes)
{
    SubMasterC sub;
    EXPECT_EQ(sub.GetUpTime(), 0);
    EXPECT_EQ(sub.GetDownTime(), 0);
    EXPECT_EQ(sub.GetDwellTime(), -3);
    EXPECT_FALSE(sub.IsIndependent());
    EXPECT_FALSE(sub.IsInhibitive());
    EXPECT_EQ(sub.GetLevels().GetKind(), LEVEL_KIND_STORED);

    CountingOwner owner;
    // The owner is attached after construction, so its keys hold nothing but reports caused by the
    // setters below.
    sub.SetOwner(&owner, false);
    // Each setter here is given the value the submaster already has. A setter must compare before
    // it reports, or the owner's keys would not stay empty.
    sub.SetUpTime(0);
    sub.SetDwellTime(-3);
    sub.SetDownTime(0);
    sub.SetIndependent(false);
    sub.SetInhibitive(false);
    EXPECT_TRUE(owner.keys.empty());
    sub.SetUpTime(2000);
    sub.SetDwellTime(SubMasterC::DWELL_HOLD);
    sub.SetDownTime(1000);
    sub.SetIndependent(true);
    sub.SetInhibitive(true);
    // Five setters with new values give five reports; they are not merged on the way to the owner.
    EXPECT_EQ(owner.keys.size(), 5u);

    sub.ResetTimes();
    EXPECT_EQ(sub.GetUpTime(), 0);
    EXPECT_EQ(sub.GetDwellTime(), -3);
    EXPECT_EQ(sub.GetDownTime(), 0);
    owner.keys.clear();
    // Three times are reset but the owner gets a single report, and it comes even when no value
    // changes. This differs from the setters, which stay silent for an equal value.
    sub.ResetTimes(); // already at the defaults: still a report
    EXPECT_EQ(owner.keys.size(), 1u);
    // A level change is a change of the submaster.
    sub.SetNumber(4.0);
    owner.keys.clear();
    // The number was set to 4 above, so the key that reaches the owner is 4.0, the submaster's own
    // number and not the channel's. Creating the entry may report as well, which is why the checks
    // look at the last key and not at the count.
    sub.GetLevels().FindEntry(1, 1, true)->SetLevel(10.0);
    ASSERT_FALSE(owner.keys.empty());
    EXPECT_EQ(owner.keys.back(), 4.0);
    // The owner is declared after the submaster and is destroyed first. Detaching it keeps the
    // submaster from holding a pointer to a dead object.
    sub.SetOwner(nullptr, false);
}

TEST(LevelObjects, ListsCarryTheirSettings)
{
    GroupListC groups;
    PresetListC presets;
    SubMasterListC subs;
    PaletteKindListC palettes;
    struct Case {
        const char* what;
        // A reference to the base list type lets one table cover four different list classes; the
        // lists are declared above the table and outlive it.
        const ShowObjectListC& list;
        int code;
        bool reserved;
    };
    const Case cases[] = {{"groups", groups, 5, true},
                          {"presets", presets, 4, true},
                          {"submasters", subs, 2, false},
                          {"palettes", palettes, 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.list.GetChangeCode(), c.code);
        EXPECT_EQ(c.list.GetReservedFlag(), c.reserved);
        EXPECT_TRUE(c.list.IsDeferred());
        EXPECT_FALSE(c.list.IsAutoFill());
        EXPECT_FALSE(c.list.IsCopyPrevious());
        EXPECT_EQ(c.list.GetFirstNumberLimit(), 1.0);
        EXPECT_EQ(c.list.GetHighestNumberLimit(), 99999900.0);
    }
    // The upper limit is inclusive: 99999900 is accepted, while 100000000 yields null even though
    // creation is asked for.
    EXPECT_EQ(groups.FindOrCreate(100000000.0, true), nullptr);
    EXPECT_NE(groups.FindOrCreate(99999900.0, true), nullptr);
    EXPECT_NE(subs.FindOrCreate(1.0, true), nullptr);
    // With create off this finds the submaster made on the line before; without that line there
    // would be nothing to dereference.
    EXPECT_EQ(subs.FindOrCreate(1.0, false)->GetDwellTime(), -3);
}

TEST(LevelObjects, CopyingReplacesContentAndLabel)
{
    GroupListC groups;
    GroupC* source = groups.FindOrCreate(1.0, true);
    source->SetLabel("Front");
    // The channels are deliberately not ascending. The copy must come out as 9, 2, 40, so a copy
    // that sorts them fails.
    for (int channel : {9, 2, 40})
        source->GetChannels().FindChannel(channel, true);
    GroupC* target = groups.FindOrCreate(2.0, true);
    target->GetChannels().FindChannel(77, true);
    // The result is the group that already stood at number 2: its content is replaced in place, so
    // pointers to it stay valid. Channel 77 must be gone afterwards, since copying does not merge.
    EXPECT_EQ(groups.CopyOrMove(1.0, 2.0, false), target);
    EXPECT_EQ(Channels(target->GetChannels()), (std::vector<int>{9, 2, 40}));
    EXPECT_STREQ(target->GetLabel(), "Front");

    PresetListC presets;
    PresetC* preset = presets.FindOrCreate(1.0, true);
    preset->SetLabel("Look");
    FillLevels(preset->GetLevels());
    PresetC* existing = presets.FindOrCreate(3.0, true);
    existing->SetLabel("Old");
    existing->GetLevels().FindEntry(100, 1, true)->SetLevel(1.0);
    // Flushes the reports still pending from creating and filling presets 1 and 3. Otherwise the
    // observer added next would receive them along with the one from the copy.
    presets.DispatchChanges();
    RecordingObserver observer;
    presets.AddObserver(&observer);
    presets.CopyOrMove(1.0, 3.0, false);
    EXPECT_TRUE(existing->GetLevels().Equals(preset->GetLevels()));
    EXPECT_STREQ(existing->GetLabel(), "Look");
    presets.DispatchChanges();
    // The source is only read by a copy, so number 1 must not appear. Preset 3 had both its levels
    // and its label replaced and is still listed once.
    EXPECT_EQ(observer.Numbers(), (std::vector<double>{3.0}));
    presets.RemoveObserver(&observer);

    PaletteC palette;
    FillLevels(palette.GetLevels());
    palette.SetLabel("Blue");
    PaletteC paletteCopy;
    paletteCopy.CopyFrom(palette);
    EXPECT_TRUE(paletteCopy.GetLevels().Equals(palette.GetLevels()));
    EXPECT_STREQ(paletteCopy.GetLabel(), "Blue");

    SubMasterListC subs;
    SubMasterC* sub = subs.FindOrCreate(1.0, true);
    sub->SetLabel("Wash");
    sub->SetIndependent(true);
    sub->SetInhibitive(true);
    // Three different values for the three times show up any mix-up between the fields in the
    // copy.
    sub->SetUpTime(1);
    sub->SetDwellTime(2);
    sub->SetDownTime(3);
    FillLevels(sub->GetLevels());
    // Nothing stands at number 7 yet, so here the copy has to create its target, unlike the group
    // and preset cases above.
    SubMasterC* copy = subs.CopyOrMove(1.0, 7.0, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetLabel(), "Wash");
    EXPECT_TRUE(copy->IsIndependent());
    EXPECT_TRUE(copy->IsInhibitive());
    EXPECT_EQ(copy->GetUpTime(), 1);
    EXPECT_EQ(copy->GetDwellTime(), 2);
    EXPECT_EQ(copy->GetDownTime(), 3);
    EXPECT_TRUE(copy->GetLevels().Equals(sub->GetLevels()));
}

TEST(LevelObjects, PaletteCollectionKeepsOneListPerKind)
{
    CountingOwner owner;
    PaletteListC palettes;
    palettes.SetOwner(&owner, false);
    RecordingObserver observer;
    palettes.AddObserver(&observer);

    // A kind of -1 is refused even with create on, and the next line shows that a missing kind
    // with create off also gives null. Neither call reports to the owner, so the count below stays
    // at two.
    EXPECT_EQ(palettes.FindOrCreate(-1.0, true), nullptr);
    EXPECT_EQ(palettes.FindOrCreate(2.0, false), nullptr);
    PaletteKindListC* colour = palettes.FindOrCreate(3.0, true);
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->GetListNumber(), 3.0);
    EXPECT_EQ(palettes.FindOrCreate(3.0, true), colour);
    PaletteKindListC* focus = palettes.FindOrCreate(2.0, true);
    EXPECT_EQ(palettes.Count(), 2u);
    EXPECT_EQ(owner.keys.size(), 2u);

    // Kind 2 was created after kind 3 but comes first: the collection is walked by number, not by
    // age.
    EXPECT_EQ(palettes.First(), focus);
    EXPECT_EQ(palettes.Next(2.0), colour);
    EXPECT_EQ(palettes.Next(3.0), nullptr);
    // Next needs a number that exists. Kind 3 lies above 2.5, yet the result is null because no
    // list stands at 2.5 to step from.
    EXPECT_EQ(palettes.Next(2.5), nullptr);

    // A palette's change is passed up through its kind's list.
    PaletteC* palette = palettes.FindPalette(3.0, 12.0, true);
    ASSERT_NE(palette, nullptr);
    // Drops the reports from creating the kind lists and the palette, so what follows can come
    // only from the level change.
    owner.keys.clear();
    palette->GetLevels().FindEntry(1, 9, true)->SetLevel(20.0);
    EXPECT_FALSE(owner.keys.empty());

    palettes.DispatchChanges();
    // Kind 3 was created and later had a palette changed, yet it gives one call: pending changes
    // are merged per kind until dispatch, then delivered in number order.
    ASSERT_EQ(observer.calls.size(), 2u);
    EXPECT_EQ(observer.Numbers(), (std::vector<double>{2.0, 3.0}));
    EXPECT_EQ(observer.calls[0].changeCode, 16);
    palettes.RemoveObserver(&observer);
    palettes.SetOwner(nullptr, false);
}

TEST(LevelObjects, EveryObjectRoundTripsThroughFileAndMemory)
{
    LogRoot root;
    for (Mode mode : {Mode::File, Mode::Memory}) {
        SCOPED_TRACE(ModeName(mode));
        GroupC group;
        group.SetNumber(4.0);
        group.SetLabel("Sides");
        for (int channel : {30, 1, 5000})
            group.GetChannels().FindChannel(channel, true);
        GroupC groupAgain;
        RoundTripObject(mode, group, groupAgain);
        EXPECT_EQ(groupAgain.GetNumber(), 4.0);
        EXPECT_STREQ(groupAgain.GetLabel(), "Sides");
        EXPECT_EQ(Channels(groupAgain.GetChannels()), (std::vector<int>{30, 1, 5000}));

        PaletteC palette;
        palette.SetLabel("Amber");
        FillLevels(palette.GetLevels());
        PaletteC paletteAgain;
        RoundTripObject(mode, palette, paletteAgain);
        EXPECT_STREQ(paletteAgain.GetLabel(), "Amber");
        EXPECT_TRUE(paletteAgain.GetLevels().Equals(palette.GetLevels()));

        PresetC preset;
        preset.SetNumber(9.5);
        FillLevels(preset.GetLevels());
        PresetC presetAgain;
        RoundTripObject(mode, preset, presetAgain);
        EXPECT_EQ(presetAgain.GetNumber(), 9.5);
        EXPECT_TRUE(presetAgain.GetLevels().Equals(preset.GetLevels()));

        SubMasterC sub;
        sub.SetLabel("Cyc");
        sub.SetIndependent(true);
        sub.SetUpTime(1500);
        sub.SetDwellTime(SubMasterC::DWELL_HOLD);
        // A negative time must survive the archive as it is, so the field cannot be stored as an
        // unsigned or clamped value.
        sub.SetDownTime(-3);
        FillLevels(sub.GetLevels());
        SubMasterC subAgain;
        RoundTripObject(mode, sub, subAgain);
        EXPECT_STREQ(subAgain.GetLabel(), "Cyc");
        EXPECT_TRUE(subAgain.IsIndependent());
        // One flag is set and the other left off, so an archive that swaps the two is noticed.
        EXPECT_FALSE(subAgain.IsInhibitive());
        EXPECT_EQ(subAgain.GetUpTime(), 1500);
        EXPECT_EQ(subAgain.GetDwellTime(), SubMasterC::DWELL_HOLD);
        EXPECT_EQ(subAgain.GetDownTime(), -3);
        EXPECT_TRUE(subAgain.GetLevels().Equals(sub.GetLevels()));
    }
    // Runs after both modes and requires that no assertion was logged by any of the round trips.
    EXPECT_EQ(root.AssertLog(), "");
}
