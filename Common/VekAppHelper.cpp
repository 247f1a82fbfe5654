/*
 * Moves typed settings between parallel name and record arrays and an ini file or the registry,
 * and writes the shell's log. The ini functions share one loop that splits each name and passes
 * the record to a visitor; the registry functions first open the key and then handle one value at
 * a time. Registry failures are reported through ReportError, which formats a line and hands it to
 * WriteShellLog. The log folder is chosen at the first line and kept in a global, and the seams
 * are looked up at each use, so replacing them takes effect at the next call.
 */
#include "Common/VekAppHelper.h"

#include "Common/AssertHandler.h"
#include "Platform/DrivePath.h"
#include "Platform/ExecutableDirectory.h"
#include "Platform/FileRegistryStoreC.h"
#include "Platform/LocalClock.h"
#include "Platform/PrivateProfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr const char* DEFAULT_SETTINGS_FILE = "vek.ini";
constexpr const char* LOG_SECTION = "VEK";
constexpr const char* LOG_KEY = "Log";
constexpr const char* LOG_DEFAULT = "D:\\";
constexpr std::size_t LOG_VALUE_MAX = 259;
constexpr std::size_t REPORT_SLACK = 512;
constexpr uint32_t DWORD_BYTES = 4;
constexpr unsigned BYTE_BITS = 8;
constexpr mode_t LOG_FILE_MODE = 0644;
constexpr int YEAR_BASE = 1900;
// The assertion text of a list row of neither text nor number type.
constexpr const char* UNHANDLED_FILE_TYPE = "0 && \"Unhanlded file setting type!\"";

VekAppHelperSeamsC g_helperSeams;
// The folder the shell's log lines go to: empty until the first line finds
// a usable "VEK\Log", replaced at most by the program's folder.
std::string g_shellLogDirectory;

const char* ShellSettingsFile(const char* fileName) { return fileName != nullptr ? fileName : DEFAULT_SETTINGS_FILE; }

bool IsSettingTextType(uint32_t type) { return type == REG_SZ || type == REG_MULTI_SZ; }

// "Section\Key" split at the first backslash; false without one.
bool SplitSettingName(const char* name, std::string& section, std::string& key)
{
    if (name == nullptr)
        return false;
    const std::string_view text(name);
    // Later backslashes belong to the key: "A\B\C" gives section "A" and key "B\C".
    const std::size_t backslash = text.find('\\');
    if (backslash == std::string_view::npos)
        return false;
    section = text.substr(0, backslash);
    key = text.substr(backslash + 1);
    return true;
}

// The part of a path up to and including its last backslash, or else its
// last slash; empty when it has neither.
std::string ShellLogFolderOf(std::string_view path)
{
    // A slash counts only when the path has no backslash at all. The separator is kept, so a file
    // name can be appended directly: "D:\logs\a.txt" gives "D:\logs\".
    std::size_t cut = path.rfind('\\');
    if (cut == std::string_view::npos)
        cut = path.rfind('/');
    return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut + 1));
}

