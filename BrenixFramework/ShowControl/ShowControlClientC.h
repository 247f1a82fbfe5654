#pragma once
// The client of one show-control gateway on the network: it learns from the
// gateway's stream number properties which SMPTE, MIDI IN and MIDI OUT
// streams the gateway carries, announces them to the show-control engine
// through the framework's show-control sink, subscribes to a stream's data
// when the engine connects it, hands the values on, and writes raw MIDI to
// the gateway. The framework makes one per gateway that comes online and
// feeds it the gateway's property values.
//
// Stream kinds and the gateway's properties:
//   0 SMPTE         number 0x00AE000A (1 octet), data 0x023C0005 (4 octets)
//   1 MIDI IN       number 0x00AE0010 (1 octet), data 0x023C000B (4 octets)
//   2 MIDI RAW IN   shares kind 1's number,      data 0x201C0012 (any length)
//   3 MIDI RAW OUT  number 0x00AE0011 (1 octet), data 0x20120013 (written)
//
// Locking: every operation is called under the framework lock (the
// registry's online, offline and session events, the DMP callback, and the
// engine through FrameworkGatewaysC), so the client never runs on two
// threads at once and cannot be deleted during a call.

#include "BrenixFramework/Interface/IShowControlGatewayClientC.h"

#include <array>
#include <cstdint>
#include <memory>

class IBrenixACNFrameworkC;
class IShowControlInputC;
class ServiceDefC;

class ShowControlClientC : public IShowControlGatewayClientC {
public:
    static constexpr std::uint32_t PROPERTY_SMPTE_STREAM = 0x00AE000A;
    static constexpr std::uint32_t PROPERTY_MIDI_IN_STREAM = 0x00AE0010;
    static constexpr std::uint32_t PROPERTY_MIDI_OUT_STREAM = 0x00AE0011;
    static constexpr std::uint32_t PROPERTY_SMPTE_DATA = 0x023C0005;
    static constexpr std::uint32_t PROPERTY_MIDI_IN_DATA = 0x023C000B;
    static constexpr std::uint32_t PROPERTY_MIDI_RAW_IN_DATA = 0x201C0012;
    static constexpr std::uint32_t PROPERTY_MIDI_RAW_OUT_DATA = 0x20120013;
    // DMP data type of the written raw MIDI (variable length).
    static constexpr int DATA_TYPE_VARIABLE = 12;
    static constexpr int KINDS = 4;
    static constexpr std::int32_t NO_STREAM = -1;
    // Category and severity of the client's log lines.
    static constexpr std::uint32_t LOG_CATEGORY = 3;
    static constexpr std::uint32_t LOG_SEVERITY = 2;

    // Neither is owned; either may be null (every operation then fails).
    ShowControlClientC(IBrenixACNFrameworkC* framework, ServiceDefC* gateway);
    // The framework's maker of gateway clients: the application hands it to
    // the framework (BrenixFrameworkC::setShowControlClientMaker) before the
    // start-up.
    static std::unique_ptr<IShowControlGatewayClientC> Make(IBrenixACNFrameworkC& framework, ServiceDefC& gateway);
    // The client a gateway definition's service object names, or null (the
    // definition must be one of the framework's show-control list).
    static ShowControlClientC* Of(const ServiceDefC& gateway);

    ShowControlClientC* clientSide() override { return this; }

    // Subscribes to the kind's data (kind 3 only enables SendRawMidi); true
    // at once when connected. False, and not connected, for a kind outside
    // 0..3, without framework or gateway, or when the gateway refused the
    // subscription (the engine tries again later).
    bool ConnectStream(int kind);
    // Unsubscribes; true at once when not connected.
    bool DisconnectStream(int kind);
    // Writes the bytes to the gateway's MIDI OUT data; false without data or
    // while MIDI RAW OUT is not connected.
    bool SendRawMidi(int length, const std::uint8_t* data);
    // The gateway's session came up (subscribe to and read the stream
    // numbers) or went down (every kind disconnected and reported lost).
    void SetGatewayConnected(bool connected) override;
    // The session came up again: the stream numbers and the data of every
    // connected kind are subscribed again. Commit's result.
    int Resubscribe() override;
    // A property value of the gateway (the DMP callback). A value whose
    // length does not fit its property is dropped and logged.
    void PropertyReceived(std::uint32_t address, std::uint32_t length, const std::uint8_t* data) override;

    bool IsConnected(int kind) const;
    // NO_STREAM when the gateway has not named one.
    std::int32_t StreamNumber(int kind) const;

private:
    // The engine's gateway input of the framework, or null.
    IShowControlInputC* Sink() const;
    std::int32_t GatewayHandle() const;
    void Log(const char* text) const;
    void LogStream(const char* format, std::int32_t stream) const;
    // Unsubscribes a connected kind 0..2 (with its log line) or logs the
    // end of MIDI RAW OUT; the kind is not connected afterwards.
    void Unsubscribe(int kind);
    void SubscribeStreamNumbers();
    // A new stream number of a number property (kinds sharing it together).
    void StreamNumberChanged(std::uint32_t address, std::int32_t number);

    IBrenixACNFrameworkC* m_framework;
    ServiceDefC* m_gateway;
    std::array<bool, KINDS> m_connected{};
    std::array<std::int32_t, KINDS> m_streams{NO_STREAM, NO_STREAM, NO_STREAM, NO_STREAM};
};
