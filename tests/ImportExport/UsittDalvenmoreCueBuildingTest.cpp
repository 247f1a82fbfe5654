// The show the Dalvenmore and Korvanth importer builds from its cue and
// submaster records, through the import driver into a show of the test's
// own: full-state cues as tracked moves, subroutine cue lists with their
// return cues, effects and submasters, and what is not built.
#include "ImportExport/Usitt/IUsittApplyC.h"
#include "ImportExport/Usitt/UsittAsciiImportReaderC.h"
#include "ImportExport/Usitt/UsittImporterC.h"
#include "ImportExport/Usitt/UsittMemorySourceC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Core/TimingSlotC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Cues/TargetEffectListC.h"
#include "ShowDataObjects/Cues/TargetPartC.h"
#include "ShowDataObjects/Cues/TargetRefC.h"
#include "ShowDataObjects/Cues/TargetRefListC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"
#include "Support/ShowUnderTestC.h"
#include "Support/UsittFakeLibrary.h"
#include "UsittIntensities.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Builds every run that reaches Apply into the test's show.
class ShowApplyC : public IUsittApplyC {
public:
    bool Apply(UsittImporterC& importer, IShowDataC*) override { return importer.Apply(show); }

    ShowUnderTestC show;
};

// A file of the dialect (DALVENMORE or KORVANTH) imported into a show of
// its own with the small library of the import tests.
struct DalShowC {
    explicit DalShowC(const std::string& body, const char* console = "DALVENMORE")
    {
        UsittFakeLibrary::Fill(apply.show.library, apply.show.parameterTypes);
        UsittMemorySourceC source(std::string("IDENT 3:0\nMANUFACTUR QEL\nCONSOLE ") + console + "\n" + body);
        imported = UsittAsciiImportReaderC(&apply).Import(source, nullptr);
    }
    CueListC* List(double number) { return apply.show.FindCueList(number, false); }
    TargetC* Cue(double list, double number)
    {
        CueListC* cues = List(list);
        return cues != nullptr ? cues->FindTarget(ToScaledNumber(number), false, CueListC::NONE) : nullptr;
    }
    // The cue numbers of a list, in order.
    std::vector<double> Numbers(double list)
    {
        std::vector<double> numbers;
        if (CueListC* cues = List(list)) {
            CueListC::CueIterator it;
            for (TargetC* cue = cues->FirstCueIt(it); cue != nullptr; cue = cues->NextCueIt(it))
                numbers.push_back(cue->GetNumber() / ToScaledNumber(1.0));
        }
        return numbers;
    }

    ShowApplyC apply;
    bool imported = false;
};

using UsittTestLevels::Intensities;
using UsittTestLevels::IntensitiesOf;

// The follow time of a cue; -1 without one.
int FollowOf(const TargetC& cue)
{
    const TargetRefC* follow = cue.GetReferences().First();
    return follow != nullptr && follow->GetKind() == TargetRefC::KIND_FOLLOW_HANG ? follow->GetValue() : -1;
}

int SlotTime(TargetC& cue, int slot) { return cue.GetPartTiming(-1.0).GetSlot(slot)->GetTime(); }
int SlotDelay(TargetC& cue, int slot) { return cue.GetPartTiming(-1.0).GetSlot(slot)->GetDelay(); }

