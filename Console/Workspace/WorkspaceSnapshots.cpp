// Workspace snapshots: the show's snapshots and the own record that
// "wsconfig.dat" keeps (WorkspaceManagerC).

#include "Console/Workspace/ConsoleSnapshotSourcesC.h"
#include "Console/Workspace/WorkspaceManagerC.h"
#include "Console/Workspace/WorkspaceSnapshotC.h"
#include "Console/Workspace/WorkspaceSnapshotHostC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"

namespace {
constexpr int SNAPSHOT_INPUT_KIND = 6;
constexpr double OWN_RECORD = 0.0;
} // namespace

// A console supplied in m_services wins on every call; otherwise the manager's own is built on
// first use and kept for later calls.
ISnapshotConsoleC& WorkspaceManagerC::SnapshotConsole()
{
    if (m_services.snapshotConsole != nullptr)
        return *m_services.snapshotConsole;
    if (m_ownSnapshotConsole == nullptr) {
        // The first callback reads m_core each time it runs, so a core that is set or cleared
        // later is followed. Both callbacks capture this, so the object must not outlive the
        // manager.
        m_ownSnapshotConsole = std::make_unique<ConsoleSnapshotSourcesC>(
            [this] { return m_core != nullptr ? m_core->GetWrapper() : nullptr; }, m_encoders,
            [this](const CommandItemListC& items) { QueueCommand(items, SNAPSHOT_INPUT_KIND); });
    }
    return *m_ownSnapshotConsole;
}

// Number 0 goes to m_ownSnapshot, without the context lock or a change report; other numbers go to
// the show's snapshot of that number.
void WorkspaceManagerC::SnapshotRecord(double number)
{
    ISnapshotConsoleC& console = SnapshotConsole();
    WorkspaceSnapshotHostC host(*this);
    WorkspaceSnapshotC snapshots(host, console);
    if (number == OWN_RECORD) {
        m_ownSnapshot.IncludeAll();
        snapshots.Record(m_ownSnapshot);
        return;
    }
    SnapshotDataC* record = nullptr;
    // The lock covers the lookup and later the report, but not Record between them. A null result
    // ends the call with nothing recorded or reported.
    console.UnderContextLock(WorkspaceSnapshotC::RECORD_LOCK_OWNER,
                             [&] { record = console.FindShowSnapshot(number, true); });
    if (record == nullptr)
        return;
    snapshots.Record(*record);
    console.UnderContextLock(WorkspaceSnapshotC::RECORD_LOCK_OWNER, [&] { console.ReportChanged(*record); });
}

void WorkspaceManagerC::SnapshotRecall(double number)
{
    ISnapshotConsoleC& console = SnapshotConsole();
    WorkspaceSnapshotHostC host(*this);
    WorkspaceSnapshotC snapshots(host, console);
    if (number == OWN_RECORD) {
        snapshots.Recall(m_ownSnapshot, true);
        return;
    }
    // The recall may close and open displays that observe the show: it
    // works on a copy, not on the list's object.
    SnapshotDataC copy;
    // An unfilled copy cannot tell that the number was missing, so this flag does; without a match
    // the workspace stays as it is.
    bool found = false;
    console.UnderContextLock(WorkspaceSnapshotC::RECALL_LOCK_OWNER, [&] {
        if (const SnapshotDataC* record = console.FindShowSnapshot(number, false)) {
            copy.Assign(*record);
            found = true;
        }
    });
    // Runs after the lock callback has returned, on the copy alone.
    if (found)
        snapshots.Recall(copy, false);
}
