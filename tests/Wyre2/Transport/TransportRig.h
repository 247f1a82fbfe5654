#pragma once
// Test rig: nodes of the older network line linked through one in-process
// transport server, each with its bridge and transport on a shared fake
// clock. The transports' tick and reaper threads run with periods long
// enough never to fire: tests tick and reap by hand.

#include "Support/ThreadMeeting.h"

#include "Platform/FakeClockC.h"
#include "Wyre2/Transport/InProcessXPortHubC.h"
#include "Wyre2/Transport/XPort.h"
#include "Wyre2/Transport/XPortEndpointListener.h"
#include "Wyre2/Transport/XPortHeader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Wyre2Test {

constexpr uint32_t NODE_STATUS_GROUP = 0xEC010002;  // 236.1.0.2
constexpr uint32_t LEVELS_GROUP = 0xEC010003;       // 236.1.0.3
constexpr uint8_t LEVELS_PROTOCOL = 16;

inline Wyre2::XPortOptionsC HandTicked()
{
    Wyre2::XPortOptionsC options;
    options.tickPeriodMs = 3600 * 1000;
    options.reaperPeriodMs = 3600 * 1000;
    return options;
}

// One node: its bridge and its transport, opened on the hub.
struct NodeC {
    NodeC(Wyre2::InProcessXPortHubC& hub, Platform::IClockC& clock)
        : bridge(hub.Factory()), transport(bridge, clock, HandTicked())
    {
    }
    Wyre2::XPortResult Open()
    {
        application = 0;
        return transport.Open(application, 1, Wyre2::XPORT_DEFAULT_PORT, 100, 100);
    }
    Wyre2::XPortBridge bridge;
    Wyre2::XPort transport;
    uint8_t application = 0;
};

// A packet of the line: header (protocol, kind, sender) and body text.
inline std::vector<uint8_t> Packet(uint8_t protocol, uint8_t kind, const std::string& body, uint8_t sender = 0)
{
    std::vector<uint8_t> bytes(Wyre2::XPORT_HEADER_SIZE + body.size());
    Wyre2::XPortSetProtocolId(bytes.data(), protocol);
    Wyre2::XPortSetKind(bytes.data(), kind);
    Wyre2::XPortSetMajor(bytes.data(), Wyre2::XPORT_MAJOR_VERSION);
    Wyre2::XPortSetSenderId(bytes.data(), sender);
    Wyre2::XPortSetLength(bytes.data(), static_cast<uint32_t>(bytes.size()));
    std::memcpy(bytes.data() + Wyre2::XPORT_HEADER_SIZE, body.data(), body.size());
    return bytes;
}

// A record as the bridge hands it over, with a heap copy of the packet.
inline Wyre2::XPortPacketRecord Record(const std::vector<uint8_t>& packet, uint32_t destination = LEVELS_GROUP,
                                       uint32_t connectionHandle = 0)
{
    Wyre2::XPortPacketRecord record;
    record.destinationAddress = destination;
    record.destinationPort = Wyre2::XPORT_DEFAULT_PORT;
    record.connectionHandle = connectionHandle;
    record.payload = Wyre2::XPortCopyPayload(packet.data(), packet.size());
    record.payloadLength = static_cast<uint32_t>(packet.size());
    return record;
}

// Records what an endpoint's listener hears.
class RecordingListenerC : public Wyre2::XPortEndpointListener {
public:
    void OnData(void*, uint32_t, uint16_t, uint8_t, uint32_t, uint16_t, uint8_t, uint32_t, uint8_t* payload,
                uint32_t length) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_data.emplace_back(reinterpret_cast<const char*>(payload), length);
        Wyre2::XPortFreePayload(payload);
    }
    void OnConnected(void*) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_connected;
    }
    void OnClosed(void*) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_closed;
    }
    std::vector<std::string> Data()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_data;
    }
    int Connected()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_connected;
    }
    int Closed()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_closed;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_data;
    int m_connected = 0;
    int m_closed = 0;
};

// Whether the test program was started with the argument (a peer process
// of a network test is the test program itself, started with a switch).
inline bool StartedWith(const std::string& argument)
{
    for (const std::string& each : ::testing::internal::GetArgvs())
        if (each == argument)
            return true;
    return false;
}

inline bool WaitUntil(const std::function<bool()>& condition)
{
    return AcnTest::WaitUntil(condition, std::chrono::seconds(10));
}

} // namespace Wyre2Test