// Cuts at the same place as ShellLogFolderOf but keeps the rest, so a folder given in a log file
// name has no effect on where the line goes.
std::string ShellLogBaseName(std::string_view path)
{
    std::size_t cut = path.rfind('\\');
    if (cut == std::string_view::npos)
        cut = path.rfind('/');
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string ShellProgramDirectory()
{
    return g_helperSeams.programDirectory.empty() ? Platform::ExecutableDirectory() : g_helperSeams.programDirectory;
}

Platform::ILocalClockC& ShellLogClock()
{
    return g_helperSeams.clock != nullptr ? *g_helperSeams.clock : Platform::SystemLocalClockC::Instance();
}

// Gives the bytes a record has in the registry. Numbers are stored lowest byte first, so 258
// becomes 02 01 00 00. A text record without text gives no bytes at all.
std::vector<uint8_t> SettingStoredBytes(const SettingValue& record)
{
    std::vector<uint8_t> bytes;
    const uint32_t size = record.DataSize();
    if (record.m_Type == REG_DWORD) {
        const uint32_t value = record.Dword();
        for (uint32_t i = 0; i < DWORD_BYTES; ++i)
            bytes.push_back(static_cast<uint8_t>(value >> (BYTE_BITS * i)));
    } else if (IsSettingTextType(record.m_Type) && record.String() != nullptr) {
        const char* text = record.String();
        bytes.assign(text, text + std::strlen(text));
        // The text was copied without its terminator, so growing to DataSize adds the zeros: "abc"
        // becomes 4 bytes as REG_SZ and 5 as REG_MULTI_SZ.
        bytes.resize(size, 0); // one terminator, two for REG_MULTI_SZ
    }
    return bytes;
}

// The first string of stored text bytes (up to the first terminator).
std::string FirstStoredString(const std::vector<uint8_t>& data)
{
    std::string text;
    for (uint8_t byte : data) {
        if (byte == 0)
            break;
        text += static_cast<char>(byte);
    }
    return text;
}

// Opens the file for appending, rotating it first when the line would take
// it to the size limit. -1 when it cannot be opened.
int OpenShellLogForLine(const std::string& mappedPath, std::size_t lineBytes)
{
    int fd = ::open(mappedPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, LOG_FILE_MODE);
    if (fd < 0)
        return -1;
    struct stat info {};
    const bool sized = ::fstat(fd, &info) == 0;
    // Reaching the limit already rotates, unlike a test with <=: 102300 bytes plus a line of 99
    // stay, plus a line of 100 do not. A file whose size cannot be read is rotated too.
    if (sized && static_cast<uint64_t>(info.st_size) + lineBytes < SHELL_LOG_MAX_BYTES)
        return fd;
    ::close(fd);
    const std::string folder = mappedPath.substr(0, mappedPath.rfind('/') + 1);
    std::string name = mappedPath.substr(folder.size());
    // The backup replaces the extension instead of adding to it: "VekShellLog.txt" becomes
    // "VekShellLog.bak".
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.resize(dot);
    const std::string backup = folder + name + ".bak";
    ::unlink(backup.c_str());
    ::rename(mappedPath.c_str(), backup.c_str());
    // O_TRUNC makes the file start empty even when the rename failed and the old one is still in
    // place.
    return ::open(mappedPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, LOG_FILE_MODE);
}

} // namespace

// ---- SettingValue -----------------------------------------------------------------------------------

SettingValue::SettingValue(uint32_t type, uint32_t value) : m_Type(type), m_Value(value) {}

SettingValue::SettingValue(uint32_t type, const char* text) : m_Type(type) { SetString(text); }

uint32_t SettingValue::Dword() const
{
    VEK_ASSERT_TEXT(m_Type == REG_DWORD, "m_Type == REG_DWORD");
    return m_Value;
}

const char* SettingValue::String() const
{
    VEK_ASSERT_TEXT(IsSettingTextType(m_Type), "m_Type==REG_SZ || m_Type==REG_MULTI_SZ");
    return m_Text ? m_Text->c_str() : nullptr;
}

// No text and an empty text are different states: as REG_SZ the first has a data size of 0, the
// second of 1 for its terminator.
void SettingValue::SetString(const char* text)
{
    if (text == nullptr)
        m_Text.reset();
    else
        m_Text = std::string(text);
}

uint32_t SettingValue::DataSize() const
{
    switch (m_Type) {
    case REG_SZ:
        return m_Text ? static_cast<uint32_t>(m_Text->size() + 1) : 0;
    case REG_MULTI_SZ:
        return m_Text ? static_cast<uint32_t>(m_Text->size() + 2) : 0;
    case REG_DWORD:
        return DWORD_BYTES;
    default:
        VEK_ASSERT_TEXT(false, "0 && \"Unhandled registry type!\"");
        return 0;
    }
}

// ---- ini lists --------------------------------------------------------------------------------------

