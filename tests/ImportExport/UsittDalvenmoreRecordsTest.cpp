// The Dalvenmore and Korvanth dialect's records: cues with parts, levels,
// links, rates, dwell marks, effects, subroutine steps and dynamic-effect
// settings, groups, submasters, focus points, personalities, patch records,
// dimmers, profiles, templates, waveforms, time code and real-time events,
// as read from files of our own.
#include "ImportExport/Usitt/UsittDalvenmoreImporterC.h"
#include "ImportExport/Usitt/UsittMemorySourceC.h"
#include "ImportExport/Usitt/UsittTextReaderC.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using ErrorC = UsittMemorySourceC::ErrorC;
using Importer = UsittDalvenmoreImporterC;

// Reads body in the Dalvenmore dialect (or Korvanth) and freezes every list.
struct DalRunC {
    // The importer is run directly here, without the import driver. Reading finishes before the
    // lists are frozen, and the tests look at the results after both steps.
    explicit DalRunC(const std::string& body, int console = Usitt::CONSOLE_DALVENMORE) : source(body), importer(text)
    {
        text.Reset(&source);
        // The bodies in this file carry no IDENT, MANUFACTUR or CONSOLE lines, so the manufacturer
        // and console codes are set by hand before Run.
        text.SetManufacturerCode(Usitt::MANUFACTURER_QEL);
        text.SetConsoleCode(console);
        importer.Run();
        // The tests read these lists by position or through GetFrozenCount after the freeze. A
        // list that a new test reads that way belongs in this array too.
        UsittObjectListC* lists[] = {&importer.GetCues(),          &importer.GetGroups(),
                                     &importer.GetSubs(),          &importer.GetFocusPoints(),
                                     &importer.GetTemplates(),     &importer.GetWaveforms(),
                                     &importer.GetPersonalities(), &importer.GetPatchRecords(),
                                     &importer.GetDimmerProfiles(), &importer.GetRealTimeEvents(),
                                     &importer.GetTimeCodeEvents()};
        for (UsittObjectListC* list : lists)
            list->Freeze();
    }
    // The cast is unchecked, so T has to be the record type the list really holds. A missing
    // object records a non-fatal failure and yields a default-built record, so the test carries on
    // and reports its other expectations instead of dereferencing null.
    template <class T>
    const T& At(UsittObjectListC& list, int i)
    {
        const UsittObjectC* object = list.At(i);
        EXPECT_NE(object, nullptr);
        static const T empty;
        return object != nullptr ? *static_cast<const T*>(object) : empty;
    }
    const UsittDalCueC& Cue(int i = 0) { return At<UsittDalCueC>(importer.GetCues(), i); }
    const UsittDalSubC& Sub(int i = 0) { return At<UsittDalSubC>(importer.GetSubs(), i); }
    // Leaves out the two codes that mark the end of the text, so a body without faults gives an
    // empty vector. The rest keep their order, and each is written in the tests as code and line,
    // with lines counted from 1 at the top of the body.
    std::vector<ErrorC> Faults() const
    {
        std::vector<ErrorC> faults;
        for (const ErrorC& error : source.GetErrors())
            if (error.code != Usitt::ERROR_END_OF_INPUT && error.code != Usitt::ERROR_END_OF_DATA)
                faults.push_back(error);
        return faults;
    }

    // The declaration order matters: importer is constructed from text, and text is pointed at
    // source, so both have to exist before importer and outlive it.
    UsittMemorySourceC source;
    UsittTextReaderC text;
    Importer importer;
};

using Levels = std::vector<std::tuple<int, int, int, int, bool>>; // channel, level, focus, part, blocked

// Turns the records into tuples that compare and print as a whole. The order of the levels is
// compared as well.
Levels LevelsOf(const std::vector<UsittDalLevelC>& levels)
{
    Levels out;
    for (const UsittDalLevelC& level : levels)
        out.emplace_back(level.channel, level.level, level.focusLevel, level.part, level.blocked);
    return out;
}

