// The file, print, clear, quit and power-off commands: the question on the
// advisory page, confirmation, cancelling, the chosen show parts, the
// names that reach the file system, and the firmware update's question.

#include "InputProcessorFixture.h"
#include "Common/MessageLog.h"
#include "Console/Core/MessageLogWrapper.h"
#include "Console/Input/FirmwareConfirmC.h"
#include "Console/Input/TessaryWrapperC.h"
#include "Console/Displays/Cia/DisplayCIAClearC.h"
#include "Console/Workspace/ProcessorControlCommandsC.h"
#include "ImportExport/Usitt/UsittAsciiImportReaderC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Objects/FaderPagesC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/UsittAsciiReaderC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "Support/ThreadMeeting.h"
#include "tests/ShowDataObjects/Fixtures/FixtureTestSupport.h"

#include <algorithm>
#include <filesystem>

namespace {

// Each test taps numeric key codes into an input processor wired to fakes, then reads what came
// out. A command key becomes the pending command and puts up an advisory; the next keys answer it,
// collect show parts or cancel. A confirmed command runs in the same pass, except that one needing
// a typed name asks for it from the event loop afterwards. Effects are read from the shared call
// recorder, the message line, the lines fed to the command line, the wrapper's log and the files
// below a temporary root. The drive, fixture import, online and firmware classes add their own
// surroundings on top of the same key helpers.
enum Keys {
    kDigit5 = 5,
    kEnter = 38,
    kFormat = 210,
    kClearPatch = 564,
    kPrintShow = 568,
    kSave = 583,
    kSaveFolder = 587,
    kExportFolder = 591,
    kSaveFile = 592,
    kExportFile = 593,
    kOpenFile = 594,
    kImportFile = 595,
    kQuit = 604,
    kConfirm = 606,
    kCancel = 607,
    kOptions = 639,
    kCues = 686,
    kPatch = 687,
    kPrintFile = 785,
    kPrintNamedFile = 786,
    kPowerOff = 800,
};

class FileCommandsTest : public InputProcessorFixture {
protected:
    void SetUp() override
    {
        // Before the wrapper starts: its log file lies on D:.
        std::filesystem::create_directories(root.Mapped("D:\\ShowArchive"));
        InputProcessorFixture::SetUp();
        // Starting up may already have fed the command line, and the tests count fed lines from
        // zero, so the record is emptied last.
        line->fed.clear();
    }

    // Asks for the command and confirms it with Confirm_Command; a name
    // it asks for is asked from the event loop after the pass.
    void Confirmed(int key)
    {
        Tap(key);
        Tap(kConfirm);
        // Without this turn of the event loop the name dialog would not have run yet, and a save
        // or export that needs a typed name would look as if nothing had happened. Tests that use
        // a plain Tap(kConfirm) leave this step out.
        QCoreApplication::processEvents();
    }
    // What the message line was given.
    bool Told(const std::string& text) const
    {
        // The whole text must match, which is why expected messages carry the full path. The texts
        // pile up during a test unless it clears them itself.
        return std::find(messageLine.texts.begin(), messageLine.texts.end(), text) != messageLine.texts.end();
    }
    bool ToldStartingWith(const std::string& start) const
    {
        // rfind with position 0 can match at the very start and nowhere else, so this is a prefix
        // test that does not search the rest of the text.
        return std::any_of(messageLine.texts.begin(), messageLine.texts.end(),
                           [&](const std::string& text) { return text.rfind(start, 0) == 0; });
    }
    // Recognises a fault by its wording, over everything told so far. A test must therefore check
    // for no fault before it provokes one. The fixture import's summary contains "refused" even
    // when it reports zero refusals, so this helper does not suit those tests.
    bool FaultTold() const
    {
        return std::any_of(messageLine.texts.begin(), messageLine.texts.end(), [](const std::string& text) {
            return text.find("could not") != std::string::npos || text.find("refused") != std::string::npos;
        });
    }
    bool Called(const std::string& call) const { return calls.Count(call) > 0; }
    bool CalledStartingWith(const std::string& start) const
    {
        // The same prefix test for recorded calls. It lets a test rule out an action whatever path
        // or parts it was given, for example "ExportShowToAscii" followed by anything.
        return std::any_of(calls.calls.begin(), calls.calls.end(),
                           [&](const std::string& call) { return call.rfind(start, 0) == 0; });
    }
    std::string LogText()
    {
        // The wrapper is released before its log is read, so that what it wrote is in the file.
        // After this call the wrapper pointer is empty, so checks that go through the wrapper,
        // such as the patch count, have to come first.
        wrapper.reset();
        return TempVekRoot::ReadFile(root.Mapped("D:\\TambConsole.log"));
    }
};

TEST_F(FileCommandsTest, EachKeyAsksItsQuestionAndWaits)
{
    struct CaseC {
        int key;
        const char* question;
        // True where the advisory also offers a choice of show parts; the recorder marks that with
        // " +filters". Opening a file gives "CIA Advisory Do you really want to open file?
        // +filters", quitting gives its question with no suffix.
        bool filters;
    };
    const CaseC cases[] = {
        {kPrintShow, "Do you really want to print the show?", true},
        {kSave, "Do you really want to save?", false},
        {kSaveFolder, "Do you really want to save?", false},
        {kExportFile, "Do you really want to export file?", false},
        {kOpenFile, "Do you really want to open file?", true},
        {kImportFile, "Do you really want to import items into your show?", true},
        {kQuit, "Do you really want to quit?", false},
        {kPowerOff, "Do you really want to power down your console?", false},
        {559, "Do you really want to reset the system?", false},
        {kClearPatch, "Do you really want to clear your patch?", false},
        {567, "Do you really want to clear your SMPTE setup?", false},
    };
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.key);
        // Emptied for each key, because the check below compares the entire record: the question
        // must be the one and only call, with no command run early.
        calls.calls.clear();
        Tap(c.key); // the clear functions ask on the press, the file keys on the release
        EXPECT_EQ(processor->GetPendingCommand(), c.key);
        EXPECT_EQ(calls.calls, std::vector<std::string>{std::string("CIA Advisory ") + c.question +
                                                         (c.filters ? " +filters" : "")});
        // The question has to be ended before the next round. Otherwise the next command key would
        // be taken as an answer to this one and would cancel it instead of asking its own
        // question.
        Tap(kCancel);
        EXPECT_EQ(processor->GetPendingCommand(), -1);
    }
    // Holds for the whole table: asking and cancelling leave the command line untouched, also for
    // the clear functions, which send it a word once confirmed.
    EXPECT_TRUE(line->fed.empty());
}

