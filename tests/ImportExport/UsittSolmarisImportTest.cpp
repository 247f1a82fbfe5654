// The Halvern Solmaris dialect: what its records collect (cues with parts,
// attribute levels and focus references, groups, submasters by page,
// effects with steps, the attribute patch) and the show Apply builds from
// them (fixture types, patch, cue moves, presets and groups, submasters,
// effects with generated numbers).
#include "ImportExport/Usitt/UsittMemorySourceC.h"
#include "ImportExport/Usitt/UsittSolmarisBuilderC.h"
#include "ImportExport/Usitt/UsittSolmarisImporterC.h"
#include "ImportExport/Usitt/UsittTextReaderC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Core/TObjectId.h"
#include "ShowDataObjects/Core/TimingSlotC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Cues/TargetEffectListC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"
#include "ShowDataObjects/Objects/GroupC.h"
#include "ShowDataObjects/Objects/PresetC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"
#include "Support/ShowUnderTestC.h"
#include "Support/UsittFakeLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using ErrorC = UsittMemorySourceC::ErrorC;

// A Solmaris importer that has read body (after its CONSOLE line).
struct SolmarisRunC {
    explicit SolmarisRunC(const std::string& body) : source(body)
    {
        text.Reset(&source);
        text.SetManufacturerCode(Usitt::MANUFACTURER_HALVERN);
        text.SetConsoleCode(Usitt::CONSOLE_SOLMARIS);
        importer.Run();
        // The tests read these lists through GetFrozenCount and At, so the lists are frozen here,
        // once Run has added the last record. A new list in the importer that tests look at this
        // way needs its own Freeze here.
        importer.GetCues().Freeze();
        importer.GetGroups().Freeze();
        importer.GetEffects().Freeze();
        for (int page = 1; page <= UsittSolmarisImporterC::PAGE_COUNT; ++page)
            importer.GetSubs(page).Freeze();
    }
    // The errors other than the end of the input.
    std::vector<ErrorC> Faults() const
    {
        // Expected lists can name just the faults a test provokes. The code for the end of the
        // input is left out, so a body with no bad line compares equal to an empty list.
        std::vector<ErrorC> faults;
        for (const ErrorC& error : source.GetErrors())
            if (error.code != Usitt::ERROR_END_OF_INPUT)
                faults.push_back(error);
        return faults;
    }
    // The index is a position in the frozen list, not a cue number. The order is by number, not by
    // reading: where CUE 2.5 is read before CUE 1, Cue(0) is 1 and Cue(1) is 2.5. The cast is
    // unchecked and At's result is dereferenced at once, so check the count first.
    const UsittSolmarisCueC& Cue(int i) { return *static_cast<UsittSolmarisCueC*>(importer.GetCues().At(i)); }
    const UsittSolmarisEffectC& Effect(int i)
    {
        return *static_cast<UsittSolmarisEffectC*>(importer.GetEffects().At(i));
    }

    // Declaration order matters. The importer is built from text, and text is given a pointer to
    // source, so source has to come first and importer last; destruction then runs the other way
    // round.
    UsittMemorySourceC source;
    UsittTextReaderC text;
    UsittSolmarisImporterC importer{text};
};

// channel, attribute, value, part, reference
using Levels = std::vector<std::tuple<int, int, int, int, bool>>;

// Flattens the entries to tuples so that gtest can compare whole lists. The order of Entries is
// kept, and expected lists have to be written in it: by channel, then attribute, whatever the
// order of the records. References 1.2, 2.2, 1.3 come out as 1.2, 1.3, 2.2.
Levels LevelsOf(const UsittSolmarisLevelsC& levels)
{
    Levels out;
    for (const UsittSolmarisLevelC& entry : levels.Entries())
        out.emplace_back(entry.channel, entry.attribute, entry.value, entry.part, entry.reference);
    return out;
}