TEST(UsittDalvenmoreRecords, CuePartsTimesAndLevels)
{
    using Parts = std::vector<std::tuple<int, int, int>>; // part, up, down
    // Times are in milliseconds. UP alone sets the down time too, and DOWN alone the up time, as
    // part 2 of the third case shows with 4000 for both. Levels go from percent to 0 to 255,
    // rounded: 50 becomes 128 and 10 becomes 26.
    const struct {
        const char* body;
        Parts parts;
        Levels levels;
        bool baseData;
    } cases[] = {
        {"CUE 5\nUP 3\nPART 2\nCHAN 1 50\n", {{0, 3000, 3000}}, {{1, 128, 0, 0, false}}, true},
        {"CUE 7\nPART 3\nUP 2\n", {{0, 2000, 2000}, {3, 2000, 2000}}, {}, false},
        {"CUE 5\nPART 1\nUP 3\nPART 2\nDOWN 4\n", {{0, 4000, 4000}, {1, 3000, 3000}, {2, 4000, 4000}}, {}, false},
        {"CUE 5\nPART 2\nUP 1 3\nCHAN 1 50 2 10\nPART 1\nCHAN 1 20 2 30 2 40\n",
         {{0, 5000, 5000}, {1, 5000, 5000}, {2, 1000, 1000}},
         {{1, 128, 0, 2, false}, {2, 26, 0, 2, false}}, false},
        {"CUE 1\n", {{0, 5000, 5000}}, {}, false},
    };
    // In the first case UP comes before any PART, so the cue has base data and the later PART 2 is
    // ignored: channel 1 lands in part 0. In the fourth, part 2 sets channels 1 and 2 first and
    // keeps them, so part 1's levels for them are dropped. The parts come back in number order,
    // and part 0 gets the longest of 5000 (part 1's default) and 1000 + 3000, which is 5000.
    for (const auto& c : cases) {
        DalRunC run(c.body);
        Parts parts;
        for (const UsittDalPartC& part : run.Cue().parts)
            parts.emplace_back(part.number, part.timing.upTime, part.timing.downTime);
        EXPECT_EQ(parts, c.parts) << c.body;
        EXPECT_EQ(LevelsOf(run.Cue().levels), c.levels) << c.body;
        EXPECT_EQ(run.Cue().baseData, c.baseData) << c.body;
        EXPECT_EQ(run.Faults(), std::vector<ErrorC>{}) << c.body;
    }
    DalRunC delays("CUE 5\nPART 2\nUP 1 3\n");
    EXPECT_EQ(delays.Cue().parts.front().timing.upTime, 4000) << "part 0 takes time plus delay";
}

TEST(UsittDalvenmoreRecords, CueValues)
{
    // A cue without these lines has rate 65536, dwell -1 and no links. The rate is capped at
    // 1310720, which is 20 times 65536; a missing value gives 0 and an unreadable one 1. For
    // $$DWELL the second number decides: 1 and 2 store the marks -1 and -2 and discard the time, 3
    // stores the time itself.
    const struct {
        const char* line;
        int rate, dwell, link, linkMacro, linkSub;
    } cases[] = {
        {"$$RATE 1310721", 1310720, -1, 0, 0, 0},
        {"$$RATE", 0, -1, 0, 0, 0},
        {"$$RATE x", 1, -1, 0, 0, 0},
        {"$$RATE 32768", 32768, -1, 0, 0, 0},
        {"$$DWELL 5 1", 65536, -1, 0, 0, 0},
        {"$$DWELL 5 2", 65536, -2, 0, 0, 0},
        {"$$DWELL 5 3", 65536, 5, 0, 0, 0},
        {"LINK 4.5", 65536, -1, 45, 0, 0},
        {"$$LINKSUBM 7\n$$LINKMACRO 3000", 65536, -1, 0, 0, 0},
        {"LINK 4.5\n$$LINKMACRO 3000", 65536, -1, 0, 0, 0},
        {"LINK 4.5\n$$LINKMACRO 12", 65536, -1, 0, 12, 0},
        {"$$LINKMACRO 12\n$$LINKSUBM -3", 65536, -1, 0, 0, -3},
    };
    // The three kinds of link exclude each other and the last line read wins. Even $$LINKMACRO
    // 3000, which is out of range and stores no macro, clears the cue or submaster link set before
    // it. A cue link is held in tenths, so 4.5 becomes 45.
    for (const auto& c : cases) {
        DalRunC run(std::string("CUE 1\n") + c.line + "\n");
        const UsittDalCueC& cue = run.Cue();
        EXPECT_EQ(std::make_tuple(cue.rate, cue.dwell, cue.link, cue.linkMacro, cue.linkSubmaster),
                  std::make_tuple(c.rate, c.dwell, c.link, c.linkMacro, c.linkSub))
            << c.line;
    }
    DalRunC run("CUE 2.5\nTEXT Storm\nFOLLOWON 1.5\n$$INHIBITMWD\n$$CUEBLOCK 2\n$$CUEBLOCK 3\n$$BLOCKCHAN 3 10001\n"
                "$$FOCUSLEVEL 4 9\n$$BUMPTYPE 1\n");
    const UsittDalCueC& cue = run.Cue();
    EXPECT_EQ(std::make_tuple(cue.number, cue.followMs, cue.inhibit, cue.blockMode), std::make_tuple(25, 1500, true, 2));
    EXPECT_STREQ(cue.label.data(), "Storm");
    EXPECT_EQ(LevelsOf(cue.levels), (Levels{{3, 0, 0, 0, true}, {4, 0, 9, 0, false}}));
    EXPECT_EQ(run.Faults(), (std::vector<ErrorC>{{21, 7}, {15, 9}})) << "a cue takes no $$BUMPTYPE";
}

