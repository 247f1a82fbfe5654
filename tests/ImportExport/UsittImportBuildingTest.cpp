// The machinery the importers build shows with, over a small library made
// in code: candidates from the library and which one a personality gets,
// fixture maps, patch entries and instances, levels written through the
// instances (conversion, references, parts, categories, remote dimmers),
// generated presets and effect-step values.
#include "ImportExport/Usitt/UsittObjectListC.h"
#include "ImportExport/Usitt/UsittStandardImporterC.h"
#include "ImportExport/Usitt/UsittTextReaderC.h"
#include "ImportExport/Usitt/UsittWantedProfileC.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/ParameterCategories.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"
#include "ShowDataObjects/Objects/PresetC.h"
#include "ShowDataObjects/Objects/StepPointC.h"
#include "ShowDataObjects/Fixtures/FixtureTestSupport.h"
#include "Support/ShowUnderTestC.h"
#include "Support/UsittFakeLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace UsittFakeLibrary;

// The plain importer, with generated numbers that run as a dialect's do.
class ImporterC : public UsittStandardImporterC {
public:
    explicit ImporterC(UsittTextReaderC& reader) : UsittStandardImporterC(reader) {}
    // Each call uses up one number, so a test can tell from the next generated preset whether an
    // earlier step asked for one.
    int NextGeneratedNumber() override { return m_next++; }

private:
    // Counted in hundredths: 99001 becomes preset 990.01, the first number EffectStepValues
    // expects, and 99002 becomes 990.02.
    int m_next = 99001;
};

// Each test gets a fresh show with the small library filled in, and an importer with nothing
// collected, matched or built. The tests then drive the importer in a fixed order: collect the
// candidates and match personalities where needed, build the maps, add instances, freeze them, set
// level sources, write.
class UsittImportBuilding : public ::testing::Test {
protected:
    void SetUp() override { Fill(show.library, show.parameterTypes); }

    // A null candidate becomes "none", so a table of expected matches can list a failed match as a
    // string beside the identities.
    std::string IdentityOf(const UsittFixtureCandidateC* candidate)
    {
        if (candidate == nullptr)
            return "none";
        char text[CUUID::TEXT_SIZE + 1] = {};
        CUUID::ToString(candidate->identity, text);
        return text;
    }

    // A level source set to value.
    void Put(int number, int value, int presetRef = 0, int paletteRef = 0, int part = 0)
    {
        // Sources are numbered from 1, like addresses. Put replaces the whole source, so a
        // reference or part from an earlier call does not survive a later one. References are in
        // hundredths: 1200 is preset 12, 250 is palette 2.5.
        UsittLevelSourceC* source = importer.LevelSource(number);
        // A failed assertion leaves only this helper; the calling test carries on with the source
        // unset.
        ASSERT_NE(source, nullptr);
        *source = {presetRef, paletteRef, part, value, true};
    }

    // The importer is constructed from the reader, so the reader has to be declared before it:
    // members are built in this order and destroyed in reverse.
    ShowUnderTestC show;
    UsittTextReaderC reader;
    ImporterC importer{reader};
};

// Roles come as pairs of a role number counted from 1 and a slot counted from 0. {1, 4} therefore
// sets roles[0] to 4, the intensity on the fifth slot; role 2 is pan and role 3 is tilt.
UsittWantedProfileC Profile(int slots, const char* label, const std::vector<std::pair<int, int>>& roles)
{
    UsittWantedProfileC profile;
    profile.slotCount = slots;
    for (int slot = 0; slot < slots; ++slot)
        profile.slotUsed[static_cast<std::size_t>(slot)] = true;
    std::strncpy(profile.label.data(), label, profile.label.size() - 1);
    for (const auto& [role, slot] : roles)
        profile.roles[static_cast<std::size_t>(role - 1)] = slot;
    return profile;
}

