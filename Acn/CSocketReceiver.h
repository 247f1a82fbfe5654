#pragma once
// Implemented by the libraries that receive on sockets of CSocketLib. Both
// operations run on the socket library's threads: Received on a receive
// worker while the socket table's read lock is held, SocketClosed while its
// write lock is held. Neither may create, destroy or stop sockets on that
// thread.

#include "Acn/Ids/CIPAddr.h"

#include <cstdint>

class CSocketReceiver {
public:
    virtual ~CSocketReceiver() = default;

    // A datagram of length bytes (at least 1) from sender (the socket's
    // interface index, the sender's port and IPv4 address). The buffer
    // passes to the receiver, which frees it with CSocketLib::ReleaseBuffer.
    virtual void Received(int32_t socketId, const CIPAddr& sender, uint8_t* buffer, uint32_t length) = 0;

    // The socket failed and has been closed.
    virtual void SocketClosed(int32_t socketId) = 0;
};