TEST(UsittSolmarisRecords, CuePartsTimesAndLevels)
{
    // Times are in milliseconds and 5000 is what a part has when no time is given. In the first
    // case UP 3 is replaced because PART 2 only renumbers the open part, so UP 5 lands on the same
    // one. A first UP or DOWN sets both directions, as DOWN 4 does; a DOWN after UP changes the
    // down time alone. Levels without an attribute are percentages (50 becomes 128 of 255), while
    // 5.3@200 is kept as 200.
    const struct {
        const char* body;
        std::vector<std::tuple<int, int, int>> parts; // number, up, down
        Levels levels;
    } cases[] = {
        // The first PART numbers the record that was open: one part.
        {"CUE 1\nUP 3\nPART 2\nUP 5\n", {{2, 5000, 5000}}, {}},
        {"CUE 1\nPART 1\nCHAN 1@50\nPART 2\nCHAN 1@100\n",
         {{1, 5000, 5000}, {2, 5000, 5000}},
         {{1, 1, 255, 2, false}}},
        // A later part's level is not undone by an earlier part's.
        {"CUE 1\nPART 2\nCHAN 1@100\nPART 1\nCHAN 1@50\nDOWN 4 1\n",
         {{1, 4000, 4000}, {2, 5000, 5000}},
         {{1, 1, 255, 2, false}}},
        {"CUE 1\n$$PRFOCUS 5.2@7\n$$ATTR 5.3@200 6@50\n",
         {{0, 5000, 5000}},
         {{5, 2, 7, 0, true}, {5, 3, 200, 0, false}, {6, 1, 128, 0, false}}},
        // PART outside 1 to 12 is part 1; negative times count as 0.
        {"CUE 1\nPART 13\nUP 2\nDOWN x\n", {{1, 2000, 0}}, {}},
    };
    // The body is printed with each failed check, since the cases have no names of their own.
    for (const auto& c : cases) {
        SolmarisRunC run(c.body);
        ASSERT_EQ(run.importer.GetCues().GetFrozenCount(), 1) << c.body;
        const UsittSolmarisCueC& cue = run.Cue(0);
        std::vector<std::tuple<int, int, int>> parts;
        for (const UsittSolmarisPartC& part : cue.parts)
            parts.emplace_back(part.number, part.times.upTime, part.times.downTime);
        EXPECT_EQ(parts, c.parts) << c.body;
        EXPECT_EQ(LevelsOf(cue.levels), c.levels) << c.body;
    }

    // Cue numbers are kept in tenths, so 2.5 is 25 and LINK 1 is 10. $$EFFECT 4 comes before PART
    // 1 yet is expected on part 1, because the first PART numbers the part that was already open.
    // $$BLOCKED is accepted without a fault.
    SolmarisRunC run("CUE 2.5\nTEXT Opening\nLINK 1\nFOLLOWON 3\n$$EFFECT 4\n$$BLOCKED\nPART 1\nTEXT Wash\n"
                     "PART 2\n$$EFFECT 6\n$$MACRO 1\nCUE 1\n");
    EXPECT_EQ(run.Faults(), (std::vector<ErrorC>{{15, 11}})) << "$$MACRO is not a cue's";
    ASSERT_EQ(run.importer.GetCues().GetFrozenCount(), 2);
    const UsittSolmarisCueC& cue = run.Cue(1);
    EXPECT_EQ(cue.number, 25);
    EXPECT_STREQ(cue.label.data(), "Opening");
    EXPECT_EQ(cue.link, 10);
    EXPECT_EQ(cue.followMs, 3000);
    ASSERT_EQ(cue.parts.size(), 2u);
    EXPECT_STREQ(cue.parts[0].label.data(), "Wash") << "TEXT after PART labels the part";
    EXPECT_EQ(cue.parts[0].effect, 4);
    EXPECT_EQ(cue.parts[1].effect, 6);
    // Cue 1 has no FOLLOWON. The value for that is -1, which keeps it apart from a follow time of
    // 0.
    EXPECT_EQ(run.Cue(0).followMs, -1);
}

