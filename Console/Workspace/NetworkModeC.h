#pragma once
// What the Network Mode dialog shows of this console's part in a group of
// consoles, and the role changes it makes. Read afresh from the context
// wrapper's multi-console object and framework at every call (a role can
// change between two passes); without a wrapper, a multi-console object or
// a framework every query gives the empty state and every action does
// nothing. The console without screens uses it for its network-mode line.
//
// GUI thread only. MasterEntries takes the framework's multi-console
// service list (lockServiceList) around its walk; nothing else locks.

#include <QString>

#include <vector>

class ContextWrapperC;
class IMultiConsoleC;

// One master console of the service list.
struct MasterEntryC {
    int handle = -1; // its component handle
    bool struck = false; // the current master, online but not connected
    QString name;
};

class NetworkModeC {
public:
    // What the control button offers.
    enum class ControlE { HIDDEN, TAKE_CONTROL, RELEASE_CONTROL };
    // What Change Master does with the selected entry.
    enum class ChangeE { NONE = 0, OTHER_MASTER = 1, RECONNECT = 2 };

    // The dialog's state for a selected master (its component handle, -1
    // none).
    struct ViewC {
        QString role;
        QString status; // empty: the status line is hidden
        ControlE control = ControlE::HIDDEN;
        bool offlineShown = false;
        bool changeShown = false;
        ChangeE change = ChangeE::NONE;
        bool noneShown = true;
        bool selectable = false;
    };

    // The wrapper may be null.
    explicit NetworkModeC(ContextWrapperC* wrapper) : m_wrapper(wrapper) {}

    // The online masters of the service list in list order, and in
    // selection the entry to select: the one with the remembered handle,
    // or when none is remembered (-1) the current master; -1 when neither
    // is listed.
    std::vector<MasterEntryC> MasterEntries(int rememberedHandle, int& selection) const;
    ViewC View(int selectedHandle) const;
    // Whether the operator may pick a master: a client, or a backup that
    // is neither in control nor connected to a master.
    bool MayChangeMaster() const;
    ChangeE ChangeFor(int selectedHandle) const;

    // The actions; each returns true when it acted (the dialog then
    // closes).
    // Take control (a console that may) or release it (a console that may).
    bool Control();
    // Leave the group.
    bool GoOffline();
    // Follow the selected master: another master is written to vek.ini
    // [MultiConsole] "WhoIsMyMasterCID" and joined; the current one is
    // joined again by force, without writing the file. False when the
    // entry has left the service list or the state allows no change.
    bool ChangeMaster(int selectedHandle);
    // The connection dialog's Take Control; true when it acted.
    bool TakeControl();

private:
    IMultiConsoleC* MultiConsole() const;
    // Received commands are both queued and processed.
    bool CommandsFlowing() const;

    ContextWrapperC* m_wrapper;
};
