// The USITT ASCII import run: dialect hand-over, the gate before Apply, the
// plain dialect's records, object lists and generated labels.
#include "ImportExport/Usitt/IUsittApplyC.h"
#include "ImportExport/Usitt/UsittAsciiImportReaderC.h"
#include "ImportExport/Usitt/UsittLabels.h"
#include "ImportExport/Usitt/UsittMemorySourceC.h"
#include "ImportExport/Usitt/UsittObjectListC.h"
#include "ImportExport/Usitt/UsittDalvenmoreImporterC.h"
#include "ImportExport/Usitt/UsittQuintarosImporterC.h"
#include "ImportExport/Usitt/UsittSolmarisImporterC.h"
#include "ImportExport/Usitt/UsittStandardImporterC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Objects/GroupC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "Support/ShowUnderTestC.h"
#include "UsittSampleFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ErrorC = UsittMemorySourceC::ErrorC;

// What reached Apply: the dialect and, for the plain one, copies of its
// objects and patch.
class RecordingApplyC : public IUsittApplyC {
public:
    // Import's reader and source are gone by the time a test looks at the result, so everything
    // worth checking is copied here while the importer still exists. The show pointer is ignored,
    // which lets Import pass null.
    bool Apply(UsittImporterC& importer, IShowDataC*) override
    {
        ++calls;
        console = importer.GetDialect().consoleCode;
        // The cast fails for every other dialect. The vectors then stay empty and only calls and
        // console are filled, so a test must end in the plain dialect before it indexes dimmers.
        if (auto* plain = dynamic_cast<UsittStandardImporterC*>(&importer)) {
            if (convertCues)
                plain->ConvertCueStatesToMoves();
            // At gives null until a list is frozen, so without these three calls the loops below
            // would copy nothing. The conversion to moves comes first so that the copies show its
            // result.
            plain->GetCues().Freeze();
            plain->GetGroups().Freeze();
            plain->GetSubs().Freeze();
            for (int i = 0; auto* cue = plain->GetCues().At(i); ++i)
                cues.push_back(*static_cast<UsittPlainCueC*>(cue));
            for (int i = 0; auto* group = plain->GetGroups().At(i); ++i)
                groups.push_back(*static_cast<UsittPlainGroupC*>(group));
            for (int i = 0; auto* sub = plain->GetSubs().At(i); ++i)
                subs.push_back(*static_cast<UsittPlainSubC*>(sub));
            // Dimmer d lands at index d - 1, so a check on dimmers[9] concerns dimmer 10.
            for (int d = 1; d <= 12; ++d)
                dimmers.push_back(plain->GetDimmer(d));
            dimmerLimitEntry = plain->GetDimmer(Usitt::PLAIN_DIMMER_MAX);
            patchGiven = plain->IsPatchGiven();
        }
        return true;
    }

    int calls = 0;
    // Stays -1 when Apply was not reached or has not run yet.
    int console = -1;
    std::vector<UsittPlainCueC> cues;
    std::vector<UsittPlainGroupC> groups;
    std::vector<UsittPlainSubC> subs;
    std::vector<UsittStandardImporterC::DimmerC> dimmers; // dimmers 1 to 12
    UsittStandardImporterC::DimmerC dimmerLimitEntry;
    bool patchGiven = false;
    bool convertCues = false; // turn the cue looks into moves first
};

// Everything a test checks after a run. The reader works on the address of apply, so Import
// creates the whole struct on the heap before the run and hands that same object back.
struct RunC {
    bool imported = false;
    RecordingApplyC apply;
    std::vector<ErrorC> errors;
    std::vector<std::string> notes;
};

std::unique_ptr<RunC> Import(const std::string& body, const char* head = "IDENT 3:0\n", bool convertCues = false)
{
    auto run = std::make_unique<RunC>();
    // Has to be set before the run, because Apply is called from inside reader.Import.
    run->apply.convertCues = convertCues;
    const std::string text = std::string(head) + body;
    UsittMemorySourceC source(text);
    UsittAsciiImportReaderC reader(&run->apply);
    run->imported = reader.Import(source, nullptr);
    run->errors = source.GetErrors();
    run->notes = source.GetNotes();
    return run;
}

