// The Quintaros dialect's records: cues with parts and moves, groups,
// submasters, effects with steps, personalities, patch records, dimmer and
// channel data, dimmer profiles, colour strings and time code, as read from
// files of our own.
#include "ImportExport/Usitt/UsittMemorySourceC.h"
#include "ImportExport/Usitt/UsittQuintarosImporterC.h"
#include "ImportExport/Usitt/UsittTextReaderC.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using ErrorC = UsittMemorySourceC::ErrorC;

// Reads body in the Quintaros dialect and freezes every list.
struct QelRunC {
    // Constructing the object runs the whole body, so a test can read the results straight after
    // the declaration. The body needs no IDENT, MANUFACTUR or CONSOLE line, since the two codes
    // that select the dialect are set by hand before Run. A fault's line number therefore counts
    // from the body's own first line.
    explicit QelRunC(const std::string& body) : source(body), importer(text)
    {
        text.Reset(&source);
        text.SetManufacturerCode(Usitt::MANUFACTURER_QEL);
        text.SetConsoleCode(Usitt::CONSOLE_QUINTAROS);
        importer.Run();
        // The tests read these lists with At and GetFrozenCount, and the orders they expect are
        // those after Freeze, such as cue 0 ahead of cue 300. A list that a new test reads in the
        // same way has to be added here.
        UsittObjectListC* lists[] = {&importer.GetCues(),         &importer.GetGroups(),
                                     &importer.GetSubs(1),        &importer.GetSubs(2),
                                     &importer.GetEffects(),      &importer.GetEvents(),
                                     &importer.GetPersonalities(), &importer.GetPatchRecords(),
                                     &importer.GetDimmerProfiles(), &importer.GetColourStrings(),
                                     &importer.GetChannelRecords()};
        for (UsittObjectListC* list : lists)
            list->Freeze();
    }
    // The cast is unchecked, so T must be the type that the given list holds. An index without an
    // object records a test failure and returns a default object, one per T, so the test can go on
    // to its other expectations without following a null pointer.
    template <class T>
    const T& At(UsittObjectListC& list, int i)
    {
        const UsittObjectC* object = list.At(i);
        EXPECT_NE(object, nullptr);
        static const T empty;
        return object != nullptr ? *static_cast<const T*>(object) : empty;
    }
    const UsittQelCueC& Cue(int i = 0) { return At<UsittQelCueC>(importer.GetCues(), i); }
    // The errors other than the end of the input.
    std::vector<ErrorC> Faults() const
    {
        // A body may stop at ENDDATA or simply run out, so the two end codes are dropped and a
        // test names the real faults alone. They compare as code and line: {18, 12} is code 18 on
        // the twelfth line of the body.
        std::vector<ErrorC> faults;
        for (const ErrorC& error : source.GetErrors())
            if (error.code != Usitt::ERROR_END_OF_INPUT && error.code != Usitt::ERROR_END_OF_DATA)
                faults.push_back(error);
        return faults;
    }

    // The order of these members matters. The importer's constructor is given text, so text must
    // be built first, and source, whose address goes to text in Reset, must be destroyed after
    // both.
    UsittMemorySourceC source;
    UsittTextReaderC text;
    UsittQuintarosImporterC importer;
};

using Moves = std::vector<std::tuple<int, int, int, int>>; // channel, level, part, group

Moves MovesOf(const std::vector<UsittQelMoveC>& moves)
{
    // The order of the moves is kept, so a comparison checks the sequence of channels as well as
    // their values.
    Moves out;
    for (const UsittQelMoveC& move : moves)
        out.emplace_back(move.channel, move.level, move.part, move.group);
    return out;
}

TEST(UsittQuintarosRecords, CueNumbersLinksAndFollow)
{
    // $DECIMALCUE opens a cue of its own, so the first cue keeps only its label and follow time,
    // and the link lines after it belong to 12.05. In that cue LINK comes last and clears the
    // macro; in cue 3 $$LINKMACRO comes last and clears the link. The iteration of 10 reads back
    // as 0.
    QelRunC run("CUE 12.5\nTEXT Opening look\nFOLLOWON 2.5\n$DECIMALCUE 12.05\n$$LINKMACRO 12\nLINK 7.5\n"
                "CUE 3\nLINK 7.5\n$$LINKMACRO 12\n$$LINKITERATION 10\n$$CUEBLOCK 2\nCUE x\n$$BOGUS 1\nSUB 1\n");
    ASSERT_EQ(run.importer.GetCues().GetFrozenCount(), 4);
    // The file order is 12.5, 12.05, 3 and the malformed one, but the frozen list runs by number:
    // 0, 300, 1205, 1250.
    const UsittQelCueC& malformed = run.Cue(0);
    EXPECT_EQ(malformed.number, 0) << "a malformed number opens cue 0";
    const UsittQelCueC& three = run.Cue(1);
    EXPECT_EQ(std::make_tuple(three.number, three.link, three.linkMacro, three.linkIteration, three.cueBlock),
              std::make_tuple(300, 0, 12, 0, 2)) << "the later of LINK and $$LINKMACRO wins";
    const UsittQelCueC& decimal = run.Cue(2);
    EXPECT_EQ(std::make_tuple(decimal.number, decimal.link, decimal.linkMacro), std::make_tuple(1205, 750, 0));
    const UsittQelCueC& twelve = run.Cue(3);
    // Cue numbers are held in hundredths, so 12.5 becomes 1250 and 12.05 becomes 1205. The follow
    // time is in milliseconds: 2.5 seconds gives 2500.
    EXPECT_EQ(twelve.number, 1250);
    EXPECT_STREQ(twelve.label.data(), "Opening look");
    EXPECT_EQ(twelve.followMs, 2500);
    EXPECT_EQ(run.Faults(), (std::vector<ErrorC>{{18, 12}})) << "an unknown $$ word is ignored";
}

