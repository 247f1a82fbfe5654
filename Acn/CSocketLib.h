#pragma once
// The UDP layer under every ACN library. It lists the machine's IPv4
// interfaces, creates UDP sockets tied to one interface, joins and leaves
// multicast groups with reference counts, sends datagrams, and receives on
// all sockets through one event queue served by a pool of worker threads;
// each received datagram goes to the CSocketReceiver given when its socket
// was created. Users know sockets by a small integer id, never by the
// system handle.
//
// Receive model: every receiving socket has exactly one receive request on
// the event queue. The worker that takes its event receives one datagram,
// hands it to the receiver and only then re-arms the request, so the
// datagrams of one socket reach their receiver one at a time. Closing a
// socket marks its record closed and shuts the system socket's receive
// side: the request's event then fires, and the worker that takes it finds
// the record closed, deletes it and frees the request. The system
// descriptor is closed only when the last holder (record, request, a
// blocking ReceiveNow) lets go, so no thread ever reads from a descriptor
// number that has been reused.
//
// Send model: sends never block. A datagram that the system has no room for
// now is dropped and counted (GetSendDropCount); that is no failure, and
// never closes a socket. SendMany hands a socket's datagrams of one pass to
// the system together.
//
// Locking: the socket table's CSemaphore is read-locked for lookups, sends,
// receives and group changes and write-locked for creating, closing and
// deleting sockets. A socket's group table has a mutex of its own, taken
// under the read lock. Operations may be called from any thread.
// Callbacks: Received runs on a worker with no lock of the library held, so
// a receiver may send, join, leave, create and destroy sockets from it
// (replies and acknowledgements go out from there); it must not call Stop.
// DestroySocket waits until a Received call of that socket running on
// another thread has returned, so that the receiver may be freed
// afterwards; called from inside any Received call it does not wait (two
// callbacks destroying each other's sockets would wait for each other), so
// a receiver must not be freed from inside a callback. SocketClosed runs
// with the write lock held and must not call the library. Start and Stop
// are called by the owner only, not concurrently with other operations.

#include "Acn/CNetworkInterfaceInfo.h"
#include "Acn/CSemaphore.h"
#include "Acn/CSendBufferLink.h"
#include "Acn/CSocketReceiver.h"
#include "Acn/Ids/CIPAddr.h"
#include "Platform/EventQueueC.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Platform {
class UdpSocketC;
}

class CSocketLib {
public:
    // Receive buffers are never smaller than this.
    static constexpr uint32_t MIN_RECEIVE_BUFFER = 1500;
    // A socket holds at most this many groups (the system's limit is 20).
    static constexpr int32_t MAX_GROUPS_PER_SOCKET = 18;
    static constexpr int MULTICAST_TTL = 20;

    // One datagram of SendMany; data stays the caller's.
    struct DatagramC {
        CIPAddr destination;
        const uint8_t* data = nullptr;
        uint32_t length = 0;
    };
    // What became of the datagrams of one SendMany; each is counted once.
    struct SendCountsC {
        uint32_t sent = 0;     // taken by the system
        uint32_t dropped = 0;  // no room now: not sent
        uint32_t failed = 0;   // refused (unknown or closed socket, bad address, system error)
        int lastError = 0;     // error number of the last failure
    };

    CSocketLib();
    // The owner stops first; a library still running is stopped here.
    virtual ~CSocketLib();
    CSocketLib(const CSocketLib&) = delete;
    CSocketLib& operator=(const CSocketLib&) = delete;

    // The interface list (built by Start; no lock).
    virtual int32_t GetInterfaceCount();
    // Copies all GetInterfaceCount entries into entries.
    virtual void GetInterfaces(CNetworkInterfaceInfo* entries);
    // False for a negative index or one beyond the list.
    virtual bool GetInterface(int32_t index, CNetworkInterfaceInfo& entry);
    // The interface of the system's default route, -1 when there is none.
    virtual int32_t GetDefaultInterface();
    // The first interface with a non-zero netmask whose address equals
    // address under that mask (all 16 bytes masked). With no match the
    // default interface, and usedDefault is set when that is a real index;
    // with an empty list -1.
    virtual int32_t FindInterface(const CIPAddr& address, bool& usedDefault);
    // The interface's address with the interface set to index.
    virtual bool GetInterfaceAddress(int32_t index, CIPAddr& address);

    // Frees a buffer that a receive handed out (length is not needed).
    virtual void ReleaseBuffer(uint8_t* buffer, uint32_t length);

    // Creates a socket on the interface, bound to port (0: the system
    // chooses; the chosen port is written back). Unless sendOnly, the socket
    // receives through the workers into buffers of receiveBufferSize bytes
    // (never fewer than MIN_RECEIVE_BUFFER) handed to receiver (may be null:
    // datagrams are then dropped). A send-only socket is read with
    // ReceiveNow. Takes the write lock.
    virtual bool CreateSocket(CSocketReceiver* receiver, int32_t interfaceIndex, int32_t& socketId,
                              uint16_t& port, uint32_t receiveBufferSize, bool sendOnly);
    // An open socket is closed without telling its receiver (a receiving
    // socket's record is then deleted by its worker); a closed record is
    // deleted. Then waits for a Received call of the socket in flight on
    // another thread (see Locking). Takes the write lock.
    virtual void DestroySocket(int32_t socketId);