TEST(UsittDalvenmoreRecords, SubroutineSteps)
{
    using S = UsittDalSubroutineStepC;
    using Step = std::vector<int>;
    // The letter decides which numbers are used and how. A takes its target in tenths, cuts level
    // 300 to 255 and raises time -5 to -3. G cuts its level to 1 and zeroes the rest. O keeps just
    // its first time, and 6000000 becomes 0 rather than being cut to a limit. Z shows the path for
    // a letter without rules of its own: no target is read, so its first number, 9, lands in the
    // level, and negative times stay as they are.
    const struct {
        const char* line;
        Step values; // letter, target, level, time 1..3, mode
    } cases[] = {
        {"A 12.5 300 -5 10 20 1", {'A', 125, 255, -3, 10, 20, 1}},
        {"G 3 5 1 1 1 1", {'G', 30, 1, 0, 0, 0, 0}},
        {"L 4 77 1 1 1 1", {'L', 3, 77, 0, 0, 0, 0}},
        {"O 9 200 6000000 4 4 1", {'O', 0, 0, 0, 0, 0, 0}},
        {"O 9 200 1500 4 4 1", {'O', 0, 0, 1500, 0, 0, 0}},
        {"M 33 9 9 9 9 9", {'M', 33, 0, 0, 0, 0, 0}},
        {"Z 9 -2 -3 -4 5", {'Z', 0, 9, -2, -3, -4, 5}},
    };
    for (const auto& c : cases) {
        DalRunC run(std::string("CUE 1\n$$SUBRSTEP ") + c.line + "\n");
        const UsittDalCueC& cue = run.Cue();
        ASSERT_EQ(cue.subroutine.size(), 1u) << c.line;
        EXPECT_EQ(cue.kind, UsittDalCueC::KIND_SUBROUTINE);
        const auto& v = cue.subroutine[0].values;
        // The comparison stops before SPARE1, so it covers the seven values listed in the table
        // and none of the spare ones.
        EXPECT_EQ(Step(v.begin(), v.begin() + S::SPARE1), c.values) << c.line;
    }
    // M stores its target unchanged, so the target serves as a serial number: a last target of
    // 1000 shows that the step dropped was the last one read, not the first.
    std::string many = "SUB 2\n";
    for (int i = 1; i <= 1001; ++i)
        many += "$$SUBRSTEP M " + std::to_string(i) + "\n";
    DalRunC run(many);
    const UsittDalSubC& sub = run.Sub();
    ASSERT_EQ(sub.subroutine.size(), 1000u) << "the 1001st step is dropped";
    EXPECT_EQ(sub.subroutine.back().values[S::TARGET], 1000);
    EXPECT_EQ(sub.kind, UsittDalSubC::KIND_SUBROUTINE);
}