// The errors other than the end of the input.
std::vector<ErrorC> Faults(const RunC& run)
{
    // Code 12 is reported where the input stops without ENDDATA and code 0 at ENDDATA. One of them
    // closes a normal run, so both are filtered out and an empty result means that no line was
    // faulted.
    std::vector<ErrorC> faults;
    for (const ErrorC& error : run.errors)
        if (error.code != 12 && error.code != 0)
            faults.push_back(error);
    return faults;
}

using Levels = std::vector<std::tuple<int, int, int>>; // channel, level, part

// The order of the entries is kept, so a comparison also checks the order in which the importer
// holds the levels.
Levels LevelsOf(const std::vector<UsittLevelEntryC>& entries)
{
    Levels levels;
    for (const UsittLevelEntryC& entry : entries)
        levels.emplace_back(entry.channel, entry.level, entry.part);
    return levels;
}

TEST(UsittImport, ChannelLinesAndObjectBoundaries)
{
    const auto run = Import("CUE 1\nCHAN 1@50, 2@H80 ! house lights\n$CUSTOM 1\nCHAN 1 50\n$$VENDOR x\n"
                            "GROUP 2.5\nCHAN 3 10 4 FL 5 20\n$$VENDOR y\nCHAN 10001 5\nTEXT  Front  wash\nUP 5\n");
    ASSERT_TRUE(run->imported);
    ASSERT_EQ(run->apply.cues.size(), 1u);
    // Cue and group numbers are held in tenths: CUE 1 is 10 and GROUP 2.5 is 25.
    EXPECT_EQ(run->apply.cues[0].number, 10);
    // Percent is scaled to 0..255 and rounded: 50 gives 127.5 and so 128, the same as the
    // hexadecimal H80. By the same rule 10 gives 26 in the group below.
    EXPECT_EQ(LevelsOf(run->apply.cues[0].levels), (Levels{{1, 128, 0}, {2, 128, 0}}));
    ASSERT_EQ(run->apply.groups.size(), 1u);
    EXPECT_EQ(run->apply.groups[0].number, 25);
    EXPECT_EQ(LevelsOf(run->apply.groups[0].levels), (Levels{{3, 26, 0}})) << "FL ends the line";
    EXPECT_STREQ(run->apply.groups[0].label.data(), "Front  wash");
    EXPECT_EQ(Faults(*run), (std::vector<ErrorC>{{23, 8}, {21, 10}, {15, 12}}));

    const auto outside = Import("CHAN 1 50\nCUE 0\nCHAN 1 50\nCUE 12.55\nCHAN 2 50\n");
    EXPECT_TRUE(outside->apply.cues.empty()) << "cue 0 and a malformed number skip the cue with its lines";
    EXPECT_EQ(Faults(*outside), (std::vector<ErrorC>{{15, 2}, {18, 5}}));
}

