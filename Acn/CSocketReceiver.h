#pragma once
// Implemented by the libraries that receive on sockets of CSocketLib.
// Received runs on a receive worker with no lock of the library held: it may
// send (replies, acknowledgements), join and leave groups, create and
// destroy sockets, but not stop the library; a socket's datagrams arrive one
// at a time. SocketClosed runs with the socket table's write lock held (on a
// worker or on the thread whose send failed) and must not call the library.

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
