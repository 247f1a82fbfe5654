// The engine's gateway input (network threads) and its tick (GUI thread).

#include "BrenixFramework/ShowControl/ShowControlC.h"

#include <cstdio>
#include <cstring>

#include "BrenixFramework/ShowControl/IShowControlGatewaysC.h"
#include "BrenixFramework/ShowControl/MscHandlerC.h"

namespace {

constexpr const char* MIDI_LOG_PREFIX = "MIDI Sys Ex Msg:";

// Drops kinds that WordOfKind answers with -1: cast to an unsigned index by Has, that value would
// read far outside the mask's words.
bool IsStreamKind(std::int32_t kind)
{
    return kind >= 0 && kind < ShowControlInputMask::STREAM_KINDS;
}

} // namespace

// ---- the gateway input ----------------------------------------------------------------------------------

void ShowControlC::StreamFound(std::int32_t gateway, std::int32_t stream, std::int32_t kind)
{
    auto record = std::make_unique<StreamRecord>();
    *record = StreamRecord{gateway, true, kind, stream};
    m_streams.Push(std::move(record));
}

void ShowControlC::StreamLost(std::int32_t gateway, std::int32_t stream, std::int32_t kind)
{
    auto record = std::make_unique<StreamRecord>();
    *record = StreamRecord{gateway, false, kind, stream};
    m_streams.Push(std::move(record));
}

void ShowControlC::TimeCodeReceived(std::int32_t, std::int32_t stream, std::int32_t kind, std::uint32_t value)
{
    // Any other kind must leave here, because the choice of flag below would label it SMPTE.
    if (kind != ShowControlInputMask::KIND_SMPTE && kind != ShowControlInputMask::KIND_MIDI_IN)
        return;
    auto record = std::make_unique<TimeCodeRecord>();
    record->flag = kind == ShowControlInputMask::KIND_MIDI_IN ? TimeCodeRecord::FLAG_MIDI_TIME_CODE
                                                              : TimeCodeRecord::FLAG_SMPTE;
    record->stream = stream;
    record->value = value;
    m_timeCodes.Push(std::move(record));
}

void ShowControlC::MidiReceived(std::int32_t, std::int32_t stream, std::int32_t kind, int length,
                                const std::uint8_t* data)
{
    // The length must be positive before it is cast to an unsigned size for the reserve and the
    // copy below. Messages of the raw out kind are ignored.
    if (kind != ShowControlInputMask::KIND_MIDI_RAW_IN || data == nullptr || length <= 0)
        return;
    // A message that does not fit the record is dropped whole rather than cut: 64 bytes are taken,
    // 65 are not.
    if (length > MidiRecord::CAPACITY) {
        char line[96];
        std::snprintf(line, sizeof line, "%s dropped, %d bytes (at most %d are taken)", MIDI_LOG_PREFIX, length,
                      MidiRecord::CAPACITY);
        LogMessage(line);
        return;
    }
    std::string line(MIDI_LOG_PREFIX);
    // Each byte adds three characters, a blank and two hex digits, so the bytes F0 7F are logged
    // as " f0 7f".
    line.reserve(line.size() + 3 * static_cast<std::size_t>(length));
    static constexpr char HEX[] = "0123456789abcdef";
    for (int i = 0; i < length; ++i) {
        line += ' ';
        line += HEX[data[i] >> 4];
        line += HEX[data[i] & 0x0F];
    }
    LogMessage(line.c_str());
    // The bytes are copied into the record, so the caller's buffer is needed only until this call
    // returns; the tick reads the copy later.
    auto record = std::make_unique<MidiRecord>();
    record->stream = stream;
    record->length = length;
    std::memcpy(record->data, data, static_cast<std::size_t>(length));
    m_midi.Push(std::move(record));
}

void ShowControlC::AnalogReceived(std::int32_t group, std::int32_t address, std::int32_t level)
{
    auto record = std::make_unique<AnalogRecord>();
    *record = AnalogRecord{group, address, level};
    m_analog.Push(std::move(record));
}

