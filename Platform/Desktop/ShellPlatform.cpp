/*
 * Builds the set of platform layers the shell works through, either the Linux ones or the
 * recording ones. CreateShellPlatform decides: a build with recording compiled in looks at the
 * environment variable, and a non-empty value there leads to CreateRecordingShellPlatform with
 * that value as the path. Both fill the same struct, and some members are built from others of it,
 * so the recorder, the command runner, the keyboard keeper and the inner layers must exist before
 * the layers that take them. The two write-filter folder functions serve both sets, which
 * therefore agree on the paths.
 */
#include "Platform/LinuxNetworkConfigC.h"
#include "Platform/RecordingNetworkConfigC.h"
#include "Platform/RecordingServiceManagerC.h"
#include "Platform/SystemdServiceManagerC.h"
#include "Platform/Desktop/ShellPlatform.h"
#include "Platform/Desktop/RecordingPrinterProviderC.h"
#include "Platform/Desktop/RecordingTimeZoneProviderC.h"
#include "Platform/RecordingDisplayConfigC.h"
#include "Platform/RecordingHostIdentityC.h"
#include "Platform/RecordingSystemClockC.h"

#include "Platform/Desktop/LocalInstanceGuardC.h"
#include "Platform/Desktop/PosixProcessLauncherC.h"
#include "Platform/Desktop/RecordingProcessLauncherC.h"
#include "Platform/Desktop/RecordingWindowFocusC.h"
#include "Platform/Desktop/X11KeyStateProbeC.h"
#include "Platform/Desktop/X11WindowFocusC.h"
#include "Platform/DrivePath.h"
#include "Platform/LogindPowerControlC.h"
#include "Platform/OverlayWriteFilterC.h"
#include "Platform/RecordingPowerControlC.h"
#include "Platform/Desktop/RecordingInstanceGuardC.h"
#include "Platform/Desktop/RecordingTaskKeyBlockerC.h"
#include "Platform/Desktop/XkbTaskKeyBlockerC.h"
#include "Platform/FileRegistryStoreC.h"
#include "Platform/RecordingRegistryStoreC.h"

#include <cstdlib>

