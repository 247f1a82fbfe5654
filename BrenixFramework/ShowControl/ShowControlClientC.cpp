/*
 * Turns the property values of one gateway into stream announcements, time code and raw MIDI for
 * the sink, and connect requests into subscriptions on the framework. Two arrays indexed by kind
 * hold the state: whether the kind is connected and its stream number. Values enter through
 * PropertyReceived; a number goes on to StreamNumberChanged, which ends the old subscriptions
 * before it announces the new stream, while data goes straight to the sink. Subscriptions and
 * writes are followed by a Commit, which SubscribeStreamNumbers leaves to its callers.
 */
#include "BrenixFramework/ShowControl/ShowControlClientC.h"

#include <cstdio>

#include "Acn/Dmp/CDMPAddress.h"
#include "BrenixFramework/Interface/IBrenixACNFrameworkC.h"
#include "BrenixFramework/ShowControl/IShowControlInputC.h"

namespace {

constexpr int CLIENT_KIND_SMPTE = 0;
constexpr int CLIENT_KIND_MIDI_IN = 1;
constexpr int CLIENT_KIND_MIDI_RAW_IN = 2;
constexpr int CLIENT_KIND_MIDI_RAW_OUT = 3;

// Indexed by kind, so the order must follow the CLIENT_KIND values.
constexpr const char* CLIENT_KIND_NAMES[] = {"SMPTE", "MIDI IN", "MIDI RAW IN", "MIDI RAW OUT"};
// Indexed by kind 0 to 2. MIDI RAW OUT has no entry, so kind 3 must be ruled out before indexing.
constexpr std::uint32_t CLIENT_DATA_PROPERTIES[] = {ShowControlClientC::PROPERTY_SMPTE_DATA,
                                                    ShowControlClientC::PROPERTY_MIDI_IN_DATA,
                                                    ShowControlClientC::PROPERTY_MIDI_RAW_IN_DATA};
// Walked as a list, not indexed by kind: three properties cover four kinds, because MIDI IN and
// MIDI RAW IN share a number.
constexpr std::uint32_t CLIENT_NUMBER_PROPERTIES[] = {ShowControlClientC::PROPERTY_SMPTE_STREAM,
                                                      ShowControlClientC::PROPERTY_MIDI_IN_STREAM,
                                                      ShowControlClientC::PROPERTY_MIDI_OUT_STREAM};
constexpr std::uint32_t CLIENT_TIME_CODE_LENGTH = 4;

bool IsClientKind(int kind)
{
    return kind >= 0 && kind < ShowControlClientC::KINDS;
}

// Reads four octets, so the caller must check the length first. The octets 01 02 03 04 give
// 0x01020304; widening before the shift keeps a first octet of 0x80 or more out of a sign bit.
std::uint32_t BigEndian32(const std::uint8_t* data)
{
    return (std::uint32_t{data[0]} << 24) | (std::uint32_t{data[1]} << 16) | (std::uint32_t{data[2]} << 8) |
           std::uint32_t{data[3]};
}

} // namespace

ShowControlClientC::ShowControlClientC(IBrenixACNFrameworkC* framework, ServiceDefC* gateway)
    : m_framework(framework), m_gateway(gateway)
{
}

std::unique_ptr<IShowControlGatewayClientC> ShowControlClientC::Make(IBrenixACNFrameworkC& framework,
                                                                     ServiceDefC& gateway)
{
    return std::make_unique<ShowControlClientC>(&framework, &gateway);
}

// The static_cast checks nothing at run time, so m_pObject must hold an IShowControlGatewayClientC
// or null; the virtual clientSide then gives the concrete class.
ShowControlClientC* ShowControlClientC::Of(const ServiceDefC& gateway)
{
    auto* object = static_cast<IShowControlGatewayClientC*>(gateway.m_pObject);
    return object != nullptr ? object->clientSide() : nullptr;
}

// Read from the framework at each use and not kept, so a changed sink takes effect with the next
// call.
IShowControlInputC* ShowControlClientC::Sink() const
{
    return m_framework != nullptr ? m_framework->m_pShowControlSink : nullptr;
}

std::int32_t ShowControlClientC::GatewayHandle() const
{
    return m_gateway != nullptr ? m_gateway->m_Handle : 0;
}

// Uses the framework without a null test; callers test it first.
void ShowControlClientC::Log(const char* text) const
{
    m_framework->logMessage(0, 0, LOG_CATEGORY, LOG_SEVERITY, text);
}

// The format must hold exactly one %d, to match the int passed here. Text beyond 95 characters is
// cut.
void ShowControlClientC::LogStream(const char* format, std::int32_t stream) const
{
    char line[96];
    std::snprintf(line, sizeof line, format, static_cast<int>(stream));
    Log(line);
}

bool ShowControlClientC::IsConnected(int kind) const
{
    return IsClientKind(kind) && m_connected[static_cast<std::size_t>(kind)];
}

