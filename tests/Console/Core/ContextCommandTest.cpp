/*
 * Checks the byte form of the console's context commands from both ends, the builders that write
 * it and the readers that take it apart. In the bytes checked here a message starts with a zero,
 * its type follows in bytes 1 to 4, lowest byte first, and its payload begins at byte 5. Valid
 * messages are built with the Set methods and read back. Broken ones are laid out by hand with
 * Header and handed to SetFromBytes or IsValid, since they have to break the rules.
 */
#include "Console/Core/ContextCommand.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The rest of the buffer stays zero. Below five bytes there is no room for the type, so none is
// written.
std::vector<std::uint8_t> Header(std::int32_t type, int length)
{
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length), 0);
    if (length >= 5) {
        std::memcpy(bytes.data() + 1, &type, 4); // the build machine is little-endian
    }
    return bytes;
}

bool Valid(std::int32_t type, int length)
{
    const auto bytes = Header(type, length);
    return ContextCommand::IsValid(bytes.data(), length);
}

TEST(ContextCommand, MinimumLengthOfEveryType)
{
    struct Row {
        int type;
        int minimum;
    };
    // Each minimum is the 5 header bytes plus the fixed fields. Type 0 needs 5 + 4 + 4 + 16 and
    // one NUL, 30 in all; type 1 has four numbers, 5 + 16 = 21. Number 8 is left out because it is
    // refused below.
    const Row rows[] = {{0, 30}, {1, 21}, {2, 13}, {3, 6}, {4, 9}, {5, 9}, {6, 5},
                        {7, 9},  {9, 5},  {10, 5}, {11, 5}, {12, 5}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        EXPECT_TRUE(Valid(row.type, row.minimum));
        EXPECT_FALSE(Valid(row.type, row.minimum - 1));
    }
    EXPECT_FALSE(Valid(6, 4));
    EXPECT_FALSE(ContextCommand::IsValid(nullptr, 40));
    // Unknown types are refused whatever their length (the assertion is logged).
    EXPECT_FALSE(Valid(8, 64));
    EXPECT_FALSE(Valid(13, 64));
    EXPECT_FALSE(Valid(-1, 64));
}