namespace Platform {

// Fixed at compile time by VEK_PLATFORM_RECORDING; when it is not defined, CreateShellPlatform
// never reads the environment variable.
bool PlatformRecordingBuilt()
{
#ifdef VEK_PLATFORM_RECORDING
    return true;
#else
    return false;
#endif
}

namespace {

constexpr const char* WRITE_FILTER_FOLDER = "ewf";

} // namespace

// The path is joined in its Windows form first and mapped to the host's file system as a whole
// afterwards.
std::string WriteFilterStateFolder() { return MapDrivePath(JoinWindowsPath(WindowsDirectory(), WRITE_FILTER_FOLDER)); }

std::string WriteFilterProtectedFolder() { return MapDrivePath(ProgramDirectory()); }

ShellPlatformC CreateRecordingShellPlatform(const std::string& recordPath)
{
    ShellPlatformC platform;
    // Made first, because the recording layers below take a reference to it. It lives on the heap,
    // so its address stays the same when the struct is moved to the caller.
    platform.recorder = std::make_unique<PlatformRecorderC>(recordPath);
    platform.registry = std::make_unique<RecordingRegistryStoreC>(*platform.recorder);
    platform.instanceGuard = std::make_unique<RecordingInstanceGuardC>(*platform.recorder);
    platform.taskKeys = std::make_unique<RecordingTaskKeyBlockerC>(*platform.recorder);
    // The real launcher gets a member of its own because the recording one holds just a reference
    // to it and does not own it. The X focus below is kept in innerWindowFocus for the same
    // reason.
    platform.innerProcesses = std::make_unique<PosixProcessLauncherC>();
    platform.processes = std::make_unique<RecordingProcessLauncherC>(*platform.recorder, *platform.innerProcesses);
    platform.power = std::make_unique<RecordingPowerControlC>(*platform.recorder);
    platform.ready = std::make_unique<RecordingReadyNotifierC>(*platform.recorder);
    platform.keys = std::make_unique<ScriptedKeyStateProbeC>();
    platform.innerWindowFocus = std::make_unique<X11WindowFocusC>();
    platform.windowFocus = std::make_unique<RecordingWindowFocusC>(*platform.recorder, *platform.innerWindowFocus);
    platform.keyboardLayout = std::make_unique<RecordingKeyboardLayoutC>();
    platform.serviceManager = std::make_unique<RecordingServiceManagerC>(*platform.recorder);
    platform.network = std::make_unique<RecordingNetworkConfigC>(*platform.recorder);
    platform.hostIdentity = std::make_unique<RecordingHostIdentityC>(*platform.recorder);
    platform.systemClock = std::make_unique<RecordingSystemClockC>(*platform.recorder);
    platform.timeZones = std::make_unique<RecordingTimeZoneProviderC>(*platform.recorder);
    platform.printers = std::make_unique<RecordingPrinterProviderC>(*platform.recorder);
    platform.displays = std::make_unique<RecordingDisplayConfigC>(*platform.recorder);
    const std::string stateFolder = WriteFilterStateFolder();
    // The last argument answers from the state file instead of looking at the folder, whose name
    // it ignores. It reads the file anew on each call, so a change of state shows without building
    // the set again. stateFolder is captured by value because the local is gone once this function
    // returns.
    platform.writeFilter = std::make_unique<OverlayWriteFilterC>(
        stateFolder, WriteFilterProtectedFolder(), [stateFolder](const std::string& /*folder*/) {
            return OverlayWriteFilterC::ReadState(stateFolder) == OverlayWriteFilterC::StateE::Enabled;
        });
    return platform;
}

ShellPlatformC CreateShellPlatform(const std::function<void(const std::string&)>& log)
{
    if (PlatformRecordingBuilt()) {
        const char* record = std::getenv(PLATFORM_RECORD_VARIABLE);
        // A variable that is set but empty counts as not set and gives the Linux layers.
        if (record != nullptr && *record != '\0')
            return CreateRecordingShellPlatform(record);
    }
    ShellPlatformC platform;
    platform.registry = std::make_unique<FileRegistryStoreC>(log);
    platform.instanceGuard = std::make_unique<LocalInstanceGuardC>(LocalInstanceGuardC::ShellGuardName());
    platform.commandRunner = std::make_unique<SpawnCommandRunnerC>();
    // The order matters from here: the keeper is built from the command runner, and the task keys
    // and the keyboard layout below both get this one keeper. Moving either of them above it would
    // hand them a null pointer.
    platform.xkbKeeper = std::make_unique<XkbDisplayKeeperC>(*platform.commandRunner);
    platform.taskKeys = std::make_unique<XkbTaskKeyBlockerC>(log, platform.xkbKeeper.get());
    platform.processes = std::make_unique<PosixProcessLauncherC>();
    platform.power = std::make_unique<LogindPowerControlC>(*platform.commandRunner);
    platform.ready = std::make_unique<SocketReadyNotifierC>();
    platform.keys = std::make_unique<X11KeyStateProbeC>(log);
    platform.windowFocus = std::make_unique<X11WindowFocusC>();
    platform.keyboardLayout = std::make_unique<KeyboardLayout>(*platform.commandRunner, platform.xkbKeeper.get());
    platform.serviceManager = std::make_unique<SystemdServiceManagerC>();
    platform.network = std::make_unique<LinuxNetworkConfigC>();
    platform.hostIdentity = std::make_unique<HostnamedIdentityC>();
    platform.systemClock = std::make_unique<TimedatectlSystemClockC>();
    platform.timeZones = std::make_unique<LinuxTimeZoneProviderC>();
    platform.printers = std::make_unique<CupsPrinterProviderC>();
    platform.displays = std::make_unique<XrandrDisplayConfigC>();
    platform.writeFilter = std::make_unique<OverlayWriteFilterC>(WriteFilterStateFolder(), WriteFilterProtectedFolder());
    return platform;
}

} // namespace Platform