std::int32_t ShowControlClientC::StreamNumber(int kind) const
{
    return IsClientKind(kind) ? m_streams[static_cast<std::size_t>(kind)] : NO_STREAM;
}

bool ShowControlClientC::ConnectStream(int kind)
{
    if (m_framework == nullptr || m_gateway == nullptr || !IsClientKind(kind))
        return false;
    const auto k = static_cast<std::size_t>(kind);
    if (m_connected[k])
        return true;
    char line[64];
    std::snprintf(line, sizeof line, "ShowControl: connect to %s", CLIENT_KIND_NAMES[k]);
    // MIDI RAW OUT is written and not received, so there is nothing to subscribe to; its flag
    // alone opens SendRawMidi.
    if (kind != CLIENT_KIND_MIDI_RAW_OUT) {
        const bool subscribed = m_framework->Notification(m_gateway->m_ComponentHandle, 0,
                                                          CDMPAddress(CLIENT_DATA_PROPERTIES[k]), true);
        m_framework->Commit();
        // Leaves before the flag is set, so a later call asks the gateway again instead of
        // returning true at once.
        if (!subscribed) {
            std::snprintf(line, sizeof line, "ShowControl: connect to %s refused", CLIENT_KIND_NAMES[k]);
            Log(line);
            return false;
        }
    }
    Log(line);
    m_connected[k] = true;
    return true;
}

// Needs a valid kind, a framework and a gateway, which the callers have checked. The result of the
// notification call is not used: the flag is cleared either way.
void ShowControlClientC::Unsubscribe(int kind)
{
    const auto k = static_cast<std::size_t>(kind);
    if (!m_connected[k])
        return;
    if (kind != CLIENT_KIND_MIDI_RAW_OUT) {
        m_framework->Notification(m_gateway->m_ComponentHandle, 0, CDMPAddress(CLIENT_DATA_PROPERTIES[k]), false);
        m_framework->Commit();
    }
    char line[64];
    std::snprintf(line, sizeof line, "ShowControl: disconnect from %s", CLIENT_KIND_NAMES[k]);
    Log(line);
    m_connected[k] = false;
}

bool ShowControlClientC::DisconnectStream(int kind)
{
    if (m_framework == nullptr || m_gateway == nullptr || !IsClientKind(kind))
        return false;
    Unsubscribe(kind);
    return true;
}

bool ShowControlClientC::SendRawMidi(int length, const std::uint8_t* data)
{
    // Zero and negative lengths must stop here, because the cast below would turn -1 into
    // 4294967295.
    if (m_framework == nullptr || m_gateway == nullptr || data == nullptr || length <= 0 ||
        !m_connected[CLIENT_KIND_MIDI_RAW_OUT])
        return false;
    m_framework->SetPropertyValue(m_gateway->m_ComponentHandle, CDMPAddress(PROPERTY_MIDI_RAW_OUT_DATA),
                                  DATA_TYPE_VARIABLE, static_cast<std::uint32_t>(length), data, 1);
    m_framework->Commit();
    return true;
}

// Subscribes for later changes and also reads each number, so that the current value is requested
// without waiting for a change.
void ShowControlClientC::SubscribeStreamNumbers()
{
    for (std::uint32_t property : CLIENT_NUMBER_PROPERTIES) {
        m_framework->Notification(m_gateway->m_ComponentHandle, 0, CDMPAddress(property), true);
        m_framework->GetPropertyValue(m_gateway->m_ComponentHandle, CDMPAddress(property));
    }
}

void ShowControlClientC::SetGatewayConnected(bool connected)
{
    if (m_framework == nullptr || m_gateway == nullptr)
        return;
    if (connected) {
        Log("ShowControl: Connected to a showcontrol gateway");
        SubscribeStreamNumbers();
        m_framework->Commit();
        return;
    }
    Log("ShowControl: Lost a showcontrol gateway");
    // Each kind is unsubscribed first, then reported with its old number, and only then reset. A
    // kind that had no number is reported with -1. The reset matters for a return of the gateway:
    // without it, the same number would look unchanged to StreamNumberChanged and not be announced
    // again.
    for (int kind = 0; kind < KINDS; ++kind) {
        const auto k = static_cast<std::size_t>(kind);
        Unsubscribe(kind);
        if (IShowControlInputC* sink = Sink())
            sink->StreamLost(GatewayHandle(), m_streams[k], kind);
        m_streams[k] = NO_STREAM;
    }
}