TEST(UsittDalvenmoreCueBuilding, FullStateCuesBecomeTrackedMoves)
{
    // Channel 1 holds its level through cue 2; channel 2 leaves the look in
    // cue 2; channel 3 is blocked at the same level in cue 2; an effect cue
    // in between neither moves nor breaks the tracking.
    DalShowC build("CUE 1\nCHAN 1 50 2 100 3 50\n"
                   "CUE 2\nCHAN 1 50 3 50\n$$BLOCKCHAN 3\n"
                   "CUE 2.5\n$$CEPARAMS 100 100\n"
                   "CUE 3\nCHAN 1 100 2 50\n"
                   "CUE 4\nCHAN 1 100 2 50 4 100\n");
    ASSERT_TRUE(build.imported);
    const struct {
        double cue;
        Intensities moves;
        Intensities look; // as the file gives it
    } cues[] = {
        {1.0, {{1, 50.2}, {2, 100.0}, {3, 50.2}}, {{1, 50.2}, {2, 100.0}, {3, 50.2}}},
        {2.0, {{2, 0.0}, {3, 50.2}}, {{1, 50.2}, {3, 50.2}}},
        {3.0, {{1, 100.0}, {2, 50.2}, {3, 0.0}}, {{1, 100.0}, {2, 50.2}}},
        {4.0, {{4, 100.0}}, {{1, 100.0}, {2, 50.2}, {4, 100.0}}},
    };
    CueListC* list = build.List(1.0);
    ASSERT_NE(list, nullptr);
    for (const auto& c : cues) {
        TargetC* cue = build.Cue(1.0, c.cue);
        ASSERT_NE(cue, nullptr) << c.cue;
        EXPECT_EQ(IntensitiesOf(cue->GetLevels(), true), c.moves) << c.cue;
        ChannelLevelListC look(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
        list->ComputeLevelsAt(ToScaledNumber(c.cue), look, true, false, false, CueListC::NONE);
        EXPECT_EQ(IntensitiesOf(look, false), c.look) << c.cue;
    }
    EXPECT_TRUE(IntensitiesOf(build.Cue(1.0, 2.5)->GetLevels(), true).empty());

    // The focus point counts as much as the level: channel 5 at focus point
    // 3 moves only in cue 1, focus point 4 moves it again.
    DalShowC focus("CUE 1\n$$FOCUSLEVEL 5 3\nCUE 2\n$$FOCUSLEVEL 5 3\nCUE 3\n$$FOCUSLEVEL 5 4\n");
    ASSERT_TRUE(focus.imported);
    const std::pair<double, double> palettes[] = {{1.0, 3.0}, {2.0, 0.0}, {3.0, 4.0}}; // cue, palette (0: no move)
    for (const auto& [number, palette] : palettes) {
        TargetC* cue = focus.Cue(1.0, number);
        ASSERT_NE(cue, nullptr) << number;
        const ParamLevelC* entry = cue->GetLevels().FindEntry(5, 1, false);
        if (palette == 0.0) {
            EXPECT_EQ(entry, nullptr) << number;
            continue;
        }
        ASSERT_NE(entry, nullptr) << number;
        ASSERT_NE(entry->GetLevelData(), nullptr) << number;
        EXPECT_EQ(entry->GetLevelData()->GetRefKind(), LevelDataC::REF_PALETTE) << number;
        EXPECT_DOUBLE_EQ(entry->GetLevelData()->GetSource().number, ToScaledNumber(palette)) << number;
    }
}

TEST(UsittDalvenmoreCueBuilding, CueSettingsPartsAndTheListLabel)
{
    // Rate 50 %, block mode 1, a link and a follow, two parts (part 0 made
    // from the longest of them; the first PART comes before anything else).
    DalShowC build("CUE 3\nPART 1\nTEXT Storm\nLINK 1\nFOLLOWON 2.5\n$$RATE 32768\n$$CUEBLOCK 1\n"
                   "UP 2\nCHAN 1 50\nPART 2\nUP 4 1\nDOWN 6\nCHAN 2 100\n"
                   "CUE 1\n$$CUEBLOCK 2\n$$RATE 1\nUP 3\nDOWN 4 2\nCHAN 3 50\n");
    ASSERT_TRUE(build.imported);
    EXPECT_STREQ(build.List(1.0)->GetLabel(), "Imported from Dalvenmore");

    TargetC* storm = build.Cue(1.0, 3.0);
    ASSERT_NE(storm, nullptr);
    EXPECT_STREQ(storm->GetLabel(), "Storm");
    EXPECT_DOUBLE_EQ(storm->GetLink().number, ToScaledNumber(1.0));
    EXPECT_DOUBLE_EQ(storm->GetLink().list, 1.0);
    EXPECT_EQ(FollowOf(*storm), 2500);
    EXPECT_EQ(storm->GetBasePart()->GetMode(), TargetPartC::MODE_BLOCKED);
    EXPECT_EQ(storm->GetBasePart()->GetRate(), 50);
    ASSERT_TRUE(storm->ArePartsEnabled());
    EXPECT_EQ(storm->GetPartTiming(1.0).GetSlot(PartTimingC::SLOT_INTENSITY_UP)->GetTime(), 2000);
    PartTimingC& second = storm->GetPartTiming(2.0);
    EXPECT_EQ(second.GetSlot(PartTimingC::SLOT_INTENSITY_UP)->GetTime(), 4000);
    EXPECT_EQ(second.GetSlot(PartTimingC::SLOT_INTENSITY_UP)->GetDelay(), 1000);
    EXPECT_EQ(second.GetSlot(PartTimingC::SLOT_COLOUR)->GetTime(), 4000);
    EXPECT_EQ(second.GetSlot(PartTimingC::SLOT_INTENSITY_DOWN)->GetTime(), 6000);
    EXPECT_EQ(IntensitiesOf(storm->GetLevels(), true), (Intensities{{1, 50.2}, {2, 100.0}, {3, 0.0}}));
    for (const auto& [channel, part] : {std::pair{1, 1.0}, std::pair{2, 2.0}}) {
        const ParamLevelC* entry = storm->GetLevels().FindEntry(channel, 1, false);
        ASSERT_NE(entry, nullptr) << channel;
        EXPECT_DOUBLE_EQ(entry->GetPart(), part) << channel;
    }

    TargetC* first = build.Cue(1.0, 1.0);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->ArePartsEnabled());
    EXPECT_EQ(first->GetBasePart()->GetMode(), TargetPartC::MODE_ASSERTED);
    EXPECT_EQ(first->GetBasePart()->GetRate(), 1) << "a positive rate never falls to 0 %";
    EXPECT_EQ(SlotTime(*first, PartTimingC::SLOT_INTENSITY_UP), 3000);
    EXPECT_EQ(SlotTime(*first, PartTimingC::SLOT_INTENSITY_DOWN), 4000);
    EXPECT_EQ(SlotDelay(*first, PartTimingC::SLOT_INTENSITY_DOWN), 2000);
    EXPECT_EQ(FollowOf(*first), -1);
    EXPECT_LT(first->GetLink().number, 0.0);

    DalShowC korvanth("CUE 1\nCHAN 1 50\n", "KORVANTH");
    ASSERT_TRUE(korvanth.imported);
    EXPECT_STREQ(korvanth.List(1.0)->GetLabel(), "Imported from Korvanth");
}

