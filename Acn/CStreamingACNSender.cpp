/*
 * Turns slot values that the user writes in place into datagrams: CreateStream packs the headers,
 * Queue stamps a sequence number and adds pointers to the packets to m_batches, and Flush hands
 * each batch to the socket library. Because the batches hold pointers, a packet must outlive the
 * flush, so a ratified stream that ends stays in m_streams until its last packet has gone. Start
 * has to come before CreateStream, which picks its sockets from those Start made. Calls that
 * change what the next pass would do also bring m_quiet up to date.
 */
#include "Acn/CStreamingACNSender.h"

#include "Acn/ACNLog.h"
#include "Acn/AcnTimer.h"
#include "Acn/CNetworkInterfaceInfo.h"
#include "Acn/CSocketLib.h"
#include "Acn/RatifiedStreamingPacket.h"
#include "Acn/StreamingPacket.h"

#include <cstring>
#include <new>

CStreamingACNSender::CStreamingACNSender(Platform::IClockC& clock) : m_clock(clock) {}

CStreamingACNSender::~CStreamingACNSender() = default;

bool CStreamingACNSender::Start(CSocketLib* sockets)
{
    m_sockets = sockets;
    if (sockets == nullptr)
        return false;
    const int32_t count = sockets->GetInterfaceCount();
    // A negative count is taken as 0; cast to size_t as it is, it would ask for a huge vector.
    std::vector<CNetworkInterfaceInfo> interfaces(static_cast<size_t>(count > 0 ? count : 0));
    if (!interfaces.empty())
        sockets->GetInterfaces(interfaces.data());
    for (const CNetworkInterfaceInfo& entry : interfaces) {
        int32_t socketId = 0;
        uint16_t port = 0;
        if (sockets->CreateSocket(this, entry.index, socketId, port, SEND_BUFFER_SIZE, false)) {
            // An interface without a socket gets no entry: CreateStream refuses a stream that
            // names it, and a stream for all interfaces goes out without it.
            m_interfaceSockets[entry.index] = socketId;
            m_batches[socketId].interfaceIndex = entry.index;
        }
    }
    return true;
}

void CStreamingACNSender::SetLog(CACNLog* log, void* context)
{
    m_log = log;
    m_logContext = context;
}

void CStreamingACNSender::Stop()
{
    if (m_sockets != nullptr) {
        // Every ratified stream ends on the wire; one packet of each per
        // flush, since a batch holds the packet itself, not a copy.
        for (StreamC& stream : m_streams) {
            // A stream that is already terminating sends only what it has left: one destroyed two
            // passes ago sends its third packet in the first round and is skipped in the others.
            if (stream.slots != nullptr && stream.ratified && stream.terminating == 0)
                BeginTermination(stream);
        }
        std::vector<StreamC*> ended;
        for (int32_t round = 0; round < TERMINATION_PACKETS; ++round) {
            QueueTerminations(ended);
            Flush();
        }
    }
    // Runs while m_counters still stands, since Free counts down through each stream's pointer
    // into that map.
    for (StreamC& stream : m_streams)
        Free(stream);
    m_streams.clear();
    if (m_sockets != nullptr) {
        for (const auto& [interfaceIndex, socketId] : m_interfaceSockets)
            m_sockets->DestroySocket(socketId);
    }
    m_interfaceSockets.clear();
    m_batches.clear();
    m_counters.clear();
    m_sockets = nullptr;
    m_quiet = QUIET_NEVER;
}

CStreamingACNSender::StreamC* CStreamingACNSender::Find(int32_t handle)
{
    // Handles come from CreateStream; a stale or made-up one is ignored
    // rather than trusted.
    if (handle < 0 || static_cast<size_t>(handle) >= m_streams.size())
        return nullptr;
    StreamC& stream = m_streams[static_cast<size_t>(handle)];
    // An ended stream keeps its entry, with slots set, until its last packet has gone; the test of
    // terminating makes its handle dead from DestroyStream on.
    return stream.slots != nullptr && stream.terminating == 0 ? &stream : nullptr;
}

void CStreamingACNSender::Free(StreamC& stream)
{
    stream.draft.reset();
    stream.ratified.reset();
    stream.slots = nullptr;
    stream.slotCount = 0;
    stream.terminating = 0;
    stream.sockets.clear();
    if (stream.counter != nullptr) {
        // The last stream of a universe takes the counter with it, so a stream created later
        // numbers from 0 again. Clearing the pointer afterwards keeps a second Free of the same
        // entry from giving back a reference twice.
        if (--stream.counter->references <= 0)
            m_counters.erase(stream.universe);
        stream.counter = nullptr;
    }
}

