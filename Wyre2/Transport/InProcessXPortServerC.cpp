/*
 * Forwards one bridge's calls to the shared hub or to the hub's application table. The only state
 * of its own is m_registered, which ties one application id to this object's lifetime: a
 * successful registration sets it, and unregistering or destruction clears it.
 */
#include "Wyre2/Transport/InProcessXPortServerC.h"

#include "Wyre2/Transport/InProcessXPortHubC.h"

namespace Wyre2 {

// The exchange reads and clears the id in one step. The hub is reached through a reference, so it
// must still exist here.
InProcessXPortServerC::~InProcessXPortServerC()
{
    const uint8_t application = m_registered.exchange(0);
    if (application != 0)
        m_hub.Unregister(application);
}

XPortResult InProcessXPortServerC::OpenListener(uint8_t application, uint16_t port, uint32_t& handle)
{
    return m_hub.OpenListener(application, port, handle);
}

XPortResult InProcessXPortServerC::RegisterApplication(uint8_t& application, const XPortRegistrationC& registration)
{
    if (m_registered.load() != 0)
        return XPORT_ALREADY_REGISTERED;
    // The id is stored only on success, so a refused registration leaves the object free to try
    // again.
    const XPortResult result = m_hub.Register(application, registration);
    if (!XPortFailed(result))
        m_registered.store(application);
    return result;
}

XPortResult InProcessXPortServerC::UnregisterApplication(uint8_t application)
{
    // Clears the stored id only when it is the one given. With 3 stored, a call for 5 leaves 3 in
    // place for the destructor; the hub is asked to unregister 5 all the same.
    uint8_t expected = application;
    m_registered.compare_exchange_strong(expected, 0);
    return m_hub.Unregister(application);
}

XPortResult InProcessXPortServerC::StreamSend(uint32_t connection, uint32_t, const uint8_t* packet, uint32_t length)
{
    return m_hub.StreamSend(connection, packet, length);
}

// Address and timeout are ignored: the hub has one address and finds a listener at once or fails.
XPortResult InProcessXPortServerC::Connect(uint8_t application, uint32_t, uint16_t port, uint8_t remoteApplication,
                                           uint32_t, uint32_t& handle)
{
    return m_hub.Connect(application, port, remoteApplication, handle);
}

XPortResult InProcessXPortServerC::CloseHandle(uint8_t application, uint32_t handle)
{
    return m_hub.CloseHandle(application, handle);
}

XPortResult InProcessXPortServerC::GetHandlePort(uint8_t application, uint32_t handle, uint32_t& port)
{
    return m_hub.GetHandlePort(application, handle, port);
}

XPortResult InProcessXPortServerC::JoinGroup(uint8_t application, uint32_t group, uint16_t port)
{
    // Join demands this output, but no socket has to follow a first member.
    bool first = false;
    return m_hub.Applications().Join(application, group, port, first);
}

XPortResult InProcessXPortServerC::LeaveGroup(uint8_t application, uint32_t group, uint16_t port)
{
    bool last = false;
    return m_hub.Applications().Leave(application, group, port, last);
}

XPortResult InProcessXPortServerC::TakeStreamPacket(uint8_t application, XPortPacketRecord& record)
{
    return m_hub.Applications().TakeStream(application, record);
}

XPortResult InProcessXPortServerC::DatagramSend(uint8_t application, uint32_t address, uint16_t port,
                                                const uint8_t* packet, uint32_t length)
{
    return m_hub.DatagramSend(application, address, port, packet, length);
}

XPortResult InProcessXPortServerC::TakeDatagram(uint8_t application, XPortPacketRecord& record)
{
    return m_hub.Applications().TakeDatagram(application, record);
}

XPortResult InProcessXPortServerC::GetLocalAddress(uint32_t& address)
{
    address = m_hub.LocalAddress();
    return XPORT_OK;
}

} // namespace Wyre2
