/*
 * Creates, shares and destroys the UDP sockets that SDT uses, keeping only their ids while the
 * socket library holds the sockets themselves. Start() stores the collaborators and sizes the
 * table of standard sockets, with one slot per interface and -1 for an empty one, so it has to
 * come before the calls that create sockets. Receive sockets live in a map keyed by address, where
 * a use count decides when ReleaseReceiveSocket() destroys them. CloseAll() empties both
 * containers and also runs on destruction.
 */
#include "Acn/Sdt/SocketPool.h"

#include "Acn/ACNLog.h"

// Uses m_log and m_logContext, so it works only inside member functions, once Start() has set
// them.
#define POOL_LOG(...) \
    ACNLogMessage(m_log, m_logContext, ACN_LOG_LEVEL_FAILURE, ACN_LOG_CATEGORY_LIBRARY, ACN_LOG_KIND_FAILURE, __VA_ARGS__)

SocketPool::~SocketPool()
{
    CloseAll();
}

bool SocketPool::Start(CACNLog* log, void* logContext, CSocketLib* sockets, CSocketReceiver* receiver,
                       const int32_t* interfaces, int32_t interfaceCount, uint16_t port)
{
    if (sockets == nullptr || receiver == nullptr || log == nullptr)
        return false;
    m_log = log;
    m_logContext = logContext;
    m_sockets = sockets;
    m_receiver = receiver;
    const int32_t available = sockets->GetInterfaceCount();
    // Every slot starts at -1, and the table's size becomes the interface range that the other
    // methods check against. A negative count from the library gives an empty table.
    m_standard.assign(available > 0 ? static_cast<size_t>(available) : 0, -1);
    if (interfaces != nullptr && interfaceCount >= 1) {
        for (int32_t i = 0; i < interfaceCount; ++i) {
            // Sockets created before the failing one stay in the table until they are closed.
            if (!CreateStandard(interfaces[i], port))
                return false;
        }
        return true;
    }
    // The results are ignored, so Start() succeeds here even if some interfaces end up without a
    // socket.
    for (int32_t i = 0; i < available; ++i)
        CreateStandard(i, port);
    return true;
}

bool SocketPool::CreateStandard(int32_t interfaceIndex, uint16_t port)
{
    if (interfaceIndex < 0 || interfaceIndex >= InterfaceCount()) {
        POOL_LOG("SDT SocketPool CreateStandard error: %d was outside of iface range", interfaceIndex);
        return false;
    }
    int32_t socketId = -1;
    // A local copy, because CreateSocket can write the bound port back into it; the bound port is
    // not kept.
    uint16_t bound = port;
    if (!m_sockets->CreateSocket(m_receiver, interfaceIndex, socketId, bound, RECEIVE_BUFFER_SIZE, false)) {
        POOL_LOG("SDT SocketPool CreateStandard error: Couldn't create socket for iface %d", interfaceIndex);
        return false;
    }
    // A second socket for the same interface replaces the first.
    if (m_standard[static_cast<size_t>(interfaceIndex)] >= 0)
        m_sockets->DestroySocket(m_standard[static_cast<size_t>(interfaceIndex)]);
    // The new socket exists before the old one is destroyed, so a failed creation above leaves the
    // old one in place.
    m_standard[static_cast<size_t>(interfaceIndex)] = socketId;
    return true;
}

int32_t SocketPool::GetStandardSocket(int32_t interfaceIndex) const
{
    if (interfaceIndex < 0 || interfaceIndex >= InterfaceCount())
        return -1;
    return m_standard[static_cast<size_t>(interfaceIndex)];
}

bool SocketPool::GetStandardAddress(int32_t interfaceIndex, CIPAddr& address) const
{
    const int32_t socketId = GetStandardSocket(interfaceIndex);
    return socketId >= 0 && m_sockets->GetSocketAddress(socketId, address);
}