// ---- the tick ---------------------------------------------------------------------------------------------

GatewayStreamSetC& ShowControlC::FindOrAddGateway(std::int32_t gateway)
{
    for (GatewayStreamSetC& set : m_gateways)
        if (set.gateway == gateway)
            return set;
    // An unknown gateway gets an empty set at the front of the list, which is why front() is the
    // set just inserted. Use the returned reference before the list changes again.
    GatewayStreamSetC set;
    set.gateway = gateway;
    m_gateways.insert(m_gateways.begin(), set);
    return m_gateways.front();
}

bool ShowControlC::ConnectGatewayStream(GatewayStreamSetC& set, int kind)
{
    const auto k = static_cast<std::size_t>(kind);
    // A stream already connected is not connected a second time, and without a client object the
    // flag stays as it was. When ConnectStream fails the flag stays false, so a later call can try
    // again.
    if (m_clients == nullptr || set.connected[k])
        return set.connected[k];
    set.connected[k] = m_clients->ConnectStream(set.gateway, kind);
    return set.connected[k];
}

// Applies the queued found and lost records in order until Pop finds nothing published. A found
// stream is connected at once only if m_mask, the inputs wanted after the last tick, has its
// number; otherwise its number is just remembered, and Reconnect connects it when a handler starts
// to want it.
void ShowControlC::DrainStreams()
{
    while (std::unique_ptr<StreamRecord> record = m_streams.Pop()) {
        if (!IsStreamKind(record->kind))
            continue;
        const auto k = static_cast<std::size_t>(record->kind);
        if (record->found) {
            GatewayStreamSetC& set = FindOrAddGateway(record->gateway);
            set.streams[k] = record->stream;
            if (m_mask.Has(ShowControlInputMask::WordOfKind(record->kind), record->stream))
                ConnectGatewayStream(set, record->kind);
            continue;
        }
        for (auto it = m_gateways.begin(); it != m_gateways.end(); ++it) {
            if (it->gateway != record->gateway)
                continue;
            // Only the flag is cleared, with no DisconnectStream call, as the gateway has reported
            // the stream lost. A record for an unknown gateway matches no set and changes nothing.
            it->streams[k] = 0;
            it->connected[k] = false;
            // A gateway without streams is removed. The erase ends the use of the iterator, so the
            // loop must be left right after it.
            if (!it->HasStreams())
                m_gateways.erase(it);
            break;
        }
    }
}

void ShowControlC::DrainTimeCodes()
{
    while (std::unique_ptr<TimeCodeRecord> record = m_timeCodes.Pop()) {
        // Unpacks the packed fields: 0x173B3B1D gives 23 hours, 59 minutes, 59 seconds and 29
        // frames. Bits outside the masks are ignored.
        const std::int32_t hours = static_cast<std::int32_t>((record->value >> 24) & 0x1F);
        const std::int32_t minutes = static_cast<std::int32_t>((record->value >> 16) & 0x3F);
        const std::int32_t seconds = static_cast<std::int32_t>((record->value >> 8) & 0x3F);
        const std::int32_t frames = static_cast<std::int32_t>(record->value & 0x1F);
        // The masks alone still let through hours and frames up to 31 and minutes and seconds up
        // to 63, so the ranges are checked before a handler sees the value.
        if (hours > 23 || minutes > 59 || seconds > 59 || frames > 29) {
            // The emplace reports true only when it inserts, so a stream that keeps sending bad
            // values does not fill the log, while each bad value is still dropped.
            if (m_loggedBadTimeCode.emplace(record->flag, record->stream).second) {
                char line[128];
                std::snprintf(line, sizeof line,
                              "ShowControl: %s stream #%d sent time code %02d:%02d:%02d.%02d out of range, dropped",
                              record->flag == TimeCodeRecord::FLAG_MIDI_TIME_CODE ? "MIDI IN" : "SMPTE",
                              static_cast<int>(record->stream), static_cast<int>(hours), static_cast<int>(minutes),
                              static_cast<int>(seconds), static_cast<int>(frames));
                LogMessage(line);
            }
            continue;
        }
        const int word = record->flag == TimeCodeRecord::FLAG_MIDI_TIME_CODE ? ShowControlInputMask::WORD_MIDI_TIME_CODE
                                                                            : ShowControlInputMask::WORD_SMPTE;
        // A value goes to each handler whose mask has the stream, so several lists can follow one
        // stream. The masks are those read in the last tick.
        for (HandlerEntryC& entry : m_handlers)
            if (entry.mask.Has(word, record->stream))
                entry.handler->TimeCode(hours, minutes, seconds, frames);
    }
}

