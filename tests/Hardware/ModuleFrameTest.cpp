// The module link's frames: the bytes of a frame, the serial's CRC-8, and the
// receive machine's synchronisation, checks and limits.

#include "Hardware/FrameReceiverC.h"
#include "Hardware/ModuleFrame.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Result = FrameReceiverC::ResultE;

// Feeds the bytes; the results of each, in order, without the CONSUMED ones.
std::vector<Result> FeedAll(FrameReceiverC& receiver, const Bytes& bytes)
{
    // Errors are collected and feeding goes on, so one call can show a refused frame followed by a
    // good one.
    std::vector<Result> results;
    for (std::uint8_t byte : bytes) {
        const Result result = receiver.Feed(byte);
        if (result != Result::CONSUMED)
            results.push_back(result);
        // The receiver ignores input while a finished frame waits, so the bytes after it are not
        // fed.
        if (result == Result::COMPLETE)
            break;
    }
    return results;
}

// Joins byte runs so that a test can put noise or a damaged frame in front of a good one within a
// single feed.
Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(ModuleFrame, IdentityRequestIsTwentyBytes)
{
    const Bytes frame = ModuleFrame::Build({}, ModuleFrame::MSG_IDENT_REQUEST, nullptr, 0);
    // Six magic bytes come first, then 0x0D, the 13 bytes that follow the length byte. 0xFE is the
    // checksum: with the 0x01 of the version and the 0x01 at index 18 it adds up to 0x100, which
    // is 0 in a byte. The message type is last.
    const Bytes expected = {0x51, 0x65, 0x6C, 0x55, 0x53, 0x42, 0x0D, 0xFE, 0x01, 0x00,
                            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00};
    EXPECT_EQ(frame, expected);
}

TEST(ModuleFrame, ChecksumMakesTheFrameSumToZero)
{
    const ModuleFrame::SerialC serial{0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80};
    const std::uint8_t payload[] = {9, 8, 7, 6, 5, 4, 3, 2, 1};
    const Bytes frame = ModuleFrame::Build(serial, ModuleFrame::MSG_SET_LCD_BACKLIGHT, payload, sizeof(payload));
    // The length byte counts what follows it, so the whole frame is 7 bytes longer. With 9 payload
    // bytes that is 22 + 7 = 29.
    ASSERT_EQ(frame.size(), frame[6] + 7u);
    std::uint8_t sum = 0;
    // The sum starts at index 7, the checksum itself; the magic and the length byte are outside
    // it.
    for (std::size_t i = 7; i < frame.size(); ++i)
        sum = static_cast<std::uint8_t>(sum + frame[i]);
    EXPECT_EQ(sum, 0);
    // This byte counts the type together with the payload, here 9 + 1 = 10.
    EXPECT_EQ(frame[18], sizeof(payload) + 1);
}

TEST(ModuleFrame, Crc8OfKnownSerials)
{
    // 1-Wire ROM codes with their published CRC bytes.
    const std::uint8_t rom[] = {0x02, 0x1C, 0xB8, 0x01, 0x00, 0x00, 0x00};
    EXPECT_EQ(ModuleFrame::Crc8(rom, sizeof(rom)), 0xA2);
    const std::uint8_t zeros[7] = {};
    EXPECT_EQ(ModuleFrame::Crc8(zeros, sizeof(zeros)), 0x00);
    // Each byte gives two lower-case digits with its leading zero, so 1 becomes "01" and eight
    // bytes always give 16 characters.
    EXPECT_EQ(ModuleFrame::SerialText({0xAB, 1, 2, 3, 4, 5, 6, 0xFF}), "ab010203040506ff");
}

// An index outside the table, negative ones included, gives "unknown", so a log line can name any
// received type without a range check of its own.
TEST(ModuleFrame, MessageNames)
{
    EXPECT_STREQ(ModuleFrame::MessageName(0), "MSG_IDENT_REQUEST");
    EXPECT_STREQ(ModuleFrame::MessageName(32), "MSG_SEND_ALL_SWITCHES");
    EXPECT_STREQ(ModuleFrame::MessageName(34), "unknown");
    EXPECT_STREQ(ModuleFrame::MessageName(-1), "unknown");
}

