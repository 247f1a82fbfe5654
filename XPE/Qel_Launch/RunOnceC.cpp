/*
 * Turns the registry's run-once values into started programs in two passes. The first walks the
 * machine's list, then the user's, deletes what may not run and collects the rest in m_pending,
 * already split and expanded. The second takes the operator's answer and either forgets that list
 * or deletes each value and starts its programs, comparing each file's hash just before the start.
 * m_pending carries the entries from one pass to the other, so the sorting pass must come first.
 */
#include "XPE/Qel_Launch/RunOnceC.h"

#include "Common/VekAppHelper.h"
#include "Platform/Desktop/ProcessLauncher.h"
#include "Platform/DrivePath.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStringDecoder>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t SHA256_HEX_LENGTH = 64;
constexpr char VARIABLE_MARK = '%';

// Used for log messages only; a root other than LocalMachine is written as CURRENT_USER.
std::string KeyText(Platform::RegistryRoot root, const std::string& keyPath)
{
    return std::string(root == Platform::RegistryRoot::LocalMachine ? "LOCAL_MACHINE\\" : "CURRENT_USER\\") + keyPath;
}

// Accepts "C:\a.exe", "C:/a.exe" and "/opt/a", but not "C:a.exe", which depends on the drive's
// current folder.
bool IsAbsoluteProgram(const std::string& text)
{
    const bool drive = text.size() >= 3 && std::isalpha(static_cast<unsigned char>(text[0])) != 0 &&
                       text[1] == ':' && (text[2] == '\\' || text[2] == '/');
    return drive || (!text.empty() && text[0] == '/');
}

bool IsUtf8(const std::vector<uint8_t>& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The conversion to QString does the decoding, so it must come before hasError is asked; the
    // text itself is not needed. Zero bytes between texts are valid UTF-8 and pass.
    const QString text = decoder(QByteArrayView(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<qsizetype>(bytes.size())));
    (void)text;
    return !decoder.hasError();
}

// The folder and file name of a path of this machine.
std::pair<std::string, std::string> SplitPath(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    // A file directly under the root gives an empty folder, and the caller's added slash makes
    // that "/SHA256SUMS" again.
    return {path.substr(0, slash), path.substr(slash + 1)};
}

} // namespace

RunOnceC::RunOnceC(Platform::IRegistryStoreC& registry, Platform::IProcessLauncherC& processes)
    : m_registry(registry), m_processes(processes)
{}

bool RunOnceC::ProcessRunOnce()
{
    // Starting from an empty list keeps a repeated call from queueing the same entries twice.
    m_pending.clear();
    const bool first = CheckFirstShellStart();
    if (!ProcessRunOnceKey(Platform::RegistryRoot::LocalMachine, RUN_ONCE_KEY, !first, true))
        return false;
    return ProcessRunOnceKey(Platform::RegistryRoot::CurrentUser, RUN_ONCE_KEY, !first, true);
}

bool RunOnceC::CheckFirstShellStart()
{
    const char* names[] = {FIRST_START_VALUE};
    // The record is preset to 0, so a read that leaves it untouched counts as the first start.
    SettingValue records[] = {{REG_DWORD, 0U}};
    ReadRegistrySettings(names, records, 1);
    if (records[0].Dword() != 0)
        return false;
    records[0].SetDword(1);
    WriteRegistrySettings(names, records, 1);
    return true;
}

void RunOnceC::Delete(Platform::RegistryRoot root, const std::string& keyPath, const std::string& name)
{
    // A failed deletion is only logged, and the callers carry on with the next step.
    const long error = m_registry.DeleteValue(root, keyPath, name);
    if (error != Platform::REGISTRY_OK) {
        ReportError("Could not delete registry key HKEY\\%s\\%s, error %ld", KeyText(root, keyPath).c_str(),
                    name.c_str(), error);
    }
}