namespace {

// Calls visit(section, key, record, file) for each record whose name has the
// form "Section\Key"; nothing for missing arrays or a count of 0.
template <typename RecordT, typename VisitT>
void ForEachIniSetting(const char* const* names, RecordT* records, int count, const char* fileName, VisitT visit)
{
    if (names == nullptr || records == nullptr || count <= 0)
        return;
    const char* file = ShellSettingsFile(fileName);
    for (int i = 0; i < count; ++i) {
        std::string section;
        std::string key;
        // A name without a backslash, or a null one, skips only its own record; the others are
        // still visited.
        if (SplitSettingName(names[i], section, key))
            visit(section, key, records[i], file);
    }
}

} // namespace

void ReadSettingList(const char* const* names, SettingValue* records, int count, const char* fileName, bool writeBack)
{
    ForEachIniSetting(names, records, count, fileName,
                      [](const std::string& section, const std::string& key, SettingValue& record, const char* file) {
                          if (IsSettingTextType(record.m_Type)) {
                              const char* current = record.String();
                              // The record's present text is passed as the default, so a key
                              // missing from the file leaves the value as it was, up to the length
                              // limit below.
                              std::string text =
                                  Platform::GetPrivateProfileString(section, key, current ? current : "", file);
                              if (text.size() > SETTING_TEXT_MAX)
                                  text.resize(SETTING_TEXT_MAX);
                              // The ini file holds a single string, so a REG_MULTI_SZ record is
                              // REG_SZ from here on. A later write to the registry uses the new
                              // type.
                              record.m_Type = REG_SZ;
                              record.SetString(text.empty() ? nullptr : text.c_str());
                          } else if (record.m_Type == REG_DWORD) {
                              // The number passes through int in both directions, so a default of
                              // 4294967295 goes in as -1 and comes back as 4294967295.
                              const int stored =
                                  Platform::GetPrivateProfileInt(section, key, static_cast<int>(record.Dword()), file);
                              record.SetDword(static_cast<uint32_t>(stored));
                          } else {
                              VEK_ASSERT_TEXT(false, UNHANDLED_FILE_TYPE);
                          }
                      });
    // Runs after the whole list has been read, so the file receives the values now in the records,
    // including texts that were cut.
    if (writeBack)
        WriteSettingList(names, records, count, fileName);
}

void WriteSettingList(const char* const* names, const SettingValue* records, int count, const char* fileName)
{
    ForEachIniSetting(
        names, records, count, fileName,
        [](const std::string& section, const std::string& key, const SettingValue& record, const char* file) {
            if (IsSettingTextType(record.m_Type)) {
                const char* text = record.String();
                // A record without text is written as an empty value, so that null is not passed
                // on as the value.
                Platform::WritePrivateProfileString(section.c_str(), key.c_str(), text ? text : "", file);
            } else if (record.m_Type == REG_DWORD) {
                const std::string text = std::to_string(static_cast<int32_t>(record.Dword()));
                Platform::WritePrivateProfileString(section.c_str(), key.c_str(), text.c_str(), file);
            } else {
                VEK_ASSERT_TEXT(false, UNHANDLED_FILE_TYPE);
            }
        });
}

// ---- registry ---------------------------------------------------------------------------------------

void SetVekAppHelperSeams(const VekAppHelperSeamsC& seams) { g_helperSeams = seams; }

Platform::IRegistryStoreC& ShellRegistry()
{
    if (g_helperSeams.registry != nullptr)
        return *g_helperSeams.registry;
    // Built at the first call that finds no registry in the seams, and then kept for the run. Its
    // messages go to the shell's log as the argument of "%s", so percent signs in them are not
    // taken as formats.
    static Platform::FileRegistryStoreC files([](const std::string& line) { ReportError("%s", line.c_str()); });
    return files;
}

