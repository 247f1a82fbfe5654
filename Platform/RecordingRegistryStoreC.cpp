/*
 * Answers registry calls from one in-memory hive per root. The five key and value calls take the
 * same path: Failure gives the error set for that kind, the hive is used only when this is
 * REGISTRY_OK, and Record writes the final result before it is returned. A forced error therefore
 * leaves the stored keys and values as they were. A root's hive comes into being, empty, on first
 * use.
 */
#include "Platform/RecordingRegistryStoreC.h"

namespace Platform {

RecordingRegistryStoreC::RecordingRegistryStoreC(PlatformRecorderC& recorder) : m_recorder(recorder) {}

long RecordingRegistryStoreC::Failure(const std::string& kind) const
{
    const auto found = m_failures.find(kind);
    return found == m_failures.end() ? REGISTRY_OK : found->second;
}

// The detail stands between path and arrow: setting four bytes of type 4 with result 0 gives
// "Registry.SetValue HKCU\Shell\Start type 4 size 4 -> 0".
void RecordingRegistryStoreC::Record(const std::string& kind, RegistryRoot root, const std::string& path, long result,
                                     const std::string& detail)
{
    m_recorder.Record("Registry." + kind + " " + RegistryRootName(root) + "\\" + path + detail + " -> " +
                      std::to_string(result));
}

long RecordingRegistryStoreC::CreateKey(RegistryRoot root, const std::string& keyPath)
{
    long result = Failure("CreateKey");
    if (result == REGISTRY_OK) {
        // The flag is not passed on: creating a key that already exists succeeds too and keeps its
        // values.
        bool added = false;
        m_hives[root].AddKey(keyPath, added);
    }
    Record("CreateKey", root, keyPath, result);
    return result;
}

long RecordingRegistryStoreC::QueryValue(RegistryRoot root, const std::string& keyPath, const std::string& name,
                                         RegistryValueC& value)
{
    long result = Failure("QueryValue");
    if (result == REGISTRY_OK) {
        const RegistryKeyC* key = m_hives[root].FindKey(keyPath);
        const RegistryValueC* found = key ? RegistryHiveC::FindValue(*key, name) : nullptr;
        // value is written only on a match; after an error the caller still has its old content.
        if (found != nullptr)
            value = *found;
        else
            result = REGISTRY_NOT_FOUND;
    }
    Record("QueryValue", root, keyPath + "\\" + name, result);
    return result;
}

long RecordingRegistryStoreC::SetValue(RegistryRoot root, const std::string& keyPath, const std::string& name,
                                       const RegistryValueC& value)
{
    long result = Failure("SetValue");
    if (result == REGISTRY_OK) {
        // A missing key is not created here, so CreateKey must come first.
        RegistryKeyC* key = m_hives[root].FindKey(keyPath);
        if (key != nullptr)
            RegistryHiveC::SetValue(*key, name, value);
        else
            result = REGISTRY_NOT_FOUND;
    }
    Record("SetValue", root, keyPath + "\\" + name, result,
           " type " + std::to_string(value.type) + " size " + std::to_string(value.data.size()));
    return result;
}

long RecordingRegistryStoreC::EnumValues(RegistryRoot root, const std::string& keyPath, std::vector<std::string>& names)
{
    // Cleared before the failure test, so an error gives an empty list and a recorded count of 0.
    names.clear();
    long result = Failure("EnumValues");
    if (result == REGISTRY_OK) {
        const RegistryKeyC* key = m_hives[root].FindKey(keyPath);
        if (key != nullptr) {
            for (const auto& value : key->values)
                names.push_back(value.first);
        } else {
            result = REGISTRY_NOT_FOUND;
        }
    }
    Record("EnumValues", root, keyPath, result, " " + std::to_string(names.size()));
    return result;
}

long RecordingRegistryStoreC::DeleteValue(RegistryRoot root, const std::string& keyPath, const std::string& name)
{
    long result = Failure("DeleteValue");
    if (result == REGISTRY_OK) {
        RegistryKeyC* key = m_hives[root].FindKey(keyPath);
        // The null test must stand first, as RemoveValue takes the key by reference. A missing key
        // and a missing value give the same result.
        if (key == nullptr || !RegistryHiveC::RemoveValue(*key, name))
            result = REGISTRY_NOT_FOUND;
    }
    Record("DeleteValue", root, keyPath + "\\" + name, result);
    return result;
}

std::string RecordingRegistryStoreC::HiveFile(RegistryRoot /*root*/) const { return {}; }

} // namespace Platform