std::vector<std::string> RunOnceC::Programs(const Platform::RegistryValueC& value, std::string& why)
{
    if (value.type != REG_SZ && value.type != REG_EXPAND_SZ && value.type != REG_MULTI_SZ) {
        why = "of type " + std::to_string(value.type);
        return {};
    }
    if (!IsUtf8(value.data)) {
        why = "not UTF-8";
        return {};
    }
    std::vector<std::string> texts;
    std::string current;
    // Splits at zero bytes. "A\0B\0\0" gives A and B as REG_MULTI_SZ, but only A as one of the two
    // single-text types.
    for (const uint8_t byte : value.data) {
        if (byte != 0) {
            current.push_back(static_cast<char>(byte));
            continue;
        }
        if (current.empty())
            break; // the list's end (or a text's terminator followed by nothing)
        texts.push_back(current);
        current.clear();
        if (value.type != REG_MULTI_SZ)
            break;
    }
    // Data without a final zero byte still yields its last text.
    if (!current.empty())
        texts.push_back(current);
    if (texts.empty()) {
        why = "empty";
        return {};
    }
    // One relative path rejects the whole value, so a REG_MULTI_SZ entry is kept complete or not
    // at all. The check follows the expansion, since "%DIR%\a.exe" becomes absolute only then.
    for (std::string& text : texts) {
        if (value.type == REG_EXPAND_SZ)
            text = ExpandEnvironment(text);
        if (!IsAbsoluteProgram(text)) {
            why = "not an absolute path [" + text + "]";
            return {};
        }
    }
    return texts;
}

bool RunOnceC::ProcessRunOnceKey(Platform::RegistryRoot root, const char* keyPath, bool run, bool remove)
{
    // CreateKey comes first so that a key not there yet is no error but an empty list.
    if (const long error = m_registry.CreateKey(root, keyPath); error != Platform::REGISTRY_OK) {
        ReportError("Could not create registry key HKEY\\%s, error %ld", KeyText(root, keyPath).c_str(), error);
        return false;
    }
    std::vector<std::string> names;
    if (const long error = m_registry.EnumValues(root, keyPath, names); error != Platform::REGISTRY_OK) {
        ReportError("Could not enumerate registry key in HKEY\\%s, error %ld", KeyText(root, keyPath).c_str(), error);
        // An unreadable list counts as success, unlike a key that cannot be opened, so the caller
        // still goes on to the next list.
        return true;
    }
    const bool trusted = IsTrustedHive(m_registry.HiveFile(root));
    // The names were collected beforehand, so deleting values inside the loop does not disturb the
    // walk.
    for (const std::string& name : names) {
        Platform::RegistryValueC value;
        if (const long error = m_registry.QueryValue(root, keyPath, name, value); error != Platform::REGISTRY_OK) {
            ReportError("Could not enumerate registry key in HKEY\\%s, error %ld", KeyText(root, keyPath).c_str(),
                        error);
            continue;
        }
        if (!run) {
            // The remove flag matters only when nothing is to run; rejected entries further down
            // are deleted whatever it says.
            if (remove)
                Delete(root, keyPath, name);
            continue;
        }
        std::string why;
        std::vector<std::string> programs = Programs(value, why);
        // The hive file's reason replaces one from Programs, because it applies to the whole list.
        if (!trusted)
            why = "in a registry file others may write [" + m_registry.HiveFile(root) + "]";
        if (!trusted || programs.empty()) {
            ReportError("Run-once entry HKEY\\%s\\%s not run: %s", KeyText(root, keyPath).c_str(), name.c_str(),
                        why.c_str());
            Delete(root, keyPath, name);
            continue;
        }
        m_pending.push_back({root, keyPath, name, std::move(programs)});
    }
    return true;
}

QStringList RunOnceC::PendingPrograms() const
{
    QStringList programs;
    for (const EntryC& entry : m_pending) {
        for (const std::string& program : entry.programs)
            programs << QString::fromStdString(program);
    }
    return programs;
}

