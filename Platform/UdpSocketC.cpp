/*
 * Wraps one IPv4 UDP socket for unicast and multicast, taking and giving addresses and ports in
 * host byte order. Open must succeed first: it stores the descriptor and the interface that
 * JoinGroup and LeaveGroup then use. Both forms of SendTo end in SendMany, which never waits, and
 * both receive calls end in ReceiveMessage, which waits if asked. WakeReceivers ends such a wait
 * from another thread.
 */
#include "Platform/UdpSocketC.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace Platform {

namespace {

// Swaps both values to network order: 0x7F000001 stands for 127.0.0.1.
sockaddr_in MakeAddress(uint32_t address, uint16_t port)
{
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_addr.s_addr = htonl(address);
    result.sin_port = htons(port);
    return result;
}

} // namespace

UdpSocketC::~UdpSocketC()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool UdpSocketC::Open(const char* interfaceName, int systemIndex, uint32_t interfaceAddress, uint16_t port,
                      int multicastTtl)
{
    // A second Open fails and leaves the open socket as it is.
    if (m_fd >= 0)
        return false;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd < 0)
        return false;
    const int on = 1;
    const int off = 0;
    ip_mreqn outgoing{};
    outgoing.imr_address.s_addr = htonl(interfaceAddress);
    outgoing.imr_ifindex = systemIndex;
    const unsigned char ttl = static_cast<unsigned char>(multicastTtl);
    // SO_REUSEADDR must be set before bind to let sockets share the port. With IP_MULTICAST_ALL
    // off, the socket hears only groups it joined itself, not those joined by other sockets on the
    // machine.
    bool ok = ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 &&
              ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_ALL, &off, sizeof off) == 0 &&
              ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl) == 0 &&
              ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &outgoing, sizeof outgoing) == 0;
    if (ok && interfaceName != nullptr && interfaceName[0] != '\0') {
        // Keeps unicast and multicast of other interfaces away. Refused to
        // unprivileged processes on older kernels: the socket then hears
        // its port on every interface, which is harmless for the groups
        // (those are joined per interface).
        (void)::setsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, interfaceName,
                           static_cast<socklen_t>(std::strlen(interfaceName)));
    }
    if (ok) {
        // Bound to any address, because a socket bound to the interface's own address would not
        // receive datagrams sent to a multicast group.
        const sockaddr_in local = MakeAddress(INADDR_ANY, port);
        ok = ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
    }
    sockaddr_in bound{};
    socklen_t boundLength = sizeof bound;
    // Port 0 lets the kernel choose, so the real port is read back for m_port.
    if (ok)
        ok = ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &boundLength) == 0;
    if (!ok) {
        ::close(fd);
        return false;
    }
    // The members change only after every required step has worked, so a failed Open leaves the
    // object closed and can be tried again.
    m_fd = fd;
    m_systemIndex = systemIndex;
    m_interfaceAddress = interfaceAddress;
    m_port = ntohs(bound.sin_port);
    return true;
}

// Joins on the interface given to Open, not on the one the routing table would choose. Joining the
// same group twice fails.
bool UdpSocketC::JoinGroup(uint32_t group)
{
    ip_mreqn request{};
    request.imr_multiaddr.s_addr = htonl(group);
    request.imr_address.s_addr = htonl(m_interfaceAddress);
    request.imr_ifindex = m_systemIndex;
    return m_fd >= 0 && ::setsockopt(m_fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof request) == 0;
}

// Group and interface must be those of the join, or the kernel finds no membership to drop.
bool UdpSocketC::LeaveGroup(uint32_t group)
{
    ip_mreqn request{};
    request.imr_multiaddr.s_addr = htonl(group);
    request.imr_address.s_addr = htonl(m_interfaceAddress);
    request.imr_ifindex = m_systemIndex;
    return m_fd >= 0 && ::setsockopt(m_fd, IPPROTO_IP, IP_DROP_MEMBERSHIP, &request, sizeof request) == 0;
}

UdpSocketC::SendResult UdpSocketC::SendTo(uint32_t address, uint16_t port, const void* data, size_t length)
{
    int error = 0;
    return SendTo(address, port, data, length, error);
}

UdpSocketC::SendResult UdpSocketC::SendTo(uint32_t address, uint16_t port, const void* data, size_t length,
                                          int& error)
{
    // Sent as a batch of one, so exactly one of the three counts becomes 1 and gives the result.
    // SendMany sets no error number when the send would block.
    const OutgoingC datagram{address, port, data, length};
    SendCountsC counts;
    SendMany(&datagram, 1, counts);
    error = counts.lastError;
    if (counts.sent == 1)
        return SendResult::SENT;
    return counts.wouldBlock == 1 ? SendResult::WOULD_BLOCK : SendResult::FAILED;
}