TEST(UsittImport, CuePartsAndTimes)
{
    // In the first case PART 2 comes after a level already read into part 0, so it opens no part
    // and UP 3 goes to part 0. In the next two, channel 1 ends up once, in part 2 at 255,
    // whichever part was read first. A cue given only UP or only DOWN uses that time for both
    // directions.
    const struct {
        const char* body;
        Levels levels;
        std::vector<std::array<int, 4>> parts; // up, down, up delay, down delay of parts 0..
    } cases[] = {
        {"CUE 1\nCHAN 1 50\nPART 2\nUP 3\n", {{1, 128, 0}}, {{3000, 3000, 0, 0}}},
        {"CUE 1\nPART 1\nCHAN 1 50\nPART 2\nCHAN 1 100\nUP 2 1\n",
         {{1, 255, 2}},
         {{3000, 3000, 0, 0}, {0, 0, 0, 0}, {2000, 2000, 1000, 1000}}},
        {"CUE 1\nPART 2\nCHAN 1 100\nPART 1\nCHAN 1 50\n", {{1, 255, 2}}, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
        {"CUE 1\nUP 4\n", {}, {{4000, 4000, 0, 0}}},
        {"CUE 1\nDOWN 1:30 2\n", {}, {{90000, 90000, 2000, 2000}}},
        {"CUE 1\nUP 3\nDOWN 7\n", {}, {{3000, 7000, 0, 0}}},
        {"CUE 1\nPART 101\nPART 0\nCHAN 2 H80\n", {{2, 128, 0}}, {{0, 0, 0, 0}}},
    };
    for (const auto& c : cases) {
        const auto run = Import(c.body);
        ASSERT_EQ(run->apply.cues.size(), 1u) << c.body;
        const UsittPlainCueC& cue = run->apply.cues[0];
        EXPECT_EQ(LevelsOf(cue.levels), c.levels) << c.body;
        // parts is indexed by part number, so a cue using only parts 1 and 2 has three entries. In
        // the second case the 3000 expected for part 0 equals part 2's time of 2000 plus its delay
        // of 1000.
        ASSERT_EQ(cue.parts.size(), c.parts.size()) << c.body;
        for (std::size_t i = 0; i < c.parts.size(); ++i) {
            const UsittPartTimingC& part = cue.parts[i];
            EXPECT_EQ((std::array<int, 4>{part.upTime, part.downTime, part.upDelay, part.downDelay}), c.parts[i])
                << c.body << " part " << i;
        }
    }
    // Part numbers 101 and 0 are both refused with an error. The lines after them still go to the
    // cue itself, as the last case above shows with its level in part 0.
    EXPECT_EQ(Faults(*Import("CUE 1\nPART 101\nPART 0\n")), (std::vector<ErrorC>{{9, 3}, {9, 4}}));

    const auto other = Import("CUE 3\nFOLLOWON 2.5\nLINK 7.5\nUP 1.25\nCUE 2\n");
    ASSERT_EQ(other->apply.cues.size(), 2u);
    EXPECT_EQ(other->apply.cues[0].number, 20) << "sorted by number";
    EXPECT_EQ(other->apply.cues[1].followMs, 2500);
    EXPECT_EQ(other->apply.cues[1].link, 75);
    EXPECT_EQ(other->apply.cues[0].followMs, -1);
    EXPECT_EQ(Faults(*other), (std::vector<ErrorC>{{25, 5}}));
}

TEST(UsittImport, SubmastersGroupsAndWhatTheyTake)
{
    const auto run = Import("SUB 3\nUP 2\nCHAN 1 10\nLINK 4\nSUB 4 2\nSUB 5 0\nCHAN 9 9\nSUB 0\nGROUP 1\nUP 3\n");
    ASSERT_EQ(run->apply.subs.size(), 2u);
    EXPECT_EQ(run->apply.subs[0].number, 3);
    EXPECT_EQ(run->apply.subs[0].page, 1);
    EXPECT_EQ(run->apply.subs[0].timing.upTime, 2000);
    EXPECT_EQ(run->apply.subs[0].timing.downTime, 0) << "a submaster keeps its timing as read";
    EXPECT_EQ(run->apply.subs[1].page, 2);
    EXPECT_EQ(Faults(*run), (std::vector<ErrorC>{{15, 5}, {7, 7}, {8, 9}, {15, 11}}));
}

TEST(UsittImport, PatchAndSet)
{
    const auto run = Import("PATCH 1 5 10 100 6 11 H80\nPATCH 2 5 1 100\nPATCH 1 7 32768 50 8 2 50\n"
                            "PATCH 1 0 3 50 10001 4 50\nPATCH 1 9 32767 50\n");
    EXPECT_TRUE(run->apply.patchGiven);
    EXPECT_EQ(run->apply.dimmers[9].channel, 5);
    EXPECT_EQ(run->apply.dimmers[9].proportion, 255);
    EXPECT_EQ(run->apply.dimmers[10].channel, 6);
    EXPECT_EQ(run->apply.dimmers[10].proportion, 128);
    EXPECT_EQ(run->apply.dimmers[0].channel, 0) << "rack 2 is refused";
    EXPECT_EQ(run->apply.dimmers[1].channel, 0) << "the line ends at the bad dimmer";
    EXPECT_EQ(run->apply.dimmers[2].proportion, 128) << "channel 0 unpatches at a proportion";
    EXPECT_EQ(run->apply.dimmerLimitEntry.channel, 9) << "the highest dimmer has an entry";
    EXPECT_EQ(Faults(*run), (std::vector<ErrorC>{{24, 3}, {22, 4}, {21, 5}}));

    const auto set = Import("SET CHANNELS 0\nSET DIMMERS 32768\nSET CHANNELS 10001\nSET FOO 1\nSET $ANY x\n"
                            "SET PATCH OTHER\nSET CHANNELS 8\nSET DIMMERS 10\nSET PATCH DEFAULT\nCUE 1\nCHAN 9 50\n");
    EXPECT_EQ(Faults(*set), (std::vector<ErrorC>{{26, 2}, {26, 3}, {26, 4}, {14, 5}, {14, 7}, {21, 12}}));
    EXPECT_TRUE(set->apply.patchGiven);
    // The default patch is one to one and stops at the smaller limit: with 8 channels and 10
    // dimmers, dimmers 1 to 8 are patched and 9 to 12 stay at channel 0.
    for (int d = 1; d <= 12; ++d)
        EXPECT_EQ(set->apply.dimmers[static_cast<std::size_t>(d - 1)].channel, d <= 8 ? d : 0) << d;
}

TEST(UsittImport, DialectHandOver)
{
    // The run ends in the plain importer, which keeps what it read before
    // and after the other dialect.
    const auto back = Import("CUE 5\nMANUFACTUR QEL\nCONSOLE QUINTAROS\nCUE 1\nCHAN 1 50\nMANUFACTUR HALVERN\nCUE 2\n");
    // MANUFACTUR HALVERN alone is enough to leave Quintaros, since the pair of manufacturer and
    // console no longer fits. Cue 1 was read by the other importer and is dropped with it, which
    // leaves cues 5 and 2 from the plain one.
    EXPECT_EQ(back->apply.console, Usitt::CONSOLE_PLAIN);
    ASSERT_EQ(back->apply.cues.size(), 2u);
    EXPECT_EQ(back->apply.cues[0].number, 20);
    EXPECT_EQ(back->apply.cues[1].number, 50);
    ASSERT_EQ(back->notes.size(), 1u);
    EXPECT_NE(back->notes[0].find("1 objects read in the Quintaros dialect dropped"), std::string::npos)
        << back->notes[0];

    // Ending in another dialect drops the plain objects, with a note.
    const auto away = Import("CUE 5\nGROUP 1\nMANUFACTUR QEL\nCONSOLE QUINTAROS\nCUE 1\n");
    EXPECT_EQ(away->apply.console, Usitt::CONSOLE_QUINTAROS);
    EXPECT_TRUE(away->apply.cues.empty());
    ASSERT_EQ(away->notes.size(), 1u);
    // The two objects are cue 5 and group 1, read before the switch; cue 1 belongs to the
    // Quintaros importer and is not counted.
    EXPECT_NE(away->notes[0].find("2 objects"), std::string::npos) << away->notes[0];

    // A dialect needs both lines: CONSOLE without its MANUFACTUR stays plain, and an unknown
    // console after a known one goes back to plain. Repeating the pair already in force changes
    // nothing.
    const struct {
        const char* body;
        int console;
    } cases[] = {
        {"CONSOLE SOLMARIS\n", Usitt::CONSOLE_PLAIN},
        {"MANUFACTUR HALVERN\nCONSOLE SOLMARIS\n", Usitt::CONSOLE_SOLMARIS},
        {"MANUFACTUR QEL\nCONSOLE KORVANTH\n", Usitt::CONSOLE_KORVANTH},
        {"MANUFACTUR QEL\nCONSOLE DALVENMORE\nCONSOLE OTHER\n", Usitt::CONSOLE_PLAIN},
        {"MANUFACTUR QEL\nCONSOLE QUINTAROS\nMANUFACTUR QEL\nCONSOLE QUINTAROS\n", Usitt::CONSOLE_QUINTAROS},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Import(c.body)->apply.console, c.console) << c.body;
}

TEST(UsittImport, OnlyAGoodRunReachesApply)
{
    // 81 characters before the line break, enough to be refused as too long.
    const std::string longLine = "TEXT " + std::string(76, 'x') + "\n";
    const struct {
        const char* name;
        std::string head;
        std::string body;
        ErrorC fatal; // {0, 0}: none
    } refused[] = {
        {"no IDENT", "", "CUE 1\nCHAN 1 50\n", {0, 0}},
        {"empty", "", "", {12, 0}},
        {"comments only", "", "! a show\n\n", {0, 0}},
        {"another version", "IDENT 3.0\n", "CUE 1\n", {11, 1}},
        {"over-long line", "IDENT 3:0\n", "CUE 1\n" + longLine + "ENDDATA\n", {10, 2}},
        {"wrong IDENT after a right one", "IDENT 3:0\n", "IDENT 2:0\n", {11, 2}},
    };
    for (const auto& c : refused) {
        const auto run = Import(c.body, c.head.c_str());
        EXPECT_FALSE(run->imported) << c.name;
        EXPECT_EQ(run->apply.calls, 0) << c.name;
        // The error that stops a run must be the last one. Cases marked {0, 0} check only that
        // nothing was imported, whatever errors were reported.
        if (c.fatal.code != 0) {
            EXPECT_EQ(run->errors.back(), c.fatal) << c.name;
        }
    }

    // The text itself would pass the IDENT check, so the refusal can only come from the source's
    // access.
    RecordingApplyC apply;
    UsittMemorySourceC unreadable(std::string("IDENT 3:0\n"), UsittMemorySourceC::Access::UNREADABLE);
    EXPECT_FALSE(UsittAsciiImportReaderC(&apply).Import(unreadable, nullptr));
    EXPECT_EQ(apply.calls, 0);

    // Without a show to build into, nothing is imported.
    for (const char* body : {"CUE 1\n", "MANUFACTUR HALVERN\nCONSOLE SOLMARIS\n"}) {
        // Tried with a plain and a Solmaris file, since each ends in a different importer.
        UsittMemorySourceC source("IDENT 3:0\n" + std::string(body));
        EXPECT_FALSE(UsittAsciiImportReaderC().Import(source, nullptr)) << body;
    }

    const auto good = Import("CUE 1\nENDDATA\nCUE 2\n");
    EXPECT_TRUE(good->imported);
    EXPECT_EQ(good->apply.calls, 1);
    EXPECT_EQ(good->apply.cues.size(), 1u) << "nothing after ENDDATA is read";
    // ENDDATA is reported with code 0 at its own line, and no end-of-input error follows because
    // reading stops there.
    EXPECT_EQ(good->errors, (std::vector<ErrorC>{{0, 3}}));
    const auto noEnd = Import("CUE 1\n");
    EXPECT_TRUE(noEnd->imported) << "the end of the file ends the run as well";
    // The same code 12 that accompanies the refused empty file is harmless here: once a right
    // IDENT has been read, the end of the input simply closes the run.
    EXPECT_EQ(noEnd->errors, (std::vector<ErrorC>{{12, 2}}));
}

TEST(UsittImport, FilesOfEveryPlainKeywordReadCleanly)
{
    for (const char* file : UsittSampleFiles::FILES) {
        // The sample files carry their own IDENT, hence the empty head.
        const auto run = Import(file, "");
        EXPECT_TRUE(run->imported) << file;
        EXPECT_EQ(Faults(*run), std::vector<ErrorC>{}) << file;
        // Faults hides both endings, so the last code is checked separately to prove that the run
        // got as far as ENDDATA instead of running out of input.
        EXPECT_EQ(run->errors.back().code, 0) << "ended at ENDDATA";
    }
}

TEST(UsittImport, DialectSkeletons)
{
    // The three importers share this one text reader, so they run one after another, each on a
    // source set with Reset.
    UsittTextReaderC text;
    UsittSolmarisImporterC solmaris(text);
    UsittQuintarosImporterC quintaros(text);
    UsittDalvenmoreImporterC dalvenmore(text);

    UsittMemorySourceC source(std::string("SET $TITLE The Tempest, act 1 ! draft\nSET CHANNELS 4609\nSET CHANNELS 4608\n"
                                          "SET DIMMERS 8193\n$EFFECT 1\n$$STEP 1\nCHAN 1 50\n"));
    text.Reset(&source);
    // The codes are set by hand because the text has no MANUFACTUR or CONSOLE line to set them.
    text.SetManufacturerCode(Usitt::MANUFACTURER_HALVERN);
    text.SetConsoleCode(Usitt::CONSOLE_SOLMARIS);
    EXPECT_EQ(solmaris.Run(), Usitt::CONSOLE_DONE);
    // The comment is cut at the exclamation mark, but the blank before it stays part of the title.
    EXPECT_STREQ(solmaris.GetTitle(), "The Tempest, act 1 ");
    EXPECT_EQ(source.GetErrors(), (std::vector<ErrorC>{{15, 7}, {12, 7}})) << "an effect step takes no CHAN";

    UsittMemorySourceC limits(std::string("SET CHANNELS 4609\nSET CHANNELS 4608\nSET DIMMERS 8193\n"));
    text.Reset(&limits);
    text.SetManufacturerCode(Usitt::MANUFACTURER_QEL);
    text.SetConsoleCode(Usitt::CONSOLE_QUINTAROS);
    EXPECT_EQ(quintaros.Run(), Usitt::CONSOLE_DONE);
    EXPECT_EQ(quintaros.GetChannelLimit(), 4608);
    EXPECT_EQ(limits.GetErrors(), (std::vector<ErrorC>{{26, 1}, {26, 3}, {12, 3}}));

    std::vector<int> numbers;
    for (int i = 0; i < 11; ++i)
        numbers.push_back(solmaris.NextGeneratedNumber());
    // Solmaris leaves 10 out of its generated numbers. The counter starts at 1 although the
    // importer has already run.
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12}));
    // These 98 calls use up 1 to 98, so the next two show the step from 99 to 101: Dalvenmore
    // leaves out 100, and 10 is not skipped, or the count would be off by one.
    for (int i = 0; i < 98; ++i)
        dalvenmore.NextGeneratedNumber();
    EXPECT_EQ(dalvenmore.NextGeneratedNumber(), 99);
    EXPECT_EQ(dalvenmore.NextGeneratedNumber(), 101);
}