bool CStreamingACNSender::CreateStream(const StreamOptionsC& options, uint8_t*& slotData, int32_t& handle)
{
    const uint16_t universe = options.universe;
    const uint16_t slotCount = options.slotCount;
    const uint32_t periodMs = options.periodMs;
    const int32_t* interfaces = options.interfaces;
    const int32_t interfaceCount = options.interfaceCount;
    const bool draft = options.layout != StreamLayoutE::RATIFIED;
    const bool ratified = options.layout != StreamLayoutE::DRAFT;
    if (universe == 0 || slotCount > STREAM_MAX_SLOTS)
        return false;
    // Both packets are built in local pointers before the stream table is touched, so a return on
    // failure frees them and leaves no half-made entry.
    std::unique_ptr<uint8_t[]> draftPacket;
    std::unique_ptr<uint8_t[]> ratifiedPacket;
    if (draft) {
        draftPacket.reset(new (std::nothrow) uint8_t[STREAM_HEADER_SIZE + slotCount]());
        if (!draftPacket)
            return false;
        PackStreamHeader(draftPacket.get(), options.cid, options.sourceName, options.priority, options.startCode,
                         universe, slotCount);
    }
    if (ratified) {
        ratifiedPacket.reset(new (std::nothrow) uint8_t[RATIFIED_HEADER_SIZE + slotCount]());
        if (!ratifiedPacket)
            return false;
        StreamFieldsC fields;
        fields.cid = options.cid;
        if (options.sourceName != nullptr)
            std::strncpy(fields.sourceName, options.sourceName, RATIFIED_SOURCE_NAME_SIZE - 1);
        fields.priority = options.priority;
        fields.universe = universe;
        fields.startCode = options.startCode;
        fields.slotCount = slotCount;
        if (!PackRatifiedStreamHeader(ratifiedPacket.get(), fields))
            return false;
    }

    size_t index = 0;
    // The first free entry is used again, and its index becomes the handle. Growing the table
    // moves the StreamC objects, but packets and counters live outside it, so the users' slot
    // pointers and the counter pointers stay valid.
    while (index < m_streams.size() && m_streams[index].slots != nullptr)
        ++index;
    if (index == m_streams.size())
        m_streams.emplace_back();
    StreamC& stream = m_streams[index];

    stream.universe = universe;
    stream.startCode = options.startCode;
    stream.slotCount = slotCount;
    stream.draft = std::move(draftPacket);
    stream.ratified = std::move(ratifiedPacket);
    stream.slots =
        stream.draft ? stream.draft.get() + STREAM_OFFSET_SLOTS : stream.ratified.get() + RATIFIED_OFFSET_SLOTS;
    stream.terminating = 0;
    stream.changed = false;
    stream.periodOnly = options.periodOnly;
    stream.repeats = 0;
    stream.periodMs = periodMs;
    // Matters most for a period-only stream: created at 1000 with a period of 800 and never marked
    // changed, it is not due before 1800. Other streams go out on the next three passes anyway,
    // because repeats starts at 0.
    stream.due = m_clock.Milliseconds() + periodMs;
    CounterC& counter = m_counters[universe];
    // Taken before CancelTermination gives back the old stream's reference. The other way round
    // the count could reach 0, and the universe would lose its counter and start again from 0.
    ++counter.references;
    stream.counter = &counter;
    StreamGroupAddress(universe, stream.destination);

    stream.sockets.clear();
    if (interfaces != nullptr && interfaceCount > 0) {
        for (int32_t i = 0; i < interfaceCount; ++i) {
            const auto found = m_interfaceSockets.find(interfaces[i]);
            if (found == m_interfaceSockets.end()) {
                // Gives back the entry and the counter reference. A termination of the same
                // universe and start code that is under way is not cancelled yet at this point, so
                // it goes on.
                Free(stream);
                NoteQuiet(m_clock.Milliseconds());
                return false;
            }
            stream.sockets.push_back(found->second);
        }
    } else {
        for (const auto& [interfaceIndex, socketId] : m_interfaceSockets)
            stream.sockets.push_back(socketId);
    }
    // Made again before its termination went out: the universe goes on.
    CancelTermination(universe, options.startCode);
    // Its fast repeats begin on the next pass.
    m_quiet = QUIET_BUSY;

    slotData = stream.slots;
    handle = static_cast<int32_t>(index);
    return true;
}

void CStreamingACNSender::CancelTermination(uint16_t universe, uint8_t startCode)
{
    for (StreamC& stream : m_streams) {
        // The stream just created has terminating at 0 and is not matched. Between passes the
        // batches are empty, so none still points at the packet freed here.
        if (stream.terminating > 0 && stream.universe == universe && stream.startCode == startCode)
            Free(stream);
    }
}