TEST(ContextCommand, BuildersProduceTheirLengthAndReadBack)
{
    const std::uint8_t cid[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    ContextCommand text;
    text.SetText("Chan 1", 3, 2, cid);
    // 5 header bytes, two numbers of 4, 16 identifier bytes, then six characters and their NUL:
    // 36.
    EXPECT_EQ(text.Length(), 36);
    EXPECT_TRUE(ContextCommand::IsValid(text.Data(), text.Length()));
    int user = 0, kind = 0;
    const std::uint8_t* readCid = nullptr;
    const char* readText = nullptr;
    ASSERT_TRUE(text.ReadText(user, kind, readCid, readText));
    EXPECT_EQ(user, 3);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(std::memcmp(readCid, cid, 16), 0);
    EXPECT_STREQ(readText, "Chan 1");
    EXPECT_EQ(text.Data()[0], 0);

    const char data[] = {'a', 'b', 'c'};
    ContextCommand blob;
    blob.SetBlob(data, 3, 7, 11, -4);
    // 5 header bytes, four numbers of 4 and the 3 data bytes.
    EXPECT_EQ(blob.Length(), 24);
    const std::uint8_t* readData = nullptr;
    int size = 0, blobType = 0, first = 0, second = 0;
    ASSERT_TRUE(blob.ReadBlob(readData, size, blobType, first, second));
    EXPECT_EQ(size, 3);
    EXPECT_EQ(std::memcmp(readData, data, 3), 0);
    EXPECT_EQ(blobType, 7);
    EXPECT_EQ(first, 11);
    EXPECT_EQ(second, -4);

    ContextCommand tick;
    tick.SetTick(22, 0x01020304);
    // Spelled out byte by byte, because a round trip alone would also pass if builder and reader
    // shared a wrong byte order.
    const std::uint8_t expected[13] = {0, 2, 0, 0, 0, 22, 0, 0, 0, 4, 3, 2, 1};
    ASSERT_EQ(tick.Length(), 13);
    EXPECT_EQ(std::memcmp(tick.Data(), expected, 13), 0);

    ContextCommand save;
    save.SetSaveRequest("show.zod");
    // 5 header bytes, eight characters and the NUL.
    EXPECT_EQ(save.Length(), 14);
    const char* name = nullptr;
    ASSERT_TRUE(save.ReadSaveRequest(name));
    EXPECT_STREQ(name, "show.zod");

    ContextCommand undo;
    undo.SetUndoFile(data, 3);
    EXPECT_EQ(undo.Length(), 12);
    ASSERT_TRUE(undo.ReadUndoFile(readData, size));
    EXPECT_EQ(size, 3);

    ContextCommand number;
    number.SetHistoryNumber(42);
    EXPECT_EQ(number.Length(), 9);
    int n = 0;
    ASSERT_TRUE(number.ReadHistoryNumber(n));
    EXPECT_EQ(n, 42);

    ContextCommand record;
    record.SetHistoryRecord(data, 2);
    EXPECT_EQ(record.Length(), 11);
    ASSERT_TRUE(record.ReadHistoryRecord(readData, size));
    EXPECT_EQ(size, 2);

    for (int type : {6, 9, 10, 11, 12}) {
        ContextCommand bare;
        bare.SetType(type);
        int readType = -1;
        EXPECT_EQ(bare.Length(), 5);
        ASSERT_TRUE(bare.GetType(readType));
        EXPECT_EQ(readType, type);
    }
}

TEST(ContextCommand, TextWithoutIdentifierHasSixteenZeroBytes)
{
    ContextCommand text;
    text.SetText("", 1, 0, nullptr);
    // An empty text still carries its NUL, which gives the minimum of 30.
    ASSERT_EQ(text.Length(), 30);
    const std::uint8_t zeros[16] = {};
    EXPECT_EQ(std::memcmp(text.Data() + 13, zeros, 16), 0);
    ContextCommand none;
    // A null text, unlike an empty one, builds no command at all.
    none.SetText(nullptr, 1, 0, nullptr);
    EXPECT_TRUE(none.IsEmpty());
}

TEST(ContextCommand, ReaderOfAnotherTypeLeavesOutputsAlone)
{
    ContextCommand tick;
    tick.SetTick(1, 2);
    // A value that no reader would deliver here, so an overwritten output shows.
    int user = -7, kind = -7;
    const std::uint8_t* cid = nullptr;
    const char* text = nullptr;
    EXPECT_FALSE(tick.ReadText(user, kind, cid, text));
    EXPECT_EQ(user, -7);
    EXPECT_EQ(kind, -7);
    EXPECT_EQ(text, nullptr);
    int elapsed = 0, stamp = 0;
    ContextCommand empty;
    EXPECT_FALSE(empty.ReadTick(elapsed, stamp));
    int type = 0;
    EXPECT_FALSE(empty.GetType(type));
}

TEST(ContextCommand, SetFromBytesCopiesValidAndKeepsLengthOfRejected)
{
    ContextCommand source;
    source.SetHistoryNumber(5);
    ContextCommand copy;
    copy.SetFromBytes(source.Data(), source.Length());
    int n = 0;
    ASSERT_TRUE(copy.ReadHistoryNumber(n));
    EXPECT_EQ(n, 5);

    const auto unknown = Header(99, 20);
    ContextCommand rejected;
    rejected.SetFromBytes(unknown.data(), 20);
    // The refused bytes are dropped while Length() still gives 20, so IsEmpty() is the call that
    // tells whether a command is held.
    EXPECT_TRUE(rejected.IsEmpty());
    EXPECT_EQ(rejected.Length(), 20);
}

TEST(ContextCommand, MalformedPayloadsAreRefusedByTheReaders)
{
    // A text without its NUL inside the message, and a size reaching past the end.
    auto text = Header(0, 32);
    // Bytes 29 to 31 are the whole text area. The length of 32 is above the minimum of 30, so it
    // is not the length that is refused.
    std::memset(text.data() + 29, 'x', 3);
    ContextCommand unterminated;
    unterminated.SetFromBytes(text.data(), 32);
    int user = 0, kind = 0;
    const std::uint8_t* cid = nullptr;
    const char* readText = nullptr;
    EXPECT_FALSE(unterminated.ReadText(user, kind, cid, readText));

    auto undo = Header(4, 12);
    // Only 12 - 9 = 3 data bytes follow the size field, far fewer than the 100 it claims.
    const std::int32_t tooLong = 100;
    std::memcpy(undo.data() + 5, &tooLong, 4);
    ContextCommand overlong;
    overlong.SetFromBytes(undo.data(), 12);
    const std::uint8_t* data = nullptr;
    int size = 0;
    EXPECT_FALSE(overlong.ReadUndoFile(data, size));
}

TEST(ContextCommand, AlwaysSentTypes)
{
    // Runs one past the highest type and also covers the unused 8, so both edges of the range 9 to
    // 12 are tested.
    for (int type = 0; type <= 13; ++type) {
        EXPECT_EQ(ContextCommand::IsAlwaysSentCommandType(type), type >= 9 && type <= 12) << type;
    }
}

} // namespace