TEST(UsittDalvenmoreCueBuilding, SubroutineCuesRunTheirOwnListAndReturn)
{
    // Cue 5 runs a subroutine of every kind of step, then cue 6 follows;
    // submaster 3 runs one without a return.
    DalShowC build("CUE 1\nTEXT Open\nUP 3\nDOWN 4 2\nCHAN 1 50\n"
                   "CUE 5\nTEXT Chase\n"
                   "$$SUBRSTEP A 1 255 -1 -1 -3 0\n"    // cue 1, asserted, follows when its fades end
                   "$$SUBRSTEP K 1 255 2000 -1 -2 0\n"  // cue 1, blocked, own up time, no follow
                   "$$SUBRSTEP X 9 255 -1 -1 700 0\n"   // no cue 9: a label, follow at once
                   "$$SUBRSTEP U 2.5 255 -1 -1 -1 0\n"
                   "$$SUBRSTEP D 0 0 0 0 0 0\n"
                   "$$SUBRSTEP H 0 0 0 0 0 0\n"
                   "$$SUBRSTEP M 12 0 0 0 0 0\n"
                   "$$SUBRSTEP J 2 0 0 0 0 0\n"
                   "$$SUBRSTEP G 1 1 0 0 0 0\n"
                   "$$SUBRSTEP Q 0 0 0 0 0\n" // no cue; its number stays taken
                   "$$SUBRSTEP B 1 0 0 0 0 0\n"
                   "CUE 6\nTEXT After\nCHAN 1 100\n"
                   "SUB 3\nTEXT Chaser\n$$SUBRSTEP F 1 0 0 0 0 0\n");
    ASSERT_TRUE(build.imported);

    TargetC* start = build.Cue(1.0, 5.0);
    ASSERT_NE(start, nullptr);
    EXPECT_STREQ(start->GetLabel(), "Chase");
    EXPECT_DOUBLE_EQ(start->GetLink().number, ToScaledNumber(1.0));
    EXPECT_DOUBLE_EQ(start->GetLink().list, 2.0);
    EXPECT_EQ(FollowOf(*start), 0) << "the subroutine starts at once";
    EXPECT_EQ(SlotTime(*start, PartTimingC::SLOT_INTENSITY_UP), 0);
    EXPECT_EQ(build.Numbers(1.0), (std::vector<double>{1.0, 5.0, 6.0}));

    ASSERT_NE(build.List(2.0), nullptr);
    EXPECT_STREQ(build.List(2.0)->GetLabel(), "(Cue 5 Subroutine) Chase");
    EXPECT_EQ(build.Numbers(2.0), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12}));
    const struct {
        double cue;
        const char* label;
        int follow;
        double link; // 0 for none
        double linkList;
    } cues[] = {
        {1, "(Cue 1) Open", 6000, 0, 0},   {2, "(Cue 1) Open", -1, 0, 0}, {3, "Run Cue 9", 0, 0, 0},
        {4, "Run Cue 2.5", 0, 0, 0},      {5, "Delay", 0, 0, 0},          {6, "Hold", -1, 0, 0},
        {7, "Macro 12", 0, 0, 0},          {8, "Jump", 0, 2, 2.0},         {9, "Go", 0, 1, 1.0},
        {11, "Bounce", 0, 0, 0},           {12, "Return", -1, 6, 1.0},
    };
    for (const auto& c : cues) {
        TargetC* cue = build.Cue(2.0, c.cue);
        ASSERT_NE(cue, nullptr) << c.cue;
        EXPECT_STREQ(cue->GetLabel(), c.label) << c.cue;
        EXPECT_EQ(FollowOf(*cue), c.follow) << c.cue;
        if (c.link == 0) {
            EXPECT_LT(cue->GetLink().number, 0.0) << c.cue;
            continue;
        }
        EXPECT_DOUBLE_EQ(cue->GetLink().number, ToScaledNumber(c.link)) << c.cue;
        EXPECT_DOUBLE_EQ(cue->GetLink().list, c.linkList) << c.cue;
    }
    // The run-cue steps bring cue 1's look with their own modes and times.
    TargetC* asserted = build.Cue(2.0, 1.0);
    EXPECT_EQ(asserted->GetBasePart()->GetMode(), TargetPartC::MODE_ASSERTED);
    EXPECT_EQ(IntensitiesOf(asserted->GetLevels(), true), (Intensities{{1, 50.2}}));
    TargetC* blocked = build.Cue(2.0, 2.0);
    EXPECT_EQ(blocked->GetBasePart()->GetMode(), TargetPartC::MODE_BLOCKED);
    EXPECT_EQ(SlotTime(*blocked, PartTimingC::SLOT_INTENSITY_UP), 2000);
    EXPECT_EQ(SlotTime(*blocked, PartTimingC::SLOT_INTENSITY_DOWN), 4000);
    EXPECT_EQ(SlotDelay(*blocked, PartTimingC::SLOT_INTENSITY_DOWN), 2000);

    // The submaster's subroutine: the next list, no return cue.
    ASSERT_NE(build.List(3.0), nullptr);
    EXPECT_STREQ(build.List(3.0)->GetLabel(), "(Submaster 3 Page 1 Subroutine) Chaser");
    EXPECT_EQ(build.Numbers(3.0), (std::vector<double>{1.0}));
    EXPECT_STREQ(build.Cue(3.0, 1.0)->GetLabel(), "Filter");
    EXPECT_EQ(build.apply.show.FindSubMaster(1.0, false), nullptr) << "a subroutine submaster is no submaster";
}