TEST(UsittQuintarosRecords, CuePartsAndTheirTimes)
{
    using Times = std::vector<std::tuple<int, int, int, int, int>>; // part, up, up delay, down, down delay
    // The cases fix how times fill in. A cue without times gets one part 0 of 5000 ms. UP or DOWN
    // alone sets both directions, delay included: DOWN 3 1 gives 3000 and 1000 twice. UP 3 ahead
    // of the first PART is gone once PART 2 opens. In the last case the malformed delay x reads as
    // 0, and PART 9 is kept as part 1 with the default times.
    const struct {
        const char* body;
        Times parts;
    } cases[] = {
        {"CUE 5\n", {{0, 5000, 0, 5000, 0}}},
        {"CUE 5\nUP 3\nPART 2\nUP 4\n", {{2, 4000, 0, 4000, 0}}},
        {"CUE 5\nPART 1\nUP 2\nPART 2\nDOWN 3 1\n", {{1, 2000, 0, 2000, 0}, {2, 3000, 1000, 3000, 1000}}},
        {"CUE 5\nPART 3\nUP 1 x\nPART 1\nDOWN 2\nPART 9\n",
         {{1, 2000, 0, 2000, 0}, {1, 5000, 0, 5000, 0}, {3, 1000, 0, 1000, 0}}},
    };
    for (const auto& c : cases) {
        QelRunC run(c.body);
        Times parts;
        // Parts arrive sorted by number, and two of the same number stay in file order: in the
        // last case the part 1 of 2000 ms precedes the one that was written as PART 9.
        for (const UsittQelPartC& part : run.Cue().parts)
            parts.emplace_back(part.number, part.timing.upTime, part.timing.upDelay, part.timing.downTime,
                               part.timing.downDelay);
        EXPECT_EQ(parts, c.parts) << c.body;
    }
}

TEST(UsittQuintarosRecords, CuePartSettings)
{
    // Values out of range fall back instead of raising an error: rate 1000 to 100, park fader 127
    // to 1, down profile 33 to 0. Profile 32, fader 7 and rate 50 are kept as written, which shows
    // the profile limit lies between 32 and 33.
    QelRunC run("CUE 1\nPART 1\n$$RATE 1000\n$$ISPARKED\n$$PARKFADER 127\n$$UPPROFILE 32\n$$DNPROFILE 33\n$$UPMANUAL\n"
                "$$EFFECTNAME 905\nPART 2\n$$RATE 50\n$$DNMANUAL\n$$PARKFADER 7\n");
    const auto& parts = run.Cue().parts;
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(std::make_tuple(parts[0].number, parts[0].rate, parts[0].parked, parts[0].parkFader, parts[0].upProfile,
                              parts[0].downProfile, parts[0].upManual, parts[0].downManual, parts[0].effect),
              std::make_tuple(1, 100, true, 1, 32, 0, true, false, 905));
    EXPECT_EQ(std::make_tuple(parts[1].number, parts[1].rate, parts[1].parkFader, parts[1].downManual),
              std::make_tuple(2, 50, 7, true));
}

