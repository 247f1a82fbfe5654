#pragma once
// Multicasts DMX universes as streaming ACN packets. A user creates one
// stream per universe and start code, writes slot values straight into the
// stream's packet, marks streams changed and runs a send pass after every
// fade tick: a changed stream goes out at once and is repeated on the next
// three passes; an unchanged one is repeated at its own period as a
// keep-alive (a stream created "period only" gets no fast repeats at all).
// Streams of one universe share one sequence counter: 0 is sent once, by
// the first packet of the universe, then 1 to 255 and round again from 1.
//
// A stream goes out in the layout of its options (StreamLayoutE): draft,
// ratified, or both (each send is a draft datagram and then a ratified one,
// each numbered from the universe's counter, so a receiver that takes both
// sees one rising sequence). Destroying a stream that is sent ratified
// ends it on the wire: its ratified packet goes out with the stream-
// terminated option on the next TERMINATION_PACKETS passes (one a pass),
// unless a stream of the same universe and start code is created before,
// which takes its place without a break; Stop sends what is left of these
// and ends every other ratified stream the same way before it frees them.
//
// A pass first numbers the packets it sends, then hands each socket's
// datagrams to the socket library together (CSocketLib::SendMany). Sends
// never block the caller (the fade tick): a datagram the system has no room
// for is dropped and counted (streaming repeats and keeps alive anyway);
// failures are counted apart, and an interface whose sends fail is reported
// once through the ACN log until it sends again.
//
// No lock of its own: CStreamingACNServer serialises the calls. The packet
// buffers are written by the user between calls.

#include "Acn/CACNLog.h"
#include "Acn/CSocketLib.h"
#include "Acn/CSocketReceiver.h"
#include "Acn/Ids/CID.h"
#include "Acn/Ids/CIPAddr.h"
#include "Acn/StreamOptionsC.h"
#include "Platform/Clock.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CStreamingACNSender : public CSocketReceiver {
public:
    static constexpr uint32_t SEND_BUFFER_SIZE = 1500;
    // Unchanged sends after a change (the fast repeats).
    static constexpr int32_t FAST_REPEATS = 3;
    // Packets with the stream-terminated option that end a ratified stream.
    static constexpr int32_t TERMINATION_PACKETS = 3;

    explicit CStreamingACNSender(Platform::IClockC& clock = Platform::SystemClockC::Instance());
    ~CStreamingACNSender() override;
    CStreamingACNSender(const CStreamingACNSender&) = delete;
    CStreamingACNSender& operator=(const CStreamingACNSender&) = delete;

    // Creates one send socket per interface of the library (system-chosen
    // port); an interface whose socket cannot be made is skipped.
    bool Start(CSocketLib* sockets);
    // Sends the termination packets of the ratified streams, then frees
    // every packet and counter and destroys every socket.
    void Stop();

    // Marks the given streams changed (none for a null array or count 0)
    // and runs the send pass.
    void SendStreams(const int32_t* handles, int32_t count);
    // A stream of the options' slotCount slots (at most 512) of its universe
    // (1 to 65535) to its group 239.255.(u >> 8).(u & 255):5568, on the
    // sockets of the given interfaces (all interfaces for a null array or
    // count 0). slotData
    // points at the slot values in the packet. False for universe 0, too
    // many slots, an interface without a socket, or no memory; with a
    // ratified layout also for a universe above 63999 or a priority above
    // 200. The slot data is the draft packet's when it is sent in both.
    bool CreateStream(const StreamOptionsC& options, uint8_t*& slotData, int32_t& handle);
    // Sets changed on each; sends nothing. Returns count.
    int32_t MarkChanged(const int32_t* handles, int32_t count);
    // The handle is free at once; a ratified stream is terminated first (above).
    void DestroyStream(int32_t handle);
    // Sends each at once without touching changed, repeats or due time.
    void SendStreamsNow(const int32_t* handles, int32_t count);
    // Subtracts n from the stream's universe counter.
    void RewindSequence(int32_t handle, uint8_t n);

    // What a send pass without new changes would do, kept by every call
    // that changes it: QUIET_BUSY while a stream is changed, has fast repeats
    // to go or is terminating; else the earliest due time of the streams in
    // the low 32 bits, or QUIET_NEVER without a stream. The owner reads it to
    // leave out passes that would send nothing (IsQuiet).
    static constexpr uint64_t QUIET_BUSY = uint64_t{1} << 32;
    static constexpr uint64_t QUIET_NEVER = uint64_t{1} << 33;
    uint64_t GetQuietState() const { return m_quiet; }
    // Whether a pass at now with no stream marked changed would queue
    // nothing, by a state GetQuietState gave.
    static bool IsQuiet(uint64_t state, uint32_t now);

    // The sink for failure reports (null: none). Call before Start.
    void SetLog(CACNLog* log, void* context);

    // What became of the packets (one per stream and socket): taken by the
    // system, dropped for want of room, refused.
    struct SendCountersC {
        uint64_t sent = 0;
        uint64_t dropped = 0;
        uint64_t failed = 0;
    };
    SendCountersC GetSendCounters() const { return m_sendCounters; }
    uint64_t GetPacketsSent() const { return m_sendCounters.sent; }

    // CSocketReceiver: nothing is expected on the send sockets.
    void Received(int32_t socketId, const CIPAddr& sender, uint8_t* buffer, uint32_t length) override;
    void SocketClosed(int32_t socketId) override;