TEST(UsittDalvenmoreCueBuilding, EffectsOfCuesAndSubmasters)
{
    // Cue 2's effect is effect 1, submaster 7's effect 2; a step at 50 %
    // and one at full.
    DalShowC build("CUE 2\nTEXT Spin\nUP 2\nDOWN 3\n$$DWELL 4 0\n$$CEPARAMS 50 150 B V R\n"
                   "$$CESTEP 1000 100 200 300 0 128\nCHAN 1 100\n$$CESTEP 500 0 0 0 0 255\nCHAN 2 100\n"
                   "SUB 7\nTEXT Pulse\n$$CEPARAMS 100 100 L O N A\n$$CESTEP 200 0 0 0 0 255\n");
    ASSERT_TRUE(build.imported);
    ShowUnderTestC& show = build.apply.show;

    EffectC* spin = show.FindEffect(ToScaledNumber(1.0), false);
    ASSERT_NE(spin, nullptr);
    EXPECT_STREQ(spin->GetLabel(), "(Cue 2) Spin");
    EXPECT_EQ(spin->GetType(), EffectC::TYPE_STEP_BASED);
    EXPECT_EQ(spin->GetEntryTime(), 2000);
    EXPECT_EQ(spin->GetExitTime(), 3000);
    EXPECT_TRUE(spin->IsBounce());
    EXPECT_TRUE(spin->IsReverse());
    EXPECT_FALSE(spin->IsBuild());
    EXPECT_DOUBLE_EQ(spin->GetRandomRateLow(), 50.0);
    EXPECT_DOUBLE_EQ(spin->GetRandomRateHigh(), 150.0);
    EffectStepC* half = spin->FindOrCreateStep(1.0, false, false);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->GetStepTime(), 1000);
    EXPECT_NE(half->Channels().FindChannel(1), nullptr);
    ASSERT_NE(spin->FindOrCreateStep(2.0, false, false), nullptr);
    EXPECT_NE(spin->FindOrCreateStep(2.0, false, false)->Channels().FindChannel(2), nullptr);

    TargetC* cue = build.Cue(1.0, 2.0);
    ASSERT_NE(cue, nullptr);
    EXPECT_STREQ(cue->GetLabel(), "Spin");
    EXPECT_NE(cue->GetEffectEntries().FindOrCreate(ToScaledNumber(1.0), false), nullptr);

    EffectC* pulse = show.FindEffect(ToScaledNumber(2.0), false);
    ASSERT_NE(pulse, nullptr);
    EXPECT_STREQ(pulse->GetLabel(), "(Sub 7 Page 1) Pulse");
    EXPECT_TRUE(pulse->IsBuild() && pulse->IsRandomGroup() && pulse->IsNegative() && pulse->IsAlternate());
    EXPECT_FALSE(pulse->IsBounce());
    EXPECT_EQ(show.FindSubMaster(1.0, false), nullptr) << "an effect submaster is no submaster";
}