TEST(UsittQuintarosRecords, CueMovesByPartAndGroupReferences)
{
    // Channel 1 gets 50 percent in part 2 and then 20 percent in part 1. The higher part number
    // decides, not the later line, so part 2 and level 128 remain. Percentages become 0 to 255
    // with halves rounded up: 10 gives 26, 30 gives 77. Channel 12 has a reference to group 3 and
    // so level 0.
    QelRunC run("CUE 1\n$$CHANMOVES 5 10\nPART 2\n$$CHANMOVES 1 50\nPART 1\n$$CHANMOVES 1 20 2 30\n"
                "$$FOCUSMOVE 12 3\nCHAN 12 50 13 50\n$$FOCUSLEVEL 14 2\n$$CHANMOVES 4609 10 3 40\n");
    EXPECT_EQ(MovesOf(run.Cue().moves), (Moves{{1, 128, 2, 0}, {2, 77, 1, 0}, {5, 26, 0, 0}, {12, 0, 1, 3}}))
        << "a later part's move stays; a move before the first PART keeps part 0; CHAN does nothing in a cue";
    // Channel 4609 is one past the last channel, 4608. The fault ends that line, so the pair 3 40
    // behind it is not stored and channel 3 is missing from the moves above.
    EXPECT_EQ(run.Faults(), (std::vector<ErrorC>{{21, 10}}));
    // The table of used channels is indexed from 0, so channel 12 is entry 11.
    EXPECT_TRUE(run.importer.GetChannelUse()[11]) << "a referring move marks its channel used";

    QelRunC reset("CUE 1\n$$CHANMOVES 7 50\nCUE 2\n$$CHANMOVES 8 50\n");
    EXPECT_EQ(MovesOf(reset.Cue(1).moves), (Moves{{8, 128, 0, 0}})) << "each cue starts from an empty table";
}

TEST(UsittQuintarosRecords, GroupsAndSubmasters)
{
    // $$FOCUSLEVEL takes pairs of channel and group. Channel 1 already has a level and keeps its
    // 128 beside the reference to group 4, while channel 2 has the reference alone and reads 0.
    // PART 3 gives no error in a group and leaves its moves at part 0.
    QelRunC run("GROUP 999999999\nCHAN 1 50\n$$FOCUSLEVEL 1 4 2 7\nPART 3\nTEXT Wash\nUP 3\n"
                "SUB 4 3\nCHAN 2 100\n$$DWELL 2 1\nUP 2\n$$RATE 1000\n$$BUMPTYPE 3\n$$EFFECTNAME 12\n"
                "SUB 5 2\n$$DWELL 2\nDOWN 3 1\n$$INHIBSUBM\n$$BUMPTYPE 2\nSUB 4\n$$DWELL 4 2\n");
    const auto& group = run.At<UsittQelGroupC>(run.importer.GetGroups(), 0);
    EXPECT_EQ(group.number, 999999999) << "a large group number costs one entry";
    EXPECT_STREQ(group.label.data(), "Wash");
    EXPECT_EQ(MovesOf(group.moves), (Moves{{1, 128, 0, 4}, {2, 0, 0, 7}}));
    EXPECT_EQ(run.Faults(), (std::vector<ErrorC>{{15, 6}})) << "a group takes no UP";

    // Page 3 does not exist in this dialect and a missing page means the first, so both forms end
    // up on page 1. The two submasters are separate entries although number and page are equal.
    ASSERT_EQ(run.importer.GetSubs(1).GetFrozenCount(), 2) << "SUB 4 3 and SUB 4 open page 1";
    ASSERT_EQ(run.importer.GetSubs(2).GetFrozenCount(), 1);
    const auto& first = run.At<UsittQelSubC>(run.importer.GetSubs(1), 0);
    const auto& second = run.At<UsittQelSubC>(run.importer.GetSubs(1), 1);
    // Both entries have the number 4 on page 1, so their order in the list says nothing about
    // which is which. The dwell tells them apart: a second value of 1 on $$DWELL means hold, 2
    // means manual.
    const auto& dwellHold = first.dwell == UsittQel::DWELL_HOLD ? first : second;
    const auto& dwellManual = first.dwell == UsittQel::DWELL_HOLD ? second : first;
    // The fallbacks match those of cue parts: rate 1000 becomes 100, and UP 2 fills the down time
    // too. Bump type 3 becomes 0, whereas the 2 of the next submaster is kept.
    EXPECT_EQ(std::make_tuple(dwellHold.number, dwellHold.page, dwellHold.timing.upTime, dwellHold.timing.downTime,
                              dwellHold.rate, dwellHold.bumpType, dwellHold.effect),
              std::make_tuple(4, 1, 2000, 2000, 100, 0, 12));
    EXPECT_EQ(MovesOf(dwellHold.moves), (Moves{{2, 255, 0, 0}}));
    EXPECT_EQ(dwellManual.dwell, UsittQel::DWELL_MANUAL);
    const auto& paged = run.At<UsittQelSubC>(run.importer.GetSubs(2), 0);
    // Without a second value $$DWELL is a time in seconds, so 2 reads as 2000 ms. DOWN 3 1 alone
    // supplies the up time and up delay that are checked here.
    EXPECT_EQ(std::make_tuple(paged.number, paged.dwell, paged.timing.upTime, paged.timing.upDelay, paged.type,
                              paged.bumpType),
              std::make_tuple(5, 2000, 3000, 1000, int(UsittQelSubC::TYPE_INHIBITIVE), 2));
}