TEST(UsittSolmarisRecords, GroupsAndSubmastersByPage)
{
    // SUB takes a number and then a page. The fault list proves two things at once: the focus
    // reference in the group is refused with code 15, and PART 2 in the group is passed over
    // without a fault, its levels keeping part 0.
    SolmarisRunC run("SUB 4 7\nTEXT Front\nUP 2\nCHAN 1@100\n$$INHIBIT\n$$PRFOCUS 2.3@4\n"
                     "SUB 1 2\nDOWN 3\nSUB 2 6\nGROUP 3\nTEXT Warm\nPART 2\nCHAN 4@50\n$$ATTR 4.11@30\n"
                     "$$PRFOCUS 4.2@1\n");
    EXPECT_EQ(run.Faults(), (std::vector<ErrorC>{{15, 15}})) << "a group takes no focus reference";
    UsittObjectListC& first = run.importer.GetSubs(1);
    ASSERT_EQ(first.GetFrozenCount(), 1) << "page 7 is page 1";
    const auto& front = *static_cast<UsittSolmarisSubC*>(first.At(0));
    EXPECT_EQ(front.number, 4);
    EXPECT_STREQ(front.label.data(), "Front");
    EXPECT_TRUE(front.inhibitive);
    EXPECT_EQ(front.times.upTime, 2000);
    EXPECT_EQ(front.times.downTime, 2000) << "DOWN takes UP's time";
    EXPECT_EQ(LevelsOf(front.levels), (Levels{{1, 1, 255, 0, false}, {2, 3, 4, 0, true}}));
    ASSERT_EQ(run.importer.GetSubs(2).GetFrozenCount(), 1);
    // Only DOWN 3 was given for this submaster, so the up time follows it, just as UP 2 set both
    // times of the one before.
    EXPECT_EQ(static_cast<UsittSolmarisSubC*>(run.importer.GetSubs(2).At(0))->times.upTime, 3000);
    EXPECT_EQ(run.importer.GetSubs(6).GetFrozenCount(), 1);

    ASSERT_EQ(run.importer.GetGroups().GetFrozenCount(), 1);
    const auto& group = *static_cast<UsittSolmarisGroupC*>(run.importer.GetGroups().At(0));
    // Group numbers are in tenths like cue numbers: GROUP 3 is 30.
    EXPECT_EQ(group.number, 30);
    EXPECT_STREQ(group.label.data(), "Warm");
    EXPECT_EQ(LevelsOf(group.levels), (Levels{{4, 1, 128, 0, false}, {4, 11, 30, 0, false}}));
}

TEST(UsittSolmarisRecords, EffectsAndTheirSteps)
{
    // Steps are given as 2 and then 1 to show that they are sorted by number. The effect's own
    // values come first because a step copies them when it begins: step 2 gets its time of 500
    // from $$STEPTIME 0.5, while step 1 overrides time and in and keeps dwell 2000 and out 3000
    // from $$INDWELLOUT. $$INHIBIT, accepted in a submaster, is the one fault here.
    SolmarisRunC run("$EFFECT 3\nTEXT Chase\n$$HIGH 80\n$$LOW 10\n$$INDWELLOUT 1 2 3\n$$STEPTIME 0.5\n$$BOUNCE\n"
                     "$$LEVRANDOM\n$$ATTR 1@50\n$$STEP 2\n$$CONTROL 1>10=50\n$$HIGH 101\n$$STEP 1\n$$CONTROL 3\n"
                     "$$IN 4\n$$TIME 1\n$$PRFOCUS 3.2@3\n$$CONTROL 9998>20000\n$$INHIBIT\n");
    EXPECT_EQ(run.Faults(), (std::vector<ErrorC>{{15, 19}}));
    ASSERT_EQ(run.importer.GetEffects().GetFrozenCount(), 1);
    const UsittSolmarisEffectC& effect = run.Effect(0);
    EXPECT_STREQ(effect.label.data(), "Chase");
    EXPECT_TRUE(effect.bounce);
    EXPECT_TRUE(effect.levelRandom);
    EXPECT_FALSE(effect.build);
    EXPECT_EQ(effect.high, 80);
    ASSERT_EQ(effect.steps.size(), 2u);

    // Steps in number order; each starts from the effect's values.
    const UsittSolmarisStepC& one = *effect.steps[0];
    const UsittSolmarisStepC& two = *effect.steps[1];
    EXPECT_EQ(std::make_tuple(one.number, one.time, one.in, one.dwell, one.out, one.low, one.high),
              std::make_tuple(1, 1000, 4000, 2000, 3000, 10, 80));
    EXPECT_EQ(std::make_tuple(two.number, two.time, two.in, two.low, two.high),
              std::make_tuple(2, 500, 1000, 10, 100)) << "$$HIGH out of range is 100";
    // $$CONTROL 1>10=50 covers both ends of the range, so ten channels at 128 are expected.
    // Without a level, as in $$CONTROL 3, the channel gets 255.
    Levels control;
    for (int channel = 1; channel <= 10; ++channel)
        control.emplace_back(channel, 1, 128, 0, false);
    EXPECT_EQ(LevelsOf(two.levels), control) << "$$ATTR before any step is dropped";
    EXPECT_EQ(LevelsOf(one.levels), (Levels{{3, 1, 255, 0, false},
                                            {3, 2, 3, 0, true},
                                            {9998, 1, 255, 0, false},
                                            {9999, 1, 255, 0, false},
                                            {10000, 1, 255, 0, false}}))
        << "a range stops at the channel limit";
}