TEST(UsittDalvenmoreCueBuilding, EffectsFrom901OnAreNotImported)
{
    // 901 effect cues: the last one's effect would land on the show's own
    // effect 901; its cue is still built.
    std::string body;
    for (int cue = 1; cue <= 901; ++cue)
        body += "CUE " + std::to_string(cue) + "\nTEXT Mine\n$$CEPARAMS 100 100\n";
    DalShowC build(body);
    ASSERT_TRUE(build.imported);
    ShowUnderTestC& show = build.apply.show;
    ASSERT_NE(show.FindEffect(ToScaledNumber(900.0), false), nullptr);
    EXPECT_STREQ(show.FindEffect(ToScaledNumber(900.0), false)->GetLabel(), "(Cue 900) Mine");
    const EffectC* own = show.FindEffect(ToScaledNumber(901.0), false);
    ASSERT_NE(own, nullptr);
    EXPECT_STRNE(own->GetLabel(), "(Cue 901) Mine");
    TargetC* last = build.Cue(1.0, 901.0);
    ASSERT_NE(last, nullptr);
    EXPECT_STREQ(last->GetLabel(), "Mine");
    EXPECT_EQ(last->GetEffectEntries().FindOrCreate(ToScaledNumber(901.0), false), nullptr);
}

TEST(UsittDalvenmoreCueBuilding, SubmastersNumberedInTheOrderMade)
{
    // By number + page x 1000: sub 3 of page 1, then sub 5 of page 2;
    // supermasters and dynamic effects make nothing and take no number.
    DalShowC build("SUB 5 2\nTEXT Blue\nUP 3\nDOWN 4\n$$DWELL 5 2\nCHAN 2 50\n"
                   "SUB 3\nTEXT Front\n$$INHIBSUBM\nCHAN 1 100\n"
                   "SUB 4\n$$SUPERMASTER\nCHAN 3 100\n"
                   "SUB 2 2\n$$DEPARAMS 2 1 1 10 100 100 100 0 0 0\n"
                   "SUB 9 2\nTEXT Back\n$$DWELL 1500 0\n"
                   "CUE 1\nCHAN 1 50\nCUE 8\n$$DEPARAMS 2 1 1 10 100 100 100 0 0 0\n$$DECHANNEL 4\n");
    ASSERT_TRUE(build.imported);
    ShowUnderTestC& show = build.apply.show;
    const struct {
        double number;
        const char* label;
        bool inhibitive;
        int up;
        int down;
        int dwell;
        Intensities levels;
    } subs[] = {
        {1.0, "(Sub 3 Page 1) Front", true, 5000, 5000, -3, {{1, 100.0}}},
        {2.0, "(Sub 5 Page 2) Blue", false, 3000, 4000, -5, {{2, 50.2}}},
        {3.0, "(Sub 9 Page 2) Back", false, 5000, 5000, 1500, {}},
    };
    for (const auto& s : subs) {
        const SubMasterC* sub = show.FindSubMaster(s.number, false);
        ASSERT_NE(sub, nullptr) << s.label;
        EXPECT_STREQ(sub->GetLabel(), s.label);
        EXPECT_EQ(sub->IsInhibitive(), s.inhibitive) << s.label;
        EXPECT_EQ(sub->GetUpTime(), s.up) << s.label;
        EXPECT_EQ(sub->GetDownTime(), s.down) << s.label;
        EXPECT_EQ(sub->GetDwellTime(), s.dwell) << s.label;
        EXPECT_EQ(IntensitiesOf(sub->GetLevels(), true), s.levels) << s.label;
    }
    EXPECT_EQ(show.FindSubMaster(4.0, false), nullptr);
    // The dynamic-effect cue 8 makes no cue, no effect and no cue list.
    EXPECT_EQ(build.Numbers(1.0), (std::vector<double>{1.0}));
    EXPECT_EQ(show.FindEffect(ToScaledNumber(1.0), false), nullptr);
    EXPECT_EQ(build.List(2.0), nullptr);
}

} // namespace
