#pragma once
// The transport server of the older network line: it keeps the registered
// applications, their multicast groups and stream connections, carries
// their packets and signals their events. The bridge reaches it only
// through this interface; the operations are the server's methods in their
// order (the original slots 7 to 19), each returning an XPortResult.
// Backends: InProcessXPortServerC (applications of one process, for tests
// and simulated nodes) and UdpXPortServerC (the console's network).
// Every operation may be called from any thread.

#include "Wyre2/Transport/XPortCodes.h"
#include "Wyre2/Transport/XPortEventC.h"
#include "Wyre2/Transport/XPortPacketRecord.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Wyre2 {

// The four events an application shares with the server: the server sets
// the arrival events, the application the processed events.
struct XPortEventsC {
    std::shared_ptr<XPortEventC> streamArrived;
    std::shared_ptr<XPortEventC> datagramArrived;
    std::shared_ptr<XPortEventC> streamProcessed;
    std::shared_ptr<XPortEventC> datagramProcessed;
};

// What an application registers with.
struct XPortRegistrationC {
    uint8_t kind = 1;
    uint32_t valueA = 100;
    uint32_t valueB = 100;
    XPortEventsC events;
};

class IXPortServerC {
public:
    virtual ~IXPortServerC() = default;

    virtual XPortResult OpenListener(uint8_t application, uint16_t port, uint32_t& handle) = 0;
    // application: in 0, out the id given.
    virtual XPortResult RegisterApplication(uint8_t& application, const XPortRegistrationC& registration) = 0;
    virtual XPortResult UnregisterApplication(uint8_t application) = 0;
    virtual XPortResult StreamSend(uint32_t connection, uint32_t sendOption, const uint8_t* packet,
                                   uint32_t length) = 0;
    virtual XPortResult Connect(uint8_t application, uint32_t address, uint16_t port, uint8_t remoteApplication,
                                uint32_t timeoutMs, uint32_t& handle) = 0;
    virtual XPortResult CloseHandle(uint8_t application, uint32_t handle) = 0;
    virtual XPortResult GetHandlePort(uint8_t application, uint32_t handle, uint32_t& port) = 0;
    virtual XPortResult JoinGroup(uint8_t application, uint32_t group, uint16_t port) = 0;
    virtual XPortResult LeaveGroup(uint8_t application, uint32_t group, uint16_t port) = 0;
    // The next stream packet of the application: XPORT_OK with a whole
    // record (the payload is the caller's), or XPORT_NOTHING_WAITING.
    virtual XPortResult TakeStreamPacket(uint8_t application, XPortPacketRecord& record) = 0;
    virtual XPortResult DatagramSend(uint8_t application, uint32_t address, uint16_t port, const uint8_t* packet,
                                     uint32_t length) = 0;
    // As TakeStreamPacket, for datagrams.
    virtual XPortResult TakeDatagram(uint8_t application, XPortPacketRecord& record) = 0;
    virtual XPortResult GetLocalAddress(uint32_t& address) = 0;
};

// Makes the server object (on the bridge's thread); a failure code when it
// cannot be made.
using XPortServerFactory = std::function<XPortResult(std::unique_ptr<IXPortServerC>& server)>;

} // namespace Wyre2
