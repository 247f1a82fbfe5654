// While a modal dialog of the console is open the stage goes on: a fade
// started before the dialog reaches its end level on the output, the pass
// timer runs main passes inside the dialog's modal loop, and a fader moved
// on the surface meanwhile brings its submaster up on the output (the
// console keys go into the dialog, Go is swallowed).
// The real workspace (offscreen) with the demo show, its patch manager over
// a recording framework (output levels per address), the program's dialogs
// in their own modal loops. The fade thread's ticks on the injected clock
// are the test's; while a case runs every main pass is the pass timer's, so
// a dialog opened inside a pass (whose timer cannot fire again before the
// pass returns) stops the passes, and one whose opener holds the context
// lock holds the fade.

#include "tests/Console/Workspace/CiaWorkspaceFixture.h"
#include "tests/PatchManager/PatchManagerFakes.h"
#include "tests/ShowDataObjects/ShowDataTestSupport.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/App/ConsoleAssemblyC.h"
#include "Console/App/ConsolePatchManager.h"
#include "Console/App/DemoShowC.h"
#include "Console/App/FaderDisplayRegistration.h"
#include "Console/Core/TimeInformation.h"
#include "Console/Displays/Dialogs/ConsoleDialogsC.h"
#include "Console/Input/ConsoleStateStagesC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/TargetC.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

constexpr int KEY_GO = 62;
constexpr int KEY_GOTO_CUE = 66;
constexpr int KEY_ENTER = 38;
constexpr int KEY_CLEAR = 36;
constexpr int KEY_SAVE = 583;
constexpr int KEY_EXPORT_FOLDER = 591;
constexpr int KEY_CONFIRM = 606;
constexpr int SERVICE_CODE_CREDITS[] = {7, 5, 2, 9};
constexpr double CUE_UNITS = 10000.0;
constexpr double CUE_LIST = 1.0;
// The demo's cue 3 holds the front wash (channel 1) at 80 %, cue 4 brings
// it to full in 10 s.
constexpr int CUE_BEFORE = 3;
constexpr int CUE_FADING = 4;
constexpr int FULL_DMX = 255;
constexpr unsigned CHANNEL_1_ADDRESS = DemoShowC::FIRST_ADDRESS;
// Fader page 3 puts submasters 1 to 10 on faders 1 to 10; the demo's
// submaster 4 (work light) holds every channel at 60 %. Channel 37, dark in
// cues 3 and 4, sends on the next address.
constexpr int KEY_FADER_PAGES = 353;
constexpr int SUBMASTER_PAGE = 3;
constexpr int KEY_SLIDER_POSITION = 216;
constexpr int WORK_LIGHT_FADER = 4;
constexpr int FADER_TOP = 255;
constexpr int FADER_BOTTOM = 0;
constexpr std::uint32_t CHANNEL_37 = 37;
constexpr unsigned CHANNEL_37_ADDRESS = CHANNEL_1_ADDRESS + 1;
constexpr int WORK_LIGHT_DMX = 153;
// Ticks after a fader move, until its level is on the output.
constexpr int MOVE_TICKS = 20;
constexpr int TICK_MS = 50;
// Ticks beyond the demo's longest fade (12 s).
constexpr int FADE_TICKS = 15000 / TICK_MS;
// Far longer than a case takes; only a stage a dialog holds waits it out.
constexpr std::chrono::seconds BOUND{30};
constexpr int WATCH_MS = 5;