// The smallest object the list can hold: it has a number and nothing else, so the test depends on
// no dialect.
class NumberedC : public UsittObjectC {
public:
    explicit NumberedC(int n) : m_number(n) {}
    int GetNumber() const override { return m_number; }

private:
    int m_number;
};

TEST(UsittObjectList, SortsOnceAndFindsByNumber)
{
    UsittObjectListC list;
    // Pushed out of order, with one number far above the rest so that lookup is also tried across
    // a wide gap.
    for (const int n : {30, 999999999, 10, 20})
        list.Push(std::make_unique<NumberedC>(n));
    EXPECT_EQ(list.FindByNumber(10)->GetNumber(), 10) << "found before freezing";
    EXPECT_EQ(list.At(0), nullptr) << "not frozen yet";
    list.Freeze();
    // A push after freezing is allowed, but takes a second Freeze to be sorted in. 5 is the
    // smallest number, so it has to move to the front.
    list.Push(std::make_unique<NumberedC>(5));
    list.Freeze();
    std::vector<int> order;
    for (int i = 0; list.At(i) != nullptr; ++i)
        order.push_back(list.At(i)->GetNumber());
    EXPECT_EQ(order, (std::vector<int>{5, 10, 20, 30, 999999999}));
    // The lookups after this must give the same answers as the search before freezing, including
    // null for 15, which lies between two existing numbers.
    list.BuildIndex();
    EXPECT_EQ(list.FindByNumber(999999999)->GetNumber(), 999999999);
    EXPECT_EQ(list.FindByNumber(5)->GetNumber(), 5);
    EXPECT_EQ(list.FindByNumber(15), nullptr);
    EXPECT_EQ(list.At(5), nullptr);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    // Clear must drop the index along with the objects; a stale one could still lead to the
    // deleted object 5.
    EXPECT_EQ(list.FindByNumber(5), nullptr);
}