TEST_F(FileCommandsTest, AClearPageKeyAsksAndOnlyEnterSendsItsWord)
{
    // What the clear page queues for "Reset System", through the program's
    // adapter into this processor.
    ProcessorControlCommandsC commands(processor.get());
    ControlCommandListC items;
    items.AddKey(DisplayCIAClearC::KEYS[0]);
    ControlQueueOptionsC options;
    options.source = DisplayCIAClearC::INPUT_KIND;
    options.executionMode = DisplayCIAClearC::FEED_MODE;
    options.user = DisplayCIAClearC::OWN_USER;
    commands.QueueCommands(items, options);
    // Despite its name, ClearQueue works the queued keys off rather than dropping them: the
    // pending command and the question appear as its result.
    processor->ClearQueue();
    // 559 is the code that the table in the previous test pairs with the system reset question, so
    // the page's key arrives as the same command as the console key.
    EXPECT_EQ(processor->GetPendingCommand(), 559);
    EXPECT_TRUE(Called("CIA Advisory Do you really want to reset the system?"));
    EXPECT_TRUE(line->fed.empty());
    Tap(kEnter);
    // An assertion that stops the test, because the next lines index the first fed entry and its
    // flags.
    ASSERT_EQ(line->fed.size(), 1u);
    EXPECT_NE(line->fed[0].find("Reset_System"), std::string::npos);
    EXPECT_EQ(line->fedFlags[0], 2);

    // Any other key declines.
    commands.QueueCommands(items, options);
    // The same list and options are queued a second time, so the question comes up again from a
    // fresh start.
    processor->ClearQueue();
    Tap(kDigit5);
    EXPECT_EQ(processor->GetPendingCommand(), -1);
    // Still the one line from the confirmed round. Neither the declined word nor the digit that
    // declined it has been added.
    EXPECT_EQ(line->fed.size(), 1u);
}

TEST_F(FileCommandsTest, ClearPatchThenEnterRunsItForTheLastUserAndMovesTheFaders)
{
    FaderPagesC& pages = *wrapper->GetShowDocument()->GetFaderPages();
    // Gives the first fader a submaster before the clear, so that the fader pages are not empty
    // when the command runs and the surface is brought up to date.
    pages.SetFader(0, 0, "submaster", "7");
    Tap(kClearPatch);
    Tap(kEnter); // no advisory page to press: Enter confirms by itself
    ASSERT_EQ(line->fed.size(), 1u);
    EXPECT_NE(line->fed[0].find("Clear_Patch"), std::string::npos);
    EXPECT_EQ(line->fedFlags[0], 2);
    // Asks merely that some fader position was sent to the surface, not which fader or what value.
    EXPECT_FALSE(surface.positions.empty());
    EXPECT_EQ(processor->GetPendingCommand(), -1);
    // Answering also takes the question off the display: the page that was current before comes
    // back.
    EXPECT_TRUE(Called("CIA ShowCurrentPage"));
}

TEST_F(FileCommandsTest, EnterPressesTheAdvisorysOkWhichSendsConfirm)
{
    // With the advisory up, Enter does not confirm by itself but presses the page's OK. With the
    // flag left off, as in the clear patch test, Enter runs the command directly.
    cia.advisoryShown = true;
    Tap(kQuit);
    Tap(kEnter);
    EXPECT_TRUE(Called("CIA AdvisoryOk"));
    EXPECT_FALSE(Called("Quit")); // the page's OK queues Confirm_Command
    // The fake page records the press and sends nothing back, so the question is still open here.
    // The tap of kConfirm on the next line plays the part of the answer that the page would queue.
    EXPECT_EQ(processor->GetPendingCommand(), kQuit);
    Tap(kConfirm);
    EXPECT_TRUE(Called("Quit"));
    Confirmed(kPowerOff);
    EXPECT_TRUE(Called("Quit power off"));
    EXPECT_TRUE(line->fed.empty());
}

TEST_F(FileCommandsTest, AnyOtherKeyCancelsWithNoOtherEffect)
{
    Tap(kQuit);
    Tap(kFormat);
    EXPECT_EQ(processor->GetPendingCommand(), -1);
    EXPECT_FALSE(Called("Quit"));
    // The press that cancels is swallowed as a whole. If it had been noted as held, Format would
    // go on acting as a modifier for the keys after it.
    EXPECT_FALSE(processor->KeyState(kFormat).down);
    EXPECT_TRUE(surface.commands.empty()); // Format's press did not switch the wheel
    EXPECT_FALSE(Called("ToggleActiveViewMode"));
    EXPECT_TRUE(line->fed.empty());
    Tap(kEnter); // nothing pending any more: Enter goes on as usual
    EXPECT_FALSE(Called("Quit"));
}

TEST_F(FileCommandsTest, EngineRequestsOfUserZeroPassAPendingCommand)
{
    Tap(kQuit);
    // Sent from the same source and with the same edge as the advisory's own answers further down;
    // the last two arguments differ, 0 and false here against -1 and true there. Such a request
    // must not count as the operator's answer, or the engine could cancel a question nobody had
    // read.
    processor->QueueCommands(CommandItemListC(kDigit5, false, 0), ConsoleInputProcessorC::SOURCE_CIA_AREA,
                             ConsoleInputProcessorC::EDGE_NONE_GIVEN, 0, 0, false);
    processor->ClearQueue();
    EXPECT_EQ(processor->GetPendingCommand(), kQuit);
    // A release without its press is enough to cancel, so an answer is recognised on either edge
    // of the key.
    Key(kDigit5, ConsoleInputProcessorC::EDGE_UP); // the console's user cancels
    EXPECT_EQ(processor->GetPendingCommand(), -1);
}

TEST_F(FileCommandsTest, TheChosenPartsDecideWhatAPrintCovers)
{
    // kOptions opens the choice, and the part keys after it are collected in the order they are
    // tapped. The confirmation hands them to the report as 686 and 687; kOptions and kConfirm
    // themselves are not among them.
    Tap(kPrintShow);
    Tap(kOptions);
    Tap(kCues);
    Tap(kPatch);
    EXPECT_TRUE(processor->AreOptionsActive());
    Tap(kConfirm);
    EXPECT_TRUE(Called("PrintReport 686 687"));
    // The choice ends with its question. If it stayed, the second print below would inherit the
    // two parts and would not cover the whole show.
    EXPECT_FALSE(processor->AreOptionsActive());
    EXPECT_TRUE(processor->GetOptionKeys().empty());
    // Without a choice the report covers the whole show.
    Confirmed(kPrintShow);
    EXPECT_TRUE(Called("PrintReport all"));
}

TEST_F(FileCommandsTest, AReportNotWrittenIsToldToTheOperator)
{
    Confirmed(kPrintShow);
    EXPECT_FALSE(FaultTold());
    // From here on the fake workspace reports failure. The successful print has to come first
    // because told messages are not cleared in between.
    workspace.reportsWritten = false;
    Confirmed(kPrintShow);
    EXPECT_TRUE(Told("The show report could not be printed."));
    // The fake dialog acts as cancelled until accept is set; then it returns the label as the
    // typed name. "Report" becomes "D:\ShowArchive\Report.pdf": the show folder in front, the
    // report's ending behind.
    dialogs.accept = true;
    dialogs.label = "Report";
    Confirmed(kPrintNamedFile);
    EXPECT_TRUE(Told("The show report could not be written to \"D:\\ShowArchive\\Report.pdf\"."));
}

