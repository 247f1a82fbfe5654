// The file questions on the real console: the workspace's console core with
// the demo show, the CIA with the program's advisory page and the show
// reports. A file key asks its question; the page's OK queues its one list
// (Advisory_Options, the checked parts, Confirm_Command) and its Cancel the
// Escape key, as a click on them does; the input processor's drain runs
// them. Afterwards the CIA shows the page the question was asked over and
// the console takes the next typed command.

#include "tests/Console/Workspace/CiaWorkspaceFixture.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/App/ConsoleAssemblyC.h"
#include "Console/App/DemoShowC.h"
#include "Console/Core/TimeInformation.h"
#include "Console/Displays/Dialogs/ConsoleDialogsC.h"
#include "Console/Displays/Editors/AdvisoryOptionButtonC.h"
#include "Console/Displays/Editors/DisplayAdvisoryC.h"
#include "Console/Input/InputProcessorMessageManager.h"
#include "Console/Workspace/ProcessorControlCommandsC.h"
#include "Console/Workspace/ShowReportsC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ImportExport/Usitt/UsittAsciiImportReaderC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "PersistentStorage/ShowStorageC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/CueListsC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/UsittAsciiReaderC.h"

#include <QApplication>
#include <QDialog>
#include <QPrinterInfo>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>

namespace {

constexpr int BROWSER = 14;
constexpr int ADVISORY = DisplayAdvisoryC::TYPE;
constexpr int KEY_ENTER = 38;
constexpr int KEY_PRINT_FILE = 785;
constexpr int KEY_SAVE = 583;
constexpr int KEY_PRINT_SHOW = 568;
constexpr int KEY_EXPORT_FILE = 593;
constexpr int KEY_GO = 62;
constexpr int KEY_GOTO_CUE = 66;
constexpr int KEY_OPEN_FILE = 594;
constexpr int KEY_IMPORT_FILE = 595;
constexpr int KEY_CUES = 686;
constexpr double CUE_UNITS = 10000.0;
constexpr double CUE_LIST = 1.0;
constexpr int INTENSITY = 1;
constexpr int WATCH_MS = 5;
// Far longer than the pass period; only a pass timer that stopped waits it out.
constexpr std::chrono::seconds PASS_BOUND{30};

class FileQuestionsEndToEnd : public CiaWorkspaceFixture {
protected:
    void SetUp() override
    {
        CiaWorkspaceFixture::SetUp();
        if (IsSkipped())
            return;
        std::filesystem::create_directories(root.Mapped("D:\\ShowArchive"));
        // The drives and the program folder, as the program makes them first.
        ASSERT_TRUE(ConsoleAssemblyC::PrepareDisk());
        moreServices = [this](WorkspaceServicesC& services) {
            services.reports = &reports;
            // The program's dialogs, their modal loop counted; the event
            // log panel journalled.
            services.core.input.dialogs = &dialogs;
            services.core.wrapper.makeEventLog = [this](IEventLogDialogC::ClosingCallbackC&) {
                return std::unique_ptr<IEventLogDialogC>(std::make_unique<FakeEventLogC>(events));
            };
        };
        auto commands = std::make_shared<ProcessorControlCommandsC>();
        StartWith(1, {}, {{ADVISORY, [commands](const DisplayMakeArgsC& args) -> IDisplayC* {
                               return new DisplayAdvisoryC(args.parent, commands.get());
                           }}});
        ASSERT_NE(cia, nullptr);
        wrapper = ContextWrapperC::Existing();
        processor = ConsoleInputProcessorC::Existing();
        ASSERT_TRUE(wrapper != nullptr && processor != nullptr);
        previousReader = SetUsittAsciiReaderFactory(&CreateUsittAsciiImportReader);
        // The working show, as the program opens it at its start.
        ASSERT_TRUE(ConsoleAssemblyC::OpenWorkingShow(workspace->GetCore()));
        {
            ScopedTrackedLockC guard(wrapper->GetLock(), "test SetUp");
            ShowDocumentC& show = *wrapper->GetShowDocument();
            std::string why;
            ASSERT_TRUE(DemoShowC::Fill(show, why)) << why;
            // The cue list's tracking index over the levels Fill wrote, as a
            // show loaded from its file has it: the export reads the cues'
            // looks through it.
            CueListC* cues = show.FindCueList(CUE_LIST, false);
            ASSERT_NE(cues, nullptr);
            cues->RebuildTrackIndex(nullptr, CueListC::NONE);
            wrapper->GetShowDocument()->DispatchAllChanges();
        }
        Drain();
        FinishSlide();
    }
    void TearDown() override
    {
        SetUsittAsciiReaderFactory(previousReader);
        CiaWorkspaceFixture::TearDown();
    }