class DialogsKeepTheStageEndToEnd : public CiaWorkspaceFixture {
protected:
    void SetUp() override
    {
        CiaWorkspaceFixture::SetUp();
        if (IsSkipped())
            return;
        std::filesystem::create_directories(root.Mapped("D:\\ShowArchive"));
        ASSERT_TRUE(ConsoleAssemblyC::PrepareDisk());
        // A master in control of its rig: it runs its own fades and asks the
        // multi-console questions.
        multiConsole.master = true;
        multiConsole.inControl = true;
        moreServices = [this](WorkspaceServicesC& services) {
            services.core.wrapper.makeFramework = [](IBrenixFrameworkC::IBrenixFrameworkNotifyC* listener) {
                return std::make_unique<RecordingFrameworkC>(nullptr, listener);
            };
            services.core.wrapper.createMultiConsole = [this](IBrenixACNFrameworkC&, const char*,
                                                              int) -> IMultiConsoleC* { return &multiConsole; };
            services.core.wrapper.makePatchManager = [this] {
                return MakeConsolePatchManager(*ContextWrapperC::Instance(), &clock);
            };
            services.core.input.dialogs = &dialogs;
            services.runSliderDialog = VekProgram::SliderDialogRunner();
            // The program's own: dialogs from the event loop, the quit
            // question in its message box.
            services.later = nullptr;
            services.confirm = nullptr;
        };
        StartWith(1);
        ASSERT_NE(cia, nullptr);
        wrapper = ContextWrapperC::Existing();
        processor = ConsoleInputProcessorC::Existing();
        ASSERT_TRUE(wrapper != nullptr && processor != nullptr && wrapper->GetPatchManager() != nullptr);
        {
            ScopedTrackedLockC guard(wrapper->GetLock(), "test SetUp");
            ShowDocumentC& show = *wrapper->GetShowDocument();
            std::string why;
            ASSERT_TRUE(DemoShowC::Fill(show, why)) << why;
            // The cue list's tracking index over the levels Fill wrote, as a
            // show loaded from its file has it: the playbacks read the cues'
            // looks through it.
            CueListC* cues = show.FindCueList(CUE_LIST, false);
            ASSERT_NE(cues, nullptr);
            cues->RebuildTrackIndex(nullptr, CueListC::NONE);
            // Channel 1 as a dimmer of the library: the patch manager sends
            // only channels patched to a fixture type.
            FixtureModeC mode;
            mode.m_parameters.push_back(ShowDataTest::Parameter(
                ShowDataTest::Function(1, 0, {ShowDataTest::Group({ShowDataTest::Slot("i", 0, 255, 0, 100)})}), 0));
            ShowDataTest::AddFixture(show, "dimmer", {mode});
            ASSERT_NE(ShowDataTest::Patch(show, 1, "dimmer", CHANNEL_1_ADDRESS, CHANNEL_1_ADDRESS), nullptr);
            ASSERT_NE(ShowDataTest::Patch(show, CHANNEL_37, "dimmer", CHANNEL_37_ADDRESS, CHANNEL_37_ADDRESS), nullptr);
            // A show saved from here asks for its name.
            show.GetShowInformationRecord().SetShowName("");
            show.DispatchAllChanges();
        }
        wrapper->UpdataData();
        // The submasters on the faders.
        workspace->SetActiveArea(Area(0), false);
        Queue(KEY_FADER_PAGES, {ConsoleInputProcessorC::EDGE_DOWN});
        Queue(SUBMASTER_PAGE);
        Queue(KEY_FADER_PAGES, {ConsoleInputProcessorC::EDGE_UP});
        wrapper->UpdataData();
        // Without a dialog the work light's fader brings channel 37 up and out.
        for (const int position : {FADER_TOP, FADER_BOTTOM}) {
            MoveFader(WORK_LIGHT_FADER, position);
            wrapper->UpdataData();
            for (int tick = 0; tick < MOVE_TICKS; ++tick)
                Tick();
            ASSERT_EQ(Output(CHANNEL_37_ADDRESS), position == FADER_TOP ? WORK_LIGHT_DMX : 0);
        }
        watcher.setInterval(WATCH_MS);
        QObject::connect(&watcher, &QTimer::timeout, [this] { Watch(); });
    }
    void TearDown() override
    {
        watcher.stop();
        if (fade.joinable())
            fade.join();
        CiaWorkspaceFixture::TearDown();
    }

