#pragma once
// Tells the session's manager that the shell is up, as the original
// platform's log-on waited for the shell's ready event: "READY=1" as one
// datagram to the unix socket named by $NOTIFY_SOCKET (systemd's notify
// protocol; a name starting with '@' is an abstract socket). Nothing is
// sent when the variable is unset. The caller's thread; no lock.
//
// Implementations: SocketReadyNotifierC and RecordingReadyNotifierC.

#include "Platform/PlatformRecorderC.h"

#include <string>

namespace Platform {

inline constexpr const char* NOTIFY_SOCKET_VARIABLE = "NOTIFY_SOCKET";
inline constexpr const char* READY_MESSAGE = "READY=1";

class IReadyNotifierC {
public:
    virtual ~IReadyNotifierC() = default;
    // True when the message was sent; false when no socket is named or
    // sending failed (the shell goes on either way).
    virtual bool NotifyReady() = 0;
};

class SocketReadyNotifierC final : public IReadyNotifierC {
public:
    bool NotifyReady() override;
    // Sends the message to that socket name; false for an empty or too long
    // name or a failed send.
    static bool SendTo(const std::string& socketName, const std::string& message);
};

class RecordingReadyNotifierC final : public IReadyNotifierC {
public:
    explicit RecordingReadyNotifierC(PlatformRecorderC& recorder) : m_recorder(recorder) {}
    bool NotifyReady() override
    {
        m_recorder.Record("Ready.Notify -> 1");
        return true;
    }

private:
    PlatformRecorderC& m_recorder;
};

} // namespace Platform