TEST_F(FileCommandsTest, AnExportNotWrittenIsToldToTheOperator)
{
    // kExportFile takes the file the browser has chosen and asks for no name. kExportFolder below
    // asks for one and adds ".asc" itself, so "Tour" turns into "Tour.asc".
    cia.chosenFile = "Gala.asc";
    Confirmed(kExportFile);
    EXPECT_TRUE(Called("ExportShowToAscii D:\\ShowArchive\\Gala.asc all"));
    EXPECT_FALSE(FaultTold());
    workspace.exportWritten = false;
    Confirmed(kExportFile);
    // The message carries the reason for the failure after the path, so the operator can tell a
    // full disk from a wrong folder.
    EXPECT_TRUE(Told("The show could not be exported to \"D:\\ShowArchive\\Gala.asc\": No space left on device"));
    dialogs.accept = true;
    dialogs.label = "Tour";
    Confirmed(kExportFolder);
    EXPECT_TRUE(Told("The show could not be exported to \"D:\\ShowArchive\\Tour.asc\": No space left on device"));
}

TEST(ShowFileName, ZodIsAppendedUnlessTheNameEndsInIt)
{
    // The ending counts only as ".zod" with its dot, in either case, and is otherwise added to the
    // whole name. "Show.v2" keeps its ".v2" and becomes "Show.v2.zod", "Gala.ZOD" stays as typed,
    // and the bare word "zod" has no dot and becomes "zod.zod".
    const std::pair<const char*, const char*> cases[] = {
        {"Show.v2", "Show.v2.zod"}, {"Gala", "Gala.zod"},     {"Gala.ZOD", "Gala.ZOD"},
        {"Gala.zod", "Gala.zod"},   {"Act1.old", "Act1.old.zod"}, {"zod", "zod.zod"},
    };
    for (const auto& [name, file] : cases) {
        EXPECT_EQ(ConsoleInputProcessorC::ShowFileNameOf(name), file) << name;
    }
}

TEST_F(FileCommandsTest, ANamedShowIsSavedUnderItsWholeName)
{
    // The document is tied to the wrapper and brought up to date before it gets its name, so that
    // there is a show to write when the save runs.
    wrapper->GetShowDocument()->SetContext(wrapper.get(), true);
    wrapper->UpdataData();
    wrapper->GetShowDocument()->GetShowInformationRecord().SetShowName("Show.v2");
    Confirmed(kSave);
    EXPECT_EQ(processor->GetShowFilePath(), "D:\\ShowArchive\\Show.v2.zod");
    EXPECT_FALSE(Called("EditLabel Enter new show name: "));
    // The save goes on after the command has returned, so the file may be looked for only once it
    // has ended.
    wrapper->WaitForSave();
    EXPECT_TRUE(std::filesystem::exists(root.Mapped("D:\\ShowArchive\\Show.v2.zod")));
    // "Sho.zod" is what would come out if the last four characters were cut off as though the name
    // already ended in ".zod": "Show.v2" has seven, which leaves "Sho".
    EXPECT_FALSE(std::filesystem::exists(root.Mapped("D:\\ShowArchive\\Sho.zod")));
}

TEST_F(FileCommandsTest, AShowWithoutANameAsksForOne)
{
    Confirmed(kSave); // the dialog is cancelled: nothing is saved
    // The question leaves before the name is asked, after the pass.
    const std::vector<std::string> asked = {"CIA Advisory Do you really want to save?", "CIA ShowCurrentPage",
                                            "Modal on", "EditLabel Enter new show name: ", "Modal off"};
    // The full record is compared, so the order counts: the question, the return to the normal
    // page, then the modal state switched on and off around the dialog. A dialog opened during the
    // pass would come before the page had changed back.
    EXPECT_EQ(calls.calls, asked);
    EXPECT_FALSE(wrapper->IsSaving());
    // A cancelled dialog must not leave a path behind, since the show has not been stored
    // anywhere.
    EXPECT_TRUE(processor->GetShowFilePath().empty());

    dialogs.accept = true;
    dialogs.label = "Gala";
    Confirmed(kSave);
    EXPECT_TRUE(wrapper->IsSaving());
    // The path is set as soon as the save is started, so it can be checked before the wait below.
    EXPECT_EQ(processor->GetShowFilePath(), "D:\\ShowArchive\\Gala.zod");
    wrapper->WaitForSave();
}

TEST_F(FileCommandsTest, TypedNamesMustStayPlainNamesInTheShowFolder)
{
    dialogs.accept = true;
    // Covers both kinds of slash and both drive forms. "D:Gala" has no slash at all, yet on
    // Windows it means a file relative to the current folder of drive D, so looking for separators
    // alone would let it through.
    for (const char* name : {"../Gala", "sub/Gala", "..\\Gala", "C:\\Gala", "D:Gala"}) {
        SCOPED_TRACE(name);
        calls.calls.clear();
        dialogs.label = name;
        Confirmed(kSave);
        EXPECT_FALSE(wrapper->IsSaving());
        EXPECT_TRUE(ToldStartingWith("The file name"));
        Confirmed(kExportFolder);
        EXPECT_FALSE(CalledStartingWith("ExportShowToAscii"));
        Confirmed(kPrintNamedFile);
        EXPECT_FALSE(CalledStartingWith("PrintReportToFile"));
    }
    EXPECT_TRUE(processor->GetShowFilePath().empty());
    // Counts the entries of the show folder, which SetUp made empty. Zero shows that no file or
    // subfolder came into being under some altered name either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root.Mapped("D:\\ShowArchive")),
                            std::filesystem::directory_iterator()),
              0);
}

TEST_F(FileCommandsTest, AChosenFolderMustNotLeadOutOfTheShowFolder)
{
    std::filesystem::create_directories(root.Mapped("D:\\Elsewhere"));
    // The link's own name is plain and lies inside the show folder. A check of the text alone
    // would accept it, so the refusal below has to come from where the link leads.
    std::filesystem::create_directory_symlink(root.Mapped("D:\\Elsewhere"), root.Mapped("D:\\ShowArchive\\Out"));
    std::filesystem::create_directories(root.Mapped("D:\\ShowArchive\\Tours"));
    dialogs.accept = true;
    dialogs.label = "Gala";
    cia.chosenFolder = "Tours";
    Confirmed(kExportFolder);
    // A real subfolder passes, which shows that the refusal is not aimed at subfolders as such.
    // The path is put together from the show folder, "Tours", the typed "Gala" and ".asc".
    EXPECT_TRUE(Called("ExportShowToAscii D:\\ShowArchive\\Tours\\Gala.asc all"));
    cia.chosenFolder = "Out";
    Confirmed(kSaveFolder);
    EXPECT_FALSE(wrapper->IsSaving());
    // The message quotes the path relative to the show folder with the ending already added, so
    // the name is completed before it is judged.
    EXPECT_TRUE(ToldStartingWith("The file name \"Out\\Gala.zod\""));
}

