/*
 * Reads the socket name from the environment and sends the message there as one datagram, turning
 * any failure into false without a second try.
 */
#include "Platform/ReadyNotifier.h"

#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace Platform {

bool SocketReadyNotifierC::NotifyReady()
{
    const char* name = std::getenv(NOTIFY_SOCKET_VARIABLE);
    return name != nullptr && SendTo(name, READY_MESSAGE);
}

bool SocketReadyNotifierC::SendTo(const std::string& socketName, const std::string& message)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketName.empty() || socketName.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, socketName.data(), socketName.size());
    if (address.sun_path[0] == '@')
        address.sun_path[0] = '\0';
    // The length covers just the name's own bytes. In an abstract name every counted byte is
    // significant, so passing sizeof address would add trailing zeros and name another socket.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + socketName.size());
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const ssize_t sent = ::sendto(fd, message.data(), message.size(), MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr*>(&address), length);
    ::close(fd);
    return sent == static_cast<ssize_t>(message.size());
}

} // namespace Platform