int32_t SocketPool::GetReceiveSocket(CIPAddr& address)
{
    const auto found = m_receive.find(address);
    if (found != m_receive.end()) {
        ++found->second.uses;
        return found->second.socketId;
    }
    if (m_sockets == nullptr)
        return -1;
    int32_t socketId = -1;
    uint16_t port = address.GetPort();
    if (!m_sockets->CreateSocket(m_receiver, address.GetInterface(), socketId, port, RECEIVE_BUFFER_SIZE, false)) {
        POOL_LOG("SDT SocketPool Couldn't create receive socket.");
        return -1;
    }
    // The bound port is stored before the address becomes the map key. Callers must therefore
    // release with the address as it was written back, not with the one they first asked for.
    address.SetPort(port);
    if (address.IsMulticast() && !m_sockets->JoinGroup(socketId, address)) {
        POOL_LOG("SDT SocketPool Couldn't subscribe receive socket.");
        POOL_LOG("SDT SocketPool Couldn't create receive socket.");
        m_sockets->DestroySocket(socketId);
        return -1;
    }
    m_receive[address] = ReceiveSocket{socketId, 1};
    return socketId;
}

void SocketPool::ReleaseReceiveSocket(const CIPAddr& address, bool force)
{
    const auto found = m_receive.find(address);
    if (found == m_receive.end())
        return;
    // With 2 uses the count drops to 1 and the socket stays; with 1 it drops to 0 and the code
    // goes on to destroy it. With force the count is not even touched.
    if (!force && --found->second.uses > 0)
        return;
    // The id is copied first because erase() invalidates the iterator.
    const int32_t socketId = found->second.socketId;
    m_receive.erase(found);
    m_sockets->DestroySocket(socketId);
}

bool SocketPool::FindInterfaceOfSocket(int32_t socketId, int32_t& interfaceIndex) const
{
    // Without this test, -1 would match the first interface that has no socket.
    if (socketId < 0)
        return false;
    for (size_t i = 0; i < m_standard.size(); ++i) {
        if (m_standard[i] == socketId) {
            interfaceIndex = static_cast<int32_t>(i);
            return true;
        }
    }
    return false;
}

void SocketPool::CloseStandard(int32_t socketId)
{
    int32_t interfaceIndex = -1;
    // The id of a receive socket is not found here, so it is left alone.
    if (!FindInterfaceOfSocket(socketId, interfaceIndex))
        return;
    m_standard[static_cast<size_t>(interfaceIndex)] = -1;
    m_sockets->DestroySocket(socketId);
}

int32_t SocketPool::CountStandard() const
{
    int32_t count = 0;
    for (int32_t socketId : m_standard)
        count += socketId >= 0 ? 1 : 0;
    return count;
}

// Ids beyond capacity are left out without notice, and a null ids gives 0; CountStandard() tells
// how much room is needed.
int32_t SocketPool::ListStandard(int32_t* ids, int32_t capacity) const
{
    int32_t written = 0;
    for (int32_t socketId : m_standard) {
        if (socketId >= 0 && written < capacity && ids != nullptr)
            ids[written++] = socketId;
    }
    return written;
}

int32_t SocketPool::ListReceive(int32_t* ids, int32_t capacity) const
{
    int32_t written = 0;
    // A shared socket is listed once, whatever its use count.
    for (const auto& entry : m_receive) {
        if (written < capacity && ids != nullptr)
            ids[written++] = entry.second.socketId;
    }
    return written;
}

// On a pool that was never started both containers are empty, so the null m_sockets is not used.
// Afterwards the interface range is empty, and standard sockets need a new Start().
void SocketPool::CloseAll()
{
    for (int32_t socketId : m_standard) {
        if (socketId >= 0)
            m_sockets->DestroySocket(socketId);
    }
    m_standard.clear();
    for (const auto& entry : m_receive)
        m_sockets->DestroySocket(entry.second.socketId);
    m_receive.clear();
}