TEST(UsittLabels, GeneratedLabels)
{
    char label[80];
    // The cue number comes in tenths: 125 prints as 12.5 and 30 as plain 3. An empty text still
    // leaves the blank after the bracket.
    Usitt::MakeCueLabel(label, sizeof label, 125, "Opening", Usitt::LabelOrigin::OBJECT);
    EXPECT_STREQ(label, "(Cue 12.5) Opening");
    Usitt::MakeCueLabel(label, sizeof label, 30, "", Usitt::LabelOrigin::SUBROUTINE);
    EXPECT_STREQ(label, "(Cue 3 Subroutine) ");
    Usitt::MakeSubLabel(label, sizeof label, 5, 2, "Blue wash", Usitt::LabelOrigin::OBJECT);
    EXPECT_STREQ(label, "(Sub 5 Page 2) Blue wash");
    Usitt::MakeSubLabel(label, sizeof label, 5, 2, "x", Usitt::LabelOrigin::SUBROUTINE);
    // The subroutine form spells out Submaster where the object form has Sub, so the two cannot
    // share one prefix.
    EXPECT_STREQ(label, "(Submaster 5 Page 2 Subroutine) x");
    Usitt::MakeEffectStepLabel(label, sizeof label, 3, 2);
    EXPECT_STREQ(label, "Effect 3 Step 2");
    char small[8];
    Usitt::MakeCueLabel(small, sizeof small, 125, "Opening", Usitt::LabelOrigin::OBJECT);
    // Eight bytes hold seven characters and the terminator, so the text is cut in the middle of
    // 12.5 but still ends properly.
    EXPECT_STREQ(small, "(Cue 12") << "cut to the field";
    // A value below the range gives the default 7, not the lower bound 1. The upper bound itself
    // is inside the range.
    EXPECT_EQ(Usitt::ClampOrDefault(0, 1, 32, 7), 7);
    EXPECT_EQ(Usitt::ClampOrDefault(32, 1, 32, 7), 32);
}

