#pragma once
// One UDP/IPv4 system socket tied to one network interface. It is bound to
// the wildcard address (a socket bound to a unicast address receives no
// multicast on Linux) and restricted to its interface where the system
// allows it; it receives only the multicast groups it joined itself. The
// descriptor is closed by the destructor and by nothing else, so a thread
// that holds the object may keep using it after another thread has shut it
// down with WakeReceivers.
//
// Addresses are host-order IPv4 numbers. No operation takes a lock; the
// system serialises concurrent sends and receives on one socket.
//
// Sends never block: a datagram that the system will not take at once (its
// send buffer or the device queue is full) is reported as WOULD_BLOCK and
// is not sent. Receives block only when asked to.

#include <cstddef>
#include <cstdint>

namespace Platform {

class UdpSocketC {
public:
    enum class ReceiveResult {
        DATAGRAM,     // length bytes (possibly 0) and the sender were filled in
        TOO_LONG,     // a datagram larger than the buffer arrived and was dropped
        WOULD_BLOCK,  // nothing waiting (only without wait)
        FAILED,       // the socket reported an error
    };

    enum class SendResult {
        SENT,         // the system took the whole datagram
        WOULD_BLOCK,  // not taken now (buffers full); nothing was sent
        FAILED,       // the system refused it (see the error number)
    };

    // One datagram of a batch.
    struct OutgoingC {
        uint32_t address = 0;
        uint16_t port = 0;
        const void* data = nullptr;
        size_t length = 0;
    };

    // What became of a batch: every datagram is counted once.
    struct SendCountsC {
        size_t sent = 0;
        size_t wouldBlock = 0;
        size_t failed = 0;
        int lastError = 0;  // the error number of the last failure
    };

    UdpSocketC() = default;
    ~UdpSocketC();
    UdpSocketC(const UdpSocketC&) = delete;
    UdpSocketC& operator=(const UdpSocketC&) = delete;

    // Creates the socket for the interface (name, system index, its IPv4
    // address): address reuse on, multicast to every group off, multicast
    // hops multicastTtl, outgoing multicast through the interface, bound to
    // port (0: the system chooses) on the wildcard address. False on any
    // failure (the socket is closed again).
    bool Open(const char* interfaceName, int systemIndex, uint32_t interfaceAddress, uint16_t port,
              int multicastTtl);

    bool IsOpen() const { return m_fd >= 0; }
    int Handle() const { return m_fd; }
    uint16_t LocalPort() const { return m_port; }

    // Multicast membership of group on the socket's interface.
    bool JoinGroup(uint32_t group);
    bool LeaveGroup(uint32_t group);

    // Sends one datagram without blocking. error gets the error number of
    // a failure (0 otherwise).
    SendResult SendTo(uint32_t address, uint16_t port, const void* data, size_t length);
    SendResult SendTo(uint32_t address, uint16_t port, const void* data, size_t length, int& error);

    // Hands the datagrams to the system together (as few system calls as it
    // allows), in order, without blocking. Once the system takes no more,
    // the rest are counted as wouldBlock and not tried; a datagram that
    // fails is counted and skipped. Adds to counts.
    void SendMany(const OutgoingC* datagrams, size_t count, SendCountsC& counts);

    // Receives one datagram into buffer. wait: block until one arrives or the
    // socket is woken (a woken socket reports DATAGRAM with length 0).
    ReceiveResult ReceiveFrom(void* buffer, size_t size, bool wait, size_t& length, uint32_t& fromAddress,
                              uint16_t& fromPort);

    // Asks the system to report each datagram's destination address (the
    // group it was sent to); ReceiveWithDestination then fills it in.
    bool EnableDestinationInfo();
    // ReceiveFrom that also gives the address the datagram was sent to (0
    // unless EnableDestinationInfo succeeded).
    ReceiveResult ReceiveWithDestination(void* buffer, size_t size, bool wait, size_t& length, uint32_t& fromAddress,
                                         uint16_t& fromPort, uint32_t& toAddress);

    // Ends every blocked and future receive at once (the socket can still send).
    void WakeReceivers();

private:
    ReceiveResult ReceiveMessage(void* buffer, size_t size, bool wait, size_t& length, uint32_t& fromAddress,
                                 uint16_t& fromPort, uint32_t* toAddress);

    int m_fd = -1;
    int m_systemIndex = 0;
    uint32_t m_interfaceAddress = 0;
    uint16_t m_port = 0;
};

} // namespace Platform