// Adds to counts without clearing them, so a caller can sum several calls. Each datagram lands in
// exactly one of sent, wouldBlock and failed, which together grow by count.
void UdpSocketC::SendMany(const OutgoingC* datagrams, size_t count, SendCountsC& counts)
{
    if (m_fd < 0) {
        counts.failed += count;
        counts.lastError = EBADF;
        return;
    }
    // One system call hands over up to BATCH datagrams.
    constexpr size_t BATCH = 64;
    // The messages point into the two arrays below, so all three must live until sendmmsg returns.
    mmsghdr messages[BATCH];
    iovec pieces[BATCH];
    sockaddr_in destinations[BATCH];
    size_t next = 0;
    while (next < count) {
        // 150 datagrams go out as 64, 64 and 22.
        const size_t batch = std::min(count - next, BATCH);
        for (size_t i = 0; i < batch; ++i) {
            const OutgoingC& datagram = datagrams[next + i];
            destinations[i] = MakeAddress(datagram.address, datagram.port);
            pieces[i].iov_base = const_cast<void*>(datagram.data);
            pieces[i].iov_len = datagram.length;
            messages[i] = mmsghdr{};
            messages[i].msg_hdr.msg_name = &destinations[i];
            messages[i].msg_hdr.msg_namelen = sizeof destinations[i];
            messages[i].msg_hdr.msg_iov = &pieces[i];
            messages[i].msg_hdr.msg_iovlen = 1;
        }
        // sendmmsg stops at the first datagram refused and reports the error only if that is the
        // first of the batch. With the fourth of ten refused, it returns 3; the next call starts
        // at the fourth and fails, which is counted below, and the last six follow.
        const int sent = ::sendmmsg(m_fd, messages, static_cast<unsigned>(batch), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent > 0) {
            // A datagram sent in part does not occur with UDP; count it failed if it ever does.
            for (int i = 0; i < sent; ++i) {
                if (messages[i].msg_len == datagrams[next + static_cast<size_t>(i)].length) {
                    ++counts.sent;
                } else {
                    ++counts.failed;
                    counts.lastError = EMSGSIZE;
                }
            }
            next += static_cast<size_t>(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        // ENOBUFS, a full queue, is as temporary as a full socket buffer. The rest is counted and
        // left to the caller, as trying again here would spin.
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS)) {
            counts.wouldBlock += count - next;
            return;
        }
        // The first datagram of the batch was refused: count it and go on
        // with the next.
        ++counts.failed;
        counts.lastError = sent < 0 ? errno : EIO;
        ++next;
    }
}

UdpSocketC::ReceiveResult UdpSocketC::ReceiveFrom(void* buffer, size_t size, bool wait, size_t& length,
                                                  uint32_t& fromAddress, uint16_t& fromPort)
{
    return ReceiveMessage(buffer, size, wait, length, fromAddress, fromPort, nullptr);
}

UdpSocketC::ReceiveResult UdpSocketC::ReceiveWithDestination(void* buffer, size_t size, bool wait, size_t& length,
                                                             uint32_t& fromAddress, uint16_t& fromPort,
                                                             uint32_t& toAddress)
{
    // Stays 0 when the datagram carries no destination, as before EnableDestinationInfo.
    toAddress = 0;
    return ReceiveMessage(buffer, size, wait, length, fromAddress, fromPort, &toAddress);
}

// Makes the kernel attach the destination address to received datagrams; it needs an open socket
// and is called before ReceiveWithDestination.
bool UdpSocketC::EnableDestinationInfo()
{
    const int on = 1;
    return m_fd >= 0 && ::setsockopt(m_fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on) == 0;
}

UdpSocketC::ReceiveResult UdpSocketC::ReceiveMessage(void* buffer, size_t size, bool wait, size_t& length,
                                                     uint32_t& fromAddress, uint16_t& fromPort, uint32_t* toAddress)
{
    // Cleared first, so every result but DATAGRAM leaves length and sender at 0.
    length = 0;
    fromAddress = 0;
    fromPort = 0;
    if (m_fd < 0)
        return ReceiveResult::FAILED;
    for (;;) {
        // Built anew on each round, because recvmsg overwrites the lengths in message.
        sockaddr_in from{};
        iovec piece{buffer, size};
        // The CMSG macros read headers in place, so the bytes need the alignment of cmsghdr.
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
        msghdr message{};
        message.msg_name = &from;
        message.msg_namelen = sizeof from;
        message.msg_iov = &piece;
        message.msg_iovlen = 1;
        message.msg_control = toAddress != nullptr ? control : nullptr;
        message.msg_controllen = toAddress != nullptr ? sizeof control : 0;
        // MSG_TRUNC makes the result the datagram's real length.
        const ssize_t received = ::recvmsg(m_fd, &message, MSG_TRUNC | (wait ? 0 : MSG_DONTWAIT));
        if (received < 0) {
            if (errno == EINTR)
                continue;
            // An unreachable reply to an earlier send is no receive error.
            if (errno == ECONNREFUSED)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return ReceiveResult::WOULD_BLOCK;
            return ReceiveResult::FAILED;
        }
        // The datagram is already off the queue and its tail is lost, so calling again with a
        // larger buffer gets the next one.
        if (static_cast<size_t>(received) > size)
            return ReceiveResult::TOO_LONG;
        length = static_cast<size_t>(received);
        if (message.msg_namelen >= sizeof from && from.sin_family == AF_INET) {
            fromAddress = ntohl(from.sin_addr.s_addr);
            fromPort = ntohs(from.sin_port);
        }
        if (toAddress != nullptr) {
            for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr; header = CMSG_NXTHDR(&message, header)) {
                // ipi_addr is the destination in the IP header, so a multicast datagram shows its
                // group, not the interface's address.
                if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_PKTINFO) {
                    in_pktinfo info;
                    // Copied out because the data need not be aligned for in_pktinfo.
                    std::memcpy(&info, CMSG_DATA(header), sizeof info);
                    *toAddress = ntohl(info.ipi_addr.s_addr);
                }
            }
        }
        // An empty datagram is valid in UDP and arrives here with length 0.
        return ReceiveResult::DATAGRAM;
    }
}

// Leaves the descriptor open for the destructor to close, so its number cannot be reused while a
// receiver still waits on it.
void UdpSocketC::WakeReceivers()
{
    // On an unconnected UDP socket this reports ENOTCONN but still marks the
    // receive side shut and wakes every waiter (blocked receives and polls).
    if (m_fd >= 0)
        (void)::shutdown(m_fd, SHUT_RD);
}

} // namespace Platform