TEST(UsittSolmarisRecords, OutOfRangeChannelsAndAttributesTakeNothing)
{
    // Attributes index a table of 256 per channel; channels end at the limit.
    SolmarisRunC run("SET CHANNELS 100\nCUE 1\n$$ATTR 2.256@9 2.255@8 2.0@7\n$$ATTR 3.2@1 101.2@1 4.2@1\n"
                     "$$PRFOCUS 0.2@5 5.2@5\nCHAN 101@50\n");
    EXPECT_EQ(run.Faults(), (std::vector<ErrorC>{{21, 4}, {21, 5}, {21, 6}}));
    EXPECT_EQ(LevelsOf(run.Cue(0).levels),
              (Levels{{2, 0, 7, 0, false}, {2, 255, 8, 0, false}, {3, 2, 1, 0, false}}));
}

TEST(UsittSolmarisRecords, PatchRecords)
{
    // The faults pin down how each line ends. Dimmer 32768 is one past the last and gives code 22,
    // but the entries before it on the line stay. A leading number of 2 gives code 24 and the line
    // changes nothing, which is why dimmer 1 is still on channel 5. CHAN is refused with code 15
    // in the patch, and the $PATCHXTRA after it is read as usual.
    SolmarisRunC run("PATCH 1 5 1 100 6 32767 H80 7 32768 50\nPATCH 2 1 1 100\n"
                     "$PATCHATTR 1 5.3 2 100 9.2 3 50 10001.1 4 100\nCHAN 1 50\n$PATCHXTRA 1 2 4 0 0 0 H08 3 4 0 0 0 H10\n"
                     "$$DIMMERPROFILES 1 3 2 4 40000 1\n$PATCHATTR 2 1.1 9 100\n");
    EXPECT_EQ(run.Faults(), (std::vector<ErrorC>{{22, 1}, {24, 2}, {21, 3}, {15, 4}, {22, 6}, {24, 7}}));
    using DimmerT = std::tuple<int, int, int, int, int, int>; // channel, attribute, proportion, profile, a, flags
    // Only the first of the extra values is compared. Flags are written in hexadecimal in the
    // records, so H08 and H10 are expected as 8 and 16; likewise the proportion H80 is 128.
    const auto dimmer = [&](int d) {
        const UsittSolmarisImporterC::DimmerC& r = run.importer.GetDimmer(d);
        return DimmerT{r.channel, r.attribute, r.proportion, r.profile, r.extra[0], r.flags};
    };
    EXPECT_EQ(dimmer(1), (DimmerT{5, 1, 255, 3, 0, 0}));
    EXPECT_EQ(dimmer(2), (DimmerT{5, 3, 255, 4, 4, 8}));
    EXPECT_EQ(dimmer(3), (DimmerT{9, 2, 128, 0, 4, 16}));
    // This is a record that no line has filled: channel 0, attribute -1, full proportion.
    EXPECT_EQ(dimmer(4), (DimmerT{0, -1, 255, 0, 0, 0})) << "channel 10001 ended the line";
    EXPECT_EQ(dimmer(32767), (DimmerT{6, 1, 128, 0, 0, 0})) << "the last dimmer has its record";
    EXPECT_TRUE(run.importer.IsPatchGiven());
}