TEST_F(FileCommandsTest, ChosenFilesAndTypedPrintNames)
{
    dialogs.accept = true;
    dialogs.label = "Report";
    Confirmed(kPrintNamedFile);
    EXPECT_TRUE(Called("PrintReportToFile D:\\ShowArchive\\Report.pdf all"));
    // The browser may hand over forward slashes; the path reaches the workspace with the
    // backslashes of the console's own drives.
    cia.chosenFile = "Tours/Gala.asc";
    Confirmed(kExportFile);
    EXPECT_TRUE(Called("ExportShowToAscii D:\\ShowArchive\\Tours\\Gala.asc all"));
    cia.chosenFile = "Gala.asc"; // a show file must end in ".zod"
    Confirmed(kSaveFile);
    EXPECT_FALSE(wrapper->IsSaving());
    EXPECT_TRUE(ToldStartingWith("The file name"));
}

TEST_F(FileCommandsTest, OpenAndImportTakeTheChosenPartsOfTheChosenFile)
{
    Confirmed(kOpenFile); // no file chosen: nothing is opened
    cia.chosenFile = "Gala.zod";
    // The first load is narrowed to the cues. The import and the second open that follow make no
    // choice, so they show whether the earlier one has been forgotten.
    Tap(kOpenFile);
    Tap(kOptions);
    Tap(kCues);
    Tap(kConfirm);
    Confirmed(kImportFile);
    Confirmed(kOpenFile);
    const std::string log = LogText();
    // The filter has one digit for each show part, the cues in first place. Cues alone gives a 1
    // and thirteen zeros, an import without a choice sets all fourteen, and an open without a
    // choice uses no filter, which the log calls "none".
    EXPECT_NE(log.find("loading show with show filter: 10000000000000,1"), std::string::npos) << log;
    EXPECT_NE(log.find("loading show with show filter: 11111111111111,0"), std::string::npos);
    EXPECT_NE(log.find("loading show with show filter: none"), std::string::npos);
}

TEST_F(FileCommandsTest, OptionKeysAreCollectedAndStayOffTheCommandLine)
{
    Tap(kOpenFile);
    Tap(kOptions);
    Tap(kPatch);
    EXPECT_TRUE(line->fed.empty()) << "\"Patch\" would start a patch command there";
    // Any other key goes on; the question still waits for its answer.
    Tap(kDigit5);
    EXPECT_EQ(processor->GetPendingCommand(), kOpenFile);
    // The digit is in both places: it joins the collected keys and also goes on to the command
    // line. A show part such as Patch is collected and stops there.
    EXPECT_EQ(processor->GetOptionKeys(), (std::list<int>{kPatch, kDigit5}));
    ASSERT_EQ(line->fed.size(), 1u);
    EXPECT_NE(line->fed[0].find('5'), std::string::npos);
}

// What the advisory's buttons queue: OK one list of Advisory_Options, the
// checked parts and Confirm_Command; Cancel the Escape key.
TEST_F(FileCommandsTest, TheWholeListOfAnAnswerIsTakenAndCancelOrEscapeEndsAQuestion)
{
    // Queues the whole answer as one list and handles it in one pass, as the advisory page does.
    // Tapping the keys singly would not show whether keys after the first are still taken as part
    // of the answer.
    const auto send = [&](std::vector<int> keys) {
        CommandItemListC list;
        for (const int key : keys)
            list.AddKey(key, false, 0);
        processor->QueueCommands(list, ConsoleInputProcessorC::SOURCE_CIA_AREA, ConsoleInputProcessorC::EDGE_NONE_GIVEN,
                                 0, -1, true);
        processor->ClearQueue();
    };
    struct CaseC {
        int key;
        std::vector<int> answer;
        const char* done; // the call the confirmation makes; null: none
    };
    // Once kOptions is in, further keys are collected and the question stays open. The keys that
    // end a question must therefore be recognised before collecting, or kCancel, 355 and 214 would
    // be stored as parts and the question would remain.
    const CaseC cases[] = {
        {kPrintShow, {kOptions, kCues, kPatch, kConfirm}, "PrintReport 686 687"},
        {kPrintShow, {kConfirm}, "PrintReport all"},
        {kQuit, {kConfirm}, "Quit"},
        {kPrintShow, {kOptions, kCues, kCancel}, nullptr},
        {kPrintShow, {kOptions, kCues, 355}, nullptr}, // the advisory's Cancel
        {kPrintShow, {kOptions, 214}, nullptr},
        {kQuit, {355}, nullptr},
    };
    for (const CaseC& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.answer));
        calls.calls.clear();
        Tap(c.key);
        send(c.answer);
        // Nothing of the answer may be left: no pending command and no open choice, whether the
        // list confirmed or cancelled.
        EXPECT_EQ(processor->GetPendingCommand(), -1);
        EXPECT_FALSE(processor->AreOptionsActive());
        EXPECT_TRUE(Called("CIA ShowCurrentPage"));
        if (c.done != nullptr)
            EXPECT_TRUE(Called(c.done)) << ::testing::PrintToString(calls.calls);
        else
            EXPECT_FALSE(CalledStartingWith("PrintReport") || Called("Quit"));
        EXPECT_FALSE(Called("CloseActiveDisplay")) << "the Escape that ends a question does nothing else";
    }
    EXPECT_TRUE(line->fed.empty());
    // The next typed key reaches the command line.
    Tap(kDigit5);
    // Shows that the processor is back to normal after the last cancelled question and no longer
    // holds typed keys back.
    EXPECT_EQ(line->fed.size(), 1u);
}

// A USB stick the browser lists, and a folder beside it that it does not.
class DriveFileCommandsTest : public FileCommandsTest {
protected:
    void SetUp() override
    {
        // The base goes first because it sets up the root and the wrapper that the folders and the
        // drive list below rely on.
        FileCommandsTest::SetUp();
        std::filesystem::create_directories(root.Path() + "/media/stick/Tours");
        std::filesystem::create_directories(root.Path() + "/elsewhere");
        // Resolved to the real path, because the temporary root may itself lie behind a link. The
        // tests compare whole paths, and both the drive entry and the expected texts have to be
        // spelled alike.
        stick = std::filesystem::canonical(root.Path() + "/media/stick").string();
        elsewhere = std::filesystem::canonical(root.Path() + "/elsewhere").string();
        // The stick is the one listed drive. The folder elsewhere is left out on purpose and
        // serves as the target that must not be reached.
        drives.drives = {{stick, DriveProvider::DriveKind::Usb, true, true}};
    }
    // What the browser stores for a reading action before it queues the key.
    void ChooseToRead(const std::string& path, int format)
    {
        cia.chosenFile = path;
        // The path and the format travel separately: the file through the fake page, the format
        // through the wrapper's archive folder. An import needs both, so they are set together
        // before its key.
        wrapper->GetShowArchiveDir().SetImportFormat(format);
    }
    int PatchedChannels() { return static_cast<int>(wrapper->GetShowDocument()->GetPatch()->ByChannel().size()); }

    std::string stick;
    std::string elsewhere;
};

