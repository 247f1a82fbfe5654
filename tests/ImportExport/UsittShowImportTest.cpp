// A USITT ASCII file opened through the show document with the console's
// reader installed. A refused file leaves the show, the journal and the
// working data file byte for byte as they were and lists its errors in the
// message log; a built show replaces the live one in one step.
#include "Common/LogDirectory.h"
#include "Common/MessageLog.h"
#include "ImportExport/Usitt/IUsittApplyC.h"
#include "ImportExport/Usitt/UsittAsciiImportReaderC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "Platform/DrivePath.h"
#include "Platform/FakeClockC.h"
#include "Platform/FakeLocalClockC.h"
#include "ShowDataObjects/Objects/CommandHistory.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Core/TimingSlotC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Cues/TargetEffectListC.h"
#include "ShowDataObjects/Cues/TargetRefC.h"
#include "ShowDataObjects/Cues/TargetRefListC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/PresetC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"
#include "ShowDataObjects/Objects/EventListC.h"
#include "ShowDataObjects/Objects/PaletteC.h"
#include "ShowDataObjects/Objects/ShowEventC.h"
#include "ShowDataObjects/Cues/TargetPartC.h"
#include "ShowDataObjects/Core/TObjectId.h"
#include "ShowDataObjects/Objects/GroupC.h"
#include "ShowDataObjects/Objects/GroupListC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "Support/StorageContextFakeC.h"
#include "Support/TempVekRoot.h"
#include "Support/UsittFakeLibrary.h"
#include "UsittIntensities.h"
#include "UsittSampleFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A constant time source, so the wall clock adds no difference to the working files that the tests
// compare byte for byte.
std::int32_t FixedTime() { return 1700000000; }

// Turns a file name in the program directory into the host path on which the mapped drive keeps
// it, so a test can read the working files directly.
std::string ProgramFile(const char* name)
{
    return Platform::MapDrivePath(Platform::JoinWindowsPath(Platform::ProgramDirectory(), name));
}

// A right IDENT, then five lines of 70 control characters each (350 errors
// 28, which alone would not refuse the file), then a line too long, which
// does.
std::string GarbageFile()
{
    // The 350 control characters and the long line make 351 errors. The test expects the log to
    // close with "151 more errors", which fits 200 of them being listed one by one first.
    std::string text = "IDENT 3:0\n";
    for (int line = 0; line < 5; ++line)
        text += std::string(70, '\x01') + "\n";
    return text + std::string(81, 'x') + "\n";
}

class LogLinesC : public MessageLog::MessageLogSubscriber {
public:
    // Keeps the message text alone and stores a null text as an empty line. Lines gather until a
    // test clears them, and they arrive when the log dispatches its messages, not at the moment of
    // logging.
    void OnLogMessage(const char*, const char*, const char*, const char*, const char*, const char* text) override
    {
        lines.emplace_back(text != nullptr ? text : "");
    }
    std::vector<std::string> lines;
};

// Builds a small show into whatever root the reader hands it, noting what
// the live show looked like meanwhile.
class BuildingApplyC : public IUsittApplyC {
public:
    // Ignores the importer, so what is built does not depend on the file's text, and a test can
    // tell this show from a real import. The live show is examined before anything is written. The
    // caller must have set live, which is used without a null check. A null root or the live show
    // itself is turned down with false.
    bool Apply(UsittImporterC&, IShowDataC* show) override
    {
        built = show;
        const GroupC* front = live->FindGroup(1.0, false);
        // SetUp leaves the live show with group 1 "Front" and no patch. Both must still hold here,
        // after the file has been read and before the new show takes over.
        liveUntouched = front != nullptr && std::string(front->GetLabel()) == "Front" && live->GetPatch()->Count() == 0;
        if (show == nullptr || show == live)
            return false;
        show->FindGroup(2.0, true)->SetLabel("Wash");
        CueListC* list = show->FindCueList(1.0, true);
        list->SetLabel("Imported");
        list->FindOrCreate(1.0, true);
        list->FindOrCreate(2.0, true);
        show->FindSubMaster(3.0, true)->SetLabel("Blue");
        PatchDefC entry;
        entry.SetFixtureType(CUUID::CUUIDFromText(PatchDefC::DEFAULT_FIXTURE_TYPE));
        // One fixture of the default type on channel 5, with start and end address both 10. The
        // test looks it up by that channel afterwards.
        entry.SetChannel(5);
        entry.SetAddress(10);
        entry.SetEndAddress(10);
        show->GetPatch()->AddEntry(entry);
        return true;
    }

    // The factory takes no arguments, so the reader can be given its apply object only through
    // something static. The reader holds a plain pointer to instance, which outlives it.
    static std::unique_ptr<UsittAsciiReaderC> Create()
    {
        return std::make_unique<UsittAsciiImportReaderC>(&instance);
    }

    static BuildingApplyC instance;
    // Set by the test before it opens a file. The instance is shared by the whole program, so the
    // results below have to be reset by hand as well.
    IShowDataC* live = nullptr;
    // Noted before the root is checked, so it records what the reader handed over even when Apply
    // returns false. The test compares it with null and does not follow it after the import.
    IShowDataC* built = nullptr;
    bool liveUntouched = false;
};
BuildingApplyC BuildingApplyC::instance;