TEST(UsittDalvenmoreRecords, EffectsAndDynamicEffects)
{
    // CHAN 9 comes before the first $$CESTEP and ends up neither in the cue nor in a step. Later
    // CHAN lines go to the step read last.
    DalRunC run("CUE 3\nUP 2\n$$DWELL 0 1\nCHAN 9 50\n$$CEPARAMS 3000 50 B R X\n$$CESTEP 1000 0 0 0 300 100\nCHAN 1 50\n"
                "$$CESTEP 500 100 200 300 10 20\nCHAN 2 100\n"
                "SUB 4 2\nUP 1\n$$CESTEP 1 0 0 0 0 0\n"
                "CUE 8\nTEXT Swirl of the storm\n$$DEPARAMS 2000 5 10 -1 2001 7 300 12 1 0\n$$DECONTROLS 3 10001 5\n"
                "$$DECHANNEL 4 5\n$$DEFIXTURE 6 0 7\n");
    const UsittDalCueC& cue = run.Cue(0);
    ASSERT_EQ(cue.kind, UsittDalCueC::KIND_EFFECT);
    EXPECT_TRUE(cue.levels.empty()) << "an effect cue stores no levels of its own";
    const UsittDalEffectC& effect = cue.effect;
    // 3000 is out of range and falls back to 100, and the unknown letter X is passed over without
    // a fault. The cue's $$DWELL 0 1, which a plain cue holds as -1, reaches the effect as -2.
    EXPECT_EQ(std::make_tuple(effect.number, effect.upTime, effect.downTime, effect.dwell, effect.value1, effect.value2,
                              effect.flags),
              std::make_tuple(1, 2000, 2000, -2, 100, 50, unsigned(UsittDalEffectC::FLAG_B | UsittDalEffectC::FLAG_R)));
    ASSERT_EQ(effect.steps.size(), 2u);
    const UsittDalEffectStepC& one = effect.steps[0];
    // With in, dwell and out times all 0, the dwell takes the step time, 1000. The second step
    // gives its own times and keeps its dwell of 200. Low 300 is beyond 255 and falls back to 0.
    EXPECT_EQ(std::make_tuple(one.number, one.stepTime, one.dwell, one.low, one.high),
              std::make_tuple(1, 1000, 1000, 0, 100));
    EXPECT_EQ(LevelsOf(one.levels), (Levels{{1, 128, 0, 0, false}})) << "each step starts from an empty table";
    const UsittDalEffectStepC& two = effect.steps[1];
    EXPECT_EQ(std::make_tuple(two.number, two.inTime, two.dwell, two.outTime, two.low, two.high),
              std::make_tuple(2, 100, 200, 300, 10, 20));
    EXPECT_EQ(LevelsOf(two.levels), (Levels{{2, 255, 0, 0, false}}));

    const UsittDalSubC& sub = run.Sub();
    // Effects of cues and submasters share one numbering, so this one is number 2 after the cue's
    // number 1.
    EXPECT_EQ(std::make_tuple(sub.effect.number, sub.effect.upTime, sub.effect.downTime, sub.effect.dwell),
              std::make_tuple(2, 1000, 5000, -1)) << "a submaster's times stay apart; its dwell mark stays -1";

    const UsittDalDynamicEffectC& dynamic = run.Cue(1).dynamic;
    EXPECT_EQ(run.Cue(1).kind, UsittDalCueC::KIND_DYNAMIC);
    // Out-of-range values fall back one by one, without a fault: template 2000 to 1, the signed
    // values 10 and 2001 aside, 10 to -1, and the rates 2001 and 300 to 100. Values in range, such
    // as 5, 7 and 12, stay in their places.
    EXPECT_EQ(std::make_tuple(dynamic.templateNumber, dynamic.signedValues, dynamic.rates, dynamic.size, dynamic.flags),
              std::make_tuple(1, std::array<int, 3>{5, -1, -1}, std::array<int, 3>{100, 7, 100}, 12,
                              std::array<bool, 2>{true, false}));
    EXPECT_EQ(dynamic.controls, (std::array<int, 3>{3, 0, 5}));
    EXPECT_EQ(dynamic.channels, (std::vector<int>{-4, -5, 6}));
    EXPECT_STREQ(dynamic.label.data(), "Swirl of the storm");
    EXPECT_EQ(run.Faults(), (std::vector<ErrorC>{{21, 18}}));
}