uint8_t CStreamingACNSender::NextSequence(StreamC& stream)
{
    if (stream.counter == nullptr)
        return 0;
    const uint8_t value = stream.counter->value;
    // The step comes after the value is taken: a counter at 0 gives 0 and moves to 1, one at 255
    // gives 255 and moves to 1.
    stream.counter->value = value == 255 ? 1 : static_cast<uint8_t>(value + 1);
    return value;
}

void CStreamingACNSender::Queue(StreamC& stream)
{
    if (stream.slots == nullptr)
        return;
    if (stream.draft && stream.terminating == 0) {
        // The number is taken once, ahead of the socket loop, so every interface carries the same
        // one. With both layouts and the counter at 7, the draft packet gets 7, the ratified one
        // 8, and the universe's next packet 9.
        SetStreamSequence(stream.draft.get(), NextSequence(stream));
        for (const int32_t socketId : stream.sockets)
            m_batches[socketId].datagrams.push_back(
                {stream.destination, stream.draft.get(), static_cast<uint32_t>(STREAM_HEADER_SIZE + stream.slotCount)});
    }
    if (stream.ratified) {
        uint8_t* values = stream.ratified.get() + RATIFIED_OFFSET_SLOTS;
        // With both layouts the user writes into the draft packet, so the values are copied over
        // at each send. For a ratified-only or terminating stream slots already points here.
        if (values != stream.slots)
            std::memcpy(values, stream.slots, stream.slotCount);
        SetRatifiedStreamSequence(stream.ratified.get(), NextSequence(stream));
        for (const int32_t socketId : stream.sockets)
            m_batches[socketId].datagrams.push_back({stream.destination, stream.ratified.get(),
                                                     static_cast<uint32_t>(RATIFIED_HEADER_SIZE + stream.slotCount)});
    }
}

void CStreamingACNSender::QueueTerminations(std::vector<StreamC*>& ended)
{
    for (StreamC& stream : m_streams) {
        if (stream.terminating <= 0)
            continue;
        Queue(stream);
        // Three calls take terminating from 3 to 2, to 1 and then to -1. At -1 the stream sends no
        // more but still owns its entry and the packet the batch points at. The pointers in ended
        // hold only while m_streams does not grow.
        if (--stream.terminating == 0) {
            stream.terminating = -1; // sent out: freed after the flush
            ended.push_back(&stream);
        }
    }
}

void CStreamingACNSender::Flush()
{
    for (auto& [socketId, batch] : m_batches) {
        if (batch.datagrams.empty())
            continue;
        const CSocketLib::SendCountsC counts =
            m_sockets->SendMany(socketId, batch.datagrams.data(), static_cast<uint32_t>(batch.datagrams.size()));
        // Emptied after failures too: nothing is sent again from here, and the caller may free the
        // packets as soon as Flush returns.
        batch.datagrams.clear();
        m_sendCounters.sent += counts.sent;
        m_sendCounters.dropped += counts.dropped;
        m_sendCounters.failed += counts.failed;
        // A flush that only drops datagrams leaves the flag as it is; it takes one with something
        // sent and nothing failed to have the next failure reported.
        if (counts.failed == 0) {
            if (counts.sent > 0)
                batch.reported = false;  // it sends again: a new failure is reported again
            continue;
        }
        if (!batch.reported) {
            batch.reported = true;
            ACNLogMessage(m_log, m_logContext, ACN_LOG_LEVEL_FAILURE, ACN_LOG_CATEGORY_LIBRARY, ACN_LOG_KIND_FAILURE,
                          "CStreamingACNSender: sends fail on interface %d (socket %d): %s",
                          static_cast<int>(batch.interfaceIndex), static_cast<int>(socketId),
                          std::strerror(counts.lastError));
        }
    }
}

void CStreamingACNSender::SendStreams(const int32_t* handles, int32_t count)
{
    if (handles != nullptr && count > 0)
        MarkChanged(handles, count);
    const uint32_t now = m_clock.Milliseconds();
    std::vector<StreamC*> ended;
    QueueTerminations(ended);
    for (StreamC& stream : m_streams) {
        if (stream.slots == nullptr || stream.terminating != 0)
            continue;
        // A stream changed for pass 10 goes out with repeats at 0, then in passes 11, 12 and 13 as
        // repeats climbs to 3; from pass 14 on it waits for its due time. A new change starts the
        // count afresh.
        if (stream.changed) {
            stream.repeats = 0;
        } else {
            const bool due = TimeMsPassed(now, stream.due);
            if ((stream.periodOnly || stream.repeats >= FAST_REPEATS) && !due)
                continue;
            if (stream.repeats < FAST_REPEATS)
                ++stream.repeats;
        }
        Queue(stream);
        stream.changed = false;
        // The period runs from this send, not from the old due time, so a change or a fast repeat
        // also puts off the keep-alive by a full period.
        stream.due = now + stream.periodMs;
    }
    Flush();
    for (StreamC* stream : ended)
        Free(*stream);
    NoteQuiet(now);
}