TEST_F(DriveFileCommandsTest, FilesAndFoldersOnAListedDriveAreWritten)
{
    wrapper->GetShowDocument()->SetContext(wrapper.get(), true);
    wrapper->UpdataData();
    cia.chosenFile = stick + "/Gala.zod";
    Confirmed(kSaveFile);
    // A path on a listed drive is kept as the machine spells it, with no show folder put in front
    // and no change of slashes.
    EXPECT_EQ(processor->GetShowFilePath(), stick + "/Gala.zod");
    // Stops the test if no save is running, since waiting for one and looking for its file would
    // then say little.
    ASSERT_TRUE(wrapper->IsSaving());
    wrapper->WaitForSave();
    EXPECT_TRUE(std::filesystem::exists(stick + "/Gala.zod"));
    cia.chosenFile = stick + "/Tours/Gala.asc";
    Confirmed(kExportFile);
    EXPECT_TRUE(Called("ExportShowToAscii " + stick + "/Tours/Gala.asc all"));
    cia.chosenFile = stick + "/Report.pdf";
    Confirmed(kPrintFile);
    EXPECT_TRUE(Called("PrintReportToFile " + stick + "/Report.pdf all"));

    // The drive's root or a folder on it takes a typed name.
    dialogs.accept = true;
    // The typed name and the chosen folder stay set for the commands that follow. With "/Tours"
    // chosen, the same "Tour" becomes "Tour.pdf" for the report and "Tour.zod" for the save.
    dialogs.label = "Tour";
    cia.chosenFolder = stick;
    Confirmed(kExportFolder);
    EXPECT_TRUE(Called("ExportShowToAscii " + stick + "/Tour.asc all"));
    cia.chosenFolder = stick + "/Tours";
    Confirmed(kPrintNamedFile);
    EXPECT_TRUE(Called("PrintReportToFile " + stick + "/Tours/Tour.pdf all"));
    Confirmed(kSaveFolder);
    EXPECT_EQ(processor->GetShowFilePath(), stick + "/Tours/Tour.zod");
    wrapper->WaitForSave();
    EXPECT_TRUE(std::filesystem::exists(stick + "/Tours/Tour.zod"));
    EXPECT_FALSE(FaultTold());
}

TEST_F(DriveFileCommandsTest, AnythingOffTheListedDrivesIsRefused)
{
    // The links are made on the stick, so their paths begin like any permitted one. One leads out
    // through a folder, the other through a single file.
    std::filesystem::create_directory_symlink(elsewhere, stick + "/Out");
    TempVekRoot::WriteFile(elsewhere + "/Gala.zod", "not a show");
    std::filesystem::create_symlink(elsewhere + "/Gala.zod", stick + "/Link.zod");
    // This folder's name continues that of the stick. Comparing the beginnings of the strings
    // would take "/media/sticker" to be on "/media/stick"; the comparison has to stop at a folder
    // boundary.
    std::filesystem::create_directories(root.Path() + "/media/sticker");
    struct CaseC {
        std::string chosen;
        int key;
    };
    const CaseC cases[] = {
        {elsewhere + "/Gala.zod", kSaveFile},             // a folder no drive holds
        {stick + "/../elsewhere/Gala.asc", kExportFile},  // up and out
        {stick + "/Tours/../Gala.pdf", kPrintFile},       // up, even when it stays on the drive
        {stick + "/Out/Gala.zod", kSaveFile},             // a link out of the drive
        {stick + "/Link.zod", kOpenFile},                 // a file linked out of the drive
        {root.Path() + "/media/sticker/Gala.zod", kOpenFile}, // a name that only starts like the drive's
        {"/Gala.zod", kOpenFile},                         // the machine's root is no drive
        {stick + "/Gala.asc", kSaveFile},                 // a show file ends in ".zod"
        {stick + "/Gala.zod", 681},                       // the master's shows lie in its show folder
    };
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.chosen);
        calls.calls.clear();
        cia.chosenFile = c.chosen;
        Confirmed(c.key);
        EXPECT_TRUE(ToldStartingWith("The file name"));
        EXPECT_FALSE(CalledStartingWith("ExportShowToAscii"));
        EXPECT_FALSE(CalledStartingWith("PrintReportToFile"));
        EXPECT_FALSE(wrapper->IsSaving());
    }
    // A folder chosen off the drives takes no typed name either.
    dialogs.accept = true;
    dialogs.label = "Tour";
    // For folders the typed name is harmless and the chosen place is what has to be refused: a
    // folder off the drive, a link, a step up, and the root of the machine.
    for (const std::string& folder : {elsewhere, stick + "/Out", stick + "/..", std::string("/")}) {
        SCOPED_TRACE(folder);
        calls.calls.clear();
        cia.chosenFolder = folder;
        Confirmed(kSaveFolder);
        Confirmed(kExportFolder);
        Confirmed(kPrintNamedFile);
        EXPECT_TRUE(ToldStartingWith("The file name"));
        EXPECT_FALSE(CalledStartingWith("ExportShowToAscii"));
        EXPECT_FALSE(CalledStartingWith("PrintReportToFile"));
        EXPECT_FALSE(wrapper->IsSaving());
    }
    EXPECT_TRUE(processor->GetShowFilePath().empty());
    // The file behind the link still holds its text, so no save has written through "Link.zod" or
    // straight into the folder.
    EXPECT_EQ(TempVekRoot::ReadFile(elsewhere + "/Gala.zod"), "not a show");
    EXPECT_FALSE(std::filesystem::exists(elsewhere + "/Tour.zod"));
    // Refused opens must stop before the loader starts; a loader that failed on the bad content
    // would still have left this line in the log. Read last, because LogText gives up the wrapper.
    EXPECT_EQ(LogText().find("loading show"), std::string::npos);
}

TEST_F(DriveFileCommandsTest, APatchListOnADriveIsImported)
{
    const std::string list = stick + "/Patch.txt";
    // Columns are separated by tabs and named in the first line. The two light rows give channels
    // 12 and 13, hence the count of two below.
    TempVekRoot::WriteFile(list, "Device Type\tChannel\tDimmer\tPurpose\nLight\t12\t5\tWash\nLight\t13\t6\tSpot\n");
    ChooseToRead(list, ShowDocumentC::KIND_PATCH_LIST);
    Confirmed(kImportFile);
    EXPECT_FALSE(FaultTold());
    EXPECT_EQ(PatchedChannels(), 2);
    EXPECT_NE(wrapper->GetShowDocument()->GetPatch()->GetByChannel(12, -1, false), nullptr);

    // A list without a light fails and leaves the patch as it was.
    TempVekRoot::WriteFile(stick + "/Dimmers.txt", "Device Type\tChannel\tDimmer\nDimmer\t1\t1\n");
    ChooseToRead(stick + "/Dimmers.txt", ShowDocumentC::KIND_PATCH_LIST);
    Confirmed(kImportFile);
    EXPECT_EQ(PatchedChannels(), 2);
    // The log tells the failure, once: the first import worked.
    const std::string log = LogText();
    const std::size_t failed = log.find("FILE DID NOT OPEN");
    EXPECT_NE(log.find("loading show type 2"), std::string::npos) << log;
    // Has to stop the test here: if the text were not found, adding 1 to the position would wrap
    // round to 0 and the next search would start again at the beginning.
    ASSERT_NE(failed, std::string::npos) << log;
    EXPECT_EQ(log.find("FILE DID NOT OPEN", failed + 1), std::string::npos) << log;
}