TEST(FrameReceiver, TakesAFrameAndReadsItsPayload)
{
    const std::uint8_t payload[] = {1, 2, 3, 4, 5, 6};
    FrameReceiverC receiver;
    EXPECT_EQ(FeedAll(receiver, ModuleFrame::Build({7}, ModuleFrame::MSG_FADER_VAL16, payload, sizeof(payload))),
              std::vector<Result>{Result::COMPLETE});
    EXPECT_EQ(receiver.Type(), ModuleFrame::MSG_FADER_VAL16);
    EXPECT_EQ(receiver.PayloadSize(), sizeof(payload));
    // Payload indexes count from 0, so index 5 is the sixth and last byte.
    EXPECT_EQ(receiver.Payload(5), 6);
    EXPECT_EQ(receiver.Payload(6), 0) << "beyond the frame reads 0";
    EXPECT_EQ(receiver.Serial()[0], 7);
    // The first four payload bytes are read with the lowest first: 1, 2, 3, 4 become 0x04030201.
    EXPECT_EQ(receiver.HeadValue(), 0x04030201u);
}

TEST(FrameReceiver, BadChecksumThenAGoodFrame)
{
    Bytes bad = ModuleFrame::Build({}, ModuleFrame::MSG_ECHO_REPLY, nullptr, 0);
    // Changing the checksum byte itself leaves the length right, so the receiver finds the end of
    // the bad frame and takes the next one without a Reset().
    bad[7] ^= 1;
    const Bytes good = ModuleFrame::Build({}, ModuleFrame::MSG_RESET_INDICATION, nullptr, 0);
    FrameReceiverC receiver;
    EXPECT_EQ(FeedAll(receiver, Concat({bad, good})), (std::vector<Result>{Result::BAD_CHECKSUM, Result::COMPLETE}));
    EXPECT_EQ(receiver.Type(), ModuleFrame::MSG_RESET_INDICATION);
}

TEST(FrameReceiver, VersionAboveOneIsRefused)
{
    Bytes frame = ModuleFrame::Build({}, ModuleFrame::MSG_ECHO_REPLY, nullptr, 0);
    frame[8] = 2;
    // The version went up by one, so the checksum goes down by one and the sum stays 0. The
    // version is then the only thing wrong, and the result cannot be BAD_CHECKSUM.
    frame[7] = static_cast<std::uint8_t>(frame[7] - 1);
    FrameReceiverC receiver;
    EXPECT_EQ(FeedAll(receiver, frame), std::vector<Result>{Result::BAD_VERSION});
    EXPECT_FALSE(receiver.IsComplete());
}

// Each block has its own receiver, so the state one sequence leaves behind cannot help or spoil
// the other.
TEST(FrameReceiver, Synchronisation)
{
    const Bytes frame = ModuleFrame::Build({}, ModuleFrame::MSG_ECHO_REPLY, nullptr, 0);
    {
        // A repeated 'Q': the second 'Q' fails against 'e' and is dropped, so
        // this frame is lost.
        FrameReceiverC receiver;
        EXPECT_TRUE(FeedAll(receiver, Concat({{'Q'}, frame})).empty());
    }
    {
        // A byte that fails in state 0 leaves the magic after it intact.
        FrameReceiverC receiver;
        EXPECT_EQ(FeedAll(receiver, Concat({{'x'}, frame})), std::vector<Result>{Result::COMPLETE});
    }
}

TEST(FrameReceiver, LengthThirtySevenIsDroppedLengthThirtySixTaken)
{
    const Bytes magic(ModuleFrame::MAGIC, ModuleFrame::MAGIC + ModuleFrame::MAGIC_SIZE);
    // The filler holds zeros, none of which can start the magic, so the receiver is back at its
    // beginning when the good frame arrives. A refused length gives no result code, only CONSUMED.
    Bytes overlong = Concat({magic, {37}, Bytes(37, 0)});
    FrameReceiverC receiver;
    EXPECT_TRUE(FeedAll(receiver, overlong).empty());
    // The machine starts again: a good frame after it is taken.
    const std::uint8_t payload[23] = {};
    EXPECT_EQ(FeedAll(receiver, ModuleFrame::Build({}, ModuleFrame::MSG_HAPTIC_STATE, payload, sizeof(payload))),
              std::vector<Result>{Result::COMPLETE});
    EXPECT_EQ(receiver.PayloadSize(), 23u);
}

TEST(FrameReceiver, WhileAFrameWaitsBytesAreIgnoredUntilReset)
{
    const Bytes frame = ModuleFrame::Build({}, ModuleFrame::MSG_ECHO_REPLY, nullptr, 0);
    FrameReceiverC receiver;
    FeedAll(receiver, frame);
    EXPECT_TRUE(FeedAll(receiver, ModuleFrame::Build({}, ModuleFrame::MSG_NOP, nullptr, 0)).empty());
    // The type still belongs to the first frame: the second neither replaced it nor was kept for
    // later. Only after Reset() is a frame taken again.
    EXPECT_EQ(receiver.Type(), ModuleFrame::MSG_ECHO_REPLY);
    receiver.Reset();
    EXPECT_EQ(FeedAll(receiver, frame), std::vector<Result>{Result::COMPLETE});
}

} // namespace
