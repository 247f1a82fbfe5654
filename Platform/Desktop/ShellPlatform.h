#pragma once
// The one factory of the shell's platform layers. A program gets the Linux
// layers; a test build started with VEK_PLATFORM_RECORD=<file> gets the
// recording fakes instead, which write every call to that file, so that an
// end-to-end run of the real program shows what it asked of the platform
// (the registry then lives in memory for the run). Further layers of the
// shell join this set. GUI thread.

#include "Platform/CommandRunner.h"
#include "Platform/Desktop/PrinterProvider.h"
#include "Platform/Desktop/TimeZoneProvider.h"
#include "Platform/DisplayConfig.h"
#include "Platform/HostIdentity.h"
#include "Platform/SystemClock.h"
#include "Platform/Desktop/InstanceGuard.h"
#include "Platform/Desktop/KeyStateProbe.h"
#include "Platform/Desktop/ProcessLauncher.h"
#include "Platform/Desktop/TaskKeyBlocker.h"
#include "Platform/Desktop/WindowFocus.h"
#include "Platform/KeyboardLayout.h"
#include "Platform/NetworkConfig.h"
#include "Platform/PlatformRecorderC.h"
#include "Platform/PowerControl.h"
#include "Platform/ReadyNotifier.h"
#include "Platform/RegistryStore.h"
#include "Platform/ServiceManager.h"
#include "Platform/WriteFilter.h"
#include "Platform/XkbDisplayKeeperC.h"

#include <functional>
#include <memory>
#include <string>

namespace Platform {

struct ShellPlatformC {
    // Set while recording: where the fakes write their lines.
    std::unique_ptr<PlatformRecorderC> recorder;
    std::unique_ptr<IRegistryStoreC> registry;
    std::unique_ptr<IInstanceGuardC> instanceGuard;
    std::unique_ptr<ITaskKeyBlockerC> taskKeys;
    std::unique_ptr<IProcessLauncherC> processes;
    std::unique_ptr<IPowerControlC> power;
    std::unique_ptr<IReadyNotifierC> ready;
    std::unique_ptr<IKeyStateProbeC> keys;
    std::unique_ptr<IWindowFocusC> windowFocus;
    std::unique_ptr<IWriteFilterC> writeFilter;
    std::unique_ptr<IKeyboardLayoutC> keyboardLayout;
    std::unique_ptr<IServiceManagerC> serviceManager;
    std::unique_ptr<INetworkConfigC> network;
    std::unique_ptr<IHostIdentityC> hostIdentity;
    std::unique_ptr<ISystemClockC> systemClock;
    std::unique_ptr<ITimeZoneProviderC> timeZones;
    std::unique_ptr<IPrinterProviderC> printers;
    std::unique_ptr<IDisplayConfigC> displays;
    // What the layers above work through (kept alive with them).
    std::unique_ptr<ICommandRunnerC> commandRunner;
    std::unique_ptr<IProcessLauncherC> innerProcesses;
    std::unique_ptr<IWindowFocusC> innerWindowFocus;
    // What the display's keyboard was before the layout and the task keys
    // changed it; the program puts it back at its end (none while recording).
    std::unique_ptr<XkbDisplayKeeperC> xkbKeeper;
};

// Where the write filter keeps its state between boots ("C:\WINDOWS\ewf",
// mapped) and the folder it protects (the program folder, mapped).
std::string WriteFilterStateFolder();
std::string WriteFilterProtectedFolder();

// The environment variable that selects the recording fakes.
inline constexpr const char* PLATFORM_RECORD_VARIABLE = "VEK_PLATFORM_RECORD";

// True when this build honours PLATFORM_RECORD_VARIABLE (the test builds).
bool PlatformRecordingBuilt();

// The layers; log takes the layers' text lines for the program's log.
ShellPlatformC CreateShellPlatform(const std::function<void(const std::string&)>& log);

// The recording fakes writing to recordPath (empty: in memory only). The
// console is really started (recorded around the real launcher) and really
// given the focus (recorded around the X focus); power
// actions, the ready message and held keys are only recorded; the write
// filter keeps its state file in the test's VEK_ROOT and counts as enabled
// once a simulated boot (OverlayWriteFilterC::AdvanceAtBoot) enabled it.
ShellPlatformC CreateRecordingShellPlatform(const std::string& recordPath);

} // namespace Platform