TEST(UsittDalvenmoreRecords, GroupsSubmastersAndFocusPoints)
{
    // The CHAN line after SUB 0 must not spill into submaster 3, which is read just before it; the
    // level check on that submaster further down would show it.
    DalRunC run("GROUP 2.5\nTEXT Front\nCHAN 1 50\nPART 3\nUP 2\n"
                "SUB 5 11\nCHAN 2 100\n$$RATE 100\n$$BUMPTYPE 3\n$$INHIBSUBM\nSUB 3 10\nUP 2\n$$BUMPTYPE 2\n"
                "$$SUPERMASTER\nCHAN 4 10\nSUB 0\nCHAN 1 1\n"
                "$FOCUSPOINT 999999999\nTEXT Down centre\nCHAN 3 50\n$$FOCUSLEVEL 3 1\n");
    const auto& group = run.At<UsittDalGroupC>(run.importer.GetGroups(), 0);
    EXPECT_EQ(group.number, 25);
    EXPECT_STREQ(group.label.data(), "Front");
    EXPECT_EQ(LevelsOf(group.levels), (Levels{{1, 128, 0, 0, false}}));

    ASSERT_EQ(run.importer.GetSubs().GetFrozenCount(), 2) << "SUB 0 is skipped";
    // Submasters are looked up by number + page x 1000, so number 5 on page 1 is 1005 and number 3
    // on page 10 is 10003.
    const auto* paged = static_cast<const UsittDalSubC*>(run.importer.GetSubs().FindByNumber(1005));
    ASSERT_NE(paged, nullptr) << "page 11 falls back to page 1";
    // $$BUMPTYPE 3 is out of range and leaves the mode at 0, while the 2 given to the other
    // submaster is stored. Neither raises a fault.
    EXPECT_EQ(std::make_tuple(paged->number, paged->page, paged->kind, paged->rate, paged->bumpMode,
                              paged->timing.upTime, paged->timing.downTime),
              std::make_tuple(5, 1, int(UsittDalSubC::KIND_INHIBITIVE), 100, 0, 5000, 5000));
    const auto* ten = static_cast<const UsittDalSubC*>(run.importer.GetSubs().FindByNumber(10003));
    ASSERT_NE(ten, nullptr);
    EXPECT_EQ(std::make_tuple(ten->kind, ten->bumpMode, ten->timing.upTime, ten->timing.downTime),
              std::make_tuple(int(UsittDalSubC::KIND_SUPERMASTER), 2, 2000, 5000))
        << "a submaster's down time without DOWN stays 5000 ms";
    EXPECT_EQ(LevelsOf(ten->levels), (Levels{{4, 26, 0, 0, false}}));

    // The index is built before this lookup by number; the submaster lookups above work on the
    // frozen list without that call.
    run.importer.GetFocusPoints().BuildIndex();
    const auto* point =
        static_cast<const UsittDalFocusPointC*>(run.importer.GetFocusPoints().FindByNumber(999999999));
    ASSERT_NE(point, nullptr) << "a large focus point number is one entry of the map";
    EXPECT_STREQ(point->label.data(), "Down centre");
    // The table is indexed by the channel number itself, so channels up to 10000 need 10001
    // entries. A channel the file does not name reads 0.
    ASSERT_EQ(point->channelLevels.size(), 10001u);
    EXPECT_EQ(point->channelLevels[3], 128);
    EXPECT_EQ(point->channelLevels[4], 0);
    EXPECT_EQ(run.Faults(), (std::vector<ErrorC>{{15, 5}, {15, 21}}))
        << "a group takes no UP (its PART is ignored), a focus point no $$FOCUSLEVEL";
}