// Runs a real show document on a temporary root with fake clocks, so storage timing is driven by
// Pass and not by waiting. A test starts with a live show that has one group, 1 "Front", whose
// survival or absence tells whether an import replaced the show.
class UsittShowImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReadLogDirectory();
        // The folder behind drive D: has to exist before the log is opened on it and before the
        // tests write their import files there.
        std::filesystem::create_directories(m_root.Path() + "/d");
        // The factory is a global setting. The one found here is kept so that TearDown can put it
        // back for other tests.
        m_previous = SetUsittAsciiReaderFactory(&CreateUsittAsciiImportReader);
        m_log.Open("D:\\import.log", 1u << 20, 1, false);
        m_log.Subscribe(&m_lines);
        m_document = std::make_unique<ShowDocumentC>(&m_log, m_localClock, &m_clock);
        // The storage gets its clock, time source and history before the document receives its
        // context and before the first Pass makes it work.
        ShowStorageC& storage = m_document->GetStorage();
        storage.SetClock(&m_clock);
        storage.SetTimeSource(&FixedTime);
        storage.SetCommandHistory(&m_history);
        m_document->SetContext(&m_context, true);
        Pass();
        m_document->FindGroup(1.0, true)->SetLabel("Front");
        // The second Pass runs the storage once more after the group was made, so its change is
        // dealt with before a test takes its copies of the working files.
        Pass();
    }

    void TearDown() override
    {
        // The document is shut down and destroyed first, while the log, clocks, history and
        // context it was given still exist. The subscriber leaves the log before either is
        // destroyed, and the factory found in SetUp returns last.
        m_document->Shutdown();
        m_document.reset();
        m_log.Unsubscribe(&m_lines);
        SetUsittAsciiReaderFactory(m_previous);
    }

    // One turn of the console's loop: hand out the changes, then let the storage work. The fake
    // clock moves one millisecond past the quiet time in between, so that changes just dispatched
    // are no longer held back by it when ProcessStorage looks.
    void Pass()
    {
        m_document->DispatchAllChanges();
        m_clock.Advance(ShowStorageC::QUIET_TIME_MS + 1);
        m_document->ProcessStorage();
    }

    // Opens a file as USITT ASCII whatever its name says. The result is 0 for a show that was
    // built and IMPORT_FAILED for a refused file. The path is a Windows one, and the tests write
    // the file beforehand through the root's mapping.
    int Open(const char* path)
    {
        return m_document->OpenShowFile(path, &m_context, nullptr, false, true, ShowDocumentC::KIND_USITT_ASCII);
    }

    // Declared first and so destroyed last: the temporary folder outlives the log and the document
    // that keep files in it.
    TempVekRoot m_root;
    UsittAsciiReaderFactory m_previous = nullptr;
    MessageLog m_log;
    LogLinesC m_lines;
    Platform::FakeLocalClockC m_localClock{2024, 3, 1, 19, 30, 5};
    Platform::FakeClockC m_clock{1000};
    CommandHistory m_history;
    StorageContextFakeC m_context;
    // Declared last, so it would be the first member to go even without the reset in TearDown; it
    // refers to the log, the clocks and the context above.
    std::unique_ptr<ShowDocumentC> m_document;
};

// The sample file with its last line (ENDDATA) blank-padded to 81
// characters, and with its IDENT giving another version; the line the
// long-line error names.
std::string WithLongLastLine(const char* file)
{
    std::string text = file;
    // The last line lies between start and end, without its line break, which is put back behind
    // the blanks. ENDDATA has 7 characters, so 74 blanks bring it to 81, one more than a line may
    // have. The line must not be longer than 81 to begin with, or the unsigned count wraps round.
    const std::size_t end = text.find_last_not_of("\r\n") + 1;
    const std::size_t start = text.find_last_of('\n', end - 1) + 1;
    return text.substr(0, end) + std::string(81 - (end - start), ' ') + text.substr(end);
}
std::string WithWrongIdent(const char* file)
{
    std::string text = file;
    // The first "3:0" in the text is that of the IDENT line, in capitals or lower case alike. A
    // text without it would make replace throw.
    text.replace(text.find("3:0"), 3, "3.0");
    return text;
}
std::string LongLineError(const char* file)
{
    // The reader counts the lines it finished before the one at fault, as
    // the other cases show.
    return "error 10 at line " + std::to_string(std::count(file, file + std::strlen(file), '\n') - 1);
}

TEST_F(UsittShowImportTest, RefusedFilesChangeNothingAndAreLogged)
{
    using namespace UsittSampleFiles;
    const std::string documentLong = LongLineError(DOCUMENT_SAMPLE);
    const std::string everyLong = LongLineError(EVERY_KEYWORD);
    const struct {
        const char* path;
        std::string text; // empty: no file
        std::string logged;
    } cases[] = {
        {"D:\\sample-long.asc", WithLongLastLine(DOCUMENT_SAMPLE), documentLong},
        {"D:\\sample-ident.asc", WithWrongIdent(DOCUMENT_SAMPLE), "error 11 at line 1"},
        {"D:\\every-long.asc", WithLongLastLine(EVERY_KEYWORD), everyLong},
        {"D:\\every-ident.asc", WithWrongIdent(EVERY_KEYWORD), "error 11 at line 1"},
        {"D:\\missing.asc", "", "file cannot be opened: the show is unchanged"},
        {"D:\\noident.asc", "CUE 1\nCHAN 1 50\n", "error 12 at line 2"},
        // Refused for the line it lacks, named beside the code of its end.
        {"D:\\noident-end.asc", "CUE 1\nCHAN 1 50\nENDDATA\n", "no IDENT 3:0 line: not a USITT ASCII show file"},
        {"D:\\version.asc", "IDENT 3.0\nCUE 1\n", "error 11 at line 1"},
        {"D:\\long.asc", "IDENT 3:0\n" + std::string(81, 'x') + "\n", "error 10 at line 1"},
        // A good plain file but for its last line, one character too long.
        {"D:\\plain.asc", "IDENT 3:0\nCUE 1\nCHAN 1 50\n" + std::string(81, 'x') + "\n", "error 10 at line 3"},
        {"D:\\garbage.asc", GarbageFile(), "151 more errors"},
        {"D:\\solmaris.asc",
         "IDENT 3:0\nMANUFACTUR HALVERN\nCONSOLE SOLMARIS\nCUE 1\nCHAN 1@50\n$EFFECT 1\n" + std::string(81, 'x') + "\n",
         "error 10 at line 6"},
    };
    // The cases share one document and are refused one after another, so a case that did change
    // the show would also be noticed by those behind it.
    for (const auto& c : cases) {
        if (!c.text.empty())
            TempVekRoot::WriteFile(m_root.Mapped(c.path), c.text);
        // The copies are taken per case, just before the file is opened, and not once for the
        // whole table.
        const std::string journal = TempVekRoot::ReadFile(ProgramFile("showlog.log"));
        const std::string data = TempVekRoot::ReadFile(ProgramFile("showdat.dat"));
        // An empty journal would let the comparison below hold without proving anything, so the
        // case stops here if there is none.
        ASSERT_FALSE(journal.empty());
        // Lines from the case before must not satisfy the search for this one's message, since
        // several cases log the same text.
        m_lines.lines.clear();

        EXPECT_EQ(Open(c.path), ShowDocumentC::IMPORT_FAILED) << c.path;
        // The storage gets a full turn before the files are compared. A write that the refused
        // import had merely queued would reach them here.
        Pass();
        // The subscriber sees the messages only once they are dispatched, so this comes before the
        // search.
        m_log.DispatchMessages();

        ASSERT_NE(m_document->FindGroup(1.0, false), nullptr) << c.path;
        EXPECT_STREQ(m_document->FindGroup(1.0, false)->GetLabel(), "Front") << c.path;
        EXPECT_EQ(TempVekRoot::ReadFile(ProgramFile("showlog.log")), journal) << c.path;
        EXPECT_EQ(TempVekRoot::ReadFile(ProgramFile("showdat.dat")), data) << c.path;
        EXPECT_FALSE(m_document->IsLoadPending()) << c.path;
        // The search compares whole lines, so the message must match in full and not merely
        // contain the text.
        EXPECT_NE(std::find(m_lines.lines.begin(), m_lines.lines.end(), c.logged), m_lines.lines.end())
            << c.path << " logs " << c.logged;
    }
}

