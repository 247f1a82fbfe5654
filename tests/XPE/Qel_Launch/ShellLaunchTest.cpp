// The shell's start-up phases, countdown, emergency keys, launch and watch
// of vek, and its power actions, with the timers' ticks driven by hand.

#include "tests/XPE/Qel_Launch/ShellLaunchFixture.h"

#include "Common/PowerOffExitCode.h"
#include "Platform/Desktop/PosixProcessLauncherC.h"
#include "XPE/Qel_Launch/Button.h"
#include "XPE/Qel_Launch/Bye.h"
#include "XPE/Qel_Launch/Home.h"
#include "XPE/Qel_Launch/LaunchButton.h"
#include "XPE/Qel_Launch/Welcome.h"

#include <QLabel>
#include <QStackedWidget>

#include <filesystem>

namespace {

using Platform::ProcessEndE;

// Runs the launch part through the window's slots, one call for one tick, and checks the fakes
// after each step. Process starts, recorder lines and question counts add up over a whole test,
// also over Restart, so the expected numbers are totals and not the last step's share.
class ShellLaunch : public ShellLaunchFixture {
protected:
    // Ticks the countdown until it stops; the numbers it showed, and the
    // tick (1-based) at which the ready message went out.
    std::vector<int> RunCountDown(int& readyTick)
    {
        std::vector<int> shown;
        readyTick = 0;
        // Counted from here because the recorder may hold ready messages of set-up or of an
        // earlier start; readyTick stays 0 if none is added during the countdown.
        const int readyBefore = Count("Ready.Notify -> 1");
        // The limit of 100 ends the loop should the countdown never stop; the longest one here
        // takes 22 ticks.
        for (int tick = 1; window->CountDownTimer().isActive() && tick < 100; ++tick) {
            window->LaunchCountDown();
            // The tick that launches stops the timer and shows no number, so the list is one
            // shorter than the ticks: 22 ticks give 21 to 1.
            if (window->CountDownTimer().isActive())
                shown.push_back(window->WelcomePage()->Launcher()->CountText().toInt());
            if (readyTick == 0 && Count("Ready.Notify -> 1") > readyBefore)
                readyTick = tick;
        }
        return shown;
    }
    // Descending(3) is 3, 2, 1; from 0 the list is empty.
    static std::vector<int> Descending(int from)
    {
        std::vector<int> numbers;
        for (int n = from; n >= 1; --n)
            numbers.push_back(n);
        return numbers;
    }
    // True only with every mode button enabled, so EXPECT_FALSE on it shows that at least one is
    // locked, not that all are.
    bool ModesEnabled() const
    {
        for (int i = 0; i < Home::MODE_BUTTONS; ++i) {
            if (!window->HomePage()->ButtonAt(i)->isEnabled())
                return false;
        }
        return true;
    }
};

TEST_F(ShellLaunch, DefaultsStartThreeToolsCountTwentyOneAndLaunchAfterTwentyTwoSeconds)
{
    InstallTouchTool();
    VekShellWindow& shell = MakeShell(false);
    // An ASSERT, as the loop below reads three entries by index.
    ASSERT_EQ(processes.detached.size(), 3U);
    const std::string folder = root.Mapped("C:\\Program Files\\Tactilon Inc\\Touch Screen Driver");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(processes.detached[i].program, folder + "/TACTOUCH.exe");
        EXPECT_EQ(processes.detached[i].arguments, std::vector<std::string>{"-m" + std::to_string(i + 1)});
        EXPECT_EQ(processes.detached[i].workingDirectory, folder);
    }
    EXPECT_TRUE(shell.CountDownTimer().isActive());
    EXPECT_EQ(shell.CountDownTimer().interval(), 1000);
    EXPECT_TRUE(shell.WelcomePage()->Launcher()->isHidden()) << "no number before the first tick";
    EXPECT_EQ(Count("Ready.Notify -> 1"), 0);