    // False for an unknown or closed socket, or a group that is new to the
    // socket while it already holds MAX_GROUPS_PER_SOCKET. Takes the read lock.
    virtual bool CanJoin(int32_t socketId, const CIPAddr& group);
    // Counts the group on the socket; the first join adds the system
    // membership and returns its result. Takes the read lock.
    virtual bool JoinGroup(int32_t socketId, const CIPAddr& group);
    // Lowers the group's count; the last leave drops the membership.
    // stillJoined is false when the socket holds no group afterwards (true
    // for an unknown or closed socket). True for an open socket. Takes the
    // read lock.
    virtual bool LeaveGroup(int32_t socketId, const CIPAddr& group, bool& stillJoined);

    // A blocking receive outside the workers (for send-only sockets): the
    // datagram's length, 0 for an empty datagram or one larger than size
    // (dropped), -1 for an unknown or closed socket (also when it is closed
    // while waiting). sender carries the socket's interface index. Takes the
    // read lock, but not while it waits.
    virtual int32_t ReceiveNow(int32_t socketId, CIPAddr& sender, uint8_t* buffer, uint32_t size);

    // The socket's local address with port 0 / with its bound port. Take the
    // read lock.
    virtual bool GetSocketInterfaceAddress(int32_t socketId, CIPAddr& address);
    virtual bool GetSocketAddress(int32_t socketId, CIPAddr& address);
    // The receive buffer size given at creation, 0 for an unknown socket.
    virtual uint32_t GetSocketBufferSize(int32_t socketId);

    // Joins the chain into one datagram and sends it with SendTo; nothing is
    // sent when the joined buffer cannot be allocated.
    virtual void SendGathered(int32_t socketId, const CIPAddr& destination, const CSendBufferLink* chain,
                              bool closeOnFailure);
    // Sends without blocking; the buffer stays the caller's. An unknown or
    // closed socket sends nothing and counts as success. A datagram the
    // system has no room for is dropped and counted. A failed send with
    // closeOnFailure closes an open socket and calls its receiver's
    // SocketClosed (under the write lock). Takes the read lock.
    virtual void SendTo(int32_t socketId, const CIPAddr& destination, const uint8_t* buffer, uint32_t length,
                        bool closeOnFailure);
    // Sends the datagrams in order on one socket, handing them to the system
    // together, without blocking: once it has no room, the rest are dropped.
    // An unknown or closed socket fails them all; no failure closes the
    // socket. Takes the read lock.
    virtual SendCountsC SendMany(int32_t socketId, const DatagramC* datagrams, uint32_t count);

    // Builds the interface list, opens the event queue and starts 2 x
    // processors workers. threadPriority is accepted for the callers'
    // sake; the workers run at the normal priority. Every failure runs Stop.
    virtual bool Start(int32_t threadPriority);
    // Closes every socket, ends and joins the workers, deletes every record.
    virtual void Stop();

    // Datagrams that were larger than their receive buffer and were dropped.
    uint64_t GetOversizeDropCount() const { return m_oversizeDrops.load(); }
    // Datagrams dropped because the system had no room, and sends that
    // failed, over all sockets.
    uint64_t GetSendDropCount() const { return m_sendDrops.load(); }
    uint64_t GetSendFailureCount() const { return m_sendFailures.load(); }
    int32_t GetWorkerCount() const { return static_cast<int32_t>(m_workers.size()); }

private:
    struct SocketRecordC;
    struct ReceiveRequestC;

    void BuildInterfaceList();
    void WorkerMain();
    // Receives one datagram for request and re-arms it. False when the
    // receive failed (the request then goes to SocketFailure). Takes the
    // read lock.
    bool ReceiveOnce(ReceiveRequestC* request);
    // A failed receive: closes an open socket (telling its receiver unless
    // stopping) or deletes a closed one, and frees the request. Takes the
    // write lock.
    void SocketFailure(ReceiveRequestC* request);
    // Frees a request that cannot receive any more. Takes the write lock.
    void DropRequest(ReceiveRequestC* request);
    // Marks the record closed, drops its memberships and wakes its receives;
    // tells the receiver when tell is set. Needs the write lock held.
    void CloseRecord(int32_t socketId, SocketRecordC& record, bool tell);
    // Needs the table lock held (either kind).
    SocketRecordC* FindRecord(int32_t socketId);
    // Frees a request and stops watching its socket. Needs the write lock held.
    void FreeRequest(ReceiveRequestC* request);
    void ReadLockTable();
    // A Received call of the socket starts / has ended on this thread. Take
    // m_deliveryGuard.
    void BeginDelivery(int32_t socketId);
    void EndDelivery(int32_t socketId);
    // Waits until no Received call of the socket runs, unless this thread is
    // inside a Received call itself. Takes m_deliveryGuard; needs no table
    // lock held.
    void WaitForDelivery(int32_t socketId);

    std::atomic<bool> m_stopping;
    bool m_started;
    std::vector<CNetworkInterfaceInfo> m_interfaces;
    // Per entry of m_interfaces: the system's interface name and index.
    std::vector<std::string> m_systemNames;
    std::vector<int> m_systemIndexes;
    int32_t m_defaultInterface;

    CSemaphore m_tableLock;
    std::map<int32_t, std::unique_ptr<SocketRecordC>> m_sockets;
    // Every receive request alive (owned here; changed under the write lock).
    std::set<ReceiveRequestC*> m_requests;
    int32_t m_nextSocketId;

    Platform::EventQueueC m_events;
    std::vector<std::thread> m_workers;
    std::atomic<uint64_t> m_oversizeDrops;
    std::atomic<uint64_t> m_sendDrops;
    std::atomic<uint64_t> m_sendFailures;

    // Received calls running now: socket id -> the worker that runs it.
    std::mutex m_deliveryGuard;
    std::condition_variable m_deliveryEnded;
    std::map<int32_t, std::thread::id> m_deliveries;
};
