/*
 * Runs one stream connection as a state machine: Connect opens a handle and sends a request,
 * Deliver turns received packets into state changes, listener calls or queued data, and Tick
 * drives keep-alives and time-outs. Outgoing packets pass through SendOn, which builds their
 * header. The handle, timers and counters are shared under m_connectionMutex; steps are chosen
 * under it but carried out after its release, because sending and closing lock it again.
 */
#include "Wyre2/Transport/XPortConnectionEndpoint.h"

#include "Wyre2/Transport/XPort.h"
#include "Wyre2/Transport/XPortHeader.h"
#include "Wyre2/Transport/XPortProtocol.h"

#include <cstring>

namespace Wyre2 {

namespace {

// Absolute distance, because Tick reads the clock before it locks and Deliver may store a later
// m_lastReceive in between. With then 1005 and now 1000 the age is 5; a plain unsigned subtraction
// would give 4294967291 and trip the time-outs.
uint32_t AgeMs(uint32_t then, uint32_t now) { return now >= then ? now - then : then - now; }

} // namespace

XPortConnectionEndpoint::XPortConnectionEndpoint(XPortProtocol& protocol, uint32_t capacity,
                                                 const XPortConnectionTimingC& timing, uint32_t connectionHandle)
    : XPortEndpoint(protocol, capacity, XPortQueuePolicy::REFUSE), m_timing(timing),
      m_connectionHandle(connectionHandle)
{
    SetState(XPORT_CLOSED);
    m_lastReceive = Now();
}

XPortConnectionEndpoint::~XPortConnectionEndpoint() { Close(); }

uint32_t XPortConnectionEndpoint::Now() { return m_protocol.Clock().Milliseconds(); }

uint32_t XPortConnectionEndpoint::GetConnectionHandle() const
{
    std::lock_guard<std::mutex> lock(m_connectionMutex);
    return m_connectionHandle;
}

uint16_t XPortConnectionEndpoint::GetLocalPort()
{
    const uint32_t handle = GetConnectionHandle();
    return handle == 0 ? 0 : m_protocol.Transport().GetHandlePort(handle);
}

bool XPortConnectionEndpoint::IsUp()
{
    const int32_t state = GetState();
    return state == XPORT_CONNECTED || state == XPORT_KEEPALIVE_PENDING;
}

// Takes the handle out under the lock, so that of two concurrent calls just one closes it. The
// listener is not told; CloseAndTell adds that.
void XPortConnectionEndpoint::Close()
{
    uint32_t handle = 0;
    {
        std::lock_guard<std::mutex> lock(m_connectionMutex);
        m_pendingReplies = 0;
        SetState(XPORT_CLOSED);
        handle = m_connectionHandle;
        m_connectionHandle = 0;
    }
    if (handle != 0)
        m_protocol.Transport().CloseHandle(handle);
}

void XPortConnectionEndpoint::CloseAndTell()
{
    Close();
    CallClosed();
}

// The header lives in this stack frame, chained in front of the caller's segments. Its length
// field counts itself too: 100 payload bytes give XPORT_HEADER_SIZE + 100.
XPortResult XPortConnectionEndpoint::SendOn(uint32_t connectionHandle, uint8_t kind,
                                            const XPortBufferSegment* segments)
{
    uint8_t header[XPORT_HEADER_SIZE] = {};
    XPortSetProtocolId(header, m_protocol.GetProtocolId());
    XPortSetKind(header, kind);
    XPortSetMajor(header, XPORT_MAJOR_VERSION);
    XPortSetMinor(header, 0);
    XPortSetSenderId(header, m_protocol.Transport().ApplicationId());
    XPortSetReceiverId(header, GetRemoteApplication());
    XPortSetReserved(header, 0);
    XPortSetLength(header, XPORT_HEADER_SIZE + XPortSegmentsLength(segments));
    const XPortBufferSegment first{header, XPORT_HEADER_SIZE, segments};
    return m_protocol.StreamSend(connectionHandle, &first, m_timing.sendOption);
}

XPortResult XPortConnectionEndpoint::SendReply(uint8_t kind, uint32_t connectionHandle)
{
    return SendOn(connectionHandle, kind, nullptr);
}

XPortResult XPortConnectionEndpoint::SendKind(uint8_t kind, const XPortBufferSegment* segments)
{
    const uint32_t handle = GetConnectionHandle();
    if (handle == 0)
        return XPORT_E_FAIL;
    const XPortResult result = SendOn(handle, kind, segments);
    if (XPortFailed(result))
        CloseAndTell();
    return result;
}

XPortResult XPortConnectionEndpoint::SendSegments(const XPortBufferSegment* segments)
{
    return SendKind(XPORT_KIND_DATA, segments);
}

XPortResult XPortConnectionEndpoint::Send(const void* buffer, uint32_t length)
{
    const XPortBufferSegment segment{buffer, length, nullptr};
    return SendSegments(&segment);
}

// Success means only that the request went out. The connection is up once Deliver sees an accept;
// without one, Tick closes it after connectTimeoutMs.
XPortResult XPortConnectionEndpoint::Connect(uint32_t address, uint16_t port, uint8_t remoteApplication)
{
    if (GetConnectionHandle() != 0)
        Close();
    {
        std::lock_guard<std::mutex> lock(m_connectionMutex);
        // Set before the state becomes XPORT_CONNECTING: Tick measures from it in that state, and
        // an old start time could end the new attempt at once.
        m_connectStart = Now();
        m_retryCount = 0;
        m_pendingReplies = 0;
    }
    SetAddress(address);
    SetRemoteApplication(remoteApplication);
    SetPort(port);
    SetState(XPORT_CONNECTING);
    uint32_t handle = 0;
    const XPortResult result =
        m_protocol.Transport().Connect(address, port, remoteApplication, m_timing.connectTimeoutMs, handle);
    if (XPortFailed(result))
        return result;
    {
        std::lock_guard<std::mutex> lock(m_connectionMutex);
        m_connectionHandle = handle;
    }
    return SendKind(XPORT_KIND_CONNECT, nullptr);
}

// Ends a packet that never enters the queue, so it is reported as processed now, not when an owner
// pulls it.
int XPortConnectionEndpoint::Finish(XPortPacketRecord& record)
{
    XPortFreePayload(record.payload);
    record.payload = nullptr;
    m_protocol.PacketProcessed();
    return XPORT_TAKEN;
}

// Any packet with a whole header refreshes m_lastReceive, even one of unknown kind or refused as
// busy. Only XPORT_TAKEN means the payload has been taken over.
int XPortConnectionEndpoint::Deliver(XPortPacketRecord& record)
{
    if (record.payload == nullptr || record.payloadLength < XPORT_HEADER_SIZE)
        return XPORT_NOT_TAKEN;
    const uint32_t now = Now();
    {
        std::lock_guard<std::mutex> lock(m_connectionMutex);
        m_lastReceive = now;
    }
    switch (XPortGetKind(record.payload)) {
    case XPORT_KIND_DATA: {
        {
            std::lock_guard<std::mutex> lock(m_connectionMutex);
            if (GetState() == XPORT_KEEPALIVE_PENDING) {
                SetState(XPORT_CONNECTED);
                m_retryCount = 0;
            }
        }
        uint8_t header[XPORT_HEADER_SIZE];
        std::memcpy(header, record.payload, XPORT_HEADER_SIZE);
        // body shares record's payload pointer. The data moves down over the header in place, so
        // readers get it alone and can still free the original allocation.
        XPortPacketRecord body = record;
        body.payloadLength = record.payloadLength - XPORT_HEADER_SIZE;
        std::memmove(body.payload, body.payload + XPORT_HEADER_SIZE, body.payloadLength);
        if (Enqueue(body)) {
            // The payload now belongs to the queue and another thread may already have freed it,
            // so record is not touched again.
            std::lock_guard<std::mutex> lock(m_connectionMutex);
            m_busy = false;
            return XPORT_TAKEN;
        }
        // Refused: the move is undone and the saved header put back, so a later Deliver of this
        // record can read its kind.
        std::memmove(record.payload + XPORT_HEADER_SIZE, record.payload, body.payloadLength);
        std::memcpy(record.payload, header, XPORT_HEADER_SIZE);
        bool tooLong = false;
        {
            std::lock_guard<std::mutex> lock(m_connectionMutex);
            // The first refusal starts the busy period, a successful enqueue ends it. With
            // m_busySince at 1000, a refusal at 1500 still answers busy; one at 1501 closes the
            // connection and drops the packet.
            if (m_busy && AgeMs(m_busySince, now) > BUSY_LIMIT_MS) {
                tooLong = true;
            } else if (!m_busy) {
                m_busy = true;
                m_busySince = now;
            }
        }
        if (!tooLong)
            return XPORT_BUSY;
        CloseAndTell();
        return Finish(record);
    }
    case XPORT_KIND_ACCEPT:
        SetState(XPORT_CONNECTED);
        CallConnected();
        return Finish(record);
    case XPORT_KIND_CLOSE:
        SetState(XPORT_CLOSED);
        CallClosed();
        return Finish(record);
    case XPORT_KIND_KEEPALIVE:
    case XPORT_KIND_KEEPALIVE_REPLY: {
        // Replies are only counted here; Tick sends them. Either kind shows the peer is alive and
        // so ends a pending keep-alive.
        std::lock_guard<std::mutex> lock(m_connectionMutex);
        if (XPortGetKind(record.payload) == XPORT_KIND_KEEPALIVE)
            ++m_pendingReplies;
        if (GetState() == XPORT_KEEPALIVE_PENDING)
            SetState(XPORT_CONNECTED);
        m_retryCount = 0;
    }
        return Finish(record);
    default:
        return XPORT_NOT_TAKEN;
    }
}

// Takes at most one step per call. Owed replies go first, one per tick, and put off that tick's
// idle and time-out checks.
void XPortConnectionEndpoint::Tick()
{
    enum class StepE { NOTHING, REPLY, KEEPALIVE, CLOSE };
    StepE step = StepE::NOTHING;
    const uint32_t now = Now();
    {
        std::lock_guard<std::mutex> lock(m_connectionMutex);
        const int32_t state = GetState();
        if (m_pendingReplies > 0) {
            --m_pendingReplies;
            step = StepE::REPLY;
        } else if (state == XPORT_CONNECTED) {
            if (AgeMs(m_lastReceive, now) > m_timing.keepAliveIdleMs && QueuedCount() == 0) {
                m_lastReceive = now;
                m_retryCount = 0;
                SetState(XPORT_KEEPALIVE_PENDING);
                step = StepE::KEEPALIVE;
            }
        } else if (state == XPORT_KEEPALIVE_PENDING) {
            // m_lastReceive also holds the time of the last keep-alive. Three unanswered time-outs
            // each send another (m_retryCount 1 to 3); the fourth makes it 4, above RETRY_LIMIT,
            // and closes.
            if (AgeMs(m_lastReceive, now) > m_timing.keepAliveReplyTimeoutMs) {
                m_lastReceive = now;
                ++m_retryCount;
                step = m_retryCount <= RETRY_LIMIT ? StepE::KEEPALIVE : StepE::CLOSE;
            }
        } else if (state == XPORT_CONNECTING) {
            if (AgeMs(m_connectStart, now) > m_timing.connectTimeoutMs)
                step = StepE::CLOSE;
        }
    }
    switch (step) {
    case StepE::REPLY:
        if (!XPortFailed(SendKind(XPORT_KIND_KEEPALIVE_REPLY, nullptr))) {
            std::lock_guard<std::mutex> lock(m_connectionMutex);
            if (GetState() == XPORT_KEEPALIVE_PENDING)
                SetState(XPORT_CONNECTED);
            m_retryCount = 0;
        }
        break;
    case StepE::KEEPALIVE:
        SendKind(XPORT_KIND_KEEPALIVE, nullptr);
        break;
    case StepE::CLOSE:
        CloseAndTell();
        break;
    case StepE::NOTHING:
        break;
    }
}

bool XPortConnectionEndpoint::ReceiveFull(XPortPacketRecord& record, XPortEndpointListener*& listener,
                                          void*& listenerContext)
{
    if (!Take(record))
        return false;
    ListenerOf(listener, listenerContext);
    m_protocol.PacketProcessed();
    return true;
}

// The payload comes without its header and is the caller's to free; on an empty queue both outputs
// stay unchanged.
bool XPortConnectionEndpoint::Receive(uint8_t*& payload, uint32_t& length)
{
    XPortPacketRecord record;
    if (!Take(record))
        return false;
    payload = record.payload;
    length = record.payloadLength;
    m_protocol.PacketProcessed();
    return true;
}

} // namespace Wyre2