    int readyTick = 0;
    EXPECT_EQ(RunCountDown(readyTick), Descending(21));
    // Tick 1 shows 21, so tick n shows 22 - n, and the 16th shows 6.
    EXPECT_EQ(readyTick, 16) << "the tick that shows 6";
    EXPECT_EQ(Count("Ready.Notify -> 1"), 1);
    ASSERT_EQ(processes.starts.size(), 1U) << "launched at the 22nd tick";
    EXPECT_EQ(processes.starts[0].program, VekProgram());
    EXPECT_TRUE(processes.starts[0].arguments.empty());
    EXPECT_EQ(processes.starts[0].workingDirectory, root.Mapped("C:\\Program Files\\QEL\\VEK"));
    EXPECT_EQ(shell.Pages()->currentIndex(), VekShellWindow::PAGE_HOME);
    EXPECT_TRUE(shell.WatchTimer().isActive());
    EXPECT_EQ(shell.WatchTimer().interval(), 100);
    EXPECT_FALSE(shell.EmergencyKeysTimer().isActive()) << "the keys do nothing after the launch";
    EXPECT_FALSE(ModesEnabled());
}

TEST_F(ShellLaunch, WithoutTouchScreensReadyComesAtSetUpAndTheLaunchAfterSixSeconds)
{
    // The first round is told to skip the touch screens, the second looks for the tool and finds
    // none; both have to behave alike. The second is a restart, hence the totals of 2 for ready
    // messages and launches.
    for (const bool noTouch : {true, false}) {
        VekShellWindow& shell = window == nullptr ? MakeShell(noTouch) : Restart(noTouch);
        EXPECT_TRUE(processes.detached.empty());
        EXPECT_EQ(Count("Ready.Notify -> 1"), noTouch ? 1 : 2) << "at set-up, once per start";
        int readyTick = 0;
        // Six seconds are six ticks: five show 5 to 1 and the sixth launches.
        EXPECT_EQ(RunCountDown(readyTick), Descending(5));
        EXPECT_EQ(readyTick, 0) << "not again";
        EXPECT_EQ(processes.starts.size(), noTouch ? 1U : 2U);
        EXPECT_EQ(shell.Pages()->currentIndex(), VekShellWindow::PAGE_HOME);
        // The watch has to see vek's end before the next round, so that the shell is restarted
        // with no vek running.
        processes.End(shell.m_VekProcessInfo.processId, ProcessEndE::Exited, 0);
        shell.CheckVekApp();
    }
}

TEST_F(ShellLaunch, APostDelayOfOneSecondLaunchesAtTheFirstTickShowingNoNumber)
{
    InstallTouchTool();
    WriteIni("[Shell]\r\nPostTouchScreenDelay=1000\r\n");
    VekShellWindow& shell = MakeShell(false);
    EXPECT_EQ(processes.detached.size(), 3U);
    EXPECT_EQ(Count("Ready.Notify -> 1"), 0);
    // A delay of 1000 ms is one tick of the timer, so the first tick is already the launching one
    // and no number appears. The ready message, otherwise tied to the number 6, goes out with the
    // launch instead.
    shell.LaunchCountDown();
    EXPECT_EQ(processes.starts.size(), 1U);
    EXPECT_EQ(Count("Ready.Notify -> 1"), 1) << "a start that never showed 6 is ready at the launch";
    EXPECT_TRUE(shell.WelcomePage()->Launcher()->isHidden());
    EXPECT_FALSE(shell.CountDownTimer().isActive());
}

TEST_F(ShellLaunch, TheWelcomeScreenSettingStartsTheToolsShowsHomeAndNeverLaunches)
{
    InstallTouchTool();
    WriteIni("[Shell]\r\nWelcomeScreenEnabled=1\r\n");
    VekShellWindow& shell = MakeShell(false);
    EXPECT_EQ(processes.detached.size(), 3U);
    EXPECT_EQ(shell.Pages()->currentIndex(), VekShellWindow::PAGE_HOME);
    EXPECT_FALSE(shell.EmergencyKeysTimer().isActive());
    // The slot is called by hand although its timer is stopped: the check itself has to refuse,
    // not merely go without ticks.
    keys.Hold({'E', 'O', 'S'});
    shell.CheckEmergencyKeys();
    EXPECT_TRUE(tones.tones.empty()) << "no key check";
    // Neither the numbers nor the tick matter here; the call just uses up whatever countdown there
    // is, to show that it launches nothing.
    int readyTick = 0;
    RunCountDown(readyTick);
    EXPECT_TRUE(processes.starts.empty());
}