    int Output(unsigned address = CHANNEL_1_ADDRESS) const
    {
        return wrapper->GetPatchManager()->getOutputLevel(address);
    }
    void Tick()
    {
        clock.now += TICK_MS;
        wrapper->TickFadeEngine();
    }
    // A console key's press and release from the surface, for the next pass.
    void Queue(int key,
               std::initializer_list<int> edges = {ConsoleInputProcessorC::EDGE_DOWN, ConsoleInputProcessorC::EDGE_UP})
    {
        for (int edge : edges)
            processor->QueueCommands(CommandItemListC(key, false, 0), ConsoleInputProcessorC::SOURCE_FACEPANEL, edge, 0,
                                     -1, true);
    }
    // A fader of the surface's fader module moved to the position, for the
    // next pass.
    void MoveFader(int fader, int position)
    {
        CommandItemListC items;
        items.AddKey(KEY_SLIDER_POSITION, false, 0);
        items.AddNumber(fader, false, 0);
        processor->QueueCommands(items, ConsoleInputProcessorC::SOURCE_FACEPANEL, position, 0, -1, false);
    }
    bool Running(int cue) const
    {
        const std::vector<std::vector<TObjectId>>& running =
            workspace->GetCore().GetStages().GetCurrentCues().GetPlaybackCues();
        const TObjectId id(cue * CUE_UNITS, CUE_LIST, -1.0);
        return !running.empty() &&
               std::find(running.front().begin(), running.front().end(), id) != running.front().end();
    }
    // Runs the event loop (and with it the pass timer) until done holds;
    // false when the bound passed first.
    static bool WaitFor(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + BOUND;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, WATCH_MS);
        }
        return true;
    }

    // What a case saw while its dialog was open.
    struct SeenC {
        std::string dialog;
        int atOpen = -1;
        bool fadeEnded = false;
        int atEnd = -1;
        bool passRan = false;
        int workLight = -1;
        bool closed = false;
    };
    // From the watcher inside the dialog's modal loop: the fade thread
    // brings the running fade to its end, the pass timer runs a pass, a
    // fader moved on the surface reaches the output, then the dialog closes
    // with the case's answer.
    void Watch()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (busy || seen.closed || modal == nullptr)
            return;
        busy = true;
        seen.dialog = modal->metaObject()->className();
        seen.atOpen = Output();
        ticked = false;
        fade = std::thread([this] {
            for (int tick = 0; tick < FADE_TICKS; ++tick)
                Tick();
            ticked = true;
        });
        seen.fadeEnded = WaitFor([this] { return ticked.load(); });
        seen.atEnd = Output();
        const std::int64_t pass = TimeInformation::Instance()->PassStart();
        seen.passRan = WaitFor([pass] { return TimeInformation::Instance()->PassStart() != pass; });
        MoveFader(WORK_LIGHT_FADER, FADER_TOP);
        // (A fade thread held by the dialog's opener would hold these ticks too.)
        if (seen.fadeEnded && WaitFor([this] { return processor->QueuedCommands().empty(); })) {
            for (int tick = 0; tick < MOVE_TICKS; ++tick)
                Tick();
            seen.workLight = Output(CHANNEL_37_ADDRESS);
        }
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->done(answer);
        else
            modal->close();
        seen.closed = true;
        busy = false;
    }

    ContextWrapperC* wrapper = nullptr;
    ConsoleInputProcessorC* processor = nullptr;
    QTimer watcher;
    // The fade thread (joined after each case: one held by the dialog ends
    // once the dialog has let go).
    std::thread fade;
    std::atomic<bool> ticked{false};
    SeenC seen;
    bool busy = false;
    int answer = QDialog::Rejected;
    ConsoleDialogsC dialogs{[this] {
        // As the program places and brackets them.
        ConsoleDialogsServicesC services;
        services.parent = [this]() -> QWidget* { return workspace != nullptr ? workspace->GetOwnArea(0) : nullptr; };
        services.ciaRect = [this]() -> QRect {
            if (cia == nullptr || !cia->isVisible())
                return {};
            return QRect(cia->mapToGlobal(QPoint(0, 0)), cia->size());
        };
        services.modal = [this](bool on) {
            if (workspace != nullptr)
                workspace->SetModalMode(on, true, static_cast<QWidget*>(nullptr));
        };
        return services;
    }()};
};