TEST_F(UsittImportBuilding, CandidatesFromTheLibrary)
{
    // A type of the current show's own is no candidate: it leaves with the
    // show the import replaces.
    FixtureDescC own;
    const CUUID ownKey = CUUID::CUUIDFromText("B0000000-0000-4000-8000-000000000001");
    own.SetKey(&ownKey);
    own.SetModel("Own");
    // Added before collecting, so the collection does meet this type; the expected order below has
    // no entry for its key.
    ASSERT_TRUE(show.library.AddDesc(own));
    importer.CollectLibraryFixtureTypes(show);
    const auto& candidates = importer.GetCandidates();
    // Ascending footprint (highest slot + 1); equal footprints by key.
    std::vector<std::string> order;
    std::vector<int> footprints;
    for (const UsittFixtureCandidateC& candidate : candidates) {
        order.push_back(IdentityOf(&candidate));
        footprints.push_back(candidate.footprint);
    }
    // The order is more than cosmetic: FindBestCandidate keeps the earlier of two equal scores,
    // and the checks below pick candidates by their position in this list.
    EXPECT_EQ(order, (std::vector<std::string>{DIMMER, SCROLLER, STROBE, WASH_REMOTE, WASH, SPOT}));
    EXPECT_EQ(footprints, (std::vector<int>{1, 2, 2, 3, 4, 7}));

    // The spot's seven slots are pan 0 with fine 1, tilt 2 with fine 3, intensity 4, wheel 5 and
    // control 6. The level tests further down address it by this layout.
    const UsittFixtureCandidateC& spot = candidates[5];
    EXPECT_STREQ(spot.model.data(), "Spot_250");
    EXPECT_STREQ(spot.manufacturer.data(), "Maker");
    EXPECT_EQ(spot.roles[0], 4) << "intensity";
    EXPECT_EQ(spot.roles[1], 0) << "pan";
    EXPECT_EQ(spot.roles[2], 2) << "tilt";
    EXPECT_EQ(spot.fineSlot[0], 1);
    EXPECT_EQ(spot.fineSlot[2], 3);
    EXPECT_EQ(spot.fineSlot[4], UsittFixtureCandidateC::NO_FINE);
    EXPECT_FALSE(spot.varanel);

    // The maker's remote-dimmer type counts its slots one lower.
    const UsittFixtureCandidateC& remote = candidates[3];
    // Without a slot for its intensity, this type is three slots wide with pan on slot 0. The
    // plain wash, checked after it, is four wide, with pan on slot 1 and slot 0 unused.
    EXPECT_TRUE(remote.varanel);
    EXPECT_TRUE(remote.intensityElsewhere);
    EXPECT_EQ(remote.roles[1], 0);
    EXPECT_EQ(remote.roles[5], 2) << "cyan";
    EXPECT_TRUE(remote.slotUsed[0]);
    EXPECT_FALSE(remote.slotUsed[3]);
    const UsittFixtureCandidateC& wash = candidates[4];
    EXPECT_FALSE(wash.varanel) << "no remote dimmer: the library's slots";
    EXPECT_EQ(wash.roles[1], 1);
    EXPECT_FALSE(wash.slotUsed[0]);
}

