#pragma once
// Result codes of the older network line's transport library: 32-bit,
// HRESULT-shaped, negative for failure. The library's own facility is 1000.

#include <cstdint>

namespace Wyre2 {

using XPortResult = int32_t;

constexpr XPortResult XPortCode(uint32_t value) { return static_cast<XPortResult>(value); }
constexpr bool XPortFailed(XPortResult code) { return code < 0; }

constexpr XPortResult XPORT_OK = XPortCode(0x03E80000);
constexpr XPortResult XPORT_E_FAIL = XPortCode(0x80004005);

// Wrappers whose server interface cannot be fetched.
constexpr XPortResult XPORT_JOIN_NO_SERVER = XPortCode(0x83E80057);
constexpr XPortResult XPORT_LEAVE_NO_SERVER = XPortCode(0x83E80058);
constexpr XPortResult XPORT_SEND_FAILED = XPortCode(0x83E8005A);
constexpr XPortResult XPORT_LISTEN_NO_SERVER = XPortCode(0x83E8005D);
constexpr XPortResult XPORT_CONNECT_NO_SERVER = XPortCode(0x83E8005E);
constexpr XPortResult XPORT_CLOSE_NO_SERVER = XPortCode(0x83E80060);
constexpr XPortResult XPORT_STREAM_RECEIVE_FAILED = XPortCode(0x83E80061);
constexpr XPortResult XPORT_DATAGRAM_RECEIVE_FAILED = XPortCode(0x83E80064);
constexpr XPortResult XPORT_ADDRESS_NO_SERVER = XPortCode(0x83E80065);

// Answers of the transport server.
constexpr XPortResult XPORT_NOTHING_WAITING = XPortCode(0x83E80068);    // no packet for the application
constexpr XPortResult XPORT_NO_APPLICATION = XPortCode(0x83E80069);     // the application is not registered
constexpr XPortResult XPORT_NO_HANDLE = XPortCode(0x83E8006A);          // unknown listener or connection
constexpr XPortResult XPORT_NO_LISTENER = XPortCode(0x83E8006B);        // nobody listens where a connect goes
constexpr XPortResult XPORT_STREAMS_UNSUPPORTED = XPortCode(0x83E8006C);// the server carries datagrams only
constexpr XPortResult XPORT_NETWORK_FAILED = XPortCode(0x83E8006D);     // the socket refused the operation
constexpr XPortResult XPORT_TOO_MANY_APPLICATIONS = XPortCode(0x83E8006E);

// Registration.
constexpr XPortResult XPORT_DATAGRAM_GUARD_FAILED = XPortCode(0x83E8006F);
constexpr XPortResult XPORT_STREAM_RECEIVE_GUARD_FAILED = XPortCode(0x83E80070);
constexpr XPortResult XPORT_STREAM_SEND_GUARD_FAILED = XPortCode(0x83E80071);
constexpr XPortResult XPORT_ALREADY_REGISTERED = XPortCode(0x83E80072);
constexpr XPortResult XPORT_THREAD_FAILED = XPortCode(0x83E84005);

} // namespace Wyre2
