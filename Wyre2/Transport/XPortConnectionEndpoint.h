#pragma once
// An endpoint of a stream protocol: one connection with its handshake
// (connect request, accept or refuse), keep-alive and busy time-out. Times
// are millisecond-clock values of the transport's clock.
//
// Locks: the connection fields are guarded by m_connectionMutex, which is
// never held while the listener is called or the bridge is sent to; the
// queue and listener mutexes are the base's.

#include "Wyre2/Transport/XPortCodes.h"
#include "Wyre2/Transport/XPortEndpoint.h"

#include <mutex>

namespace Wyre2 {

class XPortEndpointListener;

// The protocol's settings every connection copies.
struct XPortConnectionTimingC {
    uint32_t connectTimeoutMs = 0;
    uint32_t sendOption = 0;
    uint32_t keepAliveIdleMs = 0;
    uint32_t keepAliveReplyTimeoutMs = 0;
};

class XPortConnectionEndpoint final : public XPortEndpoint {
public:
    static constexpr uint32_t RETRY_LIMIT = 3;
    // A queue that stays full longer than this closes the connection.
    static constexpr uint32_t BUSY_LIMIT_MS = 500;

    XPortConnectionEndpoint(XPortProtocol& protocol, uint32_t capacity, const XPortConnectionTimingC& timing,
                            uint32_t connectionHandle = 0);
    // Closes the connection handle.
    ~XPortConnectionEndpoint() override;

    // The port of the connection handle (0 without one).
    uint16_t GetLocalPort() override;
    bool IsUp() override;
    // 0 taken, 1 not taken (unknown kind, or shorter than a header), 2 busy.
    int Deliver(XPortPacketRecord& record) override;

    XPortResult Connect(uint32_t address, uint16_t port, uint8_t remoteApplication);
    void Close();
    XPortResult SendSegments(const XPortBufferSegment* segments);
    XPortResult Send(const void* buffer, uint32_t length);
    // The oldest record whole, with the endpoint's listener and its context.
    bool ReceiveFull(XPortPacketRecord& record, XPortEndpointListener*& listener, void*& listenerContext);
    bool Receive(uint8_t*& payload, uint32_t& length);
    // Keep-alive and connect time-out; the transport's tick thread calls it
    // every 100 ms.
    void Tick();

    uint32_t GetConnectionHandle() const;
    // Sends a header-only packet of a kind on a handle (the accept or
    // refuse reply of a connect request).
    XPortResult SendReply(uint8_t kind, uint32_t connectionHandle);

private:
    // Builds the header in front of segments and sends; a failed send closes
    // the connection and tells the listener. E_FAIL without a handle.
    XPortResult SendKind(uint8_t kind, const XPortBufferSegment* segments);
    XPortResult SendOn(uint32_t connectionHandle, uint8_t kind, const XPortBufferSegment* segments);
    void CloseAndTell();
    int Finish(XPortPacketRecord& record);
    uint32_t Now();

    const XPortConnectionTimingC m_timing;
    mutable std::mutex m_connectionMutex;
    uint32_t m_connectionHandle;
    bool m_busy = false;
    uint32_t m_busySince = 0;
    uint32_t m_connectStart = 0;
    uint32_t m_lastReceive = 0;
    uint32_t m_retryCount = 0;
    uint32_t m_pendingReplies = 0;
};

} // namespace Wyre2