TEST_F(UsittImportBuilding, PersonalitiesMatchTheLibrary)
{
    importer.CollectLibraryFixtureTypes(show);
    // Profile() does not set intensityElsewhere, so it is set by hand to describe a personality
    // whose intensity is on a remote dimmer.
    UsittWantedProfileC remoteWash = Profile(3, "Wash", {{2, 0}, {3, 1}});
    remoteWash.intensityElsewhere = true;
    // A candidate smaller than the profile is out, and so is a larger one that uses a slot past
    // the profile's end. The five-slot row fails both ways: the wash has only four slots, and the
    // spot uses slots 5 and 6. With two slots and no label the scroller and the strobe tie, and
    // the scroller comes first in the list.
    const struct {
        const char* what;
        UsittWantedProfileC profile;
        const char* expected;
    } cases[] = {
        {"one intensity slot", Profile(1, "", {{1, 0}}), DIMMER},
        {"the label picks among equals", Profile(2, "Strobe", {{1, 0}}), STROBE},
        {"equal scores keep the earlier", Profile(2, "", {{1, 0}}), SCROLLER},
        {"a smaller profile fails on used extra slots", Profile(5, "Spot 250", {{1, 4}, {2, 0}, {3, 2}}), "none"},
        {"the whole spot", Profile(7, "Spot250", {{1, 4}, {2, 0}, {3, 2}}), SPOT},
        {"remote dimmer: offsets one lower", remoteWash, WASH_REMOTE},
        {"no remote dimmer: the library's offsets", Profile(4, "Wash", {{2, 1}, {3, 2}}), WASH},
        {"larger than any", Profile(8, "", {}), "none"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IdentityOf(c.profile.FindBestCandidate(importer.GetCandidates())), c.expected) << c.what;

    // Matching also marks the winning candidate as used and stores the personality number in it.
    // The rows are taken by index, 4 for the whole spot and 3 for the five-slot profile that fits
    // nothing, so a row inserted above them would change what is tested here.
    UsittFixtureCandidateC* spot = importer.MatchPersonality(cases[4].profile, 7);
    ASSERT_NE(spot, nullptr);
    EXPECT_TRUE(spot->used);
    EXPECT_EQ(spot->personality, 7);
    EXPECT_EQ(importer.MatchPersonality(cases[3].profile, 8), nullptr);
}

TEST_F(UsittImportBuilding, FixtureMapsByNumber)
{
    importer.CollectLibraryFixtureTypes(show);
    // Matched before the maps are built, since the spot's map takes its number, 7, from the
    // personality recorded here.
    importer.MatchPersonality(Profile(7, "Spot", {{1, 4}, {2, 0}, {3, 2}}), 7);
    importer.BuildFixtureMaps(show);

    EXPECT_EQ(importer.GetScrollerMapNumber(), 8) << "after the highest personality";
    const UsittFixtureMapC* scroller = importer.FindFixtureMap(8);
    ASSERT_NE(scroller, nullptr);
    ASSERT_EQ(scroller->parameters.size(), 2u);
    EXPECT_EQ(scroller->parameters[1].types[0].type, SCROLL);
    // An unknown number gives the dimmer map and not null, so the comparison is of the two
    // pointers.
    EXPECT_EQ(importer.FindFixtureMap(3), importer.FindFixtureMap(0)) << "no map 3: the dimmer's";
    EXPECT_EQ(importer.FindFixtureMap(0)->parameters.size(), 1u);

    const UsittFixtureMapC* spot = importer.FindFixtureMap(7);
    ASSERT_NE(spot, nullptr);
    // Five parameters cover the seven slots, because pan and tilt each take a coarse and a fine
    // one. They stand in slot order: pan, tilt, intensity, wheel, control.
    ASSERT_EQ(spot->parameters.size(), 5u);
    EXPECT_EQ(spot->parameters[0].coarseOffset, 0);
    EXPECT_EQ(spot->parameters[0].fineOffset, 1);
    EXPECT_EQ(spot->parameters[4].fineOffset, UsittParameterMapC::NO_OFFSET);
    // In parameter order: focus is 2 for pan and tilt, intensity 1, colour 3 for the wheel, and
    // the control has 0.
    const std::vector<int> categories = {2, 2, 1, 3, 0};
    for (std::size_t i = 0; i < categories.size(); ++i)
        EXPECT_EQ(spot->parameters[i].types[0].category, categories[i]) << i;
    // The wheel's conditions name the control parameter (index 4); one on a
    // type the spot lacks falls to the first parameter.
    const auto& sets = spot->parameters[3].types[0].rangeSets;
    ASSERT_EQ(sets.size(), 3u);
    // A condition holds an index into this map's parameters, not a parameter type.
    EXPECT_EQ(sets[0].conditions[0].parameter, 4);
    EXPECT_EQ(sets[2].conditions[0].parameter, 0);
    EXPECT_EQ(sets[1].maps[0].outLow, 100.0);
}

TEST_F(UsittImportBuilding, PatchEntriesAndInstances)
{
    // Nothing has been collected or matched here, yet the dimmer and scroller maps are still built
    // and can take instances.
    importer.BuildFixtureMaps(show);
    EXPECT_TRUE(importer.AddPatchEntry(show, 5, UsittImporterC::DimmerFixtureType(), 10, 1, nullptr));
    EXPECT_TRUE(importer.AddPatchEntry(show, 5, UsittImporterC::DimmerFixtureType(), 11, 1, nullptr));
    // The address is followed by the slot count: two slots from 20 end at 21. A dimmer at address
    // 0 still gets an entry, with start and end both 0.
    EXPECT_TRUE(importer.AddPatchEntry(show, 9, UsittImporterC::ScrollerFixtureType(), 20, 2, "Scroll"));
    EXPECT_TRUE(importer.AddPatchEntry(show, 12, UsittImporterC::DimmerFixtureType(), 0, 1, ""));
    EXPECT_FALSE(importer.AddPatchEntry(show, 13, CUUID(), 30, 1, "")) << "no identity, no entry";

    std::vector<std::vector<std::uint32_t>> patch;
    for (const auto& entry : show.GetPatch()->ByChannel())
        patch.push_back({entry.first, entry.second->GetAddress(), entry.second->GetEndAddress()});
    EXPECT_EQ(patch, (std::vector<std::vector<std::uint32_t>>{{5, 10, 10}, {5, 11, 11}, {9, 20, 21}, {12, 0, 0}}));
    EXPECT_STREQ(show.GetPatch()->GetByChannel(9, -1, false)->GetLabel(), "Scroll");

    // One instance per dimmer; a slot table reorders the offsets; a remote
    // dimmer reads its own channel.
    const int scroller = importer.GetScrollerMapNumber();
    importer.AddFixtureInstance(scroller, 9, 20, 0);
    importer.AddFixtureInstance(0, 5, 11, 0);
    importer.AddFixtureInstance(0, 5, 10, 0);
    const std::vector<int> slotTable = {1, 0};
    // The table gives the slot for each offset of the map. Address 40 is index 39, so the entries
    // 1 and 0 put the first parameter on index 40 and the second on 39. Remote dimmer 300 likewise
    // becomes index 299.
    importer.AddFixtureInstance(scroller, 3, 40, 300, &slotTable);
    const std::vector<int> noSlots = {-1};
    // An entry of -1 means no slot, and the scroller's second parameter, which lies past the end
    // of this table, gets none either.
    importer.AddFixtureInstance(scroller, 4, 50, 0, &noSlots);
    // Freezing puts the instances in channel order. Those on one channel stay as they were added:
    // for channel 5, address 11 went in before address 10, so index 10 comes before index 9.
    importer.FreezeInstances();
    const auto& instances = importer.GetInstances();
    ASSERT_EQ(instances.size(), 5u);
    const struct {
        int channel;
        std::vector<std::pair<int, int>> indexes; // coarse, fine
        int remote;
    } expected[] = {
        {3, {{40, -1}, {39, -1}}, 299},
        {4, {{-1, -1}, {-1, -1}}, -1},
        {5, {{10, -1}}, -1},
        {5, {{9, -1}}, -1},
        {9, {{19, -1}, {20, -1}}, -1},
    };
    for (std::size_t i = 0; i < instances.size(); ++i) {
        EXPECT_EQ(instances[i].channel, expected[i].channel) << i;
        std::vector<std::pair<int, int>> indexes;
        for (const auto& parameter : instances[i].parameters)
            indexes.emplace_back(parameter.coarseIndex, parameter.fineIndex);
        EXPECT_EQ(indexes, expected[i].indexes) << i;
        // The remote index is read only when the instance has a remote dimmer; -1 stands for none.
        EXPECT_EQ(instances[i].hasRemoteDimmer ? instances[i].remoteDimmer.coarseIndex : -1, expected[i].remote) << i;
    }
}

// Plain level, reference kind and source number, and part of an entry.
struct WrittenC {
    // In what Written returns, a level of -1 with reference kind -1 means that the list has no
    // entry. A plain level that was found has -1 as its source number, source list and part
    // instead.
    double level;
    int refKind;
    double source;
    double sourceList;
    double part;
    bool operator==(const WrittenC&) const = default;
};

WrittenC Written(ChannelLevelListC& list, int channel, int type)
{
    const ParamLevelC* entry = list.FindEntry(channel, type, false);
    if (entry == nullptr)
        return {-1.0, -1, 0.0, 0.0, 0.0};
    const LevelDataC* data = entry->GetLevelData();
    // Rounding to three decimals lets the tests compare with ==: 100 of 255 is 39.2156... % and
    // becomes 39.216.
    return {std::round(entry->GetStoredLevel() * 1000.0) / 1000.0, data->GetRefKind(), data->GetSource().number,
            data->GetSource().list, entry->GetPart()};
}

TEST_F(UsittImportBuilding, LevelsThroughInstances)
{
    importer.CollectLibraryFixtureTypes(show);
    importer.MatchPersonality(Profile(7, "Spot", {{1, 4}, {2, 0}, {3, 2}}), 7);
    importer.BuildFixtureMaps(show);
    // Map 7 is the matched spot. From address 101 it reads sources 101 to 107, in the slot order
    // pan, pan fine, tilt, tilt fine, intensity, wheel, control.
    importer.AddFixtureInstance(7, 20, 101, 0);
    importer.AddFixtureInstance(0, 21, 21, 300); // a dimmer with a remote dimmer of its own
    importer.FreezeInstances();

    importer.ResetLevelSources();
    Put(101, 255);
    Put(102, 255);  // pan full, 16 bits
    // The value 0 counts because the source is marked as set. The fine byte, source 104, is left
    // unset, and the tilt still comes out at its low end of -135.
    Put(103, 0, 0, 0, 2); // tilt at its low end, in part 2
    Put(105, 0, 1200);    // intensity from preset 12
    Put(106, 255);        // wheel
    Put(107, 50);         // control: the wheel's first rows
    Put(300, 51);         // the remote dimmer: 20 %

    // The dimmer's own source, 21, is not set, so channel 21 can get its intensity only from
    // source 300: 51 of 255 is 20 %.
    ChannelLevelListC all(LEVEL_KIND_RECORDED);
    importer.WriteInstances(all, UsittFixtureInstanceC::ALL_CATEGORIES);
    EXPECT_EQ(Written(all, 20, PAN), (WrittenC{270.0, LevelDataC::REF_PLAIN, -1.0, -1.0, -1.0}));
    EXPECT_EQ(Written(all, 20, TILT).level, -135.0);
    EXPECT_EQ(Written(all, 20, TILT).part, 2.0);
    EXPECT_EQ(Written(all, 20, INTENSITY).refKind, LevelDataC::REF_PRESET);
    EXPECT_EQ(Written(all, 20, INTENSITY).source, ToScaledNumber(12.0));
    EXPECT_EQ(Written(all, 20, WHEEL).level, 10.0);
    EXPECT_EQ(Written(all, 21, INTENSITY).level, 20.0) << "remote dimmer as the channel's intensity";

    // The control above 128 picks the wheel's other rows; a palette
    // reference names the palette of the type's category.
    Put(107, 200);
    // This replaces the source that held part 2, so the tilt written below has no part.
    Put(103, 0, 0, 250);
    ChannelLevelListC colour(LEVEL_KIND_RECORDED);
    importer.WriteInstances(colour, PARAMETER_CATEGORY_COLOUR);
    // The control byte still chooses the wheel's rows although the control is not a colour
    // parameter: at 200 a full wheel byte gives 110, where at 50 it gave 10.
    EXPECT_EQ(Written(colour, 20, WHEEL).level, 110.0);
    EXPECT_EQ(Written(colour, 20, PAN).level, -1.0) << "filtered out";
    EXPECT_EQ(Written(colour, 21, INTENSITY).level, -1.0) << "the remote dimmer is intensity";
    ChannelLevelListC focus(LEVEL_KIND_RECORDED);
    importer.WriteInstances(focus, PARAMETER_CATEGORY_FOCUS);
    EXPECT_EQ(Written(focus, 20, TILT), (WrittenC{0.0, LevelDataC::REF_PALETTE, ToScaledNumber(2.5), 2.0, -1.0}))
        << "the coarse byte's palette, in the focus category";

    // Marking: a channel read from but given nothing in the filter still
    // joins the list; one read from nothing does not.
    importer.ResetLevelSources();
    // Only the spot's control is set. It falls outside the intensity filter, so channel 20 gets no
    // entry from writing and is in the list through marking alone; channel 21 has neither of its
    // sources set.
    Put(107, 10);
    ChannelLevelListC marked(LEVEL_KIND_RECORDED);
    importer.WriteInstances(marked, PARAMETER_CATEGORY_INTENSITY);
    importer.MarkSetChannels(marked);
    EXPECT_NE(marked.FindChannel(20), nullptr);
    EXPECT_EQ(marked.FindChannel(21), nullptr);
    EXPECT_EQ(marked.FindEntry(20, CONTROL, false), nullptr);
}

TEST(UsittImportBuildingShipped, DimmersAndScrollersOfTheConsoleLibrary)
{
    // The console's own library: the importers' dimmer and scroller types
    // are both there, so a patched scroller takes its levels.
    ShowUnderTestC show;
    ASSERT_EQ(FixtureTest::LoadShippedLibrary(show.library, show.parameterTypes), 0);
    UsittTextReaderC reader;
    ImporterC importer(reader);
    importer.CollectLibraryFixtureTypes(show);
    importer.BuildFixtureMaps(show);
    // The dimmer reads source 1, and the scroller, starting at address 2, reads sources 2 and 3.
    importer.AddFixtureInstance(UsittFixtureMapC::DIMMER_MAP, 1, 1, 0);
    importer.AddFixtureInstance(importer.GetScrollerMapNumber(), 2, 2, 0);
    importer.FreezeInstances();
    importer.ResetLevelSources();
    *importer.LevelSource(1) = {0, 0, 0, 255, true};
    *importer.LevelSource(2) = {0, 0, 0, 51, true};
    *importer.LevelSource(3) = {0, 0, 0, 255, true};

    ChannelLevelListC levels(LEVEL_KIND_RECORDED);
    importer.WriteInstances(levels, UsittFixtureInstanceC::ALL_CATEGORIES);
    EXPECT_EQ(Written(levels, 1, INTENSITY).level, 100.0);
    EXPECT_EQ(Written(levels, 2, INTENSITY).level, 20.0);
    // Only the entry's presence is checked, so the range of the shipped scroller type does not
    // matter here.
    EXPECT_NE(levels.FindEntry(2, SCROLL, false), nullptr) << "the scroller's own parameter";
}

// A record that keeps one fixture's levels by slot.
class FixtureRecordC : public UsittObjectC {
public:
    // The sources are numbered from 1 while the values count from 0, so values[0] lands in source
    // 1.
    FixtureRecordC(int channel, std::vector<int> values) : m_channel(channel), m_sources(static_cast<int>(values.size()))
    {
        for (std::size_t i = 0; i < values.size(); ++i)
            *m_sources.Find(static_cast<int>(i) + 1) = {0, 0, 0, values[i], true};
    }
    // The record goes by its channel number, which is how an instance's channel finds its record.
    int GetNumber() const override { return m_channel; }
    const UsittLevelSourcesC* GetLevelSources() const override { return &m_sources; }

private:
    int m_channel;
    UsittLevelSourcesC m_sources;
};

TEST_F(UsittImportBuilding, LevelsFromRecordsByChannel)
{
    importer.BuildFixtureMaps(show);
    // Scrollers read their record's slots 1 and 2.
    importer.AddFixtureInstance(importer.GetScrollerMapNumber(), 1, 1, 0);
    // Both scrollers can start at address 1, because an address here counts within the channel's
    // own record and not across a shared range.
    importer.AddFixtureInstance(importer.GetScrollerMapNumber(), 2, 1, 0);
    importer.FreezeInstances();
    UsittObjectListC records;
    records.Push(std::make_unique<FixtureRecordC>(2, std::vector<int>{255, 51}));
    // The list is frozen and indexed before the importer looks records up by number.
    records.Freeze();
    records.BuildIndex();

    ChannelLevelListC levels(LEVEL_KIND_RECORDED);
    importer.WriteInstancesFrom(records, levels, UsittFixtureInstanceC::ALL_CATEGORIES);
    importer.MarkSetChannelsFrom(records, levels);
    EXPECT_EQ(Written(levels, 2, INTENSITY).level, 100.0);
    EXPECT_EQ(Written(levels, 2, SCROLL).level, 72.0);
    EXPECT_EQ(levels.FindChannel(1), nullptr) << "no record, no levels";
}

// The point is looked up without being created, so a missing one reads as -1 and the check leaves
// the pattern unchanged.
double PointValue(EffectStepC& step, double point)
{
    const StepPointC* p = step.Pattern().FindOrCreate(point, false, false);
    return p != nullptr ? p->GetCoordinate(0) : -1.0;
}

TEST_F(UsittImportBuilding, EffectStepValues)
{
    importer.BuildFixtureMaps(show);
    importer.AddFixtureInstance(0, 1, 1, 0);
    importer.AddFixtureInstance(0, 2, 2, 0);
    importer.FreezeInstances();
    const auto makeEffect = [&](double number) {
        EffectC* effect = show.FindEffect(number, true);
        effect->SetType(EffectC::TYPE_STEP_BASED);
        return effect;
    };

    // Intensity alone, one level for both: plain percentages, no preset.
    importer.ResetLevelSources();
    Put(1, 128);
    Put(2, 128);
    EffectC* plain = makeEffect(1.0);
    // The arguments after the effect are the step number, the scales for points 1 and 2, the
    // label, and a given preset in hundredths or 0 for none. 128 of 255 is about 50 %, so scales
    // 1.0 and 0.5 give 50 and 25.
    importer.BuildEffectStepLevels(show, *plain, 1.0, 1.0, 0.5, "Chase", 0);
    EffectStepC* step = plain->FindOrCreateStep(1.0, false, false);
    EXPECT_EQ(PointValue(*step, 1.0), 50.0);
    EXPECT_EQ(PointValue(*step, 2.0), 25.0);
    EXPECT_NE(step->Channels().FindChannel(2), nullptr);
    EXPECT_EQ(show.presets.Count(), 0);

    // At full the step keeps its own values.
    Put(1, 255);
    Put(2, 255);
    EffectC* full = makeEffect(2.0);
    // The scales 0.5 and 0.25 leave no trace: with both channels at full, the points read 100 and
    // 0.
    importer.BuildEffectStepLevels(show, *full, 1.0, 0.5, 0.25, "Chase", 0);
    step = full->FindOrCreateStep(1.0, false, false);
    EXPECT_EQ(PointValue(*step, 1.0), 100.0);
    EXPECT_EQ(PointValue(*step, 2.0), 0.0);
    EXPECT_EQ(show.presets.Count(), 0);

    // Two levels: generated presets at each scale.
    Put(2, 100);
    // Source 1 is still 255 from the case before, so the two channels now differ and one
    // percentage can no longer stand for both.
    EffectC* mixed = makeEffect(3.0);
    importer.BuildEffectStepLevels(show, *mixed, 1.0, 1.0, 0.5, "Chase", 0);
    step = mixed->FindOrCreateStep(1.0, false, false);
    const StepPointC* on = step->Pattern().FindOrCreate(1.0, false, false);
    const StepPointC* off = step->Pattern().FindOrCreate(2.0, false, false);
    EXPECT_EQ(on->GetOnKind(), LevelDataC::REF_PRESET);
    // The first generated number shows up only now, which confirms that the two effects before
    // this one used none.
    EXPECT_DOUBLE_EQ(on->GetSource().number, ToScaledNumber(990.01));
    EXPECT_DOUBLE_EQ(off->GetSource().number, ToScaledNumber(990.02));
    PresetC* high = show.FindPreset(ToScaledNumber(990.01), false);
    PresetC* low = show.FindPreset(ToScaledNumber(990.02), false);
    ASSERT_NE(high, nullptr);
    ASSERT_NE(low, nullptr);
    EXPECT_STREQ(high->GetLabel(), "(Chase Hi)");
    EXPECT_STREQ(low->GetLabel(), "(Chase Lo)");
    EXPECT_EQ(Written(high->GetLevels(), 2, INTENSITY).level, 39.216);
    EXPECT_EQ(Written(low->GetLevels(), 1, INTENSITY).level, 49.804) << "255 x 0.5 truncated is 127";
    // 100 x 0.5 is 50, and 50 of 255 is 19.608 %.
    EXPECT_EQ(Written(low->GetLevels(), 2, INTENSITY).level, 19.608);

    // A given preset is value one; the low scale a generated "Lo" preset.
    EffectC* given = makeEffect(4.0);
    // 500 is preset 5 in hundredths. Only the low scale needs a generated preset, so a single
    // number, 990.03, is used.
    importer.BuildEffectStepLevels(show, *given, 1.0, 1.0, 0.5, "Sweep", 500);
    step = given->FindOrCreateStep(1.0, false, false);
    EXPECT_DOUBLE_EQ(step->Pattern().FindOrCreate(1.0, false, false)->GetSource().number, ToScaledNumber(5.0));
    EXPECT_DOUBLE_EQ(step->Pattern().FindOrCreate(2.0, false, false)->GetSource().number, ToScaledNumber(990.03));
    EXPECT_STREQ(show.FindPreset(ToScaledNumber(990.03), false)->GetLabel(), "(Sweep Lo)");
    EXPECT_EQ(show.FindPreset(ToScaledNumber(5.0), false), nullptr) << "the given preset is the file's to make";
    EXPECT_NE(step->Channels().FindChannel(1), nullptr);
}

} // namespace
