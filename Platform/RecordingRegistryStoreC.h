#pragma once
// The registry for tests and recorded end-to-end runs: the hives in memory,
// every call written to the recorder as one line
//     Registry.QueryValue HKLM\SOFTWARE\QEL\VEK\Shell\RunOnce -> 2
// and an error a test may make the next calls of one kind give. One thread
// at a time; no lock (the recorder takes its own).

#include "Platform/PlatformRecorderC.h"
#include "Platform/RegistryHive.h"
#include "Platform/RegistryStore.h"

#include <map>
#include <string>

namespace Platform {

class RecordingRegistryStoreC final : public IRegistryStoreC {
public:
    explicit RecordingRegistryStoreC(PlatformRecorderC& recorder);

    long CreateKey(RegistryRoot root, const std::string& keyPath) override;
    long QueryValue(RegistryRoot root, const std::string& keyPath, const std::string& name,
                    RegistryValueC& value) override;
    long SetValue(RegistryRoot root, const std::string& keyPath, const std::string& name,
                  const RegistryValueC& value) override;
    long EnumValues(RegistryRoot root, const std::string& keyPath, std::vector<std::string>& names) override;
    long DeleteValue(RegistryRoot root, const std::string& keyPath, const std::string& name) override;
    std::string HiveFile(RegistryRoot root) const override;

    // From now on every call of that kind ("CreateKey", "QueryValue", "EnumValues", "DeleteValue",
    // "SetValue") gives the error (REGISTRY_OK: works again).
    void FailCalls(const std::string& kind, long error) { m_failures[kind] = error; }
    RegistryHiveC& Hive(RegistryRoot root) { return m_hives[root]; }

private:
    long Failure(const std::string& kind) const;
    void Record(const std::string& kind, RegistryRoot root, const std::string& path, long result,
                const std::string& detail = {});

    PlatformRecorderC& m_recorder;
    std::map<RegistryRoot, RegistryHiveC> m_hives;
    std::map<std::string, long> m_failures;
};

} // namespace Platform
