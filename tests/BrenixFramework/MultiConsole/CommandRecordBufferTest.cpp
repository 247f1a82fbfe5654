// The size-prefixed record buffer: a round trip through pieces, and the
// bounds a receiver keeps on what a peer announces.

#include "BrenixFramework/MultiConsole/CommandRecordBufferC.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Copies the value's octets in the machine's own order, so the hand-made prefixes match a buffer
// that reads its sizes straight from memory.
std::vector<std::uint8_t> Word(std::uint32_t value)
{
    std::vector<std::uint8_t> bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

TEST(CommandRecordBufferTest, RecordsSurviveBeingCutIntoPieces)
{
    CommandRecordBufferC sender;
    // The escape stops at 's', which is no hex digit, so this record has nine octets: one of value
    // 1 and eight of text.
    const std::string first = "\x01show.zod";
    const std::vector<std::uint8_t> second(3000, 0x7A);
    ASSERT_TRUE(sender.appendRecord(reinterpret_cast<const std::uint8_t*>(first.data()),
                                    static_cast<std::uint32_t>(first.size())));
    ASSERT_TRUE(sender.appendRecord(second.data(), static_cast<std::uint32_t>(second.size())));
    // An empty record is refused and must leave nothing behind; the total checked next would show
    // a stray prefix.
    EXPECT_FALSE(sender.appendRecord(second.data(), 0));
    // One prefix for the whole and one for each record: 4 + 4 + 9 + 4 + 3000 = 3021.
    EXPECT_EQ(sender.total(), 4 + 4 + first.size() + 4 + second.size());

    CommandRecordBufferC receiver;
    int pieces = 0;
    for (;;) {
        // Goes in as the most a piece may hold and comes back as what it does hold, so it is set
        // afresh each round. The 3021 octets leave as 1350, 1350 and 321, hence three pieces.
        std::uint32_t length = 1350;
        const std::uint8_t* piece = sender.nextPiece(length);
        if (piece == nullptr) {
            break;
        }
        ASSERT_TRUE(receiver.appendPiece(piece, length));
        ++pieces;
    }
    EXPECT_EQ(pieces, 3);
    EXPECT_TRUE(receiver.complete());
    const std::uint8_t next[] = {9};
    EXPECT_FALSE(receiver.appendPiece(next, 1)); // belongs to what follows

    // The walk's cursor: nextRecord moves it on, so the same variable has to be passed to each
    // call.
    std::uint32_t position = 0;
    std::uint32_t length = 0;
    const std::uint8_t* record = receiver.nextRecord(position, length);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record), length), first);
    record = receiver.nextRecord(position, length);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(std::vector<std::uint8_t>(record, record + length), second);
    EXPECT_EQ(receiver.nextRecord(position, length), nullptr);
}

TEST(CommandRecordBufferTest, EmptyBufferHasNothingToGive)
{
    CommandRecordBufferC buffer;
    // The total counts its own four octets even with no record, yet nextPiece gives nothing: a
    // bare prefix is not sent.
    EXPECT_EQ(buffer.total(), 4u);
    std::uint32_t position = 0;
    std::uint32_t length = 10;
    EXPECT_EQ(buffer.nextRecord(position, length), nullptr);
    EXPECT_EQ(buffer.nextPiece(length), nullptr);
}

struct RefusalCaseC {
    const char* name;
    std::vector<std::vector<std::uint8_t>> pieces; // all but the last taken
    const char* assertion;
};

TEST(CommandRecordBufferTest, ReceiverRefusesWhatDoesNotFit)
{
    // The size is that of the whole piece, prefix included: withTotal(6, 8) announces six octets
    // but carries eight. The rest is zeros.
    auto withTotal = [](std::uint32_t total, std::size_t size) {
        std::vector<std::uint8_t> piece = Word(total);
        piece.resize(size, 0);
        return piece;
    };
    // In the last case eight of ten octets are taken, so three more would make eleven, one too
    // many.
    const RefusalCaseC cases[] = {
        {"no room for the total", {{1, 2, 3}}, "Cannot get size prefix!"},
        {"total smaller than the piece", {withTotal(6, 8)}, "Invalid data size!"},
        {"total past the bound", {withTotal(CommandRecordBufferC::MAX_TOTAL + 1, 8)}, "Invalid data size!"},
        {"piece past the total", {withTotal(10, 8), {1, 2, 3}}, "Piece runs past the announced size!"},
    };
    for (const RefusalCaseC& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> asserts;
        CommandRecordBufferC buffer([&asserts](const char* text) { asserts.emplace_back(text); });
        for (std::size_t i = 0; i + 1 < c.pieces.size(); ++i) {
            ASSERT_TRUE(buffer.appendPiece(c.pieces[i].data(), static_cast<std::uint32_t>(c.pieces[i].size())));
        }
        const auto& last = c.pieces.back();
        // A refused piece must not be taken in part, so the position is compared before and after.
        const std::uint32_t before = buffer.position();
        EXPECT_FALSE(buffer.appendPiece(last.data(), static_cast<std::uint32_t>(last.size())));
        EXPECT_EQ(buffer.position(), before);
        ASSERT_EQ(asserts.size(), 1u);
        EXPECT_EQ(asserts[0], c.assertion);
    }
}

TEST(CommandRecordBufferTest, RecordLongerThanTheTotalEndsTheWalk)
{
    // The total, a prefix, "ab", a second prefix and 'c' make 15 octets. The announced size is
    // true, so appendPiece accepts the piece and the false record length is left for nextRecord to
    // find.
    std::vector<std::uint8_t> piece = Word(4 + 4 + 2 + 4 + 1);
    const std::vector<std::uint8_t> good = Word(2);
    piece.insert(piece.end(), good.begin(), good.end());
    piece.push_back('a');
    piece.push_back('b');
    // Claims 1000 octets where one is left; the walk has to end with null instead of handing out a
    // record that runs past the data.
    const std::vector<std::uint8_t> bad = Word(1000);
    piece.insert(piece.end(), bad.begin(), bad.end());
    piece.push_back('c');
    CommandRecordBufferC buffer;
    ASSERT_TRUE(buffer.appendPiece(piece.data(), static_cast<std::uint32_t>(piece.size())));
    std::uint32_t position = 0;
    std::uint32_t length = 0;
    ASSERT_NE(buffer.nextRecord(position, length), nullptr);
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(buffer.nextRecord(position, length), nullptr);
}

} // namespace