TEST(UsittQuintarosRecords, EffectsAndSteps)
{
    // The step line holds step time, in time, dwell, out time, low and high. Later CHAN lines add
    // to the step that is open, until the next $$CESTEP. Effect 2 follows 905 in the file but
    // comes first in the frozen list.
    QelRunC run("$EFFECT 905\nCHAN 1 2\nTEXT Chase\nUP 1.5\nDOWN x\n$$UPMANUAL 1\n$$DWELL 3 2\n"
                "$$CEPARAMS 1500 50 B R X\n$$LOOPCOUNT 1000\n"
                "$$CESTEP 1000 0 0 0 300 100\nCHAN 1 2\nCHAN 3\n$$FOCUSGROUP 4\n$$CESTEP 500 100 200 300 10\n"
                "$EFFECT 2\n$$CEPARAMS 1 2 N A V L O H\n$$DWELL 4\n");
    ASSERT_EQ(run.importer.GetEffects().GetFrozenCount(), 2);
    const auto& effect = run.At<UsittQelEffectC>(run.importer.GetEffects(), 1);
    EXPECT_STREQ(effect.label.data(), "Chase");
    // The malformed DOWN leaves the down time at -1, and the dwell form 3 2 gives -2, the manual
    // one. Parameter 1500 falls back to 100 and loop count 1000 to 0. The unknown letter X sets no
    // flag.
    EXPECT_EQ(std::make_tuple(effect.number, effect.upTime, effect.downTime, effect.upManual, effect.dwell,
                              effect.loopCount, effect.parameter1, effect.parameter2, effect.flags),
              std::make_tuple(905, 1500, -1, true, -2, 0, 100, 50,
                              unsigned(UsittQelEffectC::FLAG_B | UsittQelEffectC::FLAG_R)));
    ASSERT_EQ(effect.steps.size(), 2u);
    const UsittQelStepC& one = effect.steps[0];
    // In time, dwell and out time are all 0 in the first step, so the dwell takes over the step
    // time of 1000. The second step has its own times and keeps its dwell of 200. A low of 300 is
    // past 255 and becomes 0.
    EXPECT_EQ(std::make_tuple(one.number, one.stepTime, one.inTime, one.dwell, one.outTime, one.low, one.high),
              std::make_tuple(1, 1000, 0, 1000, 0, 0, 100));
    EXPECT_EQ(one.channels, (std::vector<int>{1, 2, 3})) << "CHAN before the first step is dropped";
    EXPECT_EQ(one.focusGroups, (std::vector<int>{4}));
    const UsittQelStepC& two = effect.steps[1];
    EXPECT_EQ(std::make_tuple(two.number, two.dwell, two.low, two.high), std::make_tuple(2, 200, 10, 0))
        << "a missing high reads as 0";
    const auto& other = run.At<UsittQelEffectC>(run.importer.GetEffects(), 0);
    EXPECT_EQ(other.flags, unsigned(UsittQelEffectC::FLAG_N | UsittQelEffectC::FLAG_A | UsittQelEffectC::FLAG_V |
                                    UsittQelEffectC::FLAG_L | UsittQelEffectC::FLAG_O | UsittQelEffectC::FLAG_H));
    EXPECT_EQ(other.dwell, 4000);
    EXPECT_EQ(run.Faults(), (std::vector<ErrorC>{{25, 5}})) << "CHAN before a step gives no error";
}

