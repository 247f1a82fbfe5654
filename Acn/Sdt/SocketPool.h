#pragma once
// The SDT library's UDP sockets in the socket library: one standard socket
// per interface (everything is sent through it, and unicast arrives on it)
// and receive sockets for the downstream addresses of channels (multicast
// groups or unicast addresses), shared by use count. The library is the
// receiver of every socket created here. Every socket has a 1472-byte
// receive buffer.
//
// Locking: the pool has no lock of its own; it is part of the SDT library's
// state and every call needs the library's lock held (the exclusive lock
// for the calls that change it).

#include "Acn/CACNLog.h"
#include "Acn/CSocketLib.h"
#include "Acn/CSocketReceiver.h"
#include "Acn/Ids/CIPAddr.h"

#include <cstdint>
#include <map>
#include <vector>

class SocketPool {
public:
    static constexpr uint32_t RECEIVE_BUFFER_SIZE = 1472;

    SocketPool() = default;
    // Closes what is still open.
    ~SocketPool();
    SocketPool(const SocketPool&) = delete;
    SocketPool& operator=(const SocketPool&) = delete;

    // With interfaces (count >= 1): a standard socket on each listed
    // interface, the first failure fails the start. Without: one on every
    // interface of the socket library; failures are logged and skipped.
    bool Start(CACNLog* log, void* logContext, CSocketLib* sockets, CSocketReceiver* receiver,
               const int32_t* interfaces, int32_t interfaceCount, uint16_t port);
    // Logs and fails for an interface outside the library's list or a socket
    // that cannot be created.
    bool CreateStandard(int32_t interfaceIndex, uint16_t port);

    // -1 for an index outside the list or an interface without a socket.
    int32_t GetStandardSocket(int32_t interfaceIndex) const;
    // The local address of the interface's standard socket.
    bool GetStandardAddress(int32_t interfaceIndex, CIPAddr& address) const;
    // The receive socket of address, shared: an address already in use gets
    // the same socket and one more use. A new one is created on the
    // address's interface and port (the bound port is written into address)
    // and, for a multicast address, joins the group. -1 (logged) when it
    // cannot be created or joined; a socket whose join failed is destroyed.
    int32_t GetReceiveSocket(CIPAddr& address);
    // One use less; the socket is destroyed with its last use, or at once
    // with force. Nothing for an unknown address.
    void ReleaseReceiveSocket(const CIPAddr& address, bool force);
    // The interface whose standard socket socketId is.
    bool FindInterfaceOfSocket(int32_t socketId, int32_t& interfaceIndex) const;
    // Destroys the standard socket socketId; its interface has none after.
    void CloseStandard(int32_t socketId);

    int32_t CountStandard() const;
    int32_t InterfaceCount() const { return static_cast<int32_t>(m_standard.size()); }
    int32_t CountReceive() const { return static_cast<int32_t>(m_receive.size()); }
    // Write at most capacity ids (standard sockets in interface order,
    // receive sockets in address order) and give the number written.
    int32_t ListStandard(int32_t* ids, int32_t capacity) const;
    int32_t ListReceive(int32_t* ids, int32_t capacity) const;

    // Destroys every standard and receive socket, whatever its use count.
    void CloseAll();

private:
    struct ReceiveSocket {
        int32_t socketId;
        int32_t uses;
    };

    CACNLog* m_log = nullptr;
    void* m_logContext = nullptr;
    CSocketLib* m_sockets = nullptr;
    CSocketReceiver* m_receiver = nullptr;
    std::vector<int32_t> m_standard;  // per interface; -1 none
    std::map<CIPAddr, ReceiveSocket> m_receive;
};