TEST_F(ShellLaunch, EmergencyKeysInTheCountdownBeepOverrideAndShowHome)
{
    VekShellWindow& shell = MakeShell(true);
    shell.LaunchCountDown();
    keys.Hold({'E', 'O'});
    shell.CheckEmergencyKeys();
    EXPECT_TRUE(tones.tones.empty()) << "all three keys";
    // Held keys add up: E and O are still down from the call before, so S completes the three.
    keys.Hold({'S'});
    shell.CheckEmergencyKeys();
    EXPECT_EQ(tones.tones, (std::vector<std::pair<int, int>>{{1000, 60}}));
    EXPECT_EQ(shell.StatusLabel()->text(), "User Override");
    EXPECT_EQ(shell.Pages()->currentIndex(), VekShellWindow::PAGE_HOME);
    EXPECT_FALSE(shell.EmergencyKeysTimer().isActive());
    // Runs what is left of the countdown after the override, which must no longer end in a launch.
    int readyTick = 0;
    RunCountDown(readyTick);
    EXPECT_TRUE(processes.starts.empty());
    EXPECT_TRUE(ModesEnabled());
}

TEST_F(ShellLaunch, TheLogoLaunchesAtTheNextTickAndAModeButtonAtOnce)
{
    VekShellWindow& shell = MakeShell(true);
    shell.LaunchCountDown();
    // The logo only shortens the countdown; the launch itself is left to the next tick. A mode
    // button, further down, launches within its click and stops the countdown.
    shell.LogoClicked();
    EXPECT_TRUE(processes.starts.empty());
    shell.LaunchCountDown();
    EXPECT_EQ(processes.starts.size(), 1U);
    processes.End(shell.m_VekProcessInfo.processId, ProcessEndE::Exited, 0);
    shell.CheckVekApp();

    VekShellWindow& again = Restart(true);
    again.LaunchCountDown();
    again.HomePage()->ButtonAt(Home::CLIENT)->click();
    EXPECT_EQ(settings.GetStartMode(), VekShellWindow::MODE_CLIENT);
    // The second start in all: the process list is kept over the restart, and the logo's launch is
    // the first entry.
    EXPECT_EQ(processes.starts.size(), 2U) << "at once";
    EXPECT_FALSE(again.CountDownTimer().isActive());
    EXPECT_TRUE(again.HomePage()->ButtonAt(Home::CLIENT)->m_Highlighted);
    EXPECT_FALSE(again.HomePage()->ButtonAt(Home::CLIENT)->isEnabled());
}