    // A main pass (it drains the input queue) after the storage's quiet
    // time, so that the show's changes reach the working files.
    void Drain()
    {
        clock.now += ShowStorageC::QUIET_TIME_MS + 1;
        wrapper->UpdataData();
        FinishSlide();
    }
    void FinishSlide()
    {
        for (int guard = 0; cia->IsSliding() && guard < 100; ++guard) {
            now += CIAManagerC::SLIDE_INTERVAL_MS;
            cia->SlideStep();
        }
    }
    // The operator's click on the channel display: the keys that follow
    // are the console's, not the browser's.
    void ClickTheDisplay() { workspace->SetActiveArea(Area(0), false); }
    // A key as the CIA's file pages queue it.
    void Press(int key)
    {
        ClickTheDisplay();
        processor->QueueCommands(CommandItemListC(key, false, 0), ConsoleInputProcessorC::SOURCE_CIA_AREA,
                                 ConsoleInputProcessorC::EDGE_NONE_GIVEN, 0, -1, true);
        Drain();
    }
    // Typed text, as the command line's keyboard sends it.
    void Type(const char* text)
    {
        ClickTheDisplay();
        const CommandItemListC list(text, CommandItemC::KIND_TEXT, false, 0);
        processor->QueueCommands(list, ConsoleInputProcessorC::SOURCE_FACEPANEL,
                                 ConsoleInputProcessorC::EDGE_NONE_GIVEN, 0, -1, true);
        Drain();
    }
    // The keys of each list waiting in the input queue.
    std::vector<std::vector<int>> QueuedKeys() const
    {
        std::vector<std::vector<int>> lists;
        for (const QueuedCommandC& record : processor->QueuedCommands()) {
            lists.emplace_back();
            for (const CommandItemC& item : record.items.Items())
                lists.back().push_back(item.GetNumber());
        }
        return lists;
    }
    DisplayAdvisoryC* Advisory() { return dynamic_cast<DisplayAdvisoryC*>(cia->GetPage(ADVISORY)); }
    // Asks the question of the key over the chosen file and checks exactly
    // the parts given.
    void Ask(int key, const std::string& chosenFile, const std::set<int>& parts)
    {
        wrapper->GetShowArchiveDir().SetBrowserPath(wrapper->GetShowArchiveDir().GetArchivePath() +
                                                    QString::fromStdString(chosenFile));
        Press(key);
        ASSERT_EQ(cia->GetShownType(), ADVISORY);
        ASSERT_EQ(processor->GetPendingCommand(), key);
        for (AdvisoryOptionButtonC* button : Advisory()->OptionButtons())
            button->SetChecked(parts.count(button->KeyCode()) != 0);
    }
    // The question has left: nothing pending, the page it was asked over
    // shown beside the button strip, the question's page hidden.
    void ExpectQuestionGone()
    {
        EXPECT_EQ(processor->GetPendingCommand(), -1);
        EXPECT_FALSE(processor->AreOptionsActive());
        EXPECT_EQ(cia->GetShownType(), BROWSER);
        EXPECT_FALSE(Advisory()->GetWidget()->isVisible()) << "the question's text and buttons stay off the CIA";
        ASSERT_NE(cia->GetSidePage(), nullptr);
        EXPECT_TRUE(cia->GetSidePage()->GetWidget()->isVisible());
    }