TEST(UsittDalvenmoreRecords, PatchDimmersAndProfiles)
{
    DalRunC run("PATCH 1 5 32767 50 6 32768 100\nPATCH 2 1 1 100\nPATCH 1 0 3 100 7 4 x\n"
                "$DIMMERDATA 32766\nTEXT Rack A12 long\n$$PROFILE 33\n$DIMMERDATA 40\n$$PROFILE 4\n$DIMMERDATA 32767\n"
                "$DIMMERPROFILE 3\nTEXT Square law\n$$PROFILETBL 0 300 7\n$DIMMERPROFILE 33\n$$PROFILETBL 1\n");
    EXPECT_TRUE(run.importer.IsPatchChanged());
    const UsittDalDimmerC last = run.importer.GetDimmer(32767);
    EXPECT_EQ(std::make_tuple(int(last.channel), int(last.level)), std::make_tuple(5, 128))
        << "dimmer 32767 has its own entry";
    EXPECT_EQ(run.importer.GetDimmer(4).channel, 0) << "a malformed level ends the line before its triple";
    EXPECT_EQ(run.importer.GetDimmer(3).channel, 0);
    EXPECT_EQ(run.importer.GetDimmer(1).channel, 0) << "a rack other than 1 patches nothing";
    const UsittDalDimmerC labelled = run.importer.GetDimmer(32766);
    // Seven characters of a dimmer's label are kept. Profile 33 is out of range and leaves the
    // dimmer at profile 0, without a fault.
    EXPECT_STREQ(labelled.label.data(), "Rack A1");
    EXPECT_EQ(labelled.profile, 0);
    EXPECT_EQ(run.importer.GetDimmer(40).profile, 4);
    // Profile 33 is skipped together with its table, so one profile remains.
    ASSERT_EQ(run.importer.GetDimmerProfiles().GetFrozenCount(), 1);
    const auto& profile = run.At<UsittDalDimmerProfileC>(run.importer.GetDimmerProfiles(), 0);
    EXPECT_STREQ(profile.label.data(), "Square law");
    // Table values keep their low byte, so 300 becomes 44. The entry after the three that were
    // read still holds its own index, 3.
    EXPECT_EQ(std::make_tuple(profile.count, int(profile.table[0]), int(profile.table[1]), int(profile.table[2]),
                              int(profile.table[3])),
              std::make_tuple(3, 0, 300 & 0xFF, 7, 3));
    EXPECT_EQ(run.Faults(), (std::vector<ErrorC>{{22, 1}, {24, 2}, {23, 3}}));

    // The default patch replaces what was patched before it: dimmer 9 goes from channel 5 to
    // channel 9. SET CHANNELS 20 is the smaller limit here, so dimmer 21 stays unpatched.
    DalRunC defaults("SET CHANNELS 20\nPATCH 1 5 9 100\nSET PATCH DEFAULT\n");
    EXPECT_EQ(defaults.importer.GetDimmer(9).channel, 9);
    EXPECT_EQ(defaults.importer.GetDimmer(20).channel, 20);
    EXPECT_EQ(defaults.importer.GetDimmer(21).channel, 0) << "up to the smaller of the two limits";
}

TEST(UsittDalvenmoreRecords, PersonalitiesAndPatchRecords)
{
    DalRunC run("$MLPERS Spot 575\n$$MLPERSCHAN 0 1 0 I\n$$MLPERSCHAN 5 7 3 R F\n$$MLPERSCHAN 64 2 0\n"
                "$$FIXTPATCH 1\n$MLPERS\n$$MLPERSCHAN 0 1 0\n$MLPERS Wash\n"
                "$MLPATCH 10001\nTEXT lost\n$MLPATCH 12\nTEXT Stage left\n$$PR Spot 575\n$$FIXTPATCH 101 2 17 40\n"
                "$$FIXTFLAGS P T Q\n$MLPATCH 13\n$$FIXTPATCH 102 1 1\n");
    ASSERT_EQ(run.importer.GetPersonalities().GetFrozenCount(), 2) << "an empty name skips the personality";
    const auto& spot = run.At<UsittDalPersonalityC>(run.importer.GetPersonalities(), 0);
    EXPECT_STREQ(spot.label.data(), "Spot 575");
    // $$MLPERSCHAN 64 adds no channel and raises no fault, which leaves two of the three lines.
    EXPECT_EQ(std::make_tuple(spot.number, spot.slotCount, spot.intensitySlot, spot.channels.size()),
              std::make_tuple(1, 6, 5, std::size_t{2}));
    EXPECT_EQ(spot.channels[1].flags, unsigned(UsittDalPersChannelC::FLAG_R | UsittDalPersChannelC::FLAG_F));
    // Numbers are given to the personalities that are kept, so the one skipped for its empty name
    // leaves no gap and Wash is number 2.
    EXPECT_EQ(run.At<UsittDalPersonalityC>(run.importer.GetPersonalities(), 1).number, 2);

    // Record 10001 is out of range and is skipped along with its TEXT, so record 12 comes first.
    ASSERT_EQ(run.importer.GetPatchRecords().GetFrozenCount(), 2);
    const auto& left = run.At<UsittDalPatchRecordC>(run.importer.GetPatchRecords(), 0);
    EXPECT_STREQ(left.personalityName.data(), "Spot 575");
    // The channel comes from $$FIXTPATCH, not from the record's number 12. The unknown flag Q is
    // ignored, and the next record, which leaves out the fourth number, gets remote dimmer 0.
    EXPECT_EQ(std::make_tuple(left.channel, left.universe, left.address, left.remoteDimmer, left.flags),
              std::make_tuple(101, 2, 17, 40, unsigned(UsittDalPatchRecordC::FLAG_P | UsittDalPatchRecordC::FLAG_T)));
    EXPECT_EQ(run.At<UsittDalPatchRecordC>(run.importer.GetPatchRecords(), 1).remoteDimmer, 0);
    EXPECT_EQ(run.Faults(), (std::vector<ErrorC>{{15, 5}}));
}