TEST(UsittQuintarosRecords, PersonalitiesAndPatchRecords)
{
    // Skipped objects still swallow their lines: the channel line below number 101 and the TEXT
    // below patch record 500 give no error. The one fault comes from $$FIXTPATCH, which has no
    // place in a personality.
    QelRunC run("$MLPERS 3 Spot 575\n$$MLPERSCHAN 0 1 1 1 0 1 0 I\n$$MLPERSCHAN 1 2 2 2 3 1 70000 F\n"
                "$$MLPERSCHAN 3 64 1 5 0 1 300 R\n$$MLPERSCHAN 64 1 1 7 0 1 0\n$$FIXTPATCH 1\n"
                "$MLPERS 101 Too high\n$$MLPERSCHAN 0 1 1 1 0 1 0\n$MLPERS 4\n"
                "$MLPATCH 12\nTEXT Stage left\n$$PR 3 Spot 575\n$$FIXTPATCH 21 65 100 17 5\n$$FIXTFLAGS X S\n"
                "$$ATTRFLAGS 1 1\n$$ATTRFLAGS 2 2\n$$ATTRFLAGS 3 3\n$$ATTRFLAGS 64 4\n$$ATTRFLAGS 65 1\n"
                "$MLPATCH 500\nTEXT skipped\n");
    ASSERT_EQ(run.importer.GetPersonalities().GetFrozenCount(), 1) << "number 101 and an empty name skip";
    const auto& pers = run.At<UsittQelPersonalityC>(run.importer.GetPersonalities(), 0);
    EXPECT_STREQ(pers.name.data(), "Spot 575");
    ASSERT_EQ(pers.channels.size(), 3u) << "slot 64 is ignored";
    EXPECT_EQ(std::make_tuple(pers.channels[0].parameterCode, pers.channels[0].flags),
              std::make_tuple(1, unsigned(UsittQelPersChannelC::FLAG_I)));
    EXPECT_EQ(std::make_tuple(pers.channels[1].kind, pers.channels[1].home), std::make_tuple(2, 0))
        << "a home past 65535 becomes 0";
    // The limit for a home value depends on the channel: 70000 is dropped on the line of kind 2,
    // and here 300 already is.
    EXPECT_EQ(std::make_tuple(pers.channels[2].parameterCode, pers.channels[2].home), std::make_tuple(64, 0));
    // The map leads from a DMX offset in the file to a slot. Slot 1 has offset 2 and fine offset
    // 3, which therefore map to 1 and 2, and the channel flagged R also fills the entry kept for
    // it with its slot, 3.
    EXPECT_EQ(pers.offsetMap[1], 0);
    EXPECT_EQ(pers.offsetMap[2], 1);
    EXPECT_EQ(pers.offsetMap[3], 2) << "the fine offset takes slot + 1";
    EXPECT_EQ(pers.offsetMap[5], 3);
    EXPECT_EQ(pers.offsetMap[UsittQel::R_SLOT_ENTRY], 3);
    EXPECT_EQ(pers.offsetMap[7], 7) << "the ignored slot-64 line leaves the map alone";

    ASSERT_EQ(run.importer.GetPatchRecords().GetFrozenCount(), 1);
    const auto& record = run.At<UsittQelPatchRecordC>(run.importer.GetPatchRecords(), 0);
    // Universe 65 and width 5 are out of range and both become 1, while channel, address and
    // intensity dimmer are taken as written. The S flag sets swap and the unknown X is passed
    // over.
    EXPECT_EQ(std::make_tuple(record.number, record.personality, record.channel, record.universe, record.address,
                              record.intensityDimmer, record.width, record.swap),
              std::make_tuple(12, 3, 21, 1, 100, 17, 1, true));
    EXPECT_STREQ(record.label.data(), "Stage left");
    EXPECT_STREQ(record.personalityName.data(), "Spot 575");
    // The second number of $$ATTRFLAGS picks table and value: 1 and 2 write 1 and 255 to the first
    // table, 3 and 4 write 1 and 255 to the second. Attributes count from 1, so 64 is entry 63,
    // and attribute 65 is ignored.
    EXPECT_EQ(std::make_tuple(record.attributeFlags1[0], record.attributeFlags1[1], record.attributeFlags2[2],
                              record.attributeFlags2[63], record.attributeFlags1[2]),
              std::make_tuple(1, 255, 1, 255, 0));
    EXPECT_EQ(run.Faults(), (std::vector<ErrorC>{{15, 6}}));
}