TEST_F(ShellLaunch, TheWatchPowersOffOnlyOnTheNormalPowerOffStatus)
{
    struct CaseC {
        ProcessEndE end;
        int code;
        bool powerOff;
    };
    // Both the kind of end and the code have to fit: a signal whose number equals the power-off
    // status does not power off. The case that does comes last, because the power lines add up and
    // Bye stays up after it.
    const CaseC cases[] = {
        {ProcessEndE::Exited, 0, false},         {ProcessEndE::Exited, 1, false},
        {ProcessEndE::Signalled, SIGKILL, false}, {ProcessEndE::Signalled, EXIT_POWER_OFF_STATUS, false},
        {ProcessEndE::Failed, ECHILD, false},    {ProcessEndE::Exited, EXIT_POWER_OFF_STATUS, true},
    };
    VekShellWindow& shell = MakeShell(true);
    shell.ShowHome();
    for (const CaseC& c : cases) {
        shell.StartInMode(VekShellWindow::MODE_MASTER);
        const int64_t id = shell.m_VekProcessInfo.processId;
        ASSERT_NE(id, 0);
        // A tick on a running vek changes nothing; the watch goes on until a poll reports an end.
        shell.CheckVekApp();
        EXPECT_TRUE(shell.WatchTimer().isActive()) << "still running";
        processes.End(id, c.end, c.code);
        shell.CheckVekApp();
        EXPECT_EQ(shell.m_VekProcessInfo.processId, 0);
        EXPECT_FALSE(shell.WatchTimer().isActive());
        EXPECT_TRUE(ModesEnabled());
        EXPECT_EQ(PowerLines().size(), c.powerOff ? 1U : 0U) << c.code;
        EXPECT_EQ(shell.Pages()->currentIndex(), c.powerOff ? VekShellWindow::PAGE_BYE : VekShellWindow::PAGE_HOME);
    }
    EXPECT_EQ(PowerLines(), std::vector<std::string>{"Power.PowerOff force=1 -> 0"});
    EXPECT_EQ(shell.ByePage()->Text(), "Powering Off...");
    EXPECT_TRUE(Logged("Vek application has requested the console to be powered off"));
    // Comes from the Failed case: 10 is ECHILD on Linux.
    EXPECT_TRUE(Logged("Error while waiting for Vek application to complete (10)"));
    // This test writes no ini, so the line can only come from the shell, which stores the default
    // it used.
    EXPECT_NE(Ini().find("ForcefulExitEnabled=1"), std::string::npos) << "written back";
}

TEST_F(ShellLaunch, PowerSettingsChooseForceAndTheFirstPathAndFailuresLeaveByeUp)
{
    struct CaseC {
        const char* ini;
        int result;
        std::vector<std::string> power;
        std::vector<std::string> log;
    };
    // By default the power-off is forced, and ForcefulExitEnabled=0 takes the force away.
    // XPEExitEnabled=1 first tries without force and goes on to the forced way only if that fails,
    // so result 5 gives two attempts and two log lines, while result 0 ends it after one.
    const CaseC cases[] = {
        {"[Shell]\r\nForcefulExitEnabled=0\r\n", 0, {"Power.PowerOff force=0 -> 0"}, {}},
        {"[Shell]\r\nXPEExitEnabled=1\r\n", 0, {"Power.PowerOff force=0 -> 0"}, {}},
        {"[Shell]\r\nXPEExitEnabled=1\r\n",
         5,
         {"Power.PowerOff force=0 -> 5", "Power.PowerOff force=1 -> 5"},
         {"XPE_Shutdown() Failed (5)", "ExitWindowsEx() Failed (5)"}},
        {"", 1, {"Power.PowerOff force=1 -> 1"}, {"ExitWindowsEx() Failed (1)"}},
    };
    for (const CaseC& c : cases) {
        // A recorder of its own for each case, and below an emptied log, keep one case's lines out
        // of the next one's check.
        Platform::PlatformRecorderC own;
        Platform::RecordingPowerControlC local(own);
        local.SetResult(c.result);
        WriteIni(c.ini);
        TempVekRoot::WriteFile(root.Mapped("D:\\VekShellLog.txt"), "");
        ShellLaunchSeamsC seams;
        seams.processes = &processes;
        seams.power = &local;
        seams.ready = &ready;
        seams.keys = &keys;
        seams.tones = &tones;
        seams.writeFilter = writeFilter;
        seams.registry = &registry;
        seams.clock = &fakeClock;
        // The launch part alone, without a window: ExitWindows needs none as long as no vek runs.
        ShellLaunchC powerOnly(seams);
        EXPECT_EQ(powerOnly.ExitWindows(ShellLaunchC::EXIT_POWER_OFF_KIND), c.result == 0) << c.ini;
        EXPECT_EQ(own.Lines(), c.power) << c.ini;
        for (const std::string& line : c.log)
            EXPECT_TRUE(Logged(line)) << line;
    }

    // From here the fixture's own power control fails too. The last case left an empty ini, so the
    // defaults hold and the reboot below is forced.
    power.SetResult(1);
    VekShellWindow& shell = MakeShell(true);
    shell.StartInMode(VekShellWindow::MODE_MASTER);
    processes.End(shell.m_VekProcessInfo.processId, ProcessEndE::Exited, EXIT_POWER_OFF_STATUS);
    shell.CheckVekApp();
    EXPECT_EQ(shell.Pages()->currentIndex(), VekShellWindow::PAGE_BYE) << "a failed power-off leaves Bye up";
    EXPECT_EQ(shell.ExitWindows(ShellLaunchC::EXIT_REBOOT), false);
    EXPECT_EQ(PowerLines().back(), "Power.Reboot force=1 -> 1");
}

