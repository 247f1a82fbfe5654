#pragma once
// One service the console offers or has found on the network: a
// multi-console service, a show-control gateway or any other ACN service.
// Definitions are copied by value into every listener call; the framework
// keeps its own in three lists by kind (ServiceDefListC). No operation takes
// a lock: a definition in a list is read and changed under the framework
// lock.

#include "Acn/Ids/CID.h"
#include "Acn/Ids/CIPAddr.h"
#include "Acn/Ids/CUUID.h"

#include <optional>
#include <string>
#include <vector>

class ServiceDefC {
public:
    // Service kinds (the index of the framework's list).
    static constexpr int KIND_MULTI_CONSOLE = 0;
    static constexpr int KIND_SHOW_CONTROL = 1;
    static constexpr int KIND_OTHER = 2;
    // A definition that was not found.
    static constexpr int KIND_NONE = 3;
    static constexpr int KIND_COUNT = 3;

    // Bits of m_Status.
    static constexpr int QF_ONLINE = 1;
    static constexpr int QF_CONNECTED = 2;

    // Roles of a multi-console definition (0: an offline console).
    static constexpr int ROLE_OFFLINE = 0;
    static constexpr int ROLE_CLIENT = 1;
    static constexpr int ROLE_BACKUP = 2;
    static constexpr int ROLE_MASTER = 3;

    // The service classes with a kind of their own.
    static constexpr const char* MULTI_CONSOLE_CLASS = "43F9A438-5A50-43b3-85C2-199A1A36B782";
    static constexpr const char* SHOW_CONTROL_CLASS = "41054D61-3686-48AE-A6C7-64104C5890DE";

    // Handle 0, no name, kind KIND_NONE, status 0, local, master role, no
    // component, zero CID and class, empty address, no object.
    ServiceDefC() = default;
    // A copy of a remote definition that is connected without being online
    // is logged to the assertion log; the copy is made all the same.
    ServiceDefC(const ServiceDefC& other);
    ServiceDefC& operator=(const ServiceDefC& other);
    ~ServiceDefC() = default;

    // The name, or null when there is none.
    const char* getName() const { return m_Name ? m_Name->c_str() : nullptr; }
    // Stores a copy with "(" -> "[", ")" -> "]", ";" and "," -> "_"; null
    // removes the name.
    void setName(const char* name);

    bool getOnline() const { return (m_Status & QF_ONLINE) != 0; }
    bool getConnected() const { return (m_Status & QF_CONNECTED) != 0; }
    void setOnline(bool online);
    void setConnected(bool connected);

    // The kind of a service class: KIND_MULTI_CONSOLE, KIND_SHOW_CONTROL
    // (compared on the text form without regard to case) or KIND_OTHER.
    static int KindOfClass(const CUUID& serviceClass);

    int m_Handle = 0;
    int m_Kind = KIND_NONE;
    int m_Status = 0;
    bool m_Remote = false;
    int m_Role = ROLE_MASTER;
    int m_ComponentHandle = -1;
    CID m_CID;
    CUUID m_ServiceClass;
    CIPAddr m_Address;
    // The multi-console object of a multi-console service, the show-control
    // gateway client of a gateway, otherwise null; not owned.
    void* m_pObject = nullptr;

private:
    // Logs a remote definition that is connected but not online.
    void CheckStatus() const;

    std::optional<std::string> m_Name;
};

// One of the framework's service lists: owns its definitions.
class ServiceDefListC : public std::vector<ServiceDefC*> {
public:
    ServiceDefListC() = default;
    ServiceDefListC(const ServiceDefListC&) = delete;
    ServiceDefListC& operator=(const ServiceDefListC&) = delete;
    virtual ~ServiceDefListC();
};