TEST_F(DriveFileCommandsTest, AUsittAsciiFileIsReadByTheInstalledReader)
{
    // The reader factory is shared by the whole test program, so the earlier one is kept and put
    // back below. The checks in between are ones that do not leave the test, so the restoring line
    // is reached even if one of them fails.
    const UsittAsciiReaderFactory previous = SetUsittAsciiReaderFactory(&CreateUsittAsciiImportReader);
    TempVekRoot::WriteFile(stick + "/Gala.alq", "IDENT 3:0\nPATCH 1 7 3 100\nCUE 1\nCHAN 7 50\nENDDATA\n");
    ChooseToRead(stick + "/Gala.alq", ShowDocumentC::KIND_USITT_ASCII);
    Confirmed(kImportFile);
    EXPECT_FALSE(FaultTold());
    wrapper->UpdataData();
    // Channel 7 comes from the file's PATCH line, so finding it shows that the content was taken
    // over and not merely that the file was opened.
    EXPECT_NE(wrapper->GetShowDocument()->GetPatch()->GetByChannel(7, -1, false), nullptr);
    SetUsittAsciiReaderFactory(previous);
    const std::string log = LogText();
    EXPECT_NE(log.find("loading show type 1"), std::string::npos) << log;
    EXPECT_EQ(log.find("FILE DID NOT OPEN"), std::string::npos) << log;
}

TEST_F(DriveFileCommandsTest, AnImportReadsOnlyFilesOfItsFormat)
{
    struct CaseC {
        const char* name;
        int key;
        int format;
    };
    // The ending must agree with the format chosen in the browser. Each row pairs a name with a
    // format that belongs to another ending.
    const CaseC cases[] = {
        {"Gala.zod", kImportFile, ShowDocumentC::KIND_USITT_ASCII},
        {"Gala.asc", kImportFile, ShowDocumentC::KIND_PATCH_LIST},
        {"Gala.txt", kImportFile, ShowDocumentC::KIND_SHOW_FILE},
        {"Gala.asc", kOpenFile, ShowDocumentC::KIND_USITT_ASCII}, // an open reads show files only
    };
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.name);
        calls.calls.clear();
        // Every file gets the same readable patch list, whatever its name. The refusal therefore
        // cannot come from the content, and if "Gala.asc" were read as a patch list the count at
        // the end would be one instead of zero.
        TempVekRoot::WriteFile(stick + "/" + c.name, "Device Type\tChannel\tDimmer\nLight\t1\t1\n");
        ChooseToRead(stick + "/" + c.name, c.format);
        Confirmed(c.key);
        EXPECT_TRUE(ToldStartingWith("The file name"));
    }
    EXPECT_EQ(PatchedChannels(), 0);
    EXPECT_EQ(LogText().find("loading show"), std::string::npos);
}

TEST_F(DriveFileCommandsTest, AnImportFromTheShowFolderTakesItsFormatToo)
{
    // The ending is in capitals on purpose: ".TXT" has to count as a patch list just as ".txt"
    // does. One light row gives the single patched channel below.
    TempVekRoot::WriteFile(root.Mapped("D:\\ShowArchive\\Lists\\Patch.TXT"), "Device Type\tChannel\tDimmer\nLight\t4\t9\n");
    ChooseToRead("Lists/Patch.TXT", ShowDocumentC::KIND_PATCH_LIST);
    Confirmed(kImportFile);
    EXPECT_FALSE(FaultTold());
    EXPECT_EQ(PatchedChannels(), 1);
}

// ---- fixture definitions into the library -------------------------------------------------------

constexpr const char* kSpotDefinition = R"(<?xml version="1.0"?>
<FixtureDefinition xmlns="http://www.qlcplus.org/FixtureDefinition">
<Manufacturer>Seed Works</Manufacturer><Model>Spot One</Model><Type>Moving Head</Type>
<Channel Name="Pan" Preset="PositionPan"/><Channel Name="Pan fine" Preset="PositionPanFine"/>
<Channel Name="Dimmer" Preset="IntensityMasterDimmer"/>
<Mode Name="3ch"><Channel Number="0">Pan</Channel><Channel Number="1">Pan fine</Channel>
<Channel Number="2">Dimmer</Channel></Mode>
</FixtureDefinition>
)";

// A program folder with the shipped library, a stick with definitions.
class FixtureImportCommandsTest : public DriveFileCommandsTest {
protected:
    void SetUp() override
    {
        DriveFileCommandsTest::SetUp();
        program = root.Mapped("C:\\Program Files\\QEL\\VEK");
        std::filesystem::create_directories(program);
        // The tests work on a copy, because an import rewrites the library in the program folder
        // and the shipped one must stay as it is for other tests.
        std::filesystem::copy_file(FixtureTest::ShippedLibraryPath("fixture.lib"), program + "/fixture.lib");
        std::filesystem::create_directories(stick + "/defs");
        TempVekRoot::WriteFile(stick + "/defs/Spot.qxf", kSpotDefinition);
        // Breaks off inside an element, so it cannot be parsed. Beside the good definition it
        // shows that one bad file does not stop the rest of a folder.
        TempVekRoot::WriteFile(stick + "/defs/Broken.qxf", "<FixtureDefinition><Manufacturer>");
        std::filesystem::create_directories(root.Mapped("D:\\logs"));
        ASSERT_TRUE(log.Open("D:\\logs\\Messages.log", MessageLog::DEFAULT_MAX_BYTES, 5, false));
        messageLog = &logWrapper;
        // Made anew now that messageLog is set; the processor from the base set-up was built
        // without this log.
        processor = MakeProcessor();
    }
    // The message log's lines so far.
    std::string LogLines()
    {
        // Messages wait in a queue until they are dispatched, so without this call the newest ones
        // would be absent from the wrapper's lines.
        log.DispatchMessages();
        std::string text;
        for (const QString& line : logWrapper.Lines())
            text += line.toStdString() + "\n";
        return text;
    }
    // Asks, confirms, and waits for the import's end to be told.
    void ImportChosen(const std::string& chosen)
    {
        ChooseToRead(chosen, ConsoleInputProcessorC::FIXTURE_DEFINITIONS_FORMAT);
        Confirmed(kImportFile);
        // The import continues after the command has returned, and its end is told through the
        // event loop, so the loop has to be turned while waiting. If the choice was refused at
        // once, no import is running and the condition holds at the first look.
        ASSERT_TRUE(AcnTest::WaitUntil([&] {
            QCoreApplication::processEvents();
            return !processor->IsImportingFixtureDefinitions();
        }));
    }
    // The fixture type in the root's library as the console reads it at its start.
    bool LibraryHolds(const char* manufacturer, const char* model)
    {
        // Reads the file into fresh tables, so the answer depends on what is on disk and not on
        // anything the processor holds. The parameter types are declared first and so outlive the
        // library that is loaded with them.
        ParameterTypeTableC types;
        FixtureDescListC library;
        return library.LoadLibraryFile(&types, (program + "/fixture.lib").c_str()) == 0 &&
               library.FindByManufacturerModel(manufacturer, model) != nullptr;
    }

    std::string program;
    // Declared before the wrapper that points to it: members are built in this order and destroyed
    // in reverse, so the pointer stays valid for the wrapper's whole life.
    MessageLog log;
    MessageLogWrapper logWrapper{&log};
};

