#pragma once
// The service-list notifier: the framework marks the list of network
// services changed from its own threads (SetDirty); the main pass's Update
// clears the mark and, when it was set, reports one change (number 0) to
// the observers on the GUI thread.
//
// The dirty flag is guarded by the tracked lock "ServiceListNotifier"; the
// report runs outside it.

#include "Common/TrackedMutexC.h"
#include "ShowDataObjects/Core/ChangeSetC.h"

class ServiceListNotifierC : public ChangeSetC {
public:
    ServiceListNotifierC();

    // Any thread. Takes the notifier's lock.
    void SetDirty();
    // GUI thread. Takes the notifier's lock; true when a change was
    // reported.
    bool Update();
    // Any thread. Takes the notifier's lock.
    bool IsDirty();

private:
    TrackedMutexC m_lock;
    bool m_dirty = false;
};