// The conversion runs inside Apply, before the copies are taken, so the cues seen here already
// hold moves. In the third case cue 3 follows cue 2 and drops channel 1 to 0, then cue 5 brings it
// to 255 and drops channel 2.
TEST(UsittImport, CueLooksBecomeMovesAgainstTheCueBefore)
{
    using Cues = std::vector<std::pair<int, Levels>>; // number in tenths, levels
    const struct {
        const char* body;
        Cues cues;
    } cases[] = {
        // A channel the next cue leaves out moves to 0; an equal level is no move.
        {"CUE 1\nCHAN 1 50\nCHAN 2 100\nCUE 2\nCHAN 1 50\n", {{10, {{1, 128, 0}, {2, 255, 0}}}, {20, {{2, 0, 0}}}}},
        // The first cue drops its levels at 0.
        {"CUE 1\nCHAN 1 0\nCHAN 2 50\n", {{10, {{2, 128, 0}}}}},
        // Cues convert in number order, whatever order they were read in.
        {"CUE 5\nCHAN 1 100\nCUE 2\nCHAN 1 50\nCUE 3\nCHAN 2 50\n",
         {{20, {{1, 128, 0}}}, {30, {{1, 0, 0}, {2, 128, 0}}}, {50, {{1, 255, 0}, {2, 0, 0}}}}},
        // The part travels with the level; it is no part of the comparison.
        {"CUE 1\nPART 1\nCHAN 3 100\nCUE 2\nPART 2\nCHAN 3 100\n", {{10, {{3, 255, 1}}}, {20, {}}}},
    };
    for (const auto& c : cases) {
        const auto run = Import(c.body, "IDENT 3:0\n", /*convertCues*/ true);
        ASSERT_TRUE(run->imported) << c.body;
        Cues cues;
        for (const UsittPlainCueC& cue : run->apply.cues)
            cues.emplace_back(cue.number, LevelsOf(cue.levels));
        // A cue left without moves stays in the list, as cue 2 of the last case does with its
        // empty levels.
        EXPECT_EQ(cues, c.cues) << c.body;
    }

}

