#pragma once
// Decides which peers may write the multi-console service's properties and
// subscribe to them. ACN has no authentication: the multi-console link
// assumes a closed lighting network, and this check only keeps out what is
// not a console of this system (and, when configured, consoles not listed).
//
// A peer is admitted when the framework's registry knows its component as a
// console (fixed name "Qel", all-zero device class) and, when [MultiConsole]
// "AdmitCIDs" lists CIDs (separated by blanks, commas or semicolons), its
// CID is one of them. The first refusal of each connection is logged.
//
// Lock: a std::mutex guards the set of logged connections.

#include "Acn/Ids/CID.h"

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class IBrenixACNFrameworkC;

class PeerAdmissionC {
public:
    // The fixed name under which every console's component is published.
    static constexpr const char* CONSOLE_FIXED_NAME = "Qel";

    using LogT = std::function<void(const char*)>;

    // admitList: the text of "AdmitCIDs" (empty: every console).
    PeerAdmissionC(const std::string& admitList, LogT log);

    // what: the refused action, for the log line.
    bool admits(IBrenixACNFrameworkC& framework, int connection, const char* what);
    // The connection went away: its next refusal is logged again.
    void forget(int connection);

    const std::vector<CID>& admitted() const { return m_admitted; }
    // The CIDs parsed from a list text (empty entries skipped).
    static std::vector<CID> ParseList(const std::string& text);

private:
    bool IsConsole(IBrenixACNFrameworkC& framework, int connection) const;

    std::vector<CID> m_admitted;
    LogT m_log;
    std::mutex m_lock;
    std::set<int> m_logged;
};