    std::string Archive(const std::string& name) { return root.Mapped("D:\\ShowArchive\\" + name); }
    TargetC* Cue(int number)
    {
        return wrapper->GetShowDocument()->FindCue(TObjectId(number * CUE_UNITS, CUE_LIST, -1.0), false);
    }
    int CueCount()
    {
        CueListC* list = wrapper->GetShowDocument()->GetCueLists()->FindOrCreate(CUE_LIST, false);
        return list != nullptr ? list->CountCues(false) : 0;
    }
    // The stored intensity of a channel in a cue; -1 without one.
    double CueLevel(int cue, int channel)
    {
        TargetC* target = Cue(cue);
        const ParamLevelC* entry =
            target != nullptr ? target->GetLevels().FindEntry(channel, INTENSITY, false) : nullptr;
        return entry != nullptr ? entry->GetStoredLevel() : -1.0;
    }
    // The manual (typed) intensity of a channel; -1 without one.
    double ManualLevel(int channel)
    {
        ChannelLevelListC* manual = wrapper->GetRuntime()->GetManualList();
        const ParamLevelC* entry = manual != nullptr ? manual->FindEntry(channel, INTENSITY, false) : nullptr;
        return entry != nullptr ? entry->GetStoredLevel() : -1.0;
    }
    // Cue 3's level and label changed and a cue 20 added: what an open or import must undo.
    void ChangeTheShow()
    {
        ScopedTrackedLockC guard(wrapper->GetLock(), "test change");
        ShowDocumentC& show = *wrapper->GetShowDocument();
        ParamLevelC* entry = Cue(3)->GetLevels().FindEntry(1, INTENSITY, true);
        entry->SetLevel(33);
        Cue(3)->SetPartLabel("Changed", -1.0);
        show.FindCue(TObjectId(20 * CUE_UNITS, CUE_LIST, -1.0), true);
        show.DispatchAllChanges();
    }

    // The text on the console's message line.
    std::string MessageLine() const
    {
        InputProcessorMessageManager* lines = InputProcessorMessageManager::Existing();
        return lines != nullptr ? lines->GetMessage(-1).toStdString() : std::string();
    }
    bool EventLogged(const std::string& entry)
    {
        const std::vector<std::string> entries = events.Entries();
        return std::find(entries.begin(), entries.end(), entry) != entries.end();
    }

    ShowReportsC reports{[this]() -> ShowData* { return wrapper != nullptr ? wrapper->GetShowDocument() : nullptr; }};
    std::vector<std::string> dialogsRun;
    ConsoleDialogsC dialogs{[this] {
        ConsoleDialogsServicesC services;
        services.exec = [this](QDialog& dialog) {
            dialogsRun.push_back(dialog.metaObject()->className());
            return static_cast<int>(QDialog::Rejected);
        };
        return services;
    }()};
    ConsoleJournalC events;
    ContextWrapperC* wrapper = nullptr;
    ConsoleInputProcessorC* processor = nullptr;
    UsittAsciiReaderFactory previousReader = nullptr;
};

TEST_F(FileQuestionsEndToEnd, OkRunsTheWholeAnswerAndCancelEndsTheQuestion)
{
    const double savedLevel = CueLevel(3, 1);
    const int savedCues = CueCount();
    const std::string savedLabel = Cue(3)->GetPartLabel(-1.0);
    ASSERT_GT(savedLevel, 0.0);
    ASSERT_EQ(savedCues, DemoShowC::CUES);
    wrapper->SaveShow(Archive("Saved.zod").c_str(), 1, false, true);
    wrapper->WaitForSave();
    std::string why;
    ASSERT_TRUE(reports.ExportShowToAscii(Archive("Saved.asc"), why)) << why;

    struct CaseC {
        int key;
        const char* file;
        int format;
        std::set<int> parts;
        std::function<void()> check;
    };
    const CaseC cases[] = {
        {KEY_OPEN_FILE,
         "Saved.zod",
         ShowDocumentC::KIND_SHOW_FILE,
         {},
         [&] {
             EXPECT_EQ(CueCount(), savedCues);
             EXPECT_EQ(Cue(20), nullptr);
             EXPECT_EQ(CueLevel(3, 1), savedLevel);
             EXPECT_STREQ(Cue(3)->GetPartLabel(-1.0), savedLabel.c_str());
         }},
        {KEY_IMPORT_FILE,
         "Saved.asc",
         ShowDocumentC::KIND_USITT_ASCII,
         {KEY_CUES},
         [&] {
             // The file's cue list, levels and labels, takes the place of
             // the show's.
             EXPECT_EQ(CueCount(), savedCues);
             EXPECT_EQ(Cue(20), nullptr);
             EXPECT_EQ(CueLevel(3, 1), savedLevel);
             EXPECT_STREQ(Cue(3)->GetPartLabel(-1.0), savedLabel.c_str());
         }},
        {KEY_PRINT_FILE,
         "Report.pdf",
         ShowDocumentC::KIND_SHOW_FILE,
         {}, // the question offers no parts
         [&] { EXPECT_GT(std::filesystem::file_size(Archive("Report.pdf")), 0u); }},
    };
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.key);
        ChangeTheShow();
        ASSERT_EQ(CueLevel(3, 1), 33.0);
        ASSERT_STREQ(Cue(3)->GetPartLabel(-1.0), "Changed");
        wrapper->GetShowArchiveDir().SetImportFormat(c.format);