// Runs one building step of the plain importer into a show.
class StepApplyC : public IUsittApplyC {
public:
    using StepT = void (UsittStandardImporterC::*)(IShowDataC&);
    // Only a reference to the show is kept, so the show must outlive this object and the run.
    StepApplyC(IShowDataC& show, StepT step) : m_show(show), m_step(step) {}
    // The step builds into the show given to the constructor and ignores the one passed in.
    // Another dialect has no such step, so it returns false.
    bool Apply(UsittImporterC& importer, IShowDataC*) override
    {
        auto* plain = dynamic_cast<UsittStandardImporterC*>(&importer);
        if (plain == nullptr)
            return false;
        (plain->*m_step)(m_show);
        return true;
    }

private:
    IShowDataC& m_show;
    StepT m_step;
};

// Runs the file's body through one building step into show; true when the
// run reached it.
bool BuildStep(IShowDataC& show, StepApplyC::StepT step, const char* body)
{
    // Null can be passed as the show below because StepApplyC brings its own.
    StepApplyC apply(show, step);
    const std::string text = std::string("IDENT 3:0\n") + body;
    UsittMemorySourceC source(text);
    return UsittAsciiImportReaderC(&apply).Import(source, nullptr);
}

TEST(UsittImport, DimmerPatchBecomesGenericDimmers)
{
    using Entries = std::vector<std::pair<std::uint32_t, std::uint32_t>>; // channel, address
    // One channel may have several dimmers, giving one entry each. In the last case channel 2 has
    // levels and a dimmer, so it gets only its address 4, while channel 3, known only from a
    // group, gets address 0.
    const struct {
        const char* body;
        Entries entries;
    } cases[] = {
        {"PATCH 1 5 10 100 5 11 100\n", {{5, 10}, {5, 11}}},
        // A channel with levels and no dimmer stays unpatched, at address 0.
        {"CUE 1\nCHAN 3 50\n", {{3, 0}}},
        {"PATCH 1 2 4 100\nCUE 1\nCHAN 2 50\nGROUP 1\nCHAN 3 50\n", {{2, 4}, {3, 0}}},
    };
    const CUUID dimmer = CUUID::CUUIDFromText(PatchDefC::DEFAULT_FIXTURE_TYPE);
    for (const auto& c : cases) {
        // A new show for each case, so no patch entry carries over into the next comparison.
        ShowUnderTestC show;
        ASSERT_TRUE(BuildStep(show, &UsittStandardImporterC::BuildPatch, c.body)) << c.body;
        Entries entries;
        for (const auto& entry : show.GetPatch()->ByChannel()) {
            entries.emplace_back(entry.first, entry.second->GetAddress());
            EXPECT_TRUE(entry.second->GetFixtureType() == dimmer) << c.body;
        }
        EXPECT_EQ(entries, c.entries) << c.body;
    }
}