TEST(UsittQuintarosRecords, DimmersChannelDataProfilesAndColourStrings)
{
    // A table may be spread over several $$PROFILETBL lines, which append to one another. Ten
    // lines of 30 values exceed the 256 entries, so this also checks that the surplus of 44 writes
    // nothing past the end.
    std::string values; // 300 values over ten lines
    for (int line = 0; line < 10; ++line) {
        values += "$$PROFILETBL";
        for (int i = 0; i < 30; ++i)
            values += " 7";
        values += "\n";
    }
    // PATCH gives a system number and then triples of channel, dimmer and level. The first two
    // triples are stored before channel 4609 stops the line. System 2 is refused as a whole, so
    // dimmer 1 is not involved.
    QelRunC run("PATCH 1 7 7 100 4608 8192 50 4609 1 10\nPATCH 2 1 1 1\n$DIMMERDATA 7\nTEXT Dim7 long\n"
                "$$PROFILE 33\n$DIMMERDATA 8192\nTEXT x\n$DIMMERDATA 8191\n$$PROFILE 4\n"
                "$CHANDATA 12 I\n$CHANDATA 13\n$$ACCESSORY 14\n$$SCROLLSTR 2\n$CHANDATA 13\n$$ACCESSORY 15\n"
                "$CHANDATA 16\n$$SCROLLSTR 3\n$CHANDATA 4609 I\n"
                "$DIMMERPROFILE 2\nTEXT Square law\n" + values + "$DIMMERPROFILE 33\n"
                "$COLORSTRING 4\nTEXT Scroller A\n$$STRINGFRAME 1 200 Red-ish\n$$STRINGFRAME 2 400\n");
    EXPECT_EQ(run.importer.GetDimmer(7).channel, 7);
    EXPECT_EQ(run.importer.GetDimmer(7).proportion, 255);
    // A dimmer label keeps seven characters, so "Dim7 long" is cut inside the second word. Profile
    // 33 falls back to 0 in the same way as in a cue part.
    EXPECT_STREQ(run.importer.GetDimmer(7).label.data(), "Dim7 lo");
    EXPECT_EQ(run.importer.GetDimmer(7).profile, 0);
    EXPECT_EQ(run.importer.GetDimmer(8192).channel, 4608) << "the last dimmer has an entry of its own";
    EXPECT_EQ(run.importer.GetDimmer(8192).proportion, 128);
    EXPECT_EQ(run.importer.GetDimmer(8191).profile, 4);
    EXPECT_TRUE(run.importer.IsPatchGiven());

    EXPECT_TRUE(run.importer.IsIntensityChannel(12)) << "marked by the object line alone";
    EXPECT_FALSE(run.importer.IsIntensityChannel(13));
    EXPECT_FALSE(run.importer.IsIntensityChannel(4608));
    ASSERT_EQ(run.importer.GetChannelRecords().GetFrozenCount(), 1)
        << "a second record for a channel and one without an accessory are dropped";
    const auto& record = run.At<UsittQelChannelRecordC>(run.importer.GetChannelRecords(), 0);
    // The values are those of the first record for channel 13, accessory 14 and not the later 15.
    // Channel 16 has a scroll string but no accessory, so it leaves no record.
    EXPECT_EQ(std::make_tuple(record.channel, record.accessory, record.scrollString), std::make_tuple(13, 14, 2));

    ASSERT_EQ(run.importer.GetDimmerProfiles().GetFrozenCount(), 1);
    const auto& profile = run.At<UsittQelDimmerProfileC>(run.importer.GetDimmerProfiles(), 0);
    EXPECT_STREQ(profile.name.data(), "Square law");
    EXPECT_EQ(profile.written, 256) << "300 values keep the first 256";
    EXPECT_EQ(profile.table[255], 7);

    const auto& colours = run.At<UsittQelColourStringC>(run.importer.GetColourStrings(), 0);
    EXPECT_STREQ(colours.name.data(), "Scroller A");
    ASSERT_EQ(colours.frames.size(), 2u);
    EXPECT_EQ(std::make_tuple(colours.frames[0].frame, colours.frames[0].value), std::make_tuple(1, 200));
    EXPECT_STREQ(colours.frames[0].label.data(), "Red");
    // Dimmer profile 33 and $CHANDATA 4609 are skipped silently; the two PATCH lines are the only
    // faults of the body.
    EXPECT_EQ(run.Faults(), (std::vector<ErrorC>{{21, 1}, {24, 2}}));
}

TEST(UsittQuintarosRecords, TimeCodeSettingsAndEvents)
{
    // Time codes are counted at 30 frames a second whatever the rate says: the event at one hour
    // is 3600 times 30, or 108000. The rate limits the frame field instead, so frame 28 at 25
    // frames becomes 24 and 00:00:01:28 is 30 + 24 = 54. The first frame is 60 + 24 = 84, past 54,
    // and so becomes 0.
    QelRunC run("$TIMECODEREF\n$$FRAMESPERSECOND 25\n$$LASTFRAME 00:00:01:28\n$$FIRSTFRAME 00:00:02:27\n"
                "$TIMECODE 01:00:00:00\nTEXT Top of act\n$$TIMECODEDATA 1 12.5 2\n"
                "$TIMECODE 01:00\n$$TIMECODEDATA 1 1\n"
                "$TIMECODE 00:00:10:00\n$$TIMECODEDATA 2 3000\n$TIMECODE 00:00:05:00\n$$TIMECODEDATA 6 4\n"
                "$TIMECODE 00:00:06:00\n$$TIMECODEDATA 4 49\n$TIMECODE 00:00:07:00\n$$TIMECODEDATA 9 3 1000\n");
    EXPECT_EQ(run.importer.GetFramesPerSecond(), 25);
    EXPECT_EQ(run.importer.GetLastFrame(), 54) << "second 1, frame 24";
    EXPECT_EQ(run.importer.GetFirstFrame(), 0) << "a first frame after the last becomes 0";

    using Events = std::vector<std::tuple<int, int, int, int>>; // time code, type, value, list
    Events events;
    // The loop ends at the null that At returns behind the last event.
    for (int i = 0; UsittObjectC* object = run.importer.GetEvents().At(i); ++i) {
        const auto* event = static_cast<const UsittQelEventC*>(object);
        events.emplace_back(event->timeCode, event->type, event->value, event->list);
    }
    // Cue values are in hundredths, 12.5 giving 1250. Values out of range fall back: 3000 for type
    // 2 and 49 for type 4 become 1, type 9 becomes type 1, and list 1000 becomes 100, which is
    // also the list when none is given. Type 6 takes no value, so its 4 reads as 0.
    EXPECT_EQ(events, (Events{{150, 6, 0, 100}, {180, 4, 1, 100}, {210, 1, 300, 100}, {300, 2, 1, 100},
                              {108000, 1, 1250, 2}}))
        << "01:00 skips its object; events sort by time code";
    EXPECT_STREQ(run.At<UsittQelEventC>(run.importer.GetEvents(), 4).label.data(), "Top of act");

    // A rate of 29 is not accepted and becomes 30, which leaves frame 29 valid. Without a
    // $$LASTFRAME line the range runs to the end of the day.
    QelRunC reset("$TIMECODEREF\n$$FRAMESPERSECOND 29\n$$FIRSTFRAME 00:00:00:29\n");
    EXPECT_EQ(std::make_tuple(reset.importer.GetFramesPerSecond(), reset.importer.GetFirstFrame(),
                              reset.importer.GetLastFrame()),
              std::make_tuple(30, 29, UsittQel::LAST_FRAME_OF_DAY));
}

