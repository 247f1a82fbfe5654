/*
 * Keeps registry keys and values in one text file per root and works on a fresh in-memory copy in
 * each operation. Load parses the file into a local hive, the operation looks up or changes it
 * there, and Save formats the whole hive and replaces the file. No hive is cached between calls,
 * so a change lasts only once Save succeeds. Errors from the file calls reach the caller as
 * REGISTRY_ codes through ErrorFromErrno.
 */
#include "Platform/FileRegistryStoreC.h"

#include "Platform/DrivePath.h"
#include "Platform/DurableFile.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

namespace Platform {

namespace {

constexpr const char* HIVE_FOLDER = "registry";
constexpr const char* DAMAGED_SUFFIX = ".bad";

// Folds errno into the few codes callers know: EROFS becomes REGISTRY_ACCESS_DENIED, for example,
// and an unlisted value such as EIO becomes REGISTRY_WRITE_FAULT.
long ErrorFromErrno(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return REGISTRY_ACCESS_DENIED;
    case ENOSPC:
        return REGISTRY_DISK_FULL;
    default:
        return REGISTRY_WRITE_FAULT;
    }
}

} // namespace

FileRegistryStoreC::FileRegistryStoreC(LogSinkT log) : m_log(std::move(log)) {}

std::string FileRegistryStoreC::HivePath(RegistryRoot root)
{
    const std::string folder = JoinWindowsPath(WindowsDirectory(), HIVE_FOLDER);
    return MapDrivePath(JoinWindowsPath(folder, std::string(RegistryRootName(root)) + ".reg"));
}

long FileRegistryStoreC::Load(RegistryRoot root, RegistryHiveC& hive)
{
    hive = RegistryHiveC();
    const std::string path = HivePath(root);
    std::ifstream file(path, std::ios::binary);
    // A hive that was never saved has no file; that counts as an empty hive, so the first
    // CreateKey can start from it.
    if (!file.is_open())
        return errno == ENOENT ? REGISTRY_OK : ErrorFromErrno(errno);
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad())
        return REGISTRY_WRITE_FAULT;
    if (ParseRegistryHive(text.str(), hive))
        return REGISTRY_OK;
    const std::string aside = path + DAMAGED_SUFFIX;
    file.close();
    // After a successful move, later loads find no file and take the ENOENT path, so the damage is
    // logged once. If the move fails, the next Load meets the same file and logs again.
    const bool moved = ReplaceFile(path, aside);
    // Calling an empty std::function would throw, and the sink is optional.
    if (m_log) {
        m_log("Registry hive [" + path + "] is damaged: " +
              (moved ? "moved to [" + aside + "], read as empty" : "could not be moved aside, read as empty"));
    }
    return REGISTRY_OK;
}

long FileRegistryStoreC::Save(RegistryRoot root, const RegistryHiveC& hive)
{
    const std::string path = HivePath(root);
    if (!EnsureParentDirectory(path))
        return ErrorFromErrno(errno);
    // The path is already mapped and ReplaceFileText maps it again, so this relies on MapDrivePath
    // leaving a mapped path as it is.
    if (!ReplaceFileText(path, hive.Format()))
        return ErrorFromErrno(errno);
    return REGISTRY_OK;
}

long FileRegistryStoreC::CreateKey(RegistryRoot root, const std::string& keyPath)
{
    if (!IsStorableRegistryName(keyPath, true))
        return REGISTRY_BAD_ARGUMENT;
    RegistryHiveC hive;
    if (const long error = Load(root, hive); error != REGISTRY_OK)
        return error;
    bool added = false;
    hive.AddKey(keyPath, added);
    // A key that is already there costs no write and still gives REGISTRY_OK.
    return added ? Save(root, hive) : REGISTRY_OK;
}

long FileRegistryStoreC::QueryValue(RegistryRoot root, const std::string& keyPath, const std::string& name,
                                    RegistryValueC& value)
{
    RegistryHiveC hive;
    if (const long error = Load(root, hive); error != REGISTRY_OK)
        return error;
    const RegistryKeyC* key = hive.FindKey(keyPath);
    const RegistryValueC* found = key ? RegistryHiveC::FindValue(*key, name) : nullptr;
    if (found == nullptr)
        return REGISTRY_NOT_FOUND;
    // Copied out because the hive is local to this call; on an error return value stays untouched.
    value = *found;
    return REGISTRY_OK;
}

long FileRegistryStoreC::SetValue(RegistryRoot root, const std::string& keyPath, const std::string& name,
                                  const RegistryValueC& value)
{
    if (!IsStorableRegistryName(name, false))
        return REGISTRY_BAD_ARGUMENT;
    RegistryHiveC hive;
    if (const long error = Load(root, hive); error != REGISTRY_OK)
        return error;
    RegistryKeyC* key = hive.FindKey(keyPath);
    // A missing key is not created here, so CreateKey has to come first.
    if (key == nullptr)
        return REGISTRY_NOT_FOUND;
    RegistryHiveC::SetValue(*key, name, value);
    return Save(root, hive);
}

long FileRegistryStoreC::EnumValues(RegistryRoot root, const std::string& keyPath, std::vector<std::string>& names)
{
    // Cleared before loading, so a failed call leaves no names from an earlier one.
    names.clear();
    RegistryHiveC hive;
    if (const long error = Load(root, hive); error != REGISTRY_OK)
        return error;
    const RegistryKeyC* key = hive.FindKey(keyPath);
    if (key == nullptr)
        return REGISTRY_NOT_FOUND;
    for (const auto& value : key->values)
        names.push_back(value.first);
    return REGISTRY_OK;
}

long FileRegistryStoreC::DeleteValue(RegistryRoot root, const std::string& keyPath, const std::string& name)
{
    RegistryHiveC hive;
    if (const long error = Load(root, hive); error != REGISTRY_OK)
        return error;
    RegistryKeyC* key = hive.FindKey(keyPath);
    // A missing key and a missing value give the same answer, and neither rewrites the file.
    if (key == nullptr || !RegistryHiveC::RemoveValue(*key, name))
        return REGISTRY_NOT_FOUND;
    return Save(root, hive);
}

std::string FileRegistryStoreC::HiveFile(RegistryRoot root) const { return HivePath(root); }

} // namespace Platform
