/*
 * Builds a shell window around a real ShellLaunchC and lets a test play the machine under it.
 * MakeShell copies the fakes' addresses into the seams, builds the launch part and then the window
 * that points to it, so a test swaps the launcher or sets useDialogs before that call. Afterwards
 * it changes a fake, for instance ends a process or advances the clock, and calls the window's
 * slot that would notice. Power control and ready message write to the one recorder, which Count
 * and PowerLines read and which keeps its lines over a Restart. The window has to go before the
 * launch part, in TearDown as in Restart.
 */
#pragma once
// The shell window with its real launch part (ShellLaunchC) over fakes of
// the platform: a launcher whose processes end when the test says, the
// recording power control and ready message, held keys, a tone list, the
// write filter's state file in the test's VEK_ROOT and a fake clock. The
// timers' slots are called by hand, so the countdown runs in no time.

#include "tests/XPE/Qel_Launch/ShellFixture.h"

#include "Platform/Desktop/KeyStateProbe.h"
#include "Platform/Desktop/ProcessLauncher.h"
#include "Platform/Desktop/WindowFocus.h"
#include "Platform/FakeClockC.h"
#include "Platform/OverlayWriteFilterC.h"
#include "Platform/RecordingPowerControlC.h"
#include "Platform/ReadyNotifier.h"
#include "Platform/Sound/IToneSinkC.h"
#include "XPE/Qel_Launch/EWFConfig.h"
#include "XPE/Qel_Launch/ShellLaunchC.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

// Keeps a state for each started process, from Start until a poll has handed out its end. Every
// request is recorded, also one that fails, so the lists count attempts and not successes.
class FakeProcessesC final : public Platform::IProcessLauncherC {
public:
    int Start(const Platform::ProgramCommandC& command, int64_t& processId) override
    {
        starts.push_back(command);
        processId = 0;
        // A failed start leaves the id at 0 and uses up no number, so the first start that
        // succeeds gets 0x1000 however many failed before.
        if (startError != 0)
            return startError;
        processId = nextId++;
        // The empty state has to count as running: tests poll straight after a start and expect
        // the watch to go on.
        states[processId] = {};
        return 0;
    }
    // An end is handed out once and then forgotten, as waitpid does with a child: the next poll of
    // the same id gives Failed with ECHILD.
    Platform::ProcessStateC Poll(int64_t processId) override
    {
        const auto found = states.find(processId);
        if (found == states.end())
            return {Platform::ProcessEndE::Failed, ECHILD};
        const Platform::ProcessStateC state = found->second;
        if (state.end != Platform::ProcessEndE::Running)
            states.erase(found);
        return state;
    }
    // Only notes the request. The process runs on until the test calls End, which lets a test play
    // a vek that is slow to close or never does.
    bool Terminate(int64_t processId) override
    {
        terminated.push_back(processId);
        return states.count(processId) != 0;
    }
    // Unlike Terminate this ends the process at once, and the next Poll reports SIGKILL. An id
    // that is unknown or already polled to its end gives false.
    bool Kill(int64_t processId) override
    {
        killed.push_back(processId);
        if (states.count(processId) == 0)
            return false;
        states[processId] = {Platform::ProcessEndE::Signalled, SIGKILL};
        return true;
    }
    // A detached program gets no id and no state, so it can be neither polled nor ended;
    // detachedError is the whole result.
    int StartDetached(const Platform::ProgramCommandC& command) override
    {
        detached.push_back(command);
        return detachedError;
    }
    // Takes effect at the next Poll, so a test follows it with CheckVekApp.
    void End(int64_t processId, Platform::ProcessEndE end, int code) { states[processId] = {end, code}; }

    std::vector<Platform::ProgramCommandC> starts;
    std::vector<Platform::ProgramCommandC> detached;
    std::vector<int64_t> terminated;
    std::vector<int64_t> killed;
    std::map<int64_t, Platform::ProcessStateC> states;
    int startError = 0;
    int detachedError = 0;
    // Starts above 0, as 0 in the window's process info means that no vek runs.
    int64_t nextId = 0x1000;
};

// Asked for vek's window; it has one once the test says so.
class FakeWindowFocusC final : public Platform::IWindowFocusC {
public:
    bool FocusProcessWindow(int64_t processId) override
    {
        asked.push_back(processId);
        return windowShown;
    }
    std::vector<int64_t> asked;
    bool windowShown = false;
};

class ToneListC final : public Platform::IToneSinkC {
public:
    void Play(int frequencyHz, int durationMs) override { tones.emplace_back(frequencyHz, durationMs); }
    std::vector<std::pair<int, int>> tones;
};

class ShellLaunchFixture : public ShellFixture {
protected:
    // The base goes first because its window holds a plain pointer to the launch part and still
    // releases its resources there; resetting shellLaunch before would leave that pointer
    // dangling.
    void TearDown() override
    {
        ShellFixture::TearDown();
        shellLaunch.reset();
    }