TEST_F(FixtureImportCommandsTest, AFolderOfDefinitionsIsAskedForThenImportedIntoTheLibraryNotTheShow)
{
    ChooseToRead(stick + "/defs/", ConsoleInputProcessorC::FIXTURE_DEFINITIONS_FORMAT);
    Tap(kImportFile);
    // Its own question, without the show parts.
    EXPECT_EQ(calls.calls, std::vector<std::string>{"CIA Advisory Do you really want to import these fixture "
                                                    "definitions into the fixture library?"});
    // Cancelling must leave no trace: no import running and no fixture-import.txt in the program
    // folder.
    Tap(kCancel);
    EXPECT_FALSE(processor->IsImportingFixtureDefinitions());
    EXPECT_FALSE(std::filesystem::exists(program + "/fixture-import.txt"));

    ImportChosen(stick + "/defs/");
    EXPECT_TRUE(ToldStartingWith("Importing the fixture definitions of \"" + stick + "/defs/\""));
    // The folder holds two definitions. Spot.qxf has one mode and gives one fixture type, while
    // Broken.qxf is refused, hence 2 = 1 imported + 1 refused.
    EXPECT_TRUE(Told("Fixture definitions of \"" + stick +
                     "/defs/\": 2 definitions: 1 imported as 1 fixture types, 1 refused; the library holds 1 imported "
                     "definitions, whose types the console offers from its next start."))
        << ::testing::PrintToString(messageLine.texts);
    // The library names have underscores for spaces, and the mode follows the model in brackets:
    // "Spot One" with mode "3ch" is stored as "Spot_One_(3ch)". A definition with several modes
    // would need one such name for each.
    EXPECT_TRUE(LibraryHolds("Seed_Works", "Spot_One_(3ch)"));
    EXPECT_TRUE(LibraryHolds("Generic", nullptr)) << "the library's own types stay";
    EXPECT_EQ(PatchedChannels(), 0);
    // A single file of the installed package: the library keeps both.
    if (std::filesystem::is_directory(ConsoleInputProcessorC::FixtureDefinitionsFolder())) {
        std::string file;
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(ConsoleInputProcessorC::FixtureDefinitionsFolder())) {
            if (entry.path().extension() == ".qxf") {
                // The first definition found will do, whichever it is; the directory walk promises
                // no order. Where the package is not installed this whole part is passed over.
                file = entry.path().string();
                break;
            }
        }
        ImportChosen(file);
        EXPECT_TRUE(ToldStartingWith("Fixture definitions of \"" + file + "\": 1 definitions: 1 imported"))
            << ::testing::PrintToString(messageLine.texts);
        // Two is the definition from the stick plus this one. An import that replaced the earlier
        // ones would report one.
        EXPECT_NE(messageLine.texts.back().find("the library holds 2 imported definitions"), std::string::npos)
            << messageLine.texts.back();
        EXPECT_TRUE(LibraryHolds("Seed_Works", "Spot_One_(3ch)"));
    }
    // The message log has the refused definition and why, and the summary; no show was loaded.
    const std::string lines = LogLines();
    EXPECT_NE(lines.find("/defs/Broken.qxf: refused: "), std::string::npos) << lines;
    EXPECT_NE(lines.find("1 imported as 1 fixture types, 1 refused"), std::string::npos) << lines;
    // This is the wrapper's own log, a different file from the message log read above. It shows
    // that definitions do not pass through the show loader.
    EXPECT_EQ(LogText().find("loading show"), std::string::npos);
}

TEST_F(FixtureImportCommandsTest, WhatCannotBeImportedIsToldAndLeavesTheLibraryAsItWas)
{
    std::filesystem::create_directory_symlink(elsewhere, stick + "/Out");
    TempVekRoot::WriteFile(elsewhere + "/Spot.qxf", kSpotDefinition);
    // A valid definition under the wrong ending, so it is the name and not the content that gets
    // it refused.
    TempVekRoot::WriteFile(stick + "/Notes.txt", kSpotDefinition);
    const std::string before = TempVekRoot::ReadFile(program + "/fixture.lib");
    struct CaseC {
        std::string chosen;
        const char* told; // the start of what the message line says
    };
    // Two openings tell two stages apart. "The fixture definitions" means the choice itself was
    // turned down; "No fixture definitions of" means the source was looked at and yielded nothing
    // to import.
    const CaseC cases[] = {
        {elsewhere + "/Spot.qxf", "The fixture definitions"},           // off the listed drives
        {stick + "/../elsewhere/Spot.qxf", "The fixture definitions"},  // up and out
        {stick + "/Out/Spot.qxf", "The fixture definitions"},           // a link out of the drive
        {stick + "/Notes.txt", "The fixture definitions"},              // not a definition file
        {stick + "/defs/Missing.qxf", "The fixture definitions"},       // gone meanwhile
        {"../Spot.qxf", "The fixture definitions"},                     // out of the show folder
        {"/", "The fixture definitions"},                               // the machine's root
        {stick + "/defs/Broken.qxf", "No fixture definitions of"},      // read, but refused
        {stick + "/Tours", "No fixture definitions of"},                // a folder without any
    };
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.chosen);
        // Cleared for each case so that the line checked is the one this choice produced, since
        // many cases expect the same opening.
        messageLine.texts.clear();
        ImportChosen(c.chosen);
        EXPECT_TRUE(ToldStartingWith(c.told)) << ::testing::PrintToString(messageLine.texts);
        // Compared byte for byte with the copy taken at the start: a failed import may not even
        // rewrite the library with equal entries in another form.
        EXPECT_EQ(TempVekRoot::ReadFile(program + "/fixture.lib"), before);
        EXPECT_FALSE(std::filesystem::exists(program + "/fixture-import.txt"));
    }
    // Without a library in the program folder nothing is written, and it says why.
    std::filesystem::remove(program + "/fixture.lib");
    messageLine.texts.clear();
    // The definition is a good one here, so the absent library is the one thing that can stop the
    // import.
    ImportChosen(stick + "/defs/Spot.qxf");
    EXPECT_TRUE(ToldStartingWith("No fixture definitions of \"" + stick + "/defs/Spot.qxf\" were imported: there is "
                                 "no fixture library"))
        << ::testing::PrintToString(messageLine.texts);
    EXPECT_FALSE(std::filesystem::exists(program + "/fixture-import.txt"));
}

TEST_F(FixtureImportCommandsTest, DefinitionsInTheShowFolderAreChosenByTheirRelativePath)
{
    TempVekRoot::WriteFile(root.Mapped("D:\\ShowArchive\\Rig\\Spot.qxf"), kSpotDefinition);
    // A relative choice is looked up in the show folder, and the message repeats it as it was
    // chosen, with its closing backslash, rather than as a full path.
    ImportChosen("Rig\\");
    EXPECT_TRUE(ToldStartingWith("Fixture definitions of \"Rig\\\": 1 definitions: 1 imported"))
        << ::testing::PrintToString(messageLine.texts);
    EXPECT_TRUE(LibraryHolds("Seed_Works", "Spot_One_(3ch)"));
}