void ShowControlC::DrainMidi()
{
    while (std::unique_ptr<MidiRecord> record = m_midi.Pop())
        if (m_mscMask.Has(ShowControlInputMask::WORD_MIDI_RAW_IN, record->stream))
            m_msc->MidiData(record->data, record->length);
}

void ShowControlC::DrainAnalog()
{
    // The group only selects the handlers; they are given the address and level without it.
    while (std::unique_ptr<AnalogRecord> record = m_analog.Pop())
        for (HandlerEntryC& entry : m_handlers)
            if (entry.mask.Has(ShowControlInputMask::WORD_ANALOG, record->group))
                entry.handler->AnalogLevel(record->address, record->level);
}

// Moves the connections from m_mask to wanted in two passes: first it disconnects the numbers no
// longer wanted, then it connects the newly wanted ones. Numbers in both masks are left alone, so
// their streams are not interrupted. With SMPTE 1 and 2 before and 2 and 3 wanted, 1 is
// disconnected, 3 connected and 2 untouched. The analog word belongs to no stream kind and is not
// looked at here.
void ShowControlC::Reconnect(const ShowControlInputMask& wanted)
{
    using Mask = ShowControlInputMask;
    if (m_clients != nullptr) {
        for (std::int32_t number = Mask::FIRST_NUMBER; number <= Mask::LAST_NUMBER; ++number) {
            for (int kind = 0; kind < Mask::STREAM_KINDS; ++kind) {
                const int word = Mask::WordOfKind(kind);
                if (!m_mask.Has(word, number) || wanted.Has(word, number))
                    continue;
                const auto k = static_cast<std::size_t>(kind);
                for (GatewayStreamSetC& set : m_gateways) {
                    if (set.streams[k] == number && set.connected[k]) {
                        m_clients->DisconnectStream(set.gateway, kind);
                        set.connected[k] = false;
                    }
                }
            }
        }
        for (std::int32_t number = Mask::FIRST_NUMBER; number <= Mask::LAST_NUMBER; ++number) {
            for (int kind = 0; kind < Mask::STREAM_KINDS; ++kind) {
                const int word = Mask::WordOfKind(kind);
                if (m_mask.Has(word, number) || !wanted.Has(word, number))
                    continue;
                for (GatewayStreamSetC& set : m_gateways)
                    if (set.streams[static_cast<std::size_t>(kind)] == number)
                        ConnectGatewayStream(set, kind);
            }
        }
    }
    // Replaced only after both passes, since they compare against the old mask. DrainStreams uses
    // the new one from the next tick on.
    m_mask = wanted;
}

void ShowControlC::Tick()
{
    // Streams go first so that the gateway list is current when Reconnect walks it below. The
    // queued input is then handed out by the masks of the previous tick, before they are
    // refreshed.
    DrainStreams();
    DrainTimeCodes();
    DrainMidi();
    DrainAnalog();

    m_msc->GetInputMask(m_mscMask);
    m_msc->Tick();
    // Starts from the mask of m_msc and gathers those of the handlers, so an input stays connected
    // as long as one of them wants it.
    ShowControlInputMask wanted = m_mscMask;
    for (HandlerEntryC& entry : m_handlers) {
        // The mask is read before the handler's own tick, so a change made in that tick shows in
        // the next pass.
        entry.handler->GetInputMask(entry.mask);
        entry.handler->Tick();
        wanted |= entry.mask;
    }
    if (!(wanted == m_mask))
        Reconnect(wanted);
}
