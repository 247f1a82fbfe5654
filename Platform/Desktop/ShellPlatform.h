#pragma once
// The one factory of the shell's platform layers. A program gets the Linux
// layers; a test build started with VEK_PLATFORM_RECORD=<file> gets the
// recording fakes instead, which write every call to that file, so that an
// end-to-end run of the real program shows what it asked of the platform
// (the registry then lives in memory for the run). Further layers of the
// shell join this set. GUI thread.

#include "Platform/Desktop/InstanceGuard.h"
#include "Platform/Desktop/TaskKeyBlocker.h"
#include "Platform/PlatformRecorderC.h"
#include "Platform/RegistryStore.h"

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
};

// The environment variable that selects the recording fakes.
inline constexpr const char* PLATFORM_RECORD_VARIABLE = "VEK_PLATFORM_RECORD";

// True when this build honours PLATFORM_RECORD_VARIABLE (the test builds).
bool PlatformRecordingBuilt();

// The layers; log takes the layers' text lines for the program's log.
ShellPlatformC CreateShellPlatform(const std::function<void(const std::string&)>& log);

// The recording fakes writing to recordPath (empty: in memory only).
ShellPlatformC CreateRecordingShellPlatform(const std::string& recordPath);

} // namespace Platform