TEST(UsittDalvenmoreRecords, TimeCodeAndRealTimeEvents)
{
    DalRunC run("$TIMECODEREF\n$$FRAMESPERSECOND 25\n$$FIRSTFRAME 00:00:01:29\n$$LASTFRAME 00:00:01:10\n"
                "$TIMECODE 00:01:00:00\nTEXT Thunder\n$$TIMECODEDATA 5.5 3000 2 7 200 1 -1 12\n"
                "$REALTIMEPROGRAM\n$$RTCTYPE 0\n$$RTCTIME 10:30\n$$RTCDAYS 0 -3 8 1 7 33\n$$RTCMACRO 4\n"
                "$REALTIMEPROGRAM\n$$RTCTYPE 9\n$$RTCDATE 4 7 -1\n$$RTCTIME 00:10\n");
    // Frame positions count 30 to the second even at 25 frames per second, so the last frame
    // 00:00:01:10 is 30 + 10 = 40. The first frame is fitted to 54, which lies after 40 and is
    // therefore cleared.
    EXPECT_EQ(run.importer.GetFramesPerSecond(), 25);
    EXPECT_EQ(run.importer.GetFirstFrame(), 0) << "a last frame before the first clears the first";
    EXPECT_EQ(run.importer.GetLastFrame(), 40);
    DalRunC fitted("$TIMECODEREF\n$$FRAMESPERSECOND 25\n$$FIRSTFRAME 00:00:01:29\n");
    EXPECT_EQ(fitted.importer.GetFirstFrame(), 30 + 24) << "00:00:01:29 at 25 fps becomes 00:00:01:24";

    const auto& code = run.At<UsittDalTimeCodeEventC>(run.importer.GetTimeCodeEvents(), 0);
    EXPECT_EQ(code.frames, 60 * 30);
    EXPECT_STREQ(code.label.data(), "Thunder");
    // The first and third values are held in tenths, 5.5 as 55 and 2 as 20. Out-of-range values
    // have their own fallbacks: 3000 gives -1 and 200 gives 0.
    EXPECT_EQ(code.data, (std::array<int, 8>{55, -1, 20, 7, 0, 1, -1, 12}));

    ASSERT_EQ(run.importer.GetRealTimeEvents().GetFrozenCount(), 2);
    // The frozen list is sorted by the order key, not by reading order: the event at 00:10 was
    // read second but comes first. Its type 9 is out of range and became kind 0.
    const auto& dated = run.At<UsittDalRealTimeEventC>(run.importer.GetRealTimeEvents(), 0);
    const auto& daily = run.At<UsittDalRealTimeEventC>(run.importer.GetRealTimeEvents(), 1);
    EXPECT_EQ(std::make_tuple(dated.kind, dated.day, dated.month, dated.year, dated.minutes),
              std::make_tuple(0, 4, 7, -1, 10));
    // The minutes of the day sit above bit 17 and outweigh the date below them. Here the low part
    // is 4 + 7 x 32 = 228, with 4096 set 4324, and the key is 4324 + 10 x 131072 = 1315044.
    EXPECT_EQ(dated.order, (4 + 7 * 32 | 4096) + (10 << 17));
    EXPECT_EQ(std::make_tuple(daily.minutes, daily.days, daily.month, daily.macro), std::make_tuple(630, 0x41u, 0, 4))
        << "days outside 1 to 7 set no bit";
    // The day bits are reversed and then inverted within seven bits, so 0x41 gives 0x3E, or 62,
    // and 10:30 counts as 630 minutes.
    EXPECT_EQ(daily.order, (~0x41 & 0x7F) + (630 << 17)) << "days 1 and 7 reversed stay 0x41";

    UsittDalRealTimeEventC sunset;
    sunset.kind = UsittDalRealTimeEventC::KIND_BEFORE_SUNSET;
    sunset.minutes = 30;
    sunset.days = 1; // day 1 only: bit 6 once reversed
    // For sorting, sunset counts as minute 1080, which is 18:00, so 30 minutes before it is minute
    // 1050. Unlike 0x41, day 1 alone changes when reversed, which puts the reversal itself to the
    // test.
    EXPECT_EQ(Importer::RealTimeOrder(sunset), (0x7F & ~0x40) + ((1080 - 30) << 17));
}