        // Cancel: the page's Escape ends the question, nothing runs.
        Ask(c.key, c.file, c.parts);
        Advisory()->CancelPressed();
        EXPECT_EQ(QueuedKeys(), std::vector<std::vector<int>>{{DisplayAdvisoryC::KEY_ESCAPE}});
        Drain();
        ExpectQuestionGone();
        EXPECT_EQ(CueLevel(3, 1), 33.0);
        EXPECT_NE(Cue(20), nullptr);
        EXPECT_FALSE(std::filesystem::exists(Archive("Report.pdf")));

        // OK: one list, the whole of it runs.
        Ask(c.key, c.file, c.parts);
        Advisory()->OkPressed();
        // Advisory_Options and the checked parts when the question offers
        // parts, then the confirmation.
        std::vector<int> answer;
        for (AdvisoryOptionButtonC* button : Advisory()->OptionButtons()) {
            if (button->isHidden())
                continue;
            if (answer.empty())
                answer.push_back(DisplayAdvisoryC::KEY_ADVISORY_OPTIONS);
            if (c.parts.count(button->KeyCode()) != 0)
                answer.push_back(button->KeyCode());
        }
        answer.push_back(DisplayAdvisoryC::KEY_CONFIRM);
        EXPECT_EQ(QueuedKeys(), std::vector<std::vector<int>>{answer});
        Drain();
        ExpectQuestionGone();
        c.check();

        // The console takes the next typed command.
        const int channel = 2 + static_cast<int>(&c - cases);
        Type(("Chan " + std::to_string(channel) + " @ 40").c_str());
        Press(KEY_ENTER);
        EXPECT_EQ(ManualLevel(channel), 40.0);
    }
}

TEST_F(FileQuestionsEndToEnd, ASaveAnsweredOrDeclinedLeavesNoQuestionAndTheSidePageIsBack)
{
    {
        ScopedTrackedLockC guard(wrapper->GetLock(), "test name");
        wrapper->GetShowDocument()->GetShowInformationRecord().SetShowName("Gala");
    }
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        std::filesystem::remove(Archive("Gala.zod"));
        Ask(KEY_SAVE, "", {});
        EXPECT_TRUE(Advisory()->GetWidget()->isVisible());
        ok ? Advisory()->OkPressed() : Advisory()->CancelPressed();
        Drain();
        wrapper->WaitForSave();
        ExpectQuestionGone();
        EXPECT_EQ(std::filesystem::exists(Archive("Gala.zod")), ok) << MessageLine();
        // The side page is not covered by what the question left behind.
        const QRect side = cia->GetSidePage()->GetWidget()->geometry();
        QWidget* top = cia->childAt(side.center());
        EXPECT_TRUE(top == cia->GetSidePage()->GetWidget() || cia->GetSidePage()->GetWidget()->isAncestorOf(top));
        // The question's Cancel no longer does anything: nothing is asked.
        Advisory()->CancelPressed();
        Drain();
        EXPECT_EQ(cia->GetShownType(), BROWSER);
    }
}