int ShowControlClientC::Resubscribe()
{
    if (m_framework == nullptr || m_gateway == nullptr)
        return 1;
    SubscribeStreamNumbers();
    // Stops at kind 2, the last one with an entry in CLIENT_DATA_PROPERTIES. The connected flags
    // stay as they are, so the sink sees no loss.
    for (int kind = CLIENT_KIND_SMPTE; kind <= CLIENT_KIND_MIDI_RAW_IN; ++kind)
        if (m_connected[static_cast<std::size_t>(kind)])
            m_framework->Notification(m_gateway->m_ComponentHandle, 0,
                                      CDMPAddress(CLIENT_DATA_PROPERTIES[static_cast<std::size_t>(kind)]), true);
    return m_framework->Commit();
}

// Expects one of the three number properties; an address that is neither MIDI IN nor MIDI OUT is
// handled as SMPTE. Example: MIDI IN going from 2 to 5 unsubscribes kinds 1 and 2, reports both
// lost with 2, then both found with 5.
void ShowControlClientC::StreamNumberChanged(std::uint32_t address, std::int32_t number)
{
    IShowControlInputC* sink = Sink();
    const std::int32_t gateway = GatewayHandle();
    // The kinds the property numbers, and the name of its log lines.
    int first = CLIENT_KIND_SMPTE;
    int last = CLIENT_KIND_SMPTE;
    const char* name = "SMPTE";
    if (address == PROPERTY_MIDI_IN_STREAM) {
        first = CLIENT_KIND_MIDI_IN;
        last = CLIENT_KIND_MIDI_RAW_IN;
        name = "MIDI IN";
    } else if (address == PROPERTY_MIDI_OUT_STREAM) {
        first = last = CLIENT_KIND_MIDI_RAW_OUT;
        name = "MIDI OUT";
    }
    // Kinds that share a property change together, so the first one's number stands for both.
    const std::int32_t old = m_streams[static_cast<std::size_t>(first)];
    // A repeated number must not drop a running subscription.
    if (number == old)
        return;
    char format[64];
    if (old != NO_STREAM) {
        // Finishes before the first StreamLost, so a connect made by the sink during that call is
        // not undone by this loop.
        for (int kind = first; kind <= last; ++kind)
            Unsubscribe(kind);
        for (int kind = first; kind <= last; ++kind)
            if (sink != nullptr)
                sink->StreamLost(gateway, m_streams[static_cast<std::size_t>(kind)], kind);
        // The doubled percent sign leaves a %d in the result, which LogStream then fills in.
        std::snprintf(format, sizeof format, "ShowControl: lost %s stream #%%d", name);
        LogStream(format, old);
    }
    for (int kind = first; kind <= last; ++kind) {
        // Stored before the sink is told, so StreamNumber already gives the new value during
        // StreamFound.
        m_streams[static_cast<std::size_t>(kind)] = number;
        if (sink != nullptr)
            sink->StreamFound(gateway, number, kind);
    }
    std::snprintf(format, sizeof format, "ShowControl: found %s stream #%%d", name);
    LogStream(format, number);
}

// Handled values end with a Commit; dropped values and unknown addresses return without one.
void ShowControlClientC::PropertyReceived(std::uint32_t address, std::uint32_t length, const std::uint8_t* data)
{
    if (m_framework == nullptr || m_gateway == nullptr)
        return;
    char line[96];
    switch (address) {
    case PROPERTY_SMPTE_STREAM:
    case PROPERTY_MIDI_IN_STREAM:
    case PROPERTY_MIDI_OUT_STREAM:
        if (length != 1 || data == nullptr) {
            std::snprintf(line, sizeof line, "ShowControl: stream number 0x%08X of %u octets dropped",
                          static_cast<unsigned>(address), static_cast<unsigned>(length));
            Log(line);
            return;
        }
        // One octet gives 0 to 255, so a received number cannot be mistaken for NO_STREAM, which
        // is -1.
        StreamNumberChanged(address, data[0]);
        break;
    case PROPERTY_SMPTE_DATA:
    case PROPERTY_MIDI_IN_DATA: {
        // BigEndian32 reads four octets, so any other length must be turned away here.
        if (length != CLIENT_TIME_CODE_LENGTH || data == nullptr) {
            std::snprintf(line, sizeof line, "ShowControl: time code 0x%08X of %u octets dropped",
                          static_cast<unsigned>(address), static_cast<unsigned>(length));
            Log(line);
            return;
        }
        const int kind = address == PROPERTY_SMPTE_DATA ? CLIENT_KIND_SMPTE : CLIENT_KIND_MIDI_IN;
        if (IShowControlInputC* sink = Sink())
            sink->TimeCodeReceived(GatewayHandle(), m_streams[static_cast<std::size_t>(kind)], kind,
                                   BigEndian32(data));
        break;
    }
    case PROPERTY_MIDI_RAW_IN_DATA:
        if (IShowControlInputC* sink = Sink())
            sink->MidiReceived(GatewayHandle(), m_streams[CLIENT_KIND_MIDI_RAW_IN], CLIENT_KIND_MIDI_RAW_IN,
                               static_cast<int>(length), data);
        break;
    default: return;
    }
    m_framework->Commit();
}