// The show has no pages, so submasters are renumbered from 1 in order of page, then number. SUB 5
// on page 2 is read first but becomes 3, behind 3 and 7 of page 1, and its old number and page
// survive only in the label.
TEST(UsittImport, SubmastersNumberedByPageThenNumber)
{
    ShowUnderTestC show;
    ASSERT_TRUE(BuildStep(show, &UsittStandardImporterC::BuildSubmasters,
                          "SUB 5 2\nTEXT Blue wash\nUP 3\nDOWN 4\nCHAN 1 50\n"
                          "SUB 3\nTEXT Front\nSUB 7\nTEXT Back\n"));
    const struct {
        double number;
        const char* label;
        int up;
        int down;
    } expected[] = {
        {1.0, "(Sub 3 Page 1) Front", 0, 0},
        {2.0, "(Sub 7 Page 1) Back", 0, 0},
        {3.0, "(Sub 5 Page 2) Blue wash", 3000, 4000},
    };
    for (const auto& e : expected) {
        const SubMasterC* sub = show.FindSubMaster(e.number, false);
        ASSERT_NE(sub, nullptr) << e.number;
        EXPECT_STREQ(sub->GetLabel(), e.label);
        EXPECT_EQ(sub->GetUpTime(), e.up) << e.label;
        EXPECT_EQ(sub->GetDownTime(), e.down) << e.label;
    }
    // Three were read, so number 4 must not exist, nor may the old numbers be used as the new
    // ones.
    EXPECT_EQ(show.FindSubMaster(4.0, false), nullptr);
}

TEST(UsittImport, GroupsKeepNumberLabelAndChannels)
{
    ShowUnderTestC show;
    ASSERT_TRUE(BuildStep(show, &UsittStandardImporterC::BuildGroups,
                          "GROUP 2.5\nTEXT Warm front\nCHAN 4 50 7 100\nGROUP 3\n"));
    const GroupC* group = show.FindGroup(2.5, false);
    ASSERT_NE(group, nullptr);
    EXPECT_STREQ(group->GetLabel(), "Warm front");
    // The CHAN line holds pairs, channel 4 at 50 and channel 7 at 100, so the levels must not turn
    // up as channels.
    EXPECT_NE(group->GetChannels().FindChannel(4), nullptr);
    EXPECT_NE(group->GetChannels().FindChannel(7), nullptr);
    EXPECT_EQ(group->GetChannels().FindChannel(5), nullptr);
    // A group with neither text nor channels is still built.
    ASSERT_NE(show.FindGroup(3.0, false), nullptr);
    // The importer holds 2.5 as 25, so a missing division by ten would show up as group 25.
    EXPECT_EQ(show.FindGroup(25.0, false), nullptr) << "numbers are read in tenths";
}

} // namespace