std::string TypeText(const CUUID& type)
{
    char text[64] = {};
    type.ToString(text);
    return text;
}

// Intensity levels (percent, to a hundredth) and preset references by
// channel of a level list.
std::map<int, std::string> IntensitiesOf(const ChannelLevelListC& levels)
{
    // Used to compare a whole level list with one expected map, so a level too many fails as well
    // as one missing. Values pass through std::to_string, which writes six decimals: a stored 128
    // of 255 is 50.196, rounded to 50.2 and written "50.200000".
    std::map<int, std::string> out;
    for (const ParamLevelC* entry = levels.FirstEntry(); entry != nullptr; entry = levels.NextEntry(entry)) {
        // The map has one entry per channel. Without this test a channel's other parameters would
        // overwrite its intensity, and pan levels such as 7.3@255 would show up in the expected
        // maps.
        if (entry->GetParamNumber() != 1)
            continue;
        // Level data may be null, and then the stored level is used. A preset reference is written
        // by its number, so a reference that had been turned into a plain level would fail the
        // comparison.
        const LevelDataC* data = entry->GetLevelData();
        if (data != nullptr && data->GetRefKind() == LevelDataC::REF_PRESET)
            out[entry->GetChannel()] = "preset " + std::to_string(data->GetSource().number);
        else
            out[entry->GetChannel()] = std::to_string(std::round(entry->GetStoredLevel() * 100.0) / 100.0);
    }
    return out;
}

// An importer that read body, built into a show of its own with the small
// library of the import tests.
struct SolmarisShowC {
    // The library is filled before the builder is put to work, since the fixture types of the
    // patch are looked up in it. Build is a separate call so that a test can run single stages of
    // the builder instead.
    explicit SolmarisShowC(const std::string& body) : run(body), builder(run.importer)
    {
        UsittFakeLibrary::Fill(show.library, show.parameterTypes);
    }
    void Build() { builder.Build(show); }

    // The builder is made from run's importer, so run has to be declared before it.
    SolmarisRunC run;
    UsittSolmarisBuilderC builder;
    ShowUnderTestC show;
};

TEST(UsittSolmarisBuild, FixtureTypesFromTheGroupingFlags)
{
    // Dimmers 10 to 13 make type 4 (offsets: intensity, pan, unused, tilt);
    // dimmer 20 starts type 5, which dimmer 30 drops unfinished; dimmer 40
    // is a scroller outside any type.
    SolmarisShowC build("$PATCHATTR 1 7.1 10 100 7.3 11 100 7.4 13 100 8.1 20 100 9.1 30 100 12.2 40 100\n"
                        "$PATCHXTRA 1 10 4 0 0 0 H08 11 4 0 0 0 H0 12 4 0 0 0 H0 13 4 0 0 0 H10\n"
                        "$PATCHXTRA 1 20 5 0 0 0 H08 30 6 0 0 0 H18\n");
    UsittSolmarisBuilderC& builder = build.builder;
    // The order matters: the map of channel 7 takes its slots from type 4, and channel 8 becomes
    // plain because type 5 did not survive the first step.
    builder.BuildFixtureTypes();
    builder.BuildPatchedChannels();
    builder.BuildChannelMaps();

    ASSERT_EQ(builder.GetFixtureTypes().size(), 2u);
    const UsittSolmarisBuilderC::FixtureTypeC& type = builder.GetFixtureTypes().at(4);
    EXPECT_EQ(type.offsetCount, 4);
    // Offsets count from the starting dimmer. Flag 8 opens the type at dimmer 10 and flag 16
    // closes it at 13, giving four offsets; dimmer 12 has no channel, hence the -1.
    EXPECT_EQ(std::vector<int>(type.attributes.begin(), type.attributes.begin() + 4), (std::vector<int>{1, 3, -1, 4}));
    // H18 has both flags, so dimmer 30 opens and closes type 6 by itself.
    EXPECT_EQ(builder.GetFixtureTypes().count(6), 1u);

    using PatchedT = std::tuple<int, int, int, bool>;
    // One entry per channel with its lowest dimmer: channel 7 is on 10, 11 and 13 but appears
    // once. Channel 8 still names type 5 here although the type was dropped; only the channel map
    // turns it into a plain channel.
    std::vector<PatchedT> patched;
    for (const auto& p : builder.GetPatchedChannels())
        patched.emplace_back(p.channel, p.firstDimmer, p.type, p.scroller);
    EXPECT_EQ(patched, (std::vector<PatchedT>{{7, 10, 4, false}, {8, 20, 5, false}, {9, 30, 6, false},
                                              {12, 40, 0, true}}));

    const UsittSolmarisBuilderC::ChannelMapC* typed = builder.FindChannelMap(7);
    ASSERT_NE(typed, nullptr);
    // The slots are the reverse of the type's attributes: indexed by attribute, they give the
    // offset. Attribute 4 is at offset 3, which is also the highest slot.
    EXPECT_EQ(std::make_tuple(typed->type, typed->slots[1], typed->slots[3], typed->slots[4], typed->highestSlot),
              std::make_tuple(4, 0, 1, 3, 3));
    const UsittSolmarisBuilderC::ChannelMapC* dropped = builder.FindChannelMap(8);
    ASSERT_NE(dropped, nullptr);
    EXPECT_TRUE(dropped->plain) << "a dropped type leaves a plain channel";
    EXPECT_EQ(dropped->slots[1], 0);
    EXPECT_EQ(builder.FindChannelMap(1), nullptr);
}