TEST_F(UsittShowImportTest, BuiltShowReplacesTheLiveOneInOneStep)
{
    BuildingApplyC& apply = BuildingApplyC::instance;
    // Another run may have left its results in the shared instance, so they are cleared before the
    // reader is installed and the file opened.
    apply.built = nullptr;
    apply.liveUntouched = false;
    apply.live = m_document.get();
    // Replaces the reader that SetUp installed. TearDown restores the factory from before SetUp,
    // so nothing has to be undone here.
    SetUsittAsciiReaderFactory(&BuildingApplyC::Create);
    TempVekRoot::WriteFile(m_root.Mapped("D:\\good.asc"), "IDENT 3:0\nCUE 1\nCHAN 1 50\nENDDATA\n");
    // Taken before the import, to show at the end that the journal did change, the reverse of what
    // a refused file must do.
    const std::string journal = TempVekRoot::ReadFile(ProgramFile("showlog.log"));

    EXPECT_EQ(Open("D:\\good.asc"), 0);
    // Apply recorded this while the reader was still at work, which is the one moment at which old
    // and new show exist side by side.
    EXPECT_TRUE(apply.liveUntouched) << "the show is built off to the side";
    EXPECT_NE(apply.built, nullptr);
    Pass();

    EXPECT_EQ(m_document->FindGroup(1.0, false), nullptr) << "the show before is gone";
    ASSERT_NE(m_document->FindGroup(2.0, false), nullptr);
    EXPECT_STREQ(m_document->FindGroup(2.0, false)->GetLabel(), "Wash");
    CueListC* list = m_document->FindCueList(1.0, false);
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->GetLabel(), "Imported");
    // The false asks for a lookup without creating, so a missing cue gives null and cannot be made
    // by the check itself. The numbers are the plain ones Apply used, without ToScaledNumber.
    EXPECT_NE(list->FindOrCreate(2.0, false), nullptr);
    ASSERT_NE(m_document->FindSubMaster(3.0, false), nullptr);
    EXPECT_STREQ(m_document->FindSubMaster(3.0, false)->GetLabel(), "Blue");
    // The one entry in the patch is the one Apply added. The count of 1 shows that the file's own
    // channel 1 was not patched by this replacement apply.
    const PatchDefC* entry = m_document->GetPatch()->GetByChannel(5, -1, false);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetAddress(), 10u);
    EXPECT_EQ(m_document->GetPatch()->Count(), 1u);
    EXPECT_FALSE(m_document->IsLoadPending());
    EXPECT_NE(TempVekRoot::ReadFile(ProgramFile("showlog.log")), journal) << "the working files take the new show";
}

// Intensity levels by channel, to a hundredth of a percent; levels at 0
// left out when withZero is not set.
using UsittTestLevels::Intensities;
using UsittTestLevels::IntensitiesOf;