class FileCommandsOnlineTest : public FileCommandsTest {
protected:
    void SetUp() override
    {
        // Set before the base set-up, which builds the wrapper and has to know by then that the
        // console is on a network.
        network = true;
        FileCommandsTest::SetUp();
        wrapper->StartQueuedCommands(true); // a client that has the master's show
    }
};

TEST_F(FileCommandsOnlineTest, RequestFileAsksTheMasterForTheChosenShowWithItsParts)
{
    cia.chosenFile = "Tours/Gala.zod";
    Tap(681);
    Tap(kOptions);
    Tap(kPatch);
    Tap(kConfirm);
    const auto sent = multiConsole.Sent();
    // Finds the message by the file name inside it, so the test does not depend on how many other
    // messages were sent or where in the message the name lies.
    const auto request = std::find_if(sent.begin(), sent.end(), [](const std::vector<unsigned char>& bytes) {
        return std::search(bytes.begin(), bytes.end(), std::begin("Tours/Gala.zod"),
                           std::end("Tours/Gala.zod") - 1) != bytes.end();
    });
    ASSERT_NE(request, sent.end());
    // The packed filter follows the name: Patch only, not a full open.
    const unsigned char filter[] = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_NE(std::search(request->begin(), request->end(), std::begin(filter), std::end(filter)), request->end());
}

} // namespace

// ---- the firmware update's question ----------------------------------------------------------------------

namespace {

// The hardware component's gate as the module manager runs it: it asks the
// confirmation about the module it found, and the answer decides.
class FirmwareGateFakeC final : public IBrenixTessaryC {
public:
    void SetSinkAndInitialize(IHardwareEventSinkC*) override {}
    std::int32_t HandleForLocation(std::int32_t) override { return 0; }
    bool FindDevice(std::int32_t) override { return false; }
    bool SendCommand(const HardwareEvent&) override { return true; }
    FirmwareRequestE RequestFirmwareUpdate(std::int32_t moduleHandle, const std::string& fileName,
                                           IFirmwareConfirmC& confirm) override
    {
        // Counted before the answer is asked for, so a declined update counts as well. The tests
        // use this to show that a no also reaches the gate.
        ++requests;
        // The module number and file name are passed on as they came, because the answer is valid
        // for that pair alone. The other two values are fixed fillers that the checks do not
        // depend on.
        const IFirmwareConfirmC::RequestC request{moduleHandle, 18, "keys", fileName};
        return confirm.Confirm(request) ? FirmwareRequestE::REQUESTED : FirmwareRequestE::NOT_CONFIRMED;
    }
    int requests = 0;
};

class FirmwareQuestionTest : public FileCommandsTest {
protected:
    void SetUp() override
    {
        FileCommandsTest::SetUp();
        // The wrapper from the base set-up has to go before another can be created around the fake
        // gate.
        TessaryWrapperC::Shutdown();
        auto owned = std::make_unique<FirmwareGateFakeC>();
        // The plain pointer is taken before ownership moves to the wrapper, so that the tests can
        // still read the request count. It is valid until the wrapper is shut down.
        gate = owned.get();
        TessaryWrapperC::Create(std::move(owned), &clock);
    }
    void TearDown() override
    {
        // Goes before the base's TearDown, because the wrapper was given the address of the
        // fixture's clock.
        TessaryWrapperC::Shutdown();
        FileCommandsTest::TearDown();
    }
    bool Ask(std::int32_t handle, const std::string& file)
    {
        // The return value says merely whether the question was put. The outcome arrives later
        // through the callback, so an empty results list means that no answer has been given.
        return processor->AskFirmwareUpdate(handle, file, [this](FirmwareRequestE result) { results.push_back(result); });
    }

    FirmwareGateFakeC* gate = nullptr;
    std::vector<FirmwareRequestE> results;
};

} // namespace

TEST_F(FirmwareQuestionTest, EnterOrConfirmHandsTheYesToTheGateAnyOtherKeyTheNo)
{
    EXPECT_TRUE(Ask(1, "keys.hex"));
    EXPECT_TRUE(Called("CIA Advisory Update the firmware of module 1 from \"keys.hex\"? Enter confirms, any other "
                       "key declines."));
    EXPECT_EQ(gate->requests, 0) << "nothing goes to the gate before the answer";
    Tap(kEnter); // no advisory page to press: Enter confirms itself
    EXPECT_EQ(results, std::vector<FirmwareRequestE>{FirmwareRequestE::REQUESTED});
    EXPECT_EQ(processor->GetPendingCommand(), -1);

    cia.advisoryShown = true; // Enter presses the page's OK, which sends Confirm_Command
    EXPECT_TRUE(Ask(2, "b.hex"));
    Tap(kEnter);
    EXPECT_EQ(results.size(), 1u) << "the page's OK has not come back yet";
    Tap(kConfirm);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1], FirmwareRequestE::REQUESTED);

    // Declined: the gate hears the no (it refuses and logs it), the key does
    // nothing else.
    EXPECT_TRUE(Ask(1, "keys.hex"));
    Tap(kDigit5);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[2], FirmwareRequestE::NOT_CONFIRMED);
    // Two confirmed requests and one declined: each answered question reached the gate exactly
    // once.
    EXPECT_EQ(gate->requests, 3);
    EXPECT_EQ(processor->GetPendingCommand(), -1);
    EXPECT_TRUE(line->fed.empty());
}

TEST_F(FirmwareQuestionTest, NotAskedWhileAFileCommandWaits)
{
    Tap(kQuit);
    // One question at a time: a second one would replace the pending command, and the operator's
    // Enter could then confirm something other than what was read first.
    EXPECT_FALSE(Ask(1, "keys.hex"));
    EXPECT_EQ(processor->GetPendingCommand(), kQuit);
    Tap(kConfirm);
    EXPECT_TRUE(Called("Quit"));
    // The callback of the rejected question must not run later either, not even when the waiting
    // command is confirmed.
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(gate->requests, 0);
}

TEST(FirmwareConfirm, YesHoldsOnlyForTheModuleAndFileAnswered)
{
    struct CaseC {
        FirmwareConfirmC::AnswerE answer;
        std::int32_t handle;
        const char* file;
        bool confirmed;
    };
    using A = FirmwareConfirmC::AnswerE;
    // The answer was given for module 3 and "a.hex". The same yes fails for module 4 and for
    // "b.hex", and a no fails even when both agree, so an old yes cannot be carried over to
    // another update.
    for (const CaseC& c : {CaseC{A::YES, 3, "a.hex", true}, CaseC{A::YES, 4, "a.hex", false},
                           CaseC{A::YES, 3, "b.hex", false}, CaseC{A::NO, 3, "a.hex", false}}) {
        FirmwareConfirmC confirm(3, "a.hex", c.answer);
        EXPECT_EQ(confirm.Confirm({c.handle, 18, "keys", c.file}), c.confirmed) << c.handle << " " << c.file;
        // The request is remembered in the refused cases too, so the caller can see what was asked
        // about whatever the result.
        EXPECT_EQ(confirm.Asked().fileName, c.file);
    }
}