TEST(UsittQuintarosRecords, BasicKeywordsInsideObjectsAndShowName)
{
    QelRunC run("$$SHOWNAME The Tempest\nGROUP 1\nCHAN 1 50\n$$SHOWCOMMENT Act one\n$$SOFTWAREVERSION 2.1\n"
                "CHAN 2 50\nSET PATCH DEFAULT\n$$FOCUSLEVEL 3 1\nENDDATA\nCHAN 9 9\n");
    EXPECT_STREQ(run.importer.GetShowName(), "The Tempest");
    EXPECT_STREQ(run.importer.GetShowComment(), "Act one");
    EXPECT_EQ(MovesOf(run.At<UsittQelGroupC>(run.importer.GetGroups(), 0).moves),
              (Moves{{1, 128, 0, 0}, {2, 128, 0, 0}, {3, 0, 0, 1}}))
        << "a basic keyword leaves the object open; ENDDATA stores it";
    // The default patch feeds dimmer n from channel n and stops at 4608, the last channel,
    // although there are dimmers beyond it.
    EXPECT_EQ(run.importer.GetDimmer(4608).channel, 4608);
    EXPECT_EQ(run.importer.GetDimmer(4609).channel, 0);
    // Only the group was collected. CHAN 9 9 stands behind ENDDATA and is not read.
    EXPECT_EQ(run.importer.GetCollectedCount(), 1);
}

} // namespace

