#include "Platform/Desktop/ShellPlatform.h"

#include "Platform/Desktop/LocalInstanceGuardC.h"
#include "Platform/Desktop/RecordingInstanceGuardC.h"
#include "Platform/Desktop/RecordingTaskKeyBlockerC.h"
#include "Platform/Desktop/XkbTaskKeyBlockerC.h"
#include "Platform/FileRegistryStoreC.h"
#include "Platform/RecordingRegistryStoreC.h"

#include <cstdlib>

namespace Platform {

bool PlatformRecordingBuilt()
{
#ifdef VEK_PLATFORM_RECORDING
    return true;
#else
    return false;
#endif
}

ShellPlatformC CreateRecordingShellPlatform(const std::string& recordPath)
{
    ShellPlatformC platform;
    platform.recorder = std::make_unique<PlatformRecorderC>(recordPath);
    platform.registry = std::make_unique<RecordingRegistryStoreC>(*platform.recorder);
    platform.instanceGuard = std::make_unique<RecordingInstanceGuardC>(*platform.recorder);
    platform.taskKeys = std::make_unique<RecordingTaskKeyBlockerC>(*platform.recorder);
    return platform;
}

ShellPlatformC CreateShellPlatform(const std::function<void(const std::string&)>& log)
{
    if (PlatformRecordingBuilt()) {
        const char* record = std::getenv(PLATFORM_RECORD_VARIABLE);
        if (record != nullptr && *record != '\0')
            return CreateRecordingShellPlatform(record);
    }
    ShellPlatformC platform;
    platform.registry = std::make_unique<FileRegistryStoreC>(log);
    platform.instanceGuard = std::make_unique<LocalInstanceGuardC>();
    platform.taskKeys = std::make_unique<XkbTaskKeyBlockerC>(log);
    return platform;
}

} // namespace Platform