TEST_F(UsittShowImportTest, PlainFileBuildsItsCuesGroupsSubmastersAndPatch)
{
    // Cues read out of order, as full looks; parts, link, follow, both
    // patch forms (a channel on two dimmers, channels with levels and no
    // dimmer), a group and submasters on two pages.
    TempVekRoot::WriteFile(m_root.Mapped("D:\\show.asc"),
                           "IDENT 3:0\nPATCH 1 1 1 100 2 2 100 5 10 100 5 11 100\n"
                           "CUE 5\nTEXT Close\nCHAN 1 100\n"
                           "CUE 1\nTEXT Open\nUP 3 1\nDOWN 4 2\nCHAN 1 50 2 100\n"
                           "CUE 2\nLINK 1\nFOLLOWON 10\nCHAN 1 50\n"
                           "CUE 3\nPART 1\nCHAN 3 100\nUP 2\nPART 2\nCHAN 4 50\nUP 6 1\n"
                           "GROUP 2.5\nTEXT Warm\nCHAN 1 100 7 50\n"
                           "SUB 5 2\nTEXT Blue\nUP 3\nDOWN 4\nCHAN 2 50\nSUB 3\nTEXT Front\nSUB 7\nENDDATA\n");
    ASSERT_EQ(Open("D:\\show.asc"), 0);
    Pass();

    EXPECT_EQ(m_document->FindGroup(1.0, false), nullptr) << "the show before is gone";
    CueListC* list = m_document->FindCueList(1.0, false);
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->GetLabel(), "Imported from USITT ASCII");

    // Each cue holds its moves; the list's tracking gives back each look.
    const struct {
        double cue;
        Intensities moves;
        Intensities look;
    } cues[] = {
        {1.0, {{1, 50.2}, {2, 100.0}}, {{1, 50.2}, {2, 100.0}}},
        {2.0, {{2, 0.0}}, {{1, 50.2}}},
        {3.0, {{1, 0.0}, {3, 100.0}, {4, 50.2}}, {{3, 100.0}, {4, 50.2}}},
        {5.0, {{1, 100.0}, {3, 0.0}, {4, 0.0}}, {{1, 100.0}}},
    };
    // The file gives full looks, and the moves are the differences between neighbours in number
    // order. Cue 2 names channel 1 at the level it already has, so its one move takes channel 2 to
    // 0. Cue 3 drops channel 1, and cue 5 drops 3 and 4. A level of 50 percent is stored as 128 of
    // 255 and reads back as 50.2.
    for (const auto& c : cues) {
        TargetC* cue = list->FindTarget(ToScaledNumber(c.cue), false, CueListC::NONE);
        ASSERT_NE(cue, nullptr) << c.cue;
        // Zero levels are asked for here, since a move to 0 is what puts a channel out. The look
        // further down leaves them out and so lists the lit channels.
        EXPECT_EQ(IntensitiesOf(cue->GetLevels(), true), c.moves) << c.cue;
        ChannelLevelListC look(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
        list->ComputeLevelsAt(ToScaledNumber(c.cue), look, true, false, false, CueListC::NONE);
        EXPECT_EQ(IntensitiesOf(look, false), c.look) << c.cue;
    }
    // Number 4 lies inside the range of the cues but not in the file; the import leaves the gap,
    // and the lookup doesn't fill it.
    EXPECT_EQ(list->FindTarget(ToScaledNumber(4.0), false, CueListC::NONE), nullptr);

    TargetC* open = list->FindTarget(ToScaledNumber(1.0), false, CueListC::NONE);
    EXPECT_STREQ(open->GetLabel(), "Open");
    EXPECT_FALSE(open->ArePartsEnabled()) << "one part record is no parts";
    // Part -1 asks for the timing of the cue as a whole, which is where the times go when a cue
    // has no parts. UP 3 1 gives 3000 and 1000 ms, and the colour slot follows the up time.
    PartTimingC& timing = open->GetPartTiming(-1.0);
    EXPECT_EQ(timing.GetSlot(PartTimingC::SLOT_INTENSITY_UP)->GetTime(), 3000);
    EXPECT_EQ(timing.GetSlot(PartTimingC::SLOT_INTENSITY_UP)->GetDelay(), 1000);
    EXPECT_EQ(timing.GetSlot(PartTimingC::SLOT_COLOUR)->GetTime(), 3000);
    EXPECT_EQ(timing.GetSlot(PartTimingC::SLOT_INTENSITY_DOWN)->GetTime(), 4000);
    EXPECT_EQ(timing.GetSlot(PartTimingC::SLOT_INTENSITY_DOWN)->GetDelay(), 2000);

    TargetC* second = list->FindTarget(ToScaledNumber(2.0), false, CueListC::NONE);
    // The number is scaled like other cue numbers and the list is the plain 1, the list into which
    // the import puts its cues.
    EXPECT_DOUBLE_EQ(second->GetLink().number, ToScaledNumber(1.0));
    EXPECT_DOUBLE_EQ(second->GetLink().list, 1.0);
    // The follow time sits in the cue's list of references, not in its timing: 10 seconds become a
    // reference with the value 10000.
    const TargetRefC* follow = second->GetReferences().First();
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->GetKind(), TargetRefC::KIND_FOLLOW_HANG);
    EXPECT_FALSE(follow->GetFlag());
    EXPECT_EQ(follow->GetValue(), 10000);
    EXPECT_TRUE(list->FindTarget(ToScaledNumber(5.0), false, CueListC::NONE)->GetLink().number < 0.0) << "no LINK, no link";

    TargetC* parted = list->FindTarget(ToScaledNumber(3.0), false, CueListC::NONE);
    ASSERT_TRUE(parted->ArePartsEnabled());
    EXPECT_EQ(parted->GetPartTiming(2.0).GetSlot(PartTimingC::SLOT_INTENSITY_UP)->GetTime(), 6000);
    EXPECT_EQ(parted->GetPartTiming(2.0).GetSlot(PartTimingC::SLOT_INTENSITY_UP)->GetDelay(), 1000);
    // The level records which part moves it. Channel 3 was named under PART 1 and channel 4 under
    // PART 2; the 1 in the lookup is the intensity parameter.
    EXPECT_DOUBLE_EQ(parted->GetLevels().FindEntry(3, 1, false)->GetPart(), 1.0);
    EXPECT_DOUBLE_EQ(parted->GetLevels().FindEntry(4, 1, false)->GetPart(), 2.0);

    // The group object becomes a preset with its levels and a group.
    const PresetC* preset = m_document->FindPreset(ToScaledNumber(2.5), false);
    ASSERT_NE(preset, nullptr);
    EXPECT_STREQ(preset->GetLabel(), "Warm");
    EXPECT_EQ(IntensitiesOf(preset->GetLevels(), true), (Intensities{{1, 100.0}, {7, 50.2}}));
    const GroupC* group = m_document->FindGroup(ToScaledNumber(2.5), false);
    ASSERT_NE(group, nullptr);
    EXPECT_STREQ(group->GetLabel(), "Warm");
    EXPECT_NE(group->GetChannels().FindChannel(7), nullptr);

    const struct {
        double number;
        const char* label;
        Intensities levels;
    } subs[] = {
        {1.0, "(Sub 3 Page 1) Front", {}},
        {2.0, "(Sub 7 Page 1) ", {}},
        {3.0, "(Sub 5 Page 2) Blue", {{2, 50.2}}},
    };
    // The show has no pages, so submasters are numbered afresh by page and then by number: 3 and 7
    // of page 1 come before 5 of page 2, although 5 stands first in the file. The label keeps the
    // old place, and without a TEXT it ends in a blank.
    for (const auto& e : subs) {
        const SubMasterC* sub = m_document->FindSubMaster(e.number, false);
        ASSERT_NE(sub, nullptr) << e.number;
        EXPECT_STREQ(sub->GetLabel(), e.label);
        EXPECT_EQ(IntensitiesOf(sub->GetLevels(), true), e.levels) << e.label;
    }
    EXPECT_EQ(m_document->FindSubMaster(3.0, false)->GetUpTime(), 3000);

    // Patched channels at their dimmers, channel 5 at both; the channels
    // with levels and no dimmer unpatched.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> patch;
    // The list runs by channel, and address 0 stands for unpatched. Channels 3, 4 and 7 appear in
    // cues or the group but in no PATCH line. Channel 5 occurs twice, once per dimmer.
    for (const auto& entry : m_document->GetPatch()->ByChannel())
        patch.emplace_back(entry.first, entry.second->GetAddress());
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected = {
        {1, 1}, {2, 2}, {3, 0}, {4, 0}, {5, 10}, {5, 11}, {7, 0}};
    EXPECT_EQ(patch, expected);
}