// A print without a printer and an export that cannot write its file: no dialog
// or box holds the pass or takes the keys; the message line and the event
// log say what failed and why; a Go queued right behind the answer runs its
// cue in the same pass, and the pass timer goes on running passes.
TEST_F(FileQuestionsEndToEnd, AFailedPrintOrExportIsToldWithoutADialogAndTheGoBehindItRuns)
{
    ASSERT_TRUE(QPrinterInfo::availablePrinters().isEmpty()) << "the test needs a machine without a printer";
    // The export's file cannot be written: a folder holds the place of
    // the file it writes first.
    std::filesystem::create_directories(Archive("Full.asc~"));
    struct CaseC {
        int key;
        const char* file;
        std::string told;
        int cue;
    };
    const CaseC cases[] = {
        {KEY_PRINT_SHOW, "", "The show report could not be printed.", 2},
        {KEY_EXPORT_FILE, "Full.asc",
         "The show could not be exported to \"" + std::string("D:\\ShowArchive\\Full.asc") + "\": ", 3},
    };
    // Any modal box that opens (whoever runs it) is noted and closed from
    // its own modal loop, so that one fails the test instead of holding it.
    std::vector<std::string> boxes;
    QTimer watcher;
    watcher.setInterval(WATCH_MS);
    QObject::connect(&watcher, &QTimer::timeout, [&boxes] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            boxes.push_back(modal->metaObject()->className());
            modal->close();
        }
    });
    watcher.start();
    // Cue 1 live: each Go runs the next.
    Press(KEY_GOTO_CUE);
    Type("1");
    Press(KEY_ENTER);
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.key);
        Ask(c.key, c.file, {});
        Advisory()->OkPressed();
        // The Go the operator gives right after the OK, in the same pass.
        processor->QueueCommands(CommandItemListC(KEY_GO, false, 0), ConsoleInputProcessorC::SOURCE_FACEPANEL,
                                 ConsoleInputProcessorC::EDGE_NONE_GIVEN, 0, -1, true);
        Drain();
        // The pass timer runs the next pass (the displays' update) from the
        // event loop.
        const std::int64_t pass = TimeInformation::Instance()->PassStart();
        const auto bound = std::chrono::steady_clock::now() + PASS_BOUND;
        while (TimeInformation::Instance()->PassStart() == pass && std::chrono::steady_clock::now() < bound)
            QCoreApplication::processEvents(QEventLoop::AllEvents, WATCH_MS);
        EXPECT_NE(TimeInformation::Instance()->PassStart(), pass) << "the pass timer ran no pass after the fault";
        EXPECT_TRUE(dialogsRun.empty()) << dialogsRun.front();
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        ExpectQuestionGone();
        EXPECT_EQ(MessageLine().rfind(c.told, 0), 0u) << MessageLine();
        EXPECT_TRUE(EventLogged("event text " + MessageLine() + " red")) << MessageLine();
        // The Go ran: the master playback runs the cue, which the pass
        // after the answer hands to the displays.
        const std::vector<std::vector<TObjectId>>& running =
            workspace->GetCore().GetStages().GetCurrentCues().GetPlaybackCues();
        ASSERT_FALSE(running.empty());
        const TObjectId cue(c.cue * CUE_UNITS, CUE_LIST, -1.0);
        EXPECT_NE(std::find(running.front().begin(), running.front().end(), cue), running.front().end()) << c.cue;
    }
    // The export's reason is the file system's.
    EXPECT_NE(MessageLine().find("Is a directory"), std::string::npos) << MessageLine();
    EXPECT_FALSE(std::filesystem::exists(Archive("Full.asc")));
}

// An export that worked says so as a save does, with its file's name.
TEST_F(FileQuestionsEndToEnd, AnExportThatWorkedIsToldWithItsFile)
{
    Ask(KEY_EXPORT_FILE, "Tour.asc", {});
    Advisory()->OkPressed();
    Drain();
    ASSERT_TRUE(std::filesystem::exists(Archive("Tour.asc")));
    const std::string told = "The show was exported to \"D:\\ShowArchive\\Tour.asc\": Success!";
    EXPECT_EQ(MessageLine(), told);
    EXPECT_TRUE(EventLogged("event message Exporting Show"));
    EXPECT_TRUE(EventLogged("event text " + told + " rgb(0,128,0)"));
    EXPECT_TRUE(dialogsRun.empty());
}

// A save that cannot write its file says so on the message line, with the reason,
// and leaves the show's save date as it was.
TEST_F(FileQuestionsEndToEnd, AFailedSaveIsToldAndLeavesTheSaveDate)
{
    std::string before;
    {
        ScopedTrackedLockC guard(wrapper->GetLock(), "test name");
        ShowInformationC& information = wrapper->GetShowDocument()->GetShowInformationRecord();
        information.SetShowName("Gala");
        information.SetLastSaved("Yesterday 10:00");
        before = information.GetLastSaved();
    }
    // A folder holds the place of the show file.
    std::filesystem::create_directories(Archive("Gala.zod"));
    Ask(KEY_SAVE, "", {});
    Advisory()->OkPressed();
    Drain();
    wrapper->WaitForSave();
    EXPECT_FALSE(std::filesystem::is_regular_file(Archive("Gala.zod")));
    const std::string told = "The show could not be saved to \"" + std::string("D:\\ShowArchive\\Gala.zod") + "\": ";
    EXPECT_EQ(MessageLine().rfind(told, 0), 0u) << MessageLine();
    EXPECT_GT(MessageLine().size(), told.size()) << "the reason follows";
    EXPECT_EQ(std::string(wrapper->GetShowDocument()->GetShowInformationRecord().GetLastSaved()), before);
    EXPECT_TRUE(dialogsRun.empty());
}

} // namespace
