#pragma once
// The run-once lists: programs to start once at the next log-on, under
// "SOFTWARE\Microsoft\Windows\CurrentVersion\RunOnce" of the machine's and
// of the user's registry root; each value is one program (REG_SZ, the same
// with %VARIABLES% as REG_EXPAND_SZ, or several as REG_MULTI_SZ, started in
// their order). The very first start of the shell on a system ("RunOnce" in
// SHELL_REGISTRY_KEY still 0) deletes every entry unrun.
//
// Since whatever the lists hold would run with the console user's rights,
// an entry runs only when
//   - its hive file belongs to root or to the shell's user and no one else
//     may write it,
//   - its text is UTF-8, not empty, and an absolute path (a drive path or a
//     path of this machine),
//   - a "SHA256SUMS" file beside the program (sha256sum's format) holds the
//     program's SHA-256, checked on the file right before it starts, and
//   - the operator answered Yes to the question that lists them.
// Entries failing a check are deleted unrun and logged; declined ones stay
// for the next start.
//
// Process (at set-up) sorts the entries; RunPending (once the window is up)
// deletes and starts the accepted ones. GUI thread; no lock.

#include "Platform/RegistryStore.h"

#include <QStringList>

#include <string>
#include <vector>

namespace Platform {
class IProcessLauncherC;
}

class RunOnceC {
public:
    static constexpr const char* RUN_ONCE_KEY = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
    static constexpr const char* FIRST_START_VALUE = "RunOnce";
    static constexpr const char* MANIFEST = "SHA256SUMS";

    RunOnceC(Platform::IRegistryStoreC& registry, Platform::IProcessLauncherC& processes);

    // Both lists: on the first start every entry deleted; later the entries
    // that pass the checks kept for RunPending. False when a list's key
    // could not be opened (the user's list is then not looked at).
    bool ProcessRunOnce();
    // True on the first start (and records it).
    bool CheckFirstShellStart();
    // One list; false when its key cannot be opened.
    bool ProcessRunOnceKey(Platform::RegistryRoot root, const char* keyPath, bool run, bool remove);

    bool HasPending() const { return !m_pending.empty(); }
    // The programs waiting for the operator, in their order.
    QStringList PendingPrograms() const;
    // Confirmed: each pending entry is deleted, then its programs started
    // (each checked against its manifest first). Declined: all kept.
    void RunPending(bool confirmed);
    // Starts one program (a checked, absolute path): true when started.
    bool RunProgram(const std::string& program);

    // The text with each %NAME% of a set variable replaced.
    static std::string ExpandEnvironment(const std::string& text);
    // True when the file may be trusted (owner root or ours, writable by
    // the owner only); an empty path (a registry in memory) is trusted.
    static bool IsTrustedHive(const std::string& hiveFile);
    // The programs a value names (a REG_EXPAND_SZ one expanded), or none
    // with the reason in why (another type, not UTF-8, empty, relative).
    static std::vector<std::string> Programs(const Platform::RegistryValueC& value, std::string& why);

private:
    struct EntryC {
        Platform::RegistryRoot root;
        std::string keyPath;
        std::string name;
        std::vector<std::string> programs;
    };

    bool MatchesManifest(const std::string& mappedProgram, std::string& why) const;
    void Delete(Platform::RegistryRoot root, const std::string& keyPath, const std::string& name);

    Platform::IRegistryStoreC& m_registry;
    Platform::IProcessLauncherC& m_processes;
    std::vector<EntryC> m_pending;
};