private:
    struct CounterC {
        int32_t references = 0;
        uint8_t value = 0;
    };
    struct StreamC {
        uint16_t universe = 0;
        uint8_t startCode = 0;
        std::unique_ptr<uint8_t[]> draft;    // the draft datagram, or null
        std::unique_ptr<uint8_t[]> ratified; // the ratified datagram, or null
        uint16_t slotCount = 0;
        uint8_t* slots = nullptr; // the user's slot values: the draft's when both; null: free entry
        int32_t terminating = 0;  // termination packets still to send (the handle is gone)
        bool changed = false;
        bool periodOnly = false;
        int32_t repeats = 0;
        uint32_t periodMs = 0;
        uint32_t due = 0;
        CounterC* counter = nullptr;
        CIPAddr destination;
        std::vector<int32_t> sockets;
    };

    // The datagrams of one pass for one socket.
    struct BatchC {
        int32_t interfaceIndex = 0;
        bool reported = false;  // its failure has been logged
        std::vector<CSocketLib::DatagramC> datagrams;
    };
    // The stream of a live handle, or null.
    StreamC* Find(int32_t handle);
    // The next number of the stream's counter (0 without one).
    uint8_t NextSequence(StreamC& stream);
    // Numbers each of its packets and adds them to the batch of each of its
    // sockets (the draft packet first; a terminating stream: its ratified
    // packet only).
    void Queue(StreamC& stream);
    // Queues one termination packet of each terminating stream; those that
    // have sent their last are added to ended (to be freed after the flush).
    void QueueTerminations(std::vector<StreamC*>& ended);
    // Turns a ratified stream into a terminating one (its draft packet goes).
    void BeginTermination(StreamC& stream);
    // Frees the terminating streams of the universe and start code at once.
    void CancelTermination(uint16_t universe, uint8_t startCode);
    // Hands every batch to the socket library and empties it.
    void Flush();
    void Free(StreamC& stream);
    // Sets m_quiet from the streams as they are at now.
    void NoteQuiet(uint32_t now);

    Platform::IClockC& m_clock;
    CSocketLib* m_sockets = nullptr;
    CACNLog* m_log = nullptr;
    void* m_logContext = nullptr;
    std::map<int32_t, int32_t> m_interfaceSockets;
    std::map<int32_t, BatchC> m_batches;  // socket id -> its datagrams of the pass
    std::map<uint16_t, CounterC> m_counters;
    std::vector<StreamC> m_streams;
    SendCountersC m_sendCounters;
    uint64_t m_quiet = QUIET_NEVER;
};
