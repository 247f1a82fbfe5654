#pragma once
// The registry on Linux: one hive file per root in the Windows directory's
// "registry" folder (mapped: "C:\WINDOWS\registry\HKLM.reg", "HKCU.reg";
// the format in RegistryHive.h). Every call reads the file afresh; a change
// writes the whole hive to "<name>.tmp", flushes it to the disk and renames
// it over the hive, so a crash or power cut leaves the old or the new file,
// never half of one. A hive file that cannot be parsed is moved aside to
// "<name>.bad" (replacing an older one), reported through the log sink, and
// read as empty. One thread at a time; no lock.

#include "Platform/RegistryHive.h"
#include "Platform/RegistryStore.h"

#include <functional>
#include <string>

namespace Platform {

class FileRegistryStoreC final : public IRegistryStoreC {
public:
    // A text line for the program's log (a damaged hive moved aside).
    using LogSinkT = std::function<void(const std::string&)>;

    explicit FileRegistryStoreC(LogSinkT log = {});

    long CreateKey(RegistryRoot root, const std::string& keyPath) override;
    long QueryValue(RegistryRoot root, const std::string& keyPath, const std::string& name,
                    RegistryValueC& value) override;
    long SetValue(RegistryRoot root, const std::string& keyPath, const std::string& name,
                  const RegistryValueC& value) override;
    long EnumValues(RegistryRoot root, const std::string& keyPath, std::vector<std::string>& names) override;
    long DeleteValue(RegistryRoot root, const std::string& keyPath, const std::string& name) override;
    std::string HiveFile(RegistryRoot root) const override;

    // The mapped path of the root's hive file.
    static std::string HivePath(RegistryRoot root);

private:
    long Load(RegistryRoot root, RegistryHiveC& hive);
    long Save(RegistryRoot root, const RegistryHiveC& hive);

    LogSinkT m_log;
};

} // namespace Platform