TEST(UsittDalvenmoreRecords, TemplatesWaveformsAndTheVariant)
{
    DalRunC run("$DETEMPLATE 7\nTEXT Fan out\n$$DETPLTPARAMS 10 3 2001\n$$DETPLTSTEP 1 2 3 4 5 6\n"
                "$$DETPLTSTEP 251 0 11 101 2001 2001\n$DETEMPLATE 1001\n$$DETPLTSTEP 1 1 1 1 1 1\n"
                "$DEWAVEFORM 0\nTEXT sToP\n$$DEWFTIME 50\n$$DEWFFLAGS 0 3\n$$DEWFTABLE 0.5 -2 1.5\n"
                "$MLATTRIBUTE 3\n$$MLCATEGORY 1\n$CHANDATA 4\n$$CHANFLAGS 1\n",
                Usitt::CONSOLE_KORVANTH);
    EXPECT_TRUE(run.importer.IsKorvanth());
    // Template 1001 is out of range and is dropped together with its step.
    ASSERT_EQ(run.importer.GetTemplates().GetFrozenCount(), 1);
    const auto& pattern = run.At<UsittDalTemplateC>(run.importer.GetTemplates(), 0);
    EXPECT_STREQ(pattern.label.data(), "Fan out");
    // 10 falls back to 1 and 2001 to 100, while 3 is in range and stays.
    EXPECT_EQ(pattern.parameters, (std::array<int, 3>{1, 3, 100}));
    ASSERT_EQ(pattern.steps.size(), 2u);
    EXPECT_EQ(pattern.steps[0], (std::array<int, 6>{1, 2, 4, 5, 6, 3})) << "the third value read is stored last";
    // The fallbacks go with the place read: 251 gives 0, 0 gives 1, 11 gives 1, 101 gives 0, and
    // the two 2001s give 6 and 100. The third value's 1 then moves to the end, as in the first
    // step.
    EXPECT_EQ(pattern.steps[1], (std::array<int, 6>{0, 1, 0, 6, 100, 1}));
    const auto& wave = run.At<UsittDalWaveformC>(run.importer.GetWaveforms(), 0);
    // The label sToP sets the mark whatever its case.
    EXPECT_TRUE(wave.stop);
    // A time of 50 is out of range and becomes 4000, a flag is true for a number other than 0, as
    // with 3, and table values are cut to the range -1 to 1.
    EXPECT_EQ(std::make_tuple(wave.timeMs, wave.flags, wave.values),
              std::make_tuple(4000, std::array<bool, 2>{false, true}, std::vector<double>{0.5, -1.0, 1.0}));
    EXPECT_EQ(run.Faults(), std::vector<ErrorC>{}) << "skipped objects take their secondaries along";

    DalRunC plain("CUE 1\n");
    EXPECT_FALSE(plain.importer.IsKorvanth());
}

} // namespace