TEST(UsittSolmarisBuild, PatchTakesTheMatchOrGenericDimmers)
{
    // Type 4 (dimmers 10 to 16: pan and tilt with their fine slots,
    // intensity, two more) fits the library's spot; type 5 (nine offsets)
    // fits nothing; dimmer 40 is a scroller.
    const std::string patch = "$PATCHATTR 1 7.3 10 100 7.4 12 100 7.1 14 100 7.30 15 100 7.31 16 100\n"
                              "$PATCHATTR 1 12.2 40 100 3.1 50 100 8.1 60 100\n"
                              "$PATCHXTRA 1 10 4 0 0 0 H08 11 4 0 0 0 H0 12 4 0 0 0 H0 13 4 0 0 0 H0\n"
                              "$PATCHXTRA 1 14 4 0 0 0 H0 15 4 0 0 0 H0 16 4 0 0 0 H10\n"
                              "$PATCHXTRA 1 60 5 0 0 0 H08 68 5 0 0 0 H10\n"
                              "CUE 1\n$$ATTR 7.1@128 7.3@255 3.1@255 8.1@255\n";
    using EntryT = std::tuple<std::uint32_t, std::string, std::uint32_t, std::uint32_t>;
    // Gives channel, type, first and last address. The end address tells the outcomes apart: the
    // spot takes all of 10 to 16, while channel 8 takes only address 60, not the nine addresses of
    // its unmatched type.
    const auto entries = [](ShowUnderTestC& show) {
        std::vector<EntryT> out;
        for (const auto& entry : show.GetPatch()->ByChannel())
            out.emplace_back(entry.first, TypeText(entry.second->GetFixtureType()), entry.second->GetAddress(),
                             entry.second->GetEndAddress());
        return out;
    };
    SolmarisShowC build(patch);
    build.Build();
    EXPECT_EQ(entries(build.show), (std::vector<EntryT>{{3, UsittFakeLibrary::DIMMER, 50, 50},
                                                        {7, UsittFakeLibrary::SPOT, 10, 16},
                                                        {8, UsittFakeLibrary::DIMMER, 60, 60},
                                                        {12, UsittFakeLibrary::SCROLLER, 40, 40}}));
    const auto& candidates = build.run.importer.GetCandidates();
    const auto spot = std::find_if(candidates.begin(), candidates.end(), [](const UsittFixtureCandidateC& c) {
        return TypeText(c.identity) == UsittFakeLibrary::SPOT;
    });
    ASSERT_NE(spot, candidates.end());
    EXPECT_TRUE(spot->used);
    // The candidate records the type number from the file that it was matched to, here 4.
    EXPECT_EQ(spot->personality, 4);
    // Intensities through the spot's map (its slot 4) and the dimmers'.
    TargetC* cue = build.show.FindCue(TObjectId(1.0, 1.0, -1.0), false);
    ASSERT_NE(cue, nullptr);
    EXPECT_EQ(IntensitiesOf(cue->GetLevels()),
              (std::map<int, std::string>{{3, "100.000000"}, {7, "50.200000"}, {8, "100.000000"}}));
}