TEST_F(UsittShowImportTest, SolmarisFileReplacesTheShowWithItsEffects)
{
    // The library and its parameter types are filled before the file is opened, because the import
    // looks them up while it builds.
    UsittFakeLibrary::Fill(*m_document->GetFixtureLibrary(), *m_document->GetParameterTypeTable());
    TempVekRoot::WriteFile(m_root.Mapped("D:\\solmaris.asc"),
                           "IDENT 3:0\nMANUFACTUR HALVERN\nCONSOLE SOLMARIS\nPATCH 1 1 1 100\nCUE 1\nCHAN 1@50\n"
                           "$EFFECT 4\nTEXT Chase\n$$STEP 1\n$$CONTROL 1=50\n$$STEP 2\nENDDATA\n");
    ASSERT_EQ(Open("D:\\solmaris.asc"), 0);
    Pass();

    EXPECT_EQ(m_document->FindGroup(1.0, false), nullptr) << "the show before is gone";
    CueListC* list = m_document->FindCueList(1.0, false);
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->GetLabel(), "Imported from Halvern");
    // The @ between channel and level reads like the blank or slash of the other files, and 50
    // percent gives the same 50.2.
    EXPECT_EQ(IntensitiesOf(list->FindTarget(ToScaledNumber(1.0), false, CueListC::NONE)->GetLevels(), true),
              (Intensities{{1, 50.2}}));
    EffectC* effect = m_document->FindEffect(ToScaledNumber(4.0), false);
    ASSERT_NE(effect, nullptr) << "effects reach the live show";
    EXPECT_STREQ(effect->GetLabel(), "Chase");
    // Step 2 has no content in the file and still has to exist; the lookup is told not to create
    // it.
    EXPECT_NE(effect->FindOrCreateStep(2.0, false, false), nullptr);
    EXPECT_EQ(m_document->GetPatch()->Count(), 1u);
}

TEST_F(UsittShowImportTest, DalvenmoreFileReplacesTheShowUnlessItHasAFatalError)
{
    // The two files share this text and differ in the last line alone, so the refusal of the first
    // can only come from its overlong line.
    const std::string head = "IDENT 3:0\nMANUFACTUR QEL\nCONSOLE DALVENMORE\nPATCH 1 3 3 100\nGROUP 2\nTEXT Warm\nCHAN 3 50\n";
    TempVekRoot::WriteFile(m_root.Mapped("D:\\broken.asc"), head + std::string(81, 'x') + "\n");
    EXPECT_NE(Open("D:\\broken.asc"), 0);
    Pass();
    // Group 2 was read in full before the bad line was met. It must not show up, and the old group
    // 1 must still be there.
    ASSERT_NE(m_document->FindGroup(1.0, false), nullptr);
    EXPECT_STREQ(m_document->FindGroup(1.0, false)->GetLabel(), "Front");
    EXPECT_EQ(m_document->FindGroup(ToScaledNumber(2.0), false), nullptr);

    // The levels go through the library's generic dimmer.
    ParameterTypeTableC types;
    // Without the generic dimmer in the library the levels of this dialect would have nothing to
    // be written through, so library and type table are in place before Open.
    UsittFakeLibrary::Fill(*m_document->GetFixtureLibrary(), types);
    m_document->SetParameterTypeTable(&types);
    TempVekRoot::WriteFile(m_root.Mapped("D:\\dalvenmore.asc"), head + "ENDDATA\n");
    ASSERT_EQ(Open("D:\\dalvenmore.asc"), 0);
    Pass();
    EXPECT_EQ(m_document->FindGroup(1.0, false), nullptr) << "the show before is gone";
    ASSERT_NE(m_document->FindGroup(ToScaledNumber(2.0), false), nullptr);
    const PresetC* warm = m_document->FindPreset(ToScaledNumber(2.0), false);
    ASSERT_NE(warm, nullptr);
    // The patch line names channel 3 and dimmer 3, and the group line channel 3 at 50 percent.
    // Level and address therefore meet on one channel.
    EXPECT_EQ(IntensitiesOf(warm->GetLevels(), true), (Intensities{{3, 50.2}}));
    const PatchDefC* entry = m_document->GetPatch()->GetByChannel(3, -1, false);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetAddress(), 3u);
}

