#pragma once
// The DMP library's counters and diagnostic switches, and the lines they
// write to the ACN log sink: the "CDI: " trace of each sending operation
// and the packet trace of each PDU block sent.
//
// Everything here runs under the DMP library's lock (the lock of the
// operation that counts or traces), except SetPacketTrace, PacketTrace and
// the received-command counters (atomic; the DMP proxy counts on its own
// thread), which take no lock.

#include "Acn/CACNLog.h"
#include "Acn/Dmp/CDMPAddress.h"
#include "Acn/Sdt/CSessionID.h"

#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>

class CDMPDiagnostics {
public:
    // Flag bits of StartDiagnostics.
    static constexpr uint32_t SINGLE_COUNTS = 0x01;
    static constexpr uint32_t MULTIPLE_COUNTS = 0x02;
    static constexpr uint32_t BLOCK_COUNTS = 0x04;
    static constexpr uint32_t ELAPSED_TIME = 0x08;
    static constexpr uint32_t COMMAND_DUMP = 0x10;
    static constexpr uint32_t SESSION_DUMP = 0x20;

    // The calendar clock (seconds); the start time is read from it now.
    using CalendarClock = std::function<std::time_t()>;
    explicit CDMPDiagnostics(CalendarClock clock = nullptr);

    void SetDiagnosticLevel(uint32_t level) { m_level = level; }
    // Stores the flags and switches the trace on.
    void StartDiagnostics(uint32_t flags)
    {
        m_flags = flags;
        m_trace = true;
    }
    void StopDiagnostics() { m_trace = false; }
    bool TraceOn() const { return m_trace; }
    uint32_t Level() const { return m_level; }
    uint32_t Flags() const { return m_flags; }

    void SetPacketTrace(bool on) { m_packetTrace.store(on); }
    bool PacketTrace() const { return m_packetTrace.load(); }

    // A range address counts as a multiple command, anything else single.
    void CountCommandSent(bool range) { ++(range ? m_multipleSent : m_singleSent); }
    void CountBlockSent() { ++m_blocksSent; }
    void CountBlocksReceived(uint32_t blocks) { m_blocksReceived += blocks; }
    void CountCommandsReceived(uint32_t single, uint32_t multiple)
    {
        m_singleReceived += single;
        m_multipleReceived += multiple;
    }
    uint32_t SingleReceived() const { return m_singleReceived.load(); }
    uint32_t MultipleReceived() const { return m_multipleReceived.load(); }
    uint32_t SingleSent() const { return m_singleSent; }
    uint32_t MultipleSent() const { return m_multipleSent; }
    uint32_t BlocksSent() const { return m_blocksSent; }
    uint32_t BlocksReceived() const { return m_blocksReceived; }

    // One sending operation's trace (when the trace is on), each line at
    // level 1, category 4, kind 4. sessionDump writes the session lines
    // (level above 2 and flag SESSION_DUMP); member -1 is written empty.
    void WriteTrace(CACNLog* log, void* context, uint32_t vector, const CSessionID& session, int32_t member,
                    const CDMPAddress& address, uint32_t length, const uint8_t* data,
                    const std::function<void()>& sessionDump) const;

    // The packet trace of one block about to be sent: one level-3 line per
    // PDU, only while the packet trace is on and the sink is enabled above
    // level 2 with bit 4 in both masks. cidText: the sender's CID text.
    void WritePacketTrace(CACNLog* log, void* context, const char* cidText, const uint8_t* block,
                          uint32_t length) const;

private:
    CalendarClock m_clock;
    std::atomic<bool> m_packetTrace{false};
    uint32_t m_level = 0;
    uint32_t m_flags = 0;
    uint32_t m_singleSent = 0;
    std::atomic<uint32_t> m_singleReceived{0};
    uint32_t m_multipleSent = 0;
    std::atomic<uint32_t> m_multipleReceived{0};
    uint32_t m_blocksSent = 0;
    uint32_t m_blocksReceived = 0;
    std::time_t m_startTime;
    bool m_trace = false;
};