namespace {

// Effect numbers after renumbering, by old number.
std::vector<std::pair<int, int>> Renumbered(const std::string& body)
{
    // Returns pairs of old and new number for the effects above 900, in list order. An effect
    // whose two numbers are equal was not moved.
    QelRunC run(body);
    run.importer.RenumberEffects();
    std::vector<std::pair<int, int>> numbers;
    for (int i = 0; UsittObjectC* object = run.importer.GetEffects().At(i); ++i) {
        const auto* effect = static_cast<const UsittQelEffectC*>(object);
        if (effect->number > 900)
            numbers.emplace_back(effect->number, effect->newNumber);
    }
    return numbers;
}

std::string Effects(int first, int last)
{
    // Writes one bare $EFFECT line per number, both ends included, to fill numbers before a
    // renumbering.
    std::string text;
    for (int n = first; n <= last; ++n)
        text += "$EFFECT " + std::to_string(n) + "\n";
    return text;
}

TEST(UsittQuintarosBuilding, EffectsAboveNineHundredAreRenumbered)
{
    using Pairs = std::vector<std::pair<int, int>>;
    // The effects keep their place within the hundred: 905 and 912 look for a block where 5 and 12
    // are both free. Numbers 1 to 99 occupy the first block, so they land in the one from 100.
    EXPECT_EQ(Renumbered(Effects(1, 99) + "$EFFECT 905\n$EFFECT 912\n"), (Pairs{{905, 105}, {912, 112}}))
        << "the first free block of a hundred";
    EXPECT_EQ(Renumbered(Effects(1, 899) + "$EFFECT 950\n"), (Pairs{{950, 950}})) << "no room: left out";
    std::string crowded; // every block has a number in use, 105 to 112 free in block 100
    // The numbers in use are 5, 150, 205 and so on to 805. Block 0 clashes with the 5 that 905
    // needs. Block 100 holds 150, which neither effect needs, so 105 and 112 are taken although
    // the block is not empty.
    for (int start = 0; start <= 800; start += 100)
        crowded += "$EFFECT " + std::to_string(start + (start == 100 ? 50 : 5)) + "\n";
    EXPECT_EQ(Renumbered(crowded + "$EFFECT 905\n$EFFECT 912\n"), (Pairs{{905, 105}, {912, 112}}))
        << "the first block whose numbers lie free";
    // With 1200 beside the nine hundreds no single block serves, so free numbers are handed out in
    // order: 1, 2 and 4 are in use, hence 3 and 5. Effect 1200 itself keeps its number.
    EXPECT_EQ(Renumbered("$EFFECT 1\n$EFFECT 2\n$EFFECT 4\n$EFFECT 950\n$EFFECT 999\n$EFFECT 1200\n"),
              (Pairs{{950, 3}, {999, 5}, {1200, 1200}}))
        << "over several hundreds: the free numbers from 1";
}

TEST(UsittQuintarosBuilding, GroupReferencesResolveAlongTheirChains)
{
    // Groups 1 and 2 form a chain for channel 2, groups 3 and 4 a loop on channel 3, and group 5
    // points at the absent 77. The cue refers to groups 1, 6 and the absent 99 and thereby starts
    // the resolving; group 5 is reached from nowhere.
    QelRunC run("GROUP 1\nCHAN 1 50\n$$FOCUSLEVEL 2 2\nGROUP 2\nCHAN 2 100\n$$FOCUSLEVEL 3 3\n"
                "GROUP 3\n$$FOCUSLEVEL 3 4\nCHAN 5 10\nGROUP 4\n$$FOCUSLEVEL 3 3\nGROUP 5\n$$FOCUSLEVEL 1 77\n"
                "GROUP 6\nCHAN 9 100\nCUE 1\n$$FOCUSMOVE 1 1 9 6 8 99\n");
    run.importer.ResolveGroupReferences();
    EXPECT_EQ(run.importer.ResolvedLevel(1, 2), 255) << "group 1 channel 2 refers to group 2's full";
    EXPECT_EQ(run.importer.ResolvedLevel(1, 1), 128);
    EXPECT_EQ(run.importer.ResolvedLevel(2, 3), 0) << "3 and 4 refer to each other: a loop is 0";
    EXPECT_EQ(run.importer.ResolvedLevel(3, 3), 0);
    // The loop costs group 3 its channel 3 alone. Channel 5 has a level of its own, 10 percent or
    // 26, and keeps it.
    EXPECT_EQ(run.importer.ResolvedLevel(3, 5), 26);
    EXPECT_EQ(run.importer.ResolvedLevel(5, 1), 0) << "group 5 is referred to by nobody";
    EXPECT_EQ(run.importer.ResolvedLevel(6, 9), 255);
    EXPECT_EQ(run.importer.ResolvedLevel(99, 8), 0) << "an absent group";
    EXPECT_TRUE(static_cast<const UsittQelGroupC*>(run.importer.GetGroups().FindByNumber(6))->referenced);
    EXPECT_FALSE(static_cast<const UsittQelGroupC*>(run.importer.GetGroups().FindByNumber(5))->referenced);
}

TEST(UsittQuintarosBuilding, PersonalityDescription)
{
    // The first channel carries the R flag and sits at offset 1, so the remaining offsets 2 to 5
    // move down to slots 1 to 4. Code 40 is there to show that a channel can occupy a slot, here
    // slot 4, that the role checks don't mention.
    QelRunC run("$MLPERS 1 Moving Spot\n$$MLPERSCHAN 0 1 1 1 0 1 0 R\n$$MLPERSCHAN 1 2 1 2 3 1 0\n"
                "$$MLPERSCHAN 3 7 1 4 0 1 0\n$$MLPERSCHAN 4 40 1 5 0 1 0\n");
    const auto& pers = run.At<UsittQelPersonalityC>(run.importer.GetPersonalities(), 0);
    const UsittWantedProfileC profile = UsittQuintarosImporterC::DescribePersonality(pers);
    EXPECT_STREQ(profile.label.data(), "Moving Spot");
    EXPECT_TRUE(profile.intensityElsewhere);
    EXPECT_EQ(profile.slotCount, 5) << "offsets one lower when the first channel is the remote intensity";
    // The role table is indexed by role less one and holds the slot. Role 5 is therefore entry 4,
    // and its offset 4 gives slot 3; the fine offset 3 of role 2 gives slot 2 in the same way.
    EXPECT_EQ(profile.roles[1], 1) << "code 2 is role 2 at offset 2 - 1";
    EXPECT_EQ(profile.roles[4], 3) << "code 7 is role 5";
    EXPECT_EQ(profile.fineSlot[1], 2);
    EXPECT_FALSE(profile.slotUsed[0]) << "the remote intensity takes no slot";
    EXPECT_TRUE(profile.slotUsed[4]);
}

} // namespace