TEST_F(ShellLaunch, APowerActionWhileVekRunsEndsItFirstAndAsksBeforeForcing)
{
    VekShellWindow& shell = MakeShell(true);
    shell.StartInMode(VekShellWindow::MODE_MASTER);
    int64_t id = shell.m_VekProcessInfo.processId;
    shell.ShowBye(Bye::KIND_POWER_OFF);
    // True here means that the action was accepted, not carried out: vek is asked to end, and the
    // action waits until the watch sees it gone.
    EXPECT_TRUE(shell.ExitWindows(ShellLaunchC::EXIT_POWER_OFF_KIND));
    EXPECT_EQ(processes.terminated, std::vector<int64_t>{id});
    EXPECT_TRUE(PowerLines().empty()) << "not while vek runs";
    shell.CheckVekApp();
    EXPECT_TRUE(PowerLines().empty());
    // Only the tick after vek's end powers off; its exit status 0 asks for nothing, so the line
    // comes from the waiting action.
    processes.End(id, ProcessEndE::Exited, 0);
    shell.CheckVekApp();
    EXPECT_EQ(PowerLines(), std::vector<std::string>{"Power.PowerOff force=1 -> 0"});
    EXPECT_EQ(shell.ByePage()->Text(), "Powering Off...");

    // Still running after ten seconds: the operator decides.
    for (const bool force : {true, false}) {
        // The forced round comes first because it ends vek. After the refusal vek runs on, and a
        // further StartInMode would start nothing.
        forceAnswer = force;
        shell.StartInMode(VekShellWindow::MODE_MASTER);
        id = shell.m_VekProcessInfo.processId;
        shell.ShowBye(Bye::KIND_REBOOT);
        shell.ExitWindows(ShellLaunchC::EXIT_REBOOT);
        // One millisecond short of the limit nobody is asked; the one added below reaches it
        // exactly. The question count runs on over the rounds, from 0 to 1 and then from 1 to 2.
        fakeClock.Advance(ShellLaunchC::TERMINATE_WAIT_MS - 1);
        shell.CheckVekApp();
        EXPECT_EQ(askedForce, force ? 0 : 1);
        fakeClock.Advance(1);
        shell.CheckVekApp();
        EXPECT_EQ(askedForce, force ? 1 : 2);
        // One more tick past the limit: the answer, whichever it was, has to settle the matter.
        shell.CheckVekApp();
        EXPECT_EQ(askedForce, force ? 1 : 2) << "asked once";
        if (force) {
            EXPECT_EQ(processes.killed, std::vector<int64_t>{id});
            EXPECT_EQ(PowerLines().back(), "Power.Reboot force=1 -> 0");
            EXPECT_EQ(shell.m_VekProcessInfo.processId, 0);
        } else {
            // The two lines are the power-off from the start of the test and the reboot of the
            // forced round; this round adds none.
            EXPECT_EQ(PowerLines().size(), 2U) << "dropped";
            EXPECT_EQ(shell.Pages()->currentIndex(), VekShellWindow::PAGE_HOME);
            EXPECT_EQ(shell.m_VekProcessInfo.processId, id) << "vek runs on and is still watched";
            // -1 stands for no waiting action, so a later end of vek does not set off the refused
            // reboot.
            EXPECT_EQ(shellLaunch->PendingPowerAction(), -1);
        }
    }
}