    // For a test's first window. A second one goes through Restart, since the assignment to
    // shellLaunch destroys the old launch part, which a window still alive would go on pointing
    // to.
    VekShellWindow& MakeShell(bool noTouch)
    {
        ShellLaunchSeamsC seams;
        seams.processes = launcher;
        seams.power = &power;
        seams.ready = &ready;
        seams.keys = &keys;
        seams.tones = &tones;
        seams.writeFilter = writeFilter;
        seams.registry = &registry;
        seams.clock = &fakeClock;
        seams.focus = &focus;
        if (!useDialogs) {
            seams.confirmRunOnce = [this](QWidget* /*parent*/, const QStringList& programs) {
                askedRunOnce.push_back(programs);
                return runOnceAnswer;
            };
            seams.confirmForce = [this](QWidget* /*parent*/) {
                ++askedForce;
                return forceAnswer;
            };
        }
        shellLaunch = std::make_unique<ShellLaunchC>(seams);
        ShellServicesC services;
        services.launch = shellLaunch.get();
        services.settings = &settings;
        services.taskKeys = &taskKeys;
        window = std::make_unique<VekShellWindow>(false, nullptr, services);
        window->Initialize(noTouch);
        return *window;
    }

    // A new start of the shell (the platform's state kept).
    VekShellWindow& Restart(bool noTouch)
    {
        // The same order as in TearDown: the window, the graphics, then the launch part. Recorder,
        // registry, process lists and clock are kept, so counts after a restart include those from
        // before it.
        window->ReleaseResources();
        window.reset();
        Graphics::Destroy();
        shellLaunch.reset();
        return MakeShell(noTouch);
    }

    // The touch-screen tool, under its Windows name unless told another.
    void InstallTouchTool(const char* name = "TACTOUCH.exe")
    {
        const std::string path =
            root.Mapped(std::string("C:\\Program Files\\Tactilon Inc\\Touch Screen Driver\\") + name);
        TempVekRoot::WriteFile(path, "#!/bin/sh\n");
        // The shell takes a tool without the execute permission for no tool at all, so the file
        // alone would not do.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
    void WriteIni(const std::string& text) { TempVekRoot::WriteFile(root.Mapped("C:\\WINDOWS\\vek.ini"), text); }

    // Stores the number as a REG_DWORD, lowest byte first: 300 (0x12C) becomes 2C 01 00 00. The
    // key is created before the value is set in it.
    void SetShellValue(const char* name, uint32_t value)
    {
        registry.CreateKey(Platform::RegistryRoot::LocalMachine, SHELL_REGISTRY_KEY);
        registry.SetValue(Platform::RegistryRoot::LocalMachine, SHELL_REGISTRY_KEY, name,
                          {REG_DWORD,
                           {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)}});
    }
    // Gives 0xFFFFFFFF for a missing value and for one that is not four bytes long, so a stored
    // 0xFFFFFFFF cannot be told from these.
    uint32_t ShellValue(const char* name)
    {
        Platform::RegistryValueC value;
        if (registry.QueryValue(Platform::RegistryRoot::LocalMachine, SHELL_REGISTRY_KEY, name, value) != 0 ||
            value.data.size() != 4)
            return 0xFFFFFFFF;
        return uint32_t(value.data[0]) | uint32_t(value.data[1]) << 8 | uint32_t(value.data[2]) << 16 |
               uint32_t(value.data[3]) << 24;
    }

    // Compares whole lines, so the result has to be named too: "Ready.Notify -> 1" does not count
    // a line with another number.
    int Count(const std::string& line) const
    {
        const std::vector<std::string> lines = recorder.Lines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    std::vector<std::string> PowerLines() const
    {
        std::vector<std::string> power;
        for (const std::string& line : recorder.Lines()) {
            if (line.rfind("Power.", 0) == 0)
                power.push_back(line);
        }
        return power;
    }
    // The closing bracket of the line's head and the line end frame the text, so a message matches
    // only up to its end: "Failed (1)" is not found in a line that goes on after it.
    bool Logged(const std::string& text) const { return ShellLog().find("] " + text + "\r\n") != std::string::npos; }

    std::string VekProgram() const { return root.Mapped("C:\\Program Files\\QEL\\VEK\\vek"); }
    std::string StateFolder() const { return root.Mapped("C:\\WINDOWS\\ewf"); }

    FakeProcessesC processes;
    Platform::IProcessLauncherC* launcher = &processes;
    Platform::RecordingPowerControlC power{recorder};
    Platform::RecordingReadyNotifierC ready{recorder};
    Platform::ScriptedKeyStateProbeC keys;
    ToneListC tones;
    FakeWindowFocusC focus;
    Platform::OverlayWriteFilterC stateFileFilter{root.Mapped("C:\\WINDOWS\\ewf"),
                                                  root.Mapped("C:\\Program Files\\QEL\\VEK"),
                                                  [this](const std::string& /*folder*/) {
                                                      // Answers from the state file whatever folder is
                                                      // asked about, so the filter counts as active just
                                                      // while that file says Enabled.
                                                      return Platform::OverlayWriteFilterC::ReadState(StateFolder()) ==
                                                             Platform::OverlayWriteFilterC::StateE::Enabled;
                                                  }};
    Platform::IWriteFilterC* writeFilter = &stateFileFilter;
    // Counts milliseconds for the wait on a closing vek. The base's clock is another one, with
    // date and time, for the helpers.
    Platform::FakeClockC fakeClock{5000};
    bool useDialogs = false;
    bool runOnceAnswer = true;
    bool forceAnswer = true;
    std::vector<QStringList> askedRunOnce;
    int askedForce = 0;
    std::unique_ptr<ShellLaunchC> shellLaunch;
};
