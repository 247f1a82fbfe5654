/*
 * Carries datagrams between the console's network and the registered applications over one UDP
 * socket. A factory builds the server from given settings, or from the configured adapter, and
 * hands it out only once Start has opened the socket and launched the receive thread. That thread
 * checks each datagram and passes it to m_applications, from which the applications take their
 * packets. Group calls change the table and the socket's memberships together under m_groupMutex.
 * Stream operations are not supported.
 */
#include "Wyre2/Transport/UdpXPortServerC.h"

#include "Wyre2/Transport/XPortHeader.h"

#include "Platform/NetworkAdapters.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

namespace Wyre2 {

namespace {
constexpr const char* UDP_NO_ADAPTER_TEXT =
    "no network adapter with an IPv4 address (qelwyre2.cfg names none that has one, nor does any Ethernet adapter)";
} // namespace

UdpXPortServerC::UdpXPortServerC(const UdpXPortSettingsC& settings) : m_settings(settings) {}

// The flag must be set before the wake, or the receiver could find it still false and block again.
// The join keeps the socket and the table alive until the thread has left them; a server whose
// thread never started skips it.
UdpXPortServerC::~UdpXPortServerC()
{
    m_stop.store(true);
    m_socket.WakeReceivers();
    if (m_receiver.joinable())
        m_receiver.join();
}

// Finds the address of the chosen interface by matching its system index against the adapter list.
// The first match wins when an interface is listed more than once. Only name, index and address
// are written, and nothing at all when false is returned.
bool UdpXPortServerC::SettingsFor(Wyre2AdapterC& adapter, UdpXPortSettingsC& settings)
{
    InterfaceRowC row;
    std::vector<Platform::NetworkAdapterAddress> addresses;
    int defaultIndex = 0;
    if (!adapter.ChosenInterface(row) || !Platform::ListNetworkAdapters(addresses, defaultIndex))
        return false;
    for (const Platform::NetworkAdapterAddress& address : addresses) {
        if (address.systemIndex == row.index) {
            settings.interfaceName = row.name;
            settings.systemIndex = row.index;
            settings.interfaceAddress = address.address;
            return true;
        }
    }
    return false;
}

XPortServerFactory UdpXPortServerC::Factory(const UdpXPortSettingsC& settings,
                                            const std::shared_ptr<XPortStartFailureC>& failure)
{
    // Settings and failure are captured by value, so the factory stays usable after the caller's
    // own objects are gone.
    return [settings, failure](std::unique_ptr<IXPortServerC>& server) {
        auto made = std::make_unique<UdpXPortServerC>(settings);
        const XPortResult result = made->Start();
        // The caller's pointer is set only after a successful start. A server that failed is
        // destroyed when the lambda returns, so its error text has to be taken before that.
        if (!XPortFailed(result))
            server = std::move(made);
        else if (failure != nullptr)
            failure->Set("UDP port " + std::to_string(settings.port) + " on " + settings.interfaceName +
                         " cannot be opened (" + made->StartError() + ")");
        return result;
    };
}

XPortServerFactory UdpXPortServerC::ConfiguredFactory(const std::shared_ptr<XPortStartFailureC>& failure)
{
    return [failure](std::unique_ptr<IXPortServerC>& server) {
        // The objects of the choice live for this call only: the bridge's
        // thread is their one thread.
        Wyre2IpConfigC config;
        SystemInterfaceTableC table;
        Wyre2AdapterC adapter(config, table);
        UdpXPortSettingsC settings;
        if (!SettingsFor(adapter, settings)) {
            if (failure != nullptr)
                failure->Set(UDP_NO_ADAPTER_TEXT);
            // The explicit type makes both returns of the lambda agree, which its deduced return
            // type requires.
            return XPortResult(XPORT_NETWORK_FAILED);
        }
        return Factory(settings, failure)(server);
    };
}

// The thread is started last, so that it finds a socket that is open and fully set up. Each
// failing step leaves its reason in m_startError for the factory's message.
XPortResult UdpXPortServerC::Start()
{
    if (m_socket.IsOpen())
        return XPORT_OK;
    if (!m_socket.Open(m_settings.interfaceName.c_str(), m_settings.systemIndex, m_settings.interfaceAddress,
                       m_settings.port, m_settings.multicastTtl) ||
        !m_socket.EnableDestinationInfo()) {
        m_startError = std::strerror(errno);
        return XPORT_NETWORK_FAILED;
    }
    // The node's own applications hear its group traffic (the system's
    // default, set all the same).
    const int loop = 1;
    if (::setsockopt(m_socket.Handle(), IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop) != 0) {
        m_startError = std::strerror(errno);
        return XPORT_NETWORK_FAILED;
    }
    try {
        m_receiver = std::thread([this] { ReceiveThread(); });
    } catch (const std::system_error& error) {
        m_startError = error.what();
        return XPORT_THREAD_FAILED;
    }
    return XPORT_OK;
}

void UdpXPortServerC::ReceiveThread()
{
    // One buffer serves every receive; this is possible because HandleDatagram finishes with the
    // data before the next receive overwrites it.
    std::vector<uint8_t> buffer(DATAGRAM_LIMIT);
    while (!m_stop.load()) {
        size_t length = 0;
        uint32_t from = 0, to = 0;
        uint16_t fromPort = 0;
        const Platform::UdpSocketC::ReceiveResult result =
            m_socket.ReceiveWithDestination(buffer.data(), buffer.size(), true, length, from, fromPort, to);
        // The flag is read again because WakeReceivers ends a blocked receive without a datagram
        // to handle. A failed receive ends the loop too.
        if (m_stop.load() || result == Platform::UdpSocketC::ReceiveResult::FAILED)
            break;
        // An oversized datagram is counted and skipped; the loop goes on with the next one.
        if (result == Platform::UdpSocketC::ReceiveResult::TOO_LONG) {
            m_dropped.fetch_add(1);
            continue;
        }
        if (result == Platform::UdpSocketC::ReceiveResult::DATAGRAM)
            HandleDatagram(buffer.data(), length, from, fromPort, to);
    }
}

void UdpXPortServerC::HandleDatagram(const uint8_t* data, size_t received, uint32_t sourceAddress,
                                     uint16_t sourcePort, uint32_t destinationAddress)
{
    // A result of 0 means the packet is rejected. Otherwise this length, not the received one, is
    // what gets delivered, and the sender id is read only after the check has passed.
    const uint32_t length = XPortCheckedLength(data, received);
    if (length == 0) {
        m_dropped.fetch_add(1);
        return;
    }
    XPortPacketRecord header;
    header.sourceAddress = sourceAddress;
    header.sourcePort = sourcePort;
    header.sourceApplication = XPortGetSenderId(data);
    header.destinationAddress = destinationAddress;
    // The receive call yields the destination address but no port; anything arriving on this
    // socket was sent to the port it was opened with.
    header.destinationPort = m_settings.port;
    m_applications.DeliverToGroup(header, data, length);
}

XPortResult UdpXPortServerC::RegisterApplication(uint8_t& application, const XPortRegistrationC& registration)
{
    return m_applications.Register(application, registration.events);
}

XPortResult UdpXPortServerC::UnregisterApplication(uint8_t application)
{
    // Held until the socket has left the groups too, so that no JoinGroup can slip in between the
    // table's change and the socket's.
    std::lock_guard<std::mutex> lock(m_groupMutex);
    std::vector<std::pair<uint32_t, uint16_t>> groupsLeft;
    const XPortResult result = m_applications.Unregister(application, groupsLeft);
    for (const auto& group : groupsLeft)
        m_socket.LeaveGroup(group.first);
    return result;
}

// Enters the application in the table first; the socket joins only when the table reports a first
// member.
XPortResult UdpXPortServerC::JoinGroup(uint8_t application, uint32_t group, uint16_t port)
{
    std::lock_guard<std::mutex> lock(m_groupMutex);
    bool first = false;
    const XPortResult result = m_applications.Join(application, group, port, first);
    if (XPortFailed(result) || !first || m_socket.JoinGroup(group))
        return result;
    // The socket refused, so the table entry is taken back. Otherwise the next Join would not
    // count as first, and the socket would never be asked again.
    bool last = false;
    m_applications.Leave(application, group, port, last);
    return XPORT_NETWORK_FAILED;
}

XPortResult UdpXPortServerC::LeaveGroup(uint8_t application, uint32_t group, uint16_t port)
{
    // Without the lock, another application could join the group after the table reported the last
    // member gone, and the socket's leave would then cut off the new member.
    std::lock_guard<std::mutex> lock(m_groupMutex);
    bool last = false;
    const XPortResult result = m_applications.Leave(application, group, port, last);
    if (!XPortFailed(result) && last)
        m_socket.LeaveGroup(group);
    return result;
}

// Nothing is put into the table here. Group packets for this node's own applications come back
// through the multicast loop and ReceiveThread, like those of other nodes.
XPortResult UdpXPortServerC::DatagramSend(uint8_t application, uint32_t address, uint16_t port,
                                          const uint8_t* packet, uint32_t length)
{
    if (!m_applications.IsRegistered(application))
        return XPORT_NO_APPLICATION;
    return m_socket.SendTo(address, port, packet, length) == Platform::UdpSocketC::SendResult::SENT
               ? XPORT_OK
               : XPORT_NETWORK_FAILED;
}

XPortResult UdpXPortServerC::TakeDatagram(uint8_t application, XPortPacketRecord& record)
{
    return m_applications.TakeDatagram(application, record);
}

XPortResult UdpXPortServerC::GetLocalAddress(uint32_t& address)
{
    address = m_settings.interfaceAddress;
    return XPORT_OK;
}

// Like the other stream operations below, it fails without touching its output parameters.
XPortResult UdpXPortServerC::OpenListener(uint8_t, uint16_t, uint32_t&) { return XPORT_STREAMS_UNSUPPORTED; }
XPortResult UdpXPortServerC::StreamSend(uint32_t, uint32_t, const uint8_t*, uint32_t)
{
    return XPORT_STREAMS_UNSUPPORTED;
}
XPortResult UdpXPortServerC::Connect(uint8_t, uint32_t, uint16_t, uint8_t, uint32_t, uint32_t&)
{
    return XPORT_STREAMS_UNSUPPORTED;
}
XPortResult UdpXPortServerC::CloseHandle(uint8_t, uint32_t) { return XPORT_STREAMS_UNSUPPORTED; }
XPortResult UdpXPortServerC::GetHandlePort(uint8_t, uint32_t, uint32_t&) { return XPORT_STREAMS_UNSUPPORTED; }
XPortResult UdpXPortServerC::TakeStreamPacket(uint8_t, XPortPacketRecord&) { return XPORT_STREAMS_UNSUPPORTED; }

} // namespace Wyre2