TEST_F(ShellLaunch, FailedToolsAndLaunchesAreLoggedAndTheNextStepFollows)
{
    InstallTouchTool();
    processes.detachedError = ENOENT;
    processes.startError = ENOENT;
    VekShellWindow& shell = MakeShell(false);
    // All three screens are tried although the first one already fails.
    EXPECT_EQ(processes.detached.size(), 3U);
    for (const char* screen : {"-m1", "-m2", "-m3"}) {
        EXPECT_TRUE(Logged(std::string("ShellExecute on [TACTOUCH.exe ") + screen +
                           " in C:\\Program Files\\Tactilon Inc\\Touch Screen Driver] failed, error 2"));
    }
    // Brings the launch forward to the next tick, so the countdown need not be run down.
    shell.LogoClicked();
    shell.LaunchCountDown();
    // The log names the Windows path and the error number, Home the mapped path and the error's
    // text. ENOENT is 2.
    EXPECT_TRUE(Logged("Could not create process [C:\\Program Files\\QEL\\VEK\\vek.exe], error [2]"));
    EXPECT_EQ(shell.Pages()->currentIndex(), VekShellWindow::PAGE_HOME);
    EXPECT_EQ(shell.StatusLabel()->text().toStdString(),
              "Could not start Vek: " + VekProgram() + " (No such file or directory)")
        << "Home says why";
    EXPECT_TRUE(ModesEnabled());
    processes.startError = EACCES;
    shell.StartInMode(VekShellWindow::MODE_MASTER);
    EXPECT_EQ(shell.StatusLabel()->text().toStdString(),
              "Could not start Vek: " + VekProgram() + " (Permission denied)");

    processes.startError = 0;
    shell.StartInMode(VekShellWindow::MODE_OFFLINE);
    ASSERT_NE(shell.m_VekProcessInfo.processId, 0);
    EXPECT_EQ(shell.StatusLabel()->text(), "") << "a start clears the failure";
    shell.LaunchVek();
    // The number is the process id in hexadecimal: the two failed starts took none, so this vek
    // has the first, 0x1000.
    EXPECT_TRUE(Logged("Could not start vek, already started (process=1000)"));
    // The three are the two failed attempts and the one that runs.
    EXPECT_EQ(processes.starts.size(), 3U) << "the second launch while one runs starts nothing";
}