TEST_F(DialogsKeepTheStageEndToEnd, AFadeEndsOnTheOutputAndThePassesRunWhileEachDialogIsOpen)
{
    struct CaseC {
        const char* dialog;
        std::function<void()> open;
        int answer;
        const char* className;
    };
    const CaseC cases[] = {
        {"the start-up warning of a build that is no final release",
         [&] {
             WarningFactsC facts;
             facts.releaseType = WarningFactsC::RELEASE_INTERNAL;
             facts.versionText = QStringLiteral("1.0.0.0.0.1");
             dialogs.RunStartupWarning(facts);
         },
         QDialog::Rejected, "DialogWarningMessageC"},
        {"the name of a show saved without one (on-screen keyboard)",
         [&] {
             Queue(KEY_SAVE);
             Queue(KEY_CONFIRM);
         },
         QDialog::Rejected, "DialogEditLabelC"},
        {"the name of a folder export (on-screen keyboard)",
         [&] {
             Queue(KEY_EXPORT_FOLDER);
             Queue(KEY_CONFIRM);
         },
         QDialog::Rejected, "DialogEditLabelC"},
        {"the label entry of the browser's new folder and the patch choosers (a click)",
         [&] {
             QTimer::singleShot(0, [&] {
                 std::string entered;
                 dialogs.RunEditLabel("Folder name", entered);
             });
         },
         QDialog::Rejected, "DialogEditLabelC"},
        {"the credits (service code 7529 with Clear held)",
         [&] {
             Queue(KEY_CLEAR, {ConsoleInputProcessorC::EDGE_DOWN});
             for (int digit : SERVICE_CODE_CREDITS)
                 Queue(digit);
             Queue(KEY_CLEAR, {ConsoleInputProcessorC::EDGE_UP});
         },
         QDialog::Rejected, "DialogCreditsC"},
        {"the multi-console show-request confirmation",
         [&] {
             multiConsole.transfer = IMultiConsoleC::TRANSFER_PROMPTED;
             wrapper->ScheduleConnectionDialog();
             wrapper->ShowRequested();
         },
         QDialog::Accepted, "DialogShowRequestConfirmation"},
        {"the multi-console Network Mode dialog",
         [&] {
             multiConsole.transfer = 0;
             wrapper->OpenNetworkMode();
         },
         QDialog::Rejected, "DialogMasterSelect"},
        {"the fader page configuration", [&] { workspace->ScheduleSliderDialog(); }, QDialog::Rejected,
         "DialogSliderConfigurationC"},
        {"the quit question", [&] { QTimer::singleShot(0, [&] { workspace->AskQuit(); }); }, QDialog::Rejected,
         "QMessageBox"},
    };
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.dialog);
        // Cue 3 on the output, the front wash below full.
        workspace->SetActiveArea(Area(0), false);
        Queue(KEY_GOTO_CUE);
        Queue(CUE_BEFORE);
        Queue(KEY_ENTER);
        wrapper->UpdataData();
        for (int tick = 0; tick < FADE_TICKS; ++tick)
            Tick();
        const int below = Output();
        ASSERT_GT(below, 0);
        ASSERT_LT(below, FULL_DMX);
        // A Go: cue 4 starts to fade the front wash to full.
        Queue(KEY_GO);
        wrapper->UpdataData();
        ASSERT_TRUE(Running(CUE_FADING));

        seen = {};
        answer = c.answer;
        watcher.start();
        c.open();
        const bool closed = WaitFor([this] { return seen.closed; });
        watcher.stop();
        if (fade.joinable())
            fade.join();
        ASSERT_TRUE(closed) << "no dialog opened";
        EXPECT_EQ(seen.dialog, c.className);
        EXPECT_TRUE(seen.fadeEnded) << seen.dialog << ": the fade thread was held while the dialog was open";
        EXPECT_LT(seen.atOpen, FULL_DMX) << seen.dialog << ": the fade had not ended when the dialog opened";
        EXPECT_EQ(seen.atEnd, FULL_DMX) << seen.dialog << ": the fade reached its end on the output";
        EXPECT_TRUE(seen.passRan) << seen.dialog << ": the pass timer ran no pass while the dialog was open";
        EXPECT_EQ(seen.workLight, WORK_LIGHT_DMX) << seen.dialog << ": the fader moved while the dialog was open";
        // The work light out again.
        MoveFader(WORK_LIGHT_FADER, FADER_BOTTOM);
        wrapper->UpdataData();
        for (int tick = 0; tick < MOVE_TICKS; ++tick)
            Tick();
        ASSERT_EQ(Output(CHANNEL_37_ADDRESS), 0);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    EXPECT_TRUE(exits.empty()) << "the quit question was declined";
}

} // namespace