TEST(UsittSolmarisBuild, GeneratedNumbersSkipMultiplesOfTen)
{
    SolmarisShowC build("CUE 1\n");
    build.Build();
    // Nothing in this show needs a generated preset, so the numbers begin at the highest start,
    // 99001. The tenth number is the one that matters: 99010 is skipped.
    std::vector<int> numbers(10);
    for (int& number : numbers)
        number = build.run.importer.NextGeneratedNumber();
    EXPECT_EQ(numbers, (std::vector<int>{99001, 99002, 99003, 99004, 99005, 99006, 99007, 99008, 99009, 99011}));

    // Skipping multiples of ten leaves 90 numbers in a hundred, and the starts listed fit one
    // hundred lower for each 90 levels begun: 90 levels give 98901 and 91 give 98801. For 89910
    // levels that would be 999 hundreds, below zero, so the start is held at 1.
    const std::pair<int, int> starts[] = {{0, 99001}, {9, 98901}, {90, 98901}, {91, 98801}, {89910, 1}};
    for (const auto& [levels, start] : starts)
        EXPECT_EQ(UsittSolmarisBuilderC::GeneratedNumberStart(levels), start) << levels;
}

TEST(UsittSolmarisBuild, ShowFromEveryKindOfObject)
{
    // The order of the records is deliberate. Cue 2 comes before cue 1, yet its moves are worked
    // out against cue 1, and the submaster of page 2 comes before those of page 1. Channel 4 is
    // used but not patched.
    SolmarisShowC build("PATCH 1 1 1 100 2 2 100 3 3 100\n"
                        "GROUP 3\nTEXT Warm\nCHAN 1@100 2@50\n"
                        "CUE 2\nCHAN 1@50 2@100 4@100\n$$PRFOCUS 3.1@3\n"
                        "CUE 1\nCHAN 1@50 2@50\nPART 1\n$$EFFECT 7\nUP 2\nPART 2\nUP 4\nTEXT Second\n"
                        "SUB 1 2\nTEXT Blue\nCHAN 2@100\nSUB 5\nSUB 2\n$$INHIBIT\n"
                        "$EFFECT 901\nTEXT Not mine\n$$STEP 1\n"
                        "$EFFECT 7\nTEXT Chase\n$$BUILD\n$$STEP 1\n$$PRFOCUS 1.1@3 2.1@3\n$$HIGH 50\n");
    build.Build();
    ShowUnderTestC& show = build.show;

    CueListC* list = show.FindCueList(1.0, false);
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->GetLabel(), "Imported from Halvern");
    TargetC* first = list->FindTarget(1.0, false, CueListC::NONE);
    TargetC* second = list->FindTarget(2.0, false, CueListC::NONE);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Cue 2 moves channel 2 only (channel 1 stays at 50 %); its focus
    // reference stays a reference to preset 3; channel 4 has no patch.
    EXPECT_EQ(IntensitiesOf(first->GetLevels()), (std::map<int, std::string>{{1, "50.200000"}, {2, "50.200000"}}));
    EXPECT_EQ(IntensitiesOf(second->GetLevels()),
              (std::map<int, std::string>{{2, "100.000000"}, {3, "preset 3.000000"}}));
    ASSERT_TRUE(first->ArePartsEnabled());
    EXPECT_EQ(first->GetPartTiming(2.0).GetSlot(PartTimingC::SLOT_INTENSITY_UP)->GetTime(), 4000);
    EXPECT_EQ(first->GetPartTiming(-1.0).GetSlot(PartTimingC::SLOT_INTENSITY_UP)->GetTime(), 2000)
        << "the first part's times are the cue's";
    EXPECT_NE(first->GetEffectEntries().FindOrCreate(7.0, false), nullptr);

    // Group 3 of the file becomes two objects with the same number: a preset that holds its levels
    // and a group that holds its channels.
    const PresetC* preset = show.FindPreset(3.0, false);
    ASSERT_NE(preset, nullptr);
    EXPECT_STREQ(preset->GetLabel(), "Warm");
    EXPECT_EQ(IntensitiesOf(preset->GetLevels()), (std::map<int, std::string>{{1, "100.000000"}, {2, "50.200000"}}));
    ASSERT_NE(show.FindGroup(3.0, false), nullptr);
    EXPECT_NE(show.FindGroup(3.0, false)->GetChannels().FindChannel(2), nullptr);

    // Page 1's submasters first, then page 2's.
    const struct {
        double number;
        const char* label;
        bool inhibitive;
    } subs[] = {{1.0, "(Sub 2 Page 1) ", true}, {2.0, "(Sub 5 Page 1) ", false}, {3.0, "(Sub 1 Page 2) Blue", false}};
    // Submasters are numbered anew from 1, by page and then by number within it, so the label is
    // what keeps the old number and page. SUB 5 and SUB 2 name no page and count as page 1. The
    // space after the bracket stays even when there is no TEXT.
    for (const auto& s : subs) {
        const SubMasterC* sub = show.FindSubMaster(s.number, false);
        ASSERT_NE(sub, nullptr) << s.label;
        EXPECT_STREQ(sub->GetLabel(), s.label);
        EXPECT_EQ(sub->IsInhibitive(), s.inhibitive) << s.label;
    }
    EXPECT_EQ(IntensitiesOf(show.FindSubMaster(3.0, false)->GetLevels()),
              (std::map<int, std::string>{{2, "100.000000"}}));

    EXPECT_EQ(show.FindEffect(901.0, false), nullptr) << "901 on are the show's templates";
    EffectC* effect = show.FindEffect(7.0, false);
    ASSERT_NE(effect, nullptr);
    EXPECT_STREQ(effect->GetLabel(), "Chase");
    EXPECT_TRUE(effect->IsBuild());
    EXPECT_EQ(effect->GetType(), EffectC::TYPE_STEP_BASED);
    // In a step the focus reference takes group 3's levels: 255 and 128
    // differ, so the step's high refers to a generated preset at half.
    EffectStepC* step = effect->FindOrCreateStep(1.0, false, false);
    ASSERT_NE(step, nullptr);
    EXPECT_NE(step->Channels().FindChannel(1), nullptr);
    EXPECT_NE(step->Channels().FindChannel(2), nullptr);
    // Generated numbers are hundredths: 98901 is preset 989.01.
    const PresetC* generated = show.FindPreset(989.01, false);
    ASSERT_NE(generated, nullptr);
    EXPECT_STREQ(generated->GetLabel(), "(Effect 7 Step 1)");
    // $$HIGH 50 scales the levels of group 3: half of 255 is stored as 127, or 49.8 %, and half of
    // 128 as 64, or 25.1 %.
    EXPECT_EQ(IntensitiesOf(generated->GetLevels()), (std::map<int, std::string>{{1, "49.800000"}, {2, "25.100000"}}));
}

TEST(UsittSolmarisBuild, StepReferencesTakeTheGroupsLevels)
{
    SolmarisShowC build("GROUP 3\n$$ATTR 1.2@40\n$EFFECT 1\n$$STEP 1\n$$PRFOCUS 1.2@3 2.2@3 1.3@4\n");
    // Run without Build, so the change shows in the importer's own records. 1.2 takes 40 from
    // group 3. 2.2 becomes 0 because the group has nothing for channel 2, and 1.3 becomes 0
    // because there is no group 4. The entries stay in the list, no longer marked as references.
    build.builder.ResolveStepReferences();
    EXPECT_EQ(LevelsOf(build.run.Effect(0).steps[0]->levels),
              (Levels{{1, 2, 40, 0, false}, {1, 3, 0, 0, false}, {2, 2, 0, 0, false}}));
}

} // namespace
