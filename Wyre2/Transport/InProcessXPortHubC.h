#pragma once
// The transport server for applications of one process: any number of
// bridges (one per simulated node) link to one hub through their own
// InProcessXPortServerC. Group traffic reaches every member, the sender
// too; a datagram to a unicast address reaches every application that
// joined (address, port) as well, so only groups carry traffic. Stream
// connections link a connecting application with a listener of the port.
// Every operation takes the hub's stream mutex or the application table's;
// callable from any thread.

#include "Wyre2/Transport/XPortApplicationTableC.h"

#include <map>
#include <mutex>

namespace Wyre2 {

class InProcessXPortHubC {
public:
    // The address every application of the hub has (127.0.0.1).
    static constexpr uint32_t DEFAULT_ADDRESS = 0x7F000001;

    explicit InProcessXPortHubC(uint32_t localAddress = DEFAULT_ADDRESS) : m_localAddress(localAddress) {}

    // A factory for bridges that link to this hub (the hub must outlive them).
    XPortServerFactory Factory();

    XPortResult Register(uint8_t& application, const XPortRegistrationC& registration);
    XPortResult Unregister(uint8_t application);
    XPortResult OpenListener(uint8_t application, uint16_t port, uint32_t& handle);
    XPortResult Connect(uint8_t application, uint16_t port, uint8_t remoteApplication, uint32_t& handle);
    XPortResult CloseHandle(uint8_t application, uint32_t handle);
    XPortResult GetHandlePort(uint8_t application, uint32_t handle, uint32_t& port);
    XPortResult StreamSend(uint32_t connection, const uint8_t* packet, uint32_t length);
    XPortResult DatagramSend(uint8_t application, uint32_t address, uint16_t port, const uint8_t* packet,
                             uint32_t length);
    XPortApplicationTableC& Applications() { return m_applications; }
    uint32_t LocalAddress() const { return m_localAddress; }

    // Handles (listeners and connections) open now.
    size_t OpenHandles() const;

private:
    struct ListenerS {
        uint8_t application = 0;
        uint16_t port = 0;
    };
    struct ConnectionS {
        uint8_t application = 0;
        uint16_t port = 0;       // the listener's port
        uint32_t peer = 0;       // the other end's handle; 0 once it closed
    };

    // Needs m_streamMutex held.
    void CloseHandleLocked(uint32_t handle);

    const uint32_t m_localAddress;
    XPortApplicationTableC m_applications;
    mutable std::mutex m_streamMutex;
    uint32_t m_nextHandle = 1;
    std::map<uint32_t, ListenerS> m_listeners;
    std::map<uint32_t, ConnectionS> m_connections;
};

} // namespace Wyre2