void RunOnceC::RunPending(bool confirmed)
{
    if (!confirmed) {
        if (!m_pending.empty())
            ReportError("Run-once entries declined, kept for the next start");
        // Only the copy in memory is dropped; the registry values stay and are collected again by
        // the next ProcessRunOnce.
        m_pending.clear();
        return;
    }
    std::vector<EntryC> pending;
    // After the swap m_pending is already empty while programs start, so HasPending is false and a
    // nested call finds nothing to run.
    pending.swap(m_pending);
    for (const EntryC& entry : pending) {
        // The value goes before its programs start, so a crash or a failed start does not bring
        // the entry back at the next log-on. RunProgram's result is ignored, and one failure does
        // not hold up the programs after it.
        Delete(entry.root, entry.keyPath, entry.name);
        for (const std::string& program : entry.programs)
            RunProgram(program);
    }
}

bool RunOnceC::MatchesManifest(const std::string& mappedProgram, std::string& why) const
{
    const auto [folder, file] = SplitPath(mappedProgram);
    std::ifstream manifest(folder + "/" + MANIFEST);
    if (!manifest.is_open()) {
        why = std::string("no ") + MANIFEST + " beside it";
        return false;
    }
    std::string expected;
    std::string line;
    while (std::getline(manifest, line)) {
        std::istringstream fields(line);
        std::string hash;
        std::string name;
        fields >> hash >> name;
        // The sha256sum format puts an asterisk before the names of files read in binary mode.
        if (!name.empty() && name[0] == '*')
            name.erase(0, 1);
        // If a name is listed more than once, the last line with a 64-character hash wins.
        if (name == file && hash.size() == SHA256_HEX_LENGTH)
            expected = hash;
    }
    if (expected.empty()) {
        why = std::string("not listed in ") + MANIFEST;
        return false;
    }
    QFile program(QString::fromStdString(mappedProgram));
    if (!program.open(QIODevice::ReadOnly)) {
        why = "cannot be read";
        return false;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&program)) {
        why = "cannot be read";
        return false;
    }
    // Both sides are compared in lower case, so a manifest with upper-case digits matches too.
    if (hash.result().toHex().toStdString() != QByteArray::fromStdString(expected).toLower().toStdString()) {
        why = std::string("does not match its SHA-256 in ") + MANIFEST;
        return false;
    }
    return true;
}

bool RunOnceC::RunProgram(const std::string& program)
{
    if (program.empty())
        return false;
    const Platform::ProgramCommandC command = Platform::MapProgram(program, {}, {});
    std::string why;
    // The hash is checked on the mapped path, the same one StartDetached receives, not on the text
    // from the registry.
    if (!MatchesManifest(command.program, why)) {
        ReportError("Could not Run %s, %s", program.c_str(), why.c_str());
        return false;
    }
    const int error = m_processes.StartDetached(command);
    if (error != 0) {
        ReportError("Could not Run %s, error %d", program.c_str(), error);
        return false;
    }
    ReportError("Ran %s successfully", program.c_str());
    return true;
}

std::string RunOnceC::ExpandEnvironment(const std::string& text)
{
    std::string expanded;
    std::size_t at = 0;
    while (at < text.size()) {
        // With A unset and B set to "x", "%A%B%" gives "%Ax": the first round copies "%A" and
        // resumes at the second mark, which then opens "%B%". A mark without a partner, as in
        // "50%", is copied as it stands.
        const std::size_t open = text.find(VARIABLE_MARK, at);
        const std::size_t close = open == std::string::npos ? open : text.find(VARIABLE_MARK, open + 1);
        if (close == std::string::npos) {
            expanded += text.substr(at);
            break;
        }
        expanded += text.substr(at, open - at);
        const std::string name = text.substr(open + 1, close - open - 1);
        const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
        if (value != nullptr) {
            expanded += value;
            at = close + 1;
        } else {
            // Unknown names stay as written; the closing mark may open the next.
            expanded += text.substr(open, close - open);
            at = close;
        }
    }
    return expanded;
}

bool RunOnceC::IsTrustedHive(const std::string& hiveFile)
{
    if (hiveFile.empty())
        return true;
    struct stat info {};
    // A file that cannot be examined counts as failing, and ProcessRunOnceKey then deletes the
    // entries it reads from that list.
    if (::stat(hiveFile.c_str(), &info) != 0)
        return false;
    const bool owner = info.st_uid == 0 || info.st_uid == ::getuid();
    // Mode 0644 passes, while 0664 fails on the group's write bit, even with the right owner.
    return owner && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}