void ReadRegistryValue(const RegistryKeyHandleC& key, const char* valueName, SettingValue& record)
{
    if (valueName == nullptr || key.store == nullptr)
        return;
    Platform::RegistryValueC stored;
    const long queried = key.store->QueryValue(key.root, key.path, valueName, stored);
    // The first read of a missing value stores the record's default. The record itself stays
    // unchanged, whether or not the store accepts the value.
    if (queried == Platform::REGISTRY_NOT_FOUND) {
        const Platform::RegistryValueC created{record.m_Type, SettingStoredBytes(record)};
        const long set = key.store->SetValue(key.root, key.path, valueName, created);
        if (set != Platform::REGISTRY_OK)
            ReportError("Could not set registry value HKEY\\%s, error %ld", valueName, set);
        return;
    }
    // Empty data is ruled out here, so the cases below have at least one byte to read.
    if (queried != Platform::REGISTRY_OK || stored.type != record.m_Type || stored.data.empty())
        return;
    switch (stored.type) {
    case REG_SZ:
    case REG_MULTI_SZ: {
        const std::string text = FirstStoredString(stored.data);
        // Data that holds only a terminator is not empty, so it does replace the default, with no
        // text.
        record.SetString(text.empty() ? nullptr : text.c_str());
        break;
    }
    case REG_DWORD: {
        uint32_t value = 0;
        // Builds the number from the lowest byte up. Data shorter than four bytes leaves the upper
        // ones 0, so 02 01 gives 258, and bytes after the fourth are ignored.
        for (std::size_t i = 0; i < DWORD_BYTES && i < stored.data.size(); ++i)
            value |= static_cast<uint32_t>(stored.data[i]) << (BYTE_BITS * i);
        record.SetDword(value);
        break;
    }
    default:
        VEK_ASSERT_TEXT(false, "0 && \"Unhandled registry type\"");
        break;
    }
}

namespace {

// The opened key, or a handle without store (logged) when it cannot be made.
RegistryKeyHandleC OpenShellKey(const char* keyPath, Platform::RegistryRoot root)
{
    RegistryKeyHandleC key{&ShellRegistry(), root, keyPath != nullptr ? keyPath : SHELL_REGISTRY_KEY};
    // The key is created for reading as well, because ReadRegistryValue may have to store defaults
    // under it.
    const long created = key.store->CreateKey(root, key.path);
    if (created != Platform::REGISTRY_OK) {
        ReportError("Could not create registry key HKEY\\%s, error %ld", key.path.c_str(), created);
        // A null store is the failure sign that both callers test before they touch a value.
        key.store = nullptr;
    }
    return key;
}

} // namespace

void ReadRegistrySettings(const char* const* names, SettingValue* records, int count, const char* keyPath,
                          Platform::RegistryRoot root)
{
    if (names == nullptr || records == nullptr || count <= 0)
        return;
    const RegistryKeyHandleC key = OpenShellKey(keyPath, root);
    if (key.store == nullptr)
        return;
    // Null names need no test here, since ReadRegistryValue returns at once for them.
    for (int i = 0; i < count; ++i)
        ReadRegistryValue(key, names[i], records[i]);
}

void WriteRegistrySettings(const char* const* names, const SettingValue* records, int count, const char* keyPath,
                           Platform::RegistryRoot root)
{
    if (names == nullptr || records == nullptr || count <= 0)
        return;
    const RegistryKeyHandleC key = OpenShellKey(keyPath, root);
    if (key.store == nullptr)
        return;
    for (int i = 0; i < count; ++i) {
        if (names[i] == nullptr)
            continue;
        // A text record without text is stored with its type and no data. ReadRegistryValue
        // ignores such a value, so the default of a later reader stays.
        const Platform::RegistryValueC value{records[i].m_Type, SettingStoredBytes(records[i])};
        const long set = key.store->SetValue(root, key.path, names[i], value);
        // A failed value is only reported; the loop goes on with the next one.
        if (set != Platform::REGISTRY_OK)
            ReportError("Could not set registry key HKEY\\%s\\%s, error %ld", key.path.c_str(), names[i], set);
    }
}