void CStreamingACNSender::NoteQuiet(uint32_t now)
{
    bool busy = false;
    bool any = false;
    int32_t earliest = 0;
    for (const StreamC& stream : m_streams) {
        if (stream.terminating > 0)
            busy = true;
        if (stream.slots == nullptr || stream.terminating != 0)
            continue;
        // As the pass decides: a changed stream, or one with fast repeats to
        // go, is sent on the next pass whatever the time.
        if (stream.changed || (!stream.periodOnly && stream.repeats < FAST_REPEATS))
            busy = true;
        // The signed difference orders the times across the wrap of the 32-bit clock: with now at
        // 4294967290 and due at 10 it is 16, and a stream 30 ms overdue gives -30.
        const auto left = static_cast<int32_t>(stream.due - now);
        if (!any || left < earliest) {
            any = true;
            earliest = left;
        }
    }
    if (busy)
        m_quiet = QUIET_BUSY;
    else if (!any)
        m_quiet = QUIET_NEVER;
    else
        m_quiet = static_cast<uint32_t>(now + static_cast<uint32_t>(earliest));
}

// Needs nothing but the state value, so it can work on a copy. A due time gets the same test that
// SendStreams applies to each stream.
bool CStreamingACNSender::IsQuiet(uint64_t state, uint32_t now)
{
    if ((state & QUIET_BUSY) != 0)
        return false;
    if ((state & QUIET_NEVER) != 0)
        return true;
    // The earliest due stream decides: none is due before it.
    return !TimeMsPassed(now, static_cast<uint32_t>(state));
}

int32_t CStreamingACNSender::MarkChanged(const int32_t* handles, int32_t count)
{
    if (handles == nullptr || count <= 0)
        return 0;
    for (int32_t i = 0; i < count; ++i) {
        // A dead handle is passed over and does not make the state busy, though the returned count
        // includes it.
        if (StreamC* stream = Find(handles[i])) {
            stream->changed = true;
            m_quiet = QUIET_BUSY;
        }
    }
    return count;
}

void CStreamingACNSender::DestroyStream(int32_t handle)
{
    StreamC* stream = Find(handle);
    if (stream == nullptr)
        return;
    if (stream->ratified)
        BeginTermination(*stream);
    else
        Free(*stream);
    // A terminating stream makes the state busy, so an owner that skips quiet passes still runs
    // those that carry its last packets.
    NoteQuiet(m_clock.Milliseconds());
}

// Needs a ratified packet. The last values are copied out before the draft packet is freed; if the
// user's slot pointer led into that draft, it must not be used from here on.
void CStreamingACNSender::BeginTermination(StreamC& stream)
{
    uint8_t* values = stream.ratified.get() + RATIFIED_OFFSET_SLOTS;
    if (values != stream.slots)
        std::memcpy(values, stream.slots, stream.slotCount);
    stream.slots = values;
    stream.draft.reset();
    SetRatifiedStreamOptions(stream.ratified.get(), RATIFIED_OPTION_TERMINATED);
    stream.terminating = TERMINATION_PACKETS;
    stream.changed = false;
}

void CStreamingACNSender::SendStreamsNow(const int32_t* handles, int32_t count)
{
    if (handles == nullptr)
        return;
    for (int32_t i = 0; i < count; ++i) {
        // Queue alters none of the fields NoteQuiet reads, so m_quiet stays right without being
        // worked out again.
        if (StreamC* stream = Find(handles[i]))
            Queue(*stream);
    }
    Flush();
}

void CStreamingACNSender::RewindSequence(int32_t handle, uint8_t n)
{
    StreamC* stream = Find(handle);
    // Wraps modulo 256: a counter at 2 less 5 becomes 253. The counter is shared, so the numbering
    // of all streams of the universe moves.
    if (stream != nullptr && stream->counter != nullptr)
        stream->counter->value = static_cast<uint8_t>(stream->counter->value - n);
}

void CStreamingACNSender::Received(int32_t, const CIPAddr&, uint8_t* buffer, uint32_t length)
{
    // The buffer has to be given up here: it goes back to the library while there is one, and is
    // deleted once Stop has cleared m_sockets.
    if (m_sockets != nullptr)
        m_sockets->ReleaseBuffer(buffer, length);
    else
        delete[] buffer;
}

void CStreamingACNSender::SocketClosed(int32_t)
{
    // Sends to a closed socket are skipped by the socket library.
}
