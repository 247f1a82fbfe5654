#pragma once
// A run of command records in one contiguous buffer, the leading commands of
// a show transfer: a 32-bit total length (counting its own four octets),
// then each record as a 32-bit length and that many octets; lengths in the
// machine's order (little-endian). A sender appends records and hands the
// buffer out piece by piece; a receiver puts the pieces together again and
// walks the records.
//
// What a receiver gets comes from a peer: the announced total is bounded
// (MAX_TOTAL), a piece that would run past the total is refused, and a
// record whose length runs past the total ends the walk.
//
// No lock of its own (each transfer record's lock guards its buffer).

#include <cstdint>
#include <functional>
#include <vector>

class CommandRecordBufferC {
public:
    // The largest total a receiver accepts: the console's command queue
    // limit.
    static constexpr std::uint32_t MAX_TOTAL = 327272;

    // Where the two refusals of appendPiece are reported (null: nowhere).
    using AssertSinkT = std::function<void(const char*)>;

    explicit CommandRecordBufferC(AssertSinkT assertSink = {}) : m_assert(std::move(assertSink)) {}

    // Appends one record; false for an empty record or one that does not fit
    // in the 32-bit total.
    bool appendRecord(const std::uint8_t* record, std::uint32_t length);
    // The record at position (0: the first), moving position past it; null
    // at the end, on an empty buffer, or when the record's length runs past
    // the total.
    const std::uint8_t* nextRecord(std::uint32_t& position, std::uint32_t& length) const;
    // Frees the data; position 0, not processed.
    void clear();
    // For sending: up to length octets from the position on (never past the
    // total); null when there is nothing left or length is 0.
    const std::uint8_t* nextPiece(std::uint32_t& length);
    // For receiving: true when the piece was taken; false when the buffer is
    // already complete (the piece belongs to what follows) or the piece was
    // refused (logged through the assertion sink).
    bool appendPiece(const std::uint8_t* piece, std::uint32_t length);

    // The total (4 for an empty buffer).
    std::uint32_t total() const;
    bool empty() const { return m_data.empty(); }
    // Every octet of the announced total has arrived.
    bool complete() const { return !m_data.empty() && m_position >= total(); }
    std::uint32_t position() const { return m_position; }
    bool processed() const { return m_processed; }
    void setProcessed(bool processed) { m_processed = processed; }

private:
    void Assert(const char* text) const;

    std::vector<std::uint8_t> m_data;
    std::uint32_t m_position = 0;
    bool m_processed = false;
    AssertSinkT m_assert;
};