TEST_F(UsittShowImportTest, SampleFilesBuildTheirLooks)
{
    // Each cue's look in the file (levels 0 to 255 as read), the show's
    // patch size, submasters and groups.
    using Looks = std::vector<std::pair<double, std::map<int, int>>>;
    // The levels show how the forms are read: 1/50 is 128, 3/H7F is the hexadecimal 127, and 2@H40
    // is 64. Cue 2 of the document sample doesn't name channel 3, so its look has that channel
    // dark and holds channel 2 alone. The plain reader keeps page 3 of a submaster.
    const struct {
        const char* name;
        const char* text;
        Looks looks;
        std::size_t patchEntries;
        const char* submaster;
        double group; // 0: none
    } files[] = {
        {"D:\\document.asc", UsittSampleFiles::DOCUMENT_SAMPLE,
         {{1.0, {{1, 128}, {2, 128}, {3, 127}}}, {2.0, {{2, 255}}}}, 3, "(Sub 1 Page 1) ", 1.0},
        // The default patch feeds channels 1 to 10000 a dimmer each; group
        // 0.5 is a number of its own in the show.
        {"D:\\every.asc", UsittSampleFiles::EVERY_KEYWORD, {{10.5, {{1, 255}, {2, 64}}}}, 10000,
         "(Sub 7 Page 3) Sub seven", 0.5},
    };
    // Both files go into the same document in turn. The counts below are exact, so anything left
    // over from the first file would show in the second.
    for (const auto& f : files) {
        TempVekRoot::WriteFile(m_root.Mapped(f.name), f.text);
        ASSERT_EQ(Open(f.name), 0) << f.name;
        Pass();

        CueListC* list = m_document->FindCueList(1.0, false);
        ASSERT_NE(list, nullptr) << f.name;
        for (const auto& [number, levels] : f.looks) {
            ASSERT_NE(list->FindTarget(ToScaledNumber(number), false, CueListC::NONE), nullptr) << f.name << " cue " << number;
            // Converts the raw level as the show reports it, in percent to two places: 128 gives
            // 50.2, 127 gives 49.8 and 64 gives 25.1.
            Intensities expected;
            for (const auto& [channel, level] : levels)
                expected[channel] = std::round(level * 10000.0 / 255.0) / 100.0;
            ChannelLevelListC look(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
            // The look is computed through the cue list instead of read from the cue, since the
            // cue itself holds no more than its moves.
            list->ComputeLevelsAt(ToScaledNumber(number), look, true, false, false, CueListC::NONE);
            EXPECT_EQ(IntensitiesOf(look, false), expected) << f.name << " cue " << number;
        }
        EXPECT_EQ(m_document->GetPatch()->Count(), f.patchEntries) << f.name;
        ASSERT_NE(m_document->FindSubMaster(1.0, false), nullptr) << f.name;
        EXPECT_STREQ(m_document->FindSubMaster(1.0, false)->GetLabel(), f.submaster);
        EXPECT_EQ(m_document->GetGroupList()->Count(), f.group > 0.0 ? 1u : 0u) << f.name;
        if (f.group > 0.0) {
            EXPECT_NE(m_document->FindGroup(ToScaledNumber(f.group), false), nullptr) << f.name;
            EXPECT_NE(m_document->FindPreset(ToScaledNumber(f.group), false), nullptr) << f.name;
        }
    }
}

TEST_F(UsittShowImportTest, FileWithoutObjectsLeavesAnEmptyShow)
{
    // IDENT and ENDDATA are enough for a valid file. It is accepted with 0, so the old show must
    // go even though nothing takes its place.
    TempVekRoot::WriteFile(m_root.Mapped("D:\\empty.asc"), "IDENT 3:0\nENDDATA\n");
    ASSERT_EQ(Open("D:\\empty.asc"), 0);
    Pass();
    EXPECT_EQ(m_document->FindGroup(1.0, false), nullptr);
    EXPECT_EQ(m_document->FindCueList(1.0, false), nullptr) << "no cue, no cue list";
    EXPECT_EQ(m_document->GetPatch()->Count(), 0u);
}

TEST_F(UsittShowImportTest, QuintarosPersonalitiesOfOneLibraryTypeBothDriveItsParameters)
{
    // Personalities 5 and 6 both match the spot: each patched fixture takes
    // its pan from its own first channel.
    const char* spot = "$$MLPERSCHAN 0 2 2 0 1 1 0\n$$MLPERSCHAN 2 3 2 2 3 1 0\n$$MLPERSCHAN 4 1 1 4 0 1 0\n"
                       "$$MLPERSCHAN 5 0 1 5 0 1 0\n$$MLPERSCHAN 6 0 1 6 0 1 0\n";
    // Fixture one starts at channel 20 and fixture two at 40, and the group sets exactly these two
    // channels. One level per fixture is enough to see whether its personality was applied.
    const std::string text = std::string("IDENT 3:0\nMANUFACTUR QEL\nCONSOLE QUINTAROS\n$MLPERS 5 Spot 250\n") + spot +
                             "$MLPERS 6 Spot B 250\n" + spot +
                             "$MLPATCH 1\n$$PR 5 Spot 250\n$$FIXTPATCH 20 2 10 0 1\n"
                             "$MLPATCH 2\n$$PR 6 Spot B 250\n$$FIXTPATCH 40 2 30 0 1\n"
                             "GROUP 2\nCHAN 20 50 40 50\nENDDATA\n";
    ParameterTypeTableC types;
    UsittFakeLibrary::Fill(*m_document->GetFixtureLibrary(), types);
    m_document->SetParameterTypeTable(&types);
    TempVekRoot::WriteFile(m_root.Mapped("D:\\spots.asc"), text);
    ASSERT_EQ(Open("D:\\spots.asc"), 0);
    Pass();
    PresetC* preset = m_document->FindPreset(ToScaledNumber(2.0), false);
    ASSERT_NE(preset, nullptr);
    // Only the presence of a pan entry is checked, for the fixture of each personality, and not
    // its value.
    for (const int channel : {20, 40})
        EXPECT_NE(preset->GetLevels().FindEntry(channel, UsittFakeLibrary::PAN, false), nullptr) << channel;
}

TEST_F(UsittShowImportTest, QuintarosFileBuildsItsShow)
{
    // PATCH 1 21 9 100 is there on purpose: channel 21 belongs to the spot that starts at 20, so
    // this dimmer must not appear in the patch. Group 3 refers to group 2 for channel 6, while no
    // cue, group or effect refers to group 3.
    std::string text = "IDENT 3:0\nMANUFACTUR QEL\nCONSOLE QUINTAROS\nPATCH 1 1 1 100 7 7 100\n$DIMMERDATA 7\nTEXT Dim7\n"
                       "$MLPERS 5 Spot 250\n$$MLPERSCHAN 0 2 2 0 1 1 0\n$$MLPERSCHAN 2 3 2 2 3 1 0\n"
                       "$$MLPERSCHAN 4 1 1 4 0 1 0\n$$MLPERSCHAN 5 0 1 5 0 1 0\n$$MLPERSCHAN 6 0 1 6 0 1 0\n"
                       "$MLPATCH 1\nTEXT Spot left\n$$PR 5 Spot 250\n$$FIXTPATCH 20 2 10 0 1\nPATCH 1 21 9 100\n"
                       "CUE 1\nTEXT Open\n$$CHANMOVES 1 50 3 100\n$$FOCUSMOVE 4 2\nUP 3\n$$EFFECTNAME 905\n"
                       "CUE 2\nPART 1\nUP 2\n$$CHANMOVES 1 100\nPART 2\nDOWN 3 1\n$$CHANMOVES 5 50\n$$CUEBLOCK 2\n"
                       "LINK 1\nFOLLOWON 10\n"
                       "GROUP 2\nTEXT Warm\nCHAN 4 100 6 50\nGROUP 3\nTEXT Ref\n$$FOCUSLEVEL 6 2\n"
                       "SUB 4 2\nTEXT Blue\nCHAN 2 100\n$$DWELL 0 1\n$$INHIBSUBM\nSUB 1\nTEXT Front\nCHAN 1 100\n";
    // Numbers 1 to 99 are filled so that 905 and 912 cannot move to 5 and 12. They become 105 and
    // 112, the numbers expected in the cue, the labels and the step.
    for (int n = 1; n <= 99; ++n)
        text += "$EFFECT " + std::to_string(n) + "\n";
    text += "$EFFECT 905\nTEXT Chase\n$$CEPARAMS 100 100 B\n$$CESTEP 1000 0 0 0 0 255\nCHAN 8\n$$FOCUSGROUP 2\n$EFFECT 912\n"
            "$TIMECODEREF\n$$FRAMESPERSECOND 25\n$TIMECODE 00:00:10:00\n$$TIMECODEDATA 6\n"
            "$TIMECODE 00:00:05:00\nTEXT Go\n$$TIMECODEDATA 1 2\n$TIMECODE 00:00:07:00\n$$TIMECODEDATA 3 4\nENDDATA\n";
    // The console's library: the generic dimmer and the scroller the
    // levels are written through.
    ParameterTypeTableC types;
    UsittFakeLibrary::Fill(*m_document->GetFixtureLibrary(), types);
    m_document->SetParameterTypeTable(&types);
    TempVekRoot::WriteFile(m_root.Mapped("D:\\quintaros.asc"), text);
    ASSERT_EQ(Open("D:\\quintaros.asc"), 0);
    Pass();
    EXPECT_EQ(m_document->FindGroup(1.0, false), nullptr) << "the show before is gone";

    CueListC* list = m_document->FindCueList(1.0, false);
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->GetLabel(), "Imported from Quintaros");
    TargetC* open = list->FindTarget(ToScaledNumber(1.0), false, CueListC::NONE);
    ASSERT_NE(open, nullptr);
    EXPECT_STREQ(open->GetLabel(), "Open");
    // The cue names its effect by the old number. The entry has to follow the renumbering, or the
    // cue would start an effect that no longer exists.
    EXPECT_NE(open->GetEffectEntries().FindOrCreate(ToScaledNumber(105.0), false), nullptr)
        << "its part's effect 905 runs with it as renumbered";
    EXPECT_EQ(open->GetEffectEntries().FindOrCreate(ToScaledNumber(905.0), false), nullptr);
    // Channel 4 appears at 0 because its move holds a reference to a group and no level of its
    // own; the reference is checked next.
    EXPECT_EQ(IntensitiesOf(open->GetLevels(), true), (Intensities{{1, 50.2}, {3, 100.0}, {4, 0.0}}));
    const ParamLevelC* referring = open->GetLevels().FindEntry(4, 1, false);
    ASSERT_TRUE(referring != nullptr && referring->GetLevelData() != nullptr);
    EXPECT_NE(referring->GetLevelData()->GetRefKind(), 0) << "channel 4 refers to group 2's preset";
    EXPECT_DOUBLE_EQ(referring->GetLevelData()->GetSource().number, ToScaledNumber(2.0));
    // The cue has UP 3 alone, and the down time takes the same 3000 ms. In cue 2 the DOWN 3 1 of
    // part 2 fills the up side in the same way.
    EXPECT_EQ(open->GetPartTiming(-1.0).GetSlot(PartTimingC::SLOT_INTENSITY_DOWN)->GetTime(), 3000);
    TargetC* parted = list->FindTarget(ToScaledNumber(2.0), false, CueListC::NONE);
    ASSERT_NE(parted, nullptr);
    ASSERT_TRUE(parted->ArePartsEnabled());
    // The value 2 on $$CUEBLOCK arrives as a blocked base part, even though it stood under PART 2
    // in the file.
    EXPECT_EQ(parted->GetBasePartMode(), TargetPartC::MODE_BLOCKED);
    EXPECT_EQ(parted->GetPartTiming(1.0).GetSlot(PartTimingC::SLOT_INTENSITY_DOWN)->GetTime(), 2000);
    EXPECT_EQ(parted->GetPartTiming(2.0).GetSlot(PartTimingC::SLOT_INTENSITY_UP)->GetTime(), 3000);
    EXPECT_EQ(parted->GetPartTiming(2.0).GetSlot(PartTimingC::SLOT_INTENSITY_UP)->GetDelay(), 1000);
    EXPECT_DOUBLE_EQ(parted->GetLevels().FindEntry(5, 1, false)->GetPart(), 2.0);
    EXPECT_DOUBLE_EQ(parted->GetLink().number, ToScaledNumber(1.0));
    ASSERT_NE(parted->GetReferences().First(), nullptr);
    EXPECT_EQ(parted->GetReferences().First()->GetValue(), 10000);

    const PresetC* warm = m_document->FindPreset(ToScaledNumber(2.0), false);
    ASSERT_NE(warm, nullptr);
    EXPECT_STREQ(warm->GetLabel(), "Warm");
    EXPECT_EQ(IntensitiesOf(warm->GetLevels(), true), (Intensities{{4, 100.0}, {6, 50.2}}));
    ASSERT_NE(m_document->FindGroup(ToScaledNumber(2.0), false), nullptr);
    // A group that something refers to is also made into palettes, one for each of the four kinds,
    // with the group's number and label. Both its levels are intensities, so the palettes of kinds
    // 2 to 4 exist but are empty.
    for (int kind = 1; kind <= 4; ++kind) {
        const PaletteC* palette = m_document->FindPalette(TObjectId(ToScaledNumber(2.0), kind, -1.0), false);
        ASSERT_NE(palette, nullptr) << "a group referred to becomes a palette of kind " << kind;
        EXPECT_STREQ(palette->GetLabel(), "Warm");
        // Each kind takes the levels of its own category: intensity is kind 1.
        EXPECT_EQ(IntensitiesOf(palette->GetLevels(), true),
                  kind == 1 ? (Intensities{{4, 100.0}, {6, 50.2}}) : Intensities{});
    }
    EXPECT_EQ(m_document->FindPalette(TObjectId(ToScaledNumber(3.0), 1.0, -1.0), false), nullptr) << "group 3 is not referred to";
    // Channel 6 of group 3 keeps its link to group 2 instead of a copied level.
    const ParamLevelC* throughChain = m_document->FindPreset(ToScaledNumber(3.0), false)->GetLevels().FindEntry(6, 1, false);
    ASSERT_TRUE(throughChain != nullptr && throughChain->GetLevelData() != nullptr);
    EXPECT_DOUBLE_EQ(throughChain->GetLevelData()->GetSource().number, ToScaledNumber(2.0)) << "group 3 refers to group 2";

    // Submaster 1 of page 1 comes first although it stands behind 4 of page 2 in the file; the
    // order is by page, then number.
    const SubMasterC* front = m_document->FindSubMaster(1.0, false);
    const SubMasterC* blue = m_document->FindSubMaster(2.0, false);
    ASSERT_TRUE(front != nullptr && blue != nullptr);
    EXPECT_STREQ(front->GetLabel(), "(Sub 1 Page 1) Front");
    EXPECT_FALSE(front->IsInhibitive());
    EXPECT_STREQ(blue->GetLabel(), "(Sub 4 Page 2) Blue");
    EXPECT_TRUE(blue->IsInhibitive());
    EXPECT_EQ(blue->GetDwellTime(), -3);

    EffectC* chase = m_document->FindEffect(ToScaledNumber(105.0), false);
    ASSERT_NE(chase, nullptr);
    EXPECT_STREQ(chase->GetLabel(), "(Was Effect 905) Chase");
    // The B among the effect's parameters becomes bounce.
    EXPECT_TRUE(chase->IsBounce());
    EffectStepC* step = chase->FindOrCreateStep(1.0, false, false);
    ASSERT_NE(step, nullptr);
    EXPECT_STREQ(step->GetLabel(), "Effect 105 Step 1");
    // Its look is no single intensity: a generated preset, numbered down
    // from the top so that one high level (one step value above 0) starts
    // at 99901 hundredths.
    const PresetC* generated = m_document->FindPreset(ToScaledNumber(999.01), false);
    ASSERT_NE(generated, nullptr);
    EXPECT_STREQ(generated->GetLabel(), "(Effect 105 Step 1)");
    // The step's own CHAN line names channel 8 alone. Channels 4 and 6 come from group 2, which
    // $$FOCUSGROUP names, so the group has been spread out into the step.
    EXPECT_NE(step->Channels().FindChannel(4), nullptr) << "the channels of its focus group";
    EXPECT_NE(step->Channels().FindChannel(6), nullptr);
    ASSERT_NE(m_document->FindEffect(ToScaledNumber(112.0), false), nullptr);
    // Effect 912 has no TEXT, so its label is the note of the old number with the blank behind it.
    EXPECT_STREQ(m_document->FindEffect(ToScaledNumber(112.0), false)->GetLabel(), "(Was Effect 912) ");

    std::vector<std::pair<std::uint32_t, std::uint32_t>> patch;
    for (const auto& entry : m_document->GetPatch()->ByChannel())
        patch.emplace_back(entry.first, entry.second->GetAddress());
    // The spot is at universe 2, address 10, which gives 512 + 10 = 522. Channel 8 is named in an
    // effect step alone and gets no entry, unlike the channels of cues, groups and submasters.
    EXPECT_EQ(patch, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{
                         {1, 1}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 7}, {20, 522}}))
        << "channels used and patched nowhere are generic dimmers at address 0; the spot's channels take no dimmer";
    // The last entry is the spot because 20 is the highest channel; a patched channel above it in
    // the file would break this.
    const PatchDefC* spot = m_document->GetPatch()->ByChannel().rbegin()->second;
    EXPECT_TRUE(spot->GetFixtureType() == CUUID::CUUIDFromText(UsittFakeLibrary::SPOT)) << "matched in the library";
    EXPECT_STREQ(spot->GetLabel(), "Spot left");
    // The label was given to dimmer 7 and ends up on the channel that the dimmer is patched to.
    EXPECT_STREQ(m_document->GetPatch()->ByChannel().find(7)->second->GetLabel(), "Dim7");

    EventListC* events = m_document->FindShowControlList(TObjectId(0.0, 1.0, -1.0), false);
    ASSERT_NE(events, nullptr);
    EXPECT_STREQ(events->GetLabel(), "Imported Time Code");
    // The list carries the file's rate of 25, while the event times below count 30 to the second:
    // 5, 7 and 10 seconds are 150, 210 and 300.
    EXPECT_EQ(events->GetFrameRate(), 25);
    const struct {
        int time;
        int targetType;
        double target;
        const char* label;
    } expected[] = {{150, ShowEventC::TARGET_CUE, ToScaledNumber(2.0), "Go"},
                    {210, ShowEventC::TARGET_SUBMASTER, 4.0, ""},
                    {300, ShowEventC::TARGET_CUE, 0.0, ""}};
    // Events are numbered from 1 in order of time, not of the file, where the one at 10 seconds
    // comes first. The cue target is a scaled number and the submaster's 4 is a plain one. The
    // type 6 event has no target and reads as cue 0.
    for (int n = 1; n <= 3; ++n) {
        const ShowEventC* event = m_document->FindShowControlEvent(TObjectId(n, 1.0, -1.0), false);
        ASSERT_NE(event, nullptr) << n;
        const auto& e = expected[n - 1];
        EXPECT_EQ(event->GetTime(), e.time) << n;
        EXPECT_EQ(event->GetTargetType(), e.targetType) << n;
        EXPECT_DOUBLE_EQ(event->GetTarget().number, e.target) << n;
        EXPECT_STREQ(event->GetLabel(), e.label) << n;
    }
    // Event 2 is the one of type 3, aimed at submaster 4, and its action is to switch the bump on.
    EXPECT_EQ(m_document->FindShowControlEvent(TObjectId(2.0, 1.0, -1.0), false)->GetAction(),
              ShowEventC::ACTION_BUMP_ON);
}

TEST_F(UsittShowImportTest, QuintarosFileWithAFatalErrorChangesNothing)
{
    // The group is complete before the overlong line arrives, so this shows that objects read
    // ahead of a fatal error do not reach the live show in this dialect either.
    TempVekRoot::WriteFile(m_root.Mapped("D:\\broken.asc"), "IDENT 3:0\nMANUFACTUR QEL\nCONSOLE QUINTAROS\n"
                                                             "GROUP 7\nTEXT Lost\nCHAN 1 50\n" +
                                                                 std::string(81, 'x') + "\n");
    EXPECT_NE(Open("D:\\broken.asc"), 0);
    Pass();
    ASSERT_NE(m_document->FindGroup(1.0, false), nullptr);
    EXPECT_STREQ(m_document->FindGroup(1.0, false)->GetLabel(), "Front");
    EXPECT_EQ(m_document->FindGroup(7.0, false), nullptr);
}

} // namespace