TEST_F(ShellLaunch, AToolUnderItsMappedNameStartsWithTheConfiguredDelayAndAnUnrunnableOneIsSkipped)
{
    WriteIni("[Shell]\r\nPostTouchScreenDelay=4000\r\n");
    InstallTouchTool("TACTOUCH");
    VekShellWindow& shell = MakeShell(false);
    EXPECT_FALSE(shell.TouchScreensSkipped());
    ASSERT_EQ(processes.detached.size(), 3U);
    EXPECT_EQ(processes.detached[0].program,
              root.Mapped("C:\\Program Files\\Tactilon Inc\\Touch Screen Driver\\TACTOUCH"));
    int readyTick = 0;
    // Four seconds are four ticks, showing 3, 2 and 1 before the launch. Had the tool not been
    // found under this name, the numbers would begin at 5.
    EXPECT_EQ(RunCountDown(readyTick), Descending(3)) << "the ini's four seconds, not the six without a tool";
    EXPECT_EQ(processes.starts.size(), 1U);

    // Takes away just the execute permission; the file stays where it was, so only its being
    // runnable can make the difference.
    std::filesystem::permissions(root.Mapped("C:\\Program Files\\Tactilon Inc\\Touch Screen Driver\\TACTOUCH"),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_TRUE(Restart(false).TouchScreensSkipped()) << "a tool that cannot run is no tool";
    EXPECT_EQ(processes.detached.size(), 3U);
}

TEST_F(ShellLaunch, TheWatchHandsVeksFirstWindowTheFocusOncePerStart)
{
    VekShellWindow& shell = MakeShell(true);
    shell.ShowHome();
    shell.StartInMode(VekShellWindow::MODE_OFFLINE);
    const int64_t first = shell.m_VekProcessInfo.processId;
    shell.CheckVekApp();
    shell.CheckVekApp();
    // The focus fake has refused twice so far, and a refusal makes the watch ask again at the next
    // tick.
    EXPECT_EQ(focus.asked, (std::vector<int64_t>{first, first})) << "asked at every tick until vek shows a window";
    focus.windowShown = true;
    // The third question is answered with yes, so the fourth tick asks no more.
    shell.CheckVekApp();
    shell.CheckVekApp();
    EXPECT_EQ(focus.asked.size(), 3U) << "then never again: the operator may move it";

    processes.End(first, ProcessEndE::Exited, 0);
    shell.CheckVekApp();
    EXPECT_EQ(focus.asked.size(), 3U) << "not for an ended vek";
    shell.StartInMode(VekShellWindow::MODE_MASTER);
    // The fake still says that a window is there, so one question is enough for the new vek: three
    // before and this one make four.
    shell.CheckVekApp();
    EXPECT_EQ(focus.asked.back(), shell.m_VekProcessInfo.processId) << "a new start, a new focus";
    EXPECT_EQ(focus.asked.size(), 4U);
}

// The real launcher with a stand-in for vek: a script in vek's mapped place.
TEST_F(ShellLaunch, AStandInVeksExitStatusReachesTheWatch)
{
    Platform::PosixProcessLauncherC posix;
    // Set before MakeShell, which copies the pointer into the seams; later it would have no
    // effect.
    launcher = &posix;
    VekShellWindow& shell = MakeShell(true);
    shell.ShowHome();
    // Nothing lies in vek's place yet, so the real launcher fails with ENOENT, the same error 2
    // that the fake gives elsewhere.
    shell.StartInMode(VekShellWindow::MODE_MASTER);
    EXPECT_TRUE(Logged("Could not create process [C:\\Program Files\\QEL\\VEK\\vek.exe], error [2]"));

    struct CaseC {
        const char* body;
        bool powerOff;
    };
    // The third script kills itself, which gives an end by signal. 173 is the status that powers
    // off, written out because a script cannot use the constant; it comes last as the power lines
    // add up.
    const CaseC cases[] = {{"exit 0", false}, {"exit 1", false}, {"kill -KILL $$", false}, {"exit 173", true}};
    for (const CaseC& c : cases) {
        // The relative file name puts started.txt into the folder vek is started in, so its place
        // and its content both tell the working folder.
        TempVekRoot::WriteFile(VekProgram(), std::string("#!/bin/sh\npwd > started.txt\n") + c.body + "\n");
        std::filesystem::permissions(VekProgram(), std::filesystem::perms::owner_all);
        shell.StartInMode(VekShellWindow::MODE_MASTER);
        ASSERT_NE(shell.m_VekProcessInfo.processId, 0) << c.body;
        // A real process ends in its own time, so the watch's slot is called again and again until
        // it has seen the end, for at most 30 seconds.
        EXPECT_TRUE(QTest::qWaitFor(
            [&shell] {
                shell.CheckVekApp();
                return shell.m_VekProcessInfo.processId == 0;
            },
            30000));
        EXPECT_EQ(PowerLines().size(), c.powerOff ? 1U : 0U) << c.body;
        EXPECT_EQ(shell.Pages()->currentIndex(), c.powerOff ? VekShellWindow::PAGE_BYE : VekShellWindow::PAGE_HOME);
    }
    // pwd ends its output with a line feed, hence the one added to the expected folder.
    EXPECT_EQ(TempVekRoot::ReadFile(root.Mapped("C:\\Program Files\\QEL\\VEK\\started.txt")),
              root.Mapped("C:\\Program Files\\QEL\\VEK") + "\n");
}

} // namespace