// ---- log --------------------------------------------------------------------------------------------

void ReleaseShellLogDirectory()
{
    // An empty string is what makes WriteShellLog choose a folder, so clearing it also ends an
    // earlier switch to the program's folder.
    g_shellLogDirectory.clear();
    g_shellLogDirectory.shrink_to_fit();
}

bool WriteShellLog(const char* fileName, const char* text)
{
    if (fileName == nullptr || text == nullptr)
        return false;
    const std::tm now = ShellLogClock().LocalNow();
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "[ %d/%d/%d %02d:%02d:%02d ] ", now.tm_mon + 1, now.tm_mday,
                  now.tm_year + YEAR_BASE, now.tm_hour, now.tm_min, now.tm_sec);
    const std::string line = std::string(stamp) + text + "\r\n";
    const std::string name = ShellLogBaseName(fileName);

    if (g_shellLogDirectory.empty()) {
        std::string value = Platform::GetPrivateProfileString(LOG_SECTION, LOG_KEY, LOG_DEFAULT, DEFAULT_SETTINGS_FILE);
        if (value.size() > LOG_VALUE_MAX)
            value.resize(LOG_VALUE_MAX);
        // Only the part up to the last separator counts, so "D:\logs\" is kept whole while
        // "D:\logs" gives "D:\".
        g_shellLogDirectory = ShellLogFolderOf(value);
        // A value without a separator names no folder. The line is dropped and the global stays
        // empty, so the next line reads the setting again.
        if (g_shellLogDirectory.empty())
            return false;
    }
    int fd = OpenShellLogForLine(Platform::MapDrivePath(g_shellLogDirectory + name), line.size());
    if (fd < 0) {
        const std::string program = ShellProgramDirectory();
        // When the program's folder is the one that just failed, a second attempt would only
        // repeat the first.
        if (program.empty() || program == g_shellLogDirectory)
            return false;
        // Set before the second attempt and kept whatever its result, so later lines go straight
        // to the program's folder.
        g_shellLogDirectory = program;
        fd = OpenShellLogForLine(Platform::MapDrivePath(g_shellLogDirectory + name), line.size());
        if (fd < 0)
            return false;
    }
    // The stamp, text and line end go out in one write on a descriptor opened with O_APPEND, so
    // they are placed together at the end of the file. A partial write counts as failure.
    const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    ::close(fd);
    return written;
}

int ReportError(const char* format, ...)
{
    constexpr int NOT_WRITTEN = -1;
    if (format == nullptr || *format == '\0')
        return NOT_WRITTEN;
    // The limit follows the format's length: "%s" has 2 characters, so the limit is 514 and the
    // longest accepted line has 513.
    const std::size_t limit = std::strlen(format) + REPORT_SLACK;
    va_list arguments;
    va_start(arguments, format);
    va_list measure;
    // Measuring uses up an argument list, so it works on a copy and the original remains for the
    // real formatting.
    va_copy(measure, arguments);
    const int needed = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // A negative length means that the formatting itself failed. The test comes before the cast,
    // which would turn it into a huge size.
    if (needed < 0 || static_cast<std::size_t>(needed) >= limit) {
        va_end(arguments);
        return NOT_WRITTEN;
    }
    // The measured length leaves out the terminator, hence the extra element.
    std::vector<char> buffer(static_cast<std::size_t>(needed) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, arguments);
    va_end(arguments);
    return WriteShellLog(SHELL_LOG_FILE, buffer.data()) ? 0 : NOT_WRITTEN;
}

namespace VEKAppHelper {

const char* GetSystemPath()
{
    // Being static, the string outlives the call, so callers may keep the returned pointer.
    static const std::string path = Platform::JoinWindowsPath(Platform::WindowsDirectory(), "system32") + "\\";
    return path.c_str();
}

std::string GetProgramDirectory() { return ShellProgramDirectory(); }

} // namespace VEKAppHelper
