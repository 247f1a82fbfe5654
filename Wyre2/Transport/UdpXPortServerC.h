#pragma once
// The console's transport server: the older network line's datagrams over
// UDP. One socket on the wildcard address and port 6107, tied to the
// adapter the line uses; groups are joined and sent on that adapter, with
// multicast looped back so that the sender's own applications hear their
// group traffic too. Each datagram's destination address comes from
// IP_PKTINFO; a datagram reaches every registered application that joined
// (destination, port). Streams are not carried (no console service opens
// one): their operations answer XPORT_STREAMS_UNSUPPORTED.
//
// Threads: one receive thread (from Start to destruction). The application
// table has its own lock; the socket's joins and leaves are serialised by
// m_groupMutex. Every operation may be called from any thread.

#include "Wyre2/Transport/IXPortServerC.h"
#include "Wyre2/Transport/Wyre2AdapterC.h"
#include "Wyre2/Transport/XPortApplicationTableC.h"
#include "Wyre2/Transport/XPortKinds.h"
#include "Wyre2/Transport/XPortStartFailureC.h"

#include "Platform/UdpSocketC.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Wyre2 {

struct UdpXPortSettingsC {
    std::string interfaceName;     // the adapter ("eth0")
    int systemIndex = 0;           // its system index
    uint32_t interfaceAddress = 0; // its IPv4 address
    uint16_t port = XPORT_DEFAULT_PORT;
    int multicastTtl = 8;
};

class UdpXPortServerC final : public IXPortServerC {
public:
    // Longest datagram taken from the socket.
    static constexpr size_t DATAGRAM_LIMIT = 65536;

    explicit UdpXPortServerC(const UdpXPortSettingsC& settings);
    ~UdpXPortServerC() override;

    // The settings for the adapter the line uses (its name, index and first
    // IPv4 address); false when it has none or no IPv4 address.
    static bool SettingsFor(Wyre2AdapterC& adapter, UdpXPortSettingsC& settings);
    // A factory for a bridge: makes the server and starts it. A failure's
    // reason goes to failure (when given).
    static XPortServerFactory Factory(const UdpXPortSettingsC& settings,
                                      const std::shared_ptr<XPortStartFailureC>& failure = nullptr);
    // The console's factory: each time the bridge makes its server, the
    // adapter is chosen afresh from "qelwyre2.cfg" and the system's
    // interface table (Wyre2IpConfigC, Wyre2AdapterC), then the server is
    // made on it and started; XPORT_NETWORK_FAILED when there is no adapter
    // with an IPv4 address. Why it failed goes to failure (when given).
    static XPortServerFactory ConfiguredFactory(const std::shared_ptr<XPortStartFailureC>& failure = nullptr);

    // Opens the socket and starts the receive thread; XPORT_NETWORK_FAILED
    // when the socket cannot be made (StartError says why).
    XPortResult Start();
    // The system's reason for the last failed Start ("" when none).
    const std::string& StartError() const { return m_startError; }

    XPortResult OpenListener(uint8_t application, uint16_t port, uint32_t& handle) override;
    XPortResult RegisterApplication(uint8_t& application, const XPortRegistrationC& registration) override;
    XPortResult UnregisterApplication(uint8_t application) override;
    XPortResult StreamSend(uint32_t connection, uint32_t sendOption, const uint8_t* packet,
                           uint32_t length) override;
    XPortResult Connect(uint8_t application, uint32_t address, uint16_t port, uint8_t remoteApplication,
                        uint32_t timeoutMs, uint32_t& handle) override;
    XPortResult CloseHandle(uint8_t application, uint32_t handle) override;
    XPortResult GetHandlePort(uint8_t application, uint32_t handle, uint32_t& port) override;
    XPortResult JoinGroup(uint8_t application, uint32_t group, uint16_t port) override;
    XPortResult LeaveGroup(uint8_t application, uint32_t group, uint16_t port) override;
    XPortResult TakeStreamPacket(uint8_t application, XPortPacketRecord& record) override;
    XPortResult DatagramSend(uint8_t application, uint32_t address, uint16_t port, const uint8_t* packet,
                             uint32_t length) override;
    XPortResult TakeDatagram(uint8_t application, XPortPacketRecord& record) override;
    XPortResult GetLocalAddress(uint32_t& address) override;

    // One received datagram (the receive thread calls it; fuzzing too): a
    // datagram whose length field is under a header or beyond the bytes
    // received is dropped and counted, else it goes to the members of
    // (destination, the server's port).
    void HandleDatagram(const uint8_t* data, size_t received, uint32_t sourceAddress, uint16_t sourcePort,
                        uint32_t destinationAddress);
    uint64_t DroppedDatagrams() const { return m_dropped.load(); }
    XPortApplicationTableC& Applications() { return m_applications; }

private:
    void ReceiveThread();

    const UdpXPortSettingsC m_settings;
    Platform::UdpSocketC m_socket;
    XPortApplicationTableC m_applications;
    std::mutex m_groupMutex;
    std::atomic<bool> m_stop{false};
    std::thread m_receiver;
    std::atomic<uint64_t> m_dropped{0};
    std::string m_startError;
};

} // namespace Wyre2
