/*
 * Keeps a service definition's fields together as it is copied, renamed and marked online or
 * connected. Copies and status changes end in CheckStatus, which reports a bad combination but
 * leaves the values alone.
 */
#include "BrenixFramework/Interface/ServiceDefC.h"

#include "Common/AssertHandler.h"

#include <strings.h>

// Assignment does the work, so a field added to the class must be added there or copies lose it.
ServiceDefC::ServiceDefC(const ServiceDefC& other)
{
    *this = other;
}

ServiceDefC& ServiceDefC::operator=(const ServiceDefC& other)
{
    if (this != &other) {
        m_Handle = other.m_Handle;
        m_Kind = other.m_Kind;
        m_Status = other.m_Status;
        m_Remote = other.m_Remote;
        m_Role = other.m_Role;
        m_ComponentHandle = other.m_ComponentHandle;
        m_CID = other.m_CID;
        m_ServiceClass = other.m_ServiceClass;
        m_Address = other.m_Address;
        // Only the pointer is copied: both definitions then refer to one object.
        m_pObject = other.m_pObject;
        m_Name = other.m_Name;
        CheckStatus();
    }
    return *this;
}

void ServiceDefC::setName(const char* name)
{
    if (name == nullptr) {
        m_Name.reset();
        return;
    }
    std::string text(name);
    // "Main (A), B;1" is stored as "Main [A]_ B_1".
    for (char& c : text) {
        if (c == '(') {
            c = '[';
        } else if (c == ')') {
            c = ']';
        } else if (c == ';' || c == ',') {
            c = '_';
        }
    }
    m_Name = std::move(text);
}

void ServiceDefC::setOnline(bool online)
{
    // Going offline leaves the connected bit: status 3 becomes 2, which the check reports on a
    // remote definition. Clear connected first.
    m_Status = online ? (m_Status | QF_ONLINE) : (m_Status & ~QF_ONLINE);
    CheckStatus();
}

void ServiceDefC::setConnected(bool connected)
{
    m_Status = connected ? (m_Status | QF_CONNECTED) : (m_Status & ~QF_CONNECTED);
    CheckStatus();
}

void ServiceDefC::CheckStatus() const
{
    VEK_ASSERT_TEXT(!m_Remote || m_Status != QF_CONNECTED,
                    "(!m_Remote || m_Status!=QF_CONNECTED) && \"Error: connected, but not online!\"");
}

int ServiceDefC::KindOfClass(const CUUID& serviceClass)
{
    char text[CUUID::TEXT_SIZE];
    serviceClass.ToString(text);
    if (strcasecmp(text, MULTI_CONSOLE_CLASS) == 0) {
        return KIND_MULTI_CONSOLE;
    }
    if (strcasecmp(text, SHOW_CONTROL_CLASS) == 0) {
        return KIND_SHOW_CONTROL;
    }
    return KIND_OTHER;
}

ServiceDefListC::~ServiceDefListC()
{
    // Erasing an entry from the vector does not delete its definition; whoever removes one takes
    // over that duty.
    for (ServiceDefC* definition : *this) {
        delete definition;
    }
}
