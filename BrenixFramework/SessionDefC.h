#pragma once
// One session the framework uses, a record of its session table (guarded by
// the framework's "SessionDefList" lock). Records are found by the key
// (m_Type, interface index, remote component, owner).

#include "Acn/Sdt/CSessionID.h"

struct SessionDefC {
    enum TypeE {
        // A session the console's component leads to control one remote
        // component.
        SESSION_CONTROL = 0,
        // A session through which subscribed property events are sent.
        SESSION_EVENT = 1,
        // A session of a remote leader that the console's component joined.
        SESSION_JOINED = 2,
    };

    int m_Type = SESSION_CONTROL;
    // Position of the interface in the framework's interface id list.
    int m_Interface = 0;
    // The remote component the session serves (0 for SESSION_EVENT).
    int m_Remote = 0;
    CSessionID m_Session;
    // -1 for SESSION_CONTROL; else the console's component that leads or
    // joined the session.
    int m_Owner = -1;
};
