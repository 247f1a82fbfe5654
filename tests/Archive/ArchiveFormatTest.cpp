// The archive's bytes: version word, object frames and field encodings, the
// same fields in file and memory mode, and round trips in both modes.

#include "ArchiveTestSupport.h"

#include <cmath>
#include <limits>

using namespace ArchiveTest;

namespace {

// One object with a field of every kind, written through the chaining calls.
void WriteEveryKind(TambFile& archive)
{
    bool yes = true;
    std::int32_t negative = -42;
    std::uint32_t big = 4000000000u;
    double half = 0.5;
    char* text = TambFile::CopyString("ab");
    char* none = nullptr;
    char buffer[8] = "xyz";
    // The scope writes the object's start here and its end when the function returns, which puts
    // the end marker after the last Store call.
    ArchiveObjectScope scope(archive, 3, "EveryKind");
    archive.SerializeBool(yes).SerializeInt(negative).SerializeUInt(big).SerializeDouble(half);
    archive.SerializeString(text).SerializeString(none).SerializeStrBuf(buffer, sizeof buffer);
    archive.StoreBool(false).StoreInt(7).StoreUInt(8).StoreDouble(-1.25).StoreString("");
    TambFile::FreeString(text);
}

// Integers are stored as 8-byte doubles, booleans as one byte, and text as a 4-byte length and its
// characters without a terminator. A null string and an empty one both become a zero length, and
// the 8-byte buffer stores just its 3 characters. That makes 71 bytes.
const std::string EVERY_KIND_FIELDS = std::string(1, '\1') + DoubleBytes(-42.0) + DoubleBytes(4000000000.0) +
                                      DoubleBytes(0.5) + TextBytes("ab") + Int32Bytes(0) + TextBytes("xyz") +
                                      std::string(1, '\0') + DoubleBytes(7.0) + DoubleBytes(8.0) +
                                      DoubleBytes(-1.25) + Int32Bytes(0);

} // namespace

using ArchiveFormat = ArchiveFixture;

TEST_F(ArchiveFormat, FileAndMemoryWriteTheSameFieldBytes)
{
    // Version 2 and later: every object carries its version byte.
    EXPECT_EQ(StoreFile(5, WriteEveryKind), Int32Bytes(5) + Start(3) + EVERY_KIND_FIELDS + END);
    // Version 1: no object version bytes.
    EXPECT_EQ(StoreFile(1, WriteEveryKind), Int32Bytes(1) + START + EVERY_KIND_FIELDS + END);

    // Memory mode: the fields alone, no version word, markers or version bytes.
    TambFile memory;
    const std::int32_t version = 5;
    ASSERT_TRUE(memory.OpenMemoryForWrite(false, &version));
    WriteEveryKind(memory);
    std::uint32_t size = 0;
    const unsigned char* data = memory.GetMemoryData(size);
    ASSERT_NE(data, nullptr);
    // The size is passed along because the fields contain zero bytes, which would end a plain C
    // string.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), EVERY_KIND_FIELDS);
    EXPECT_FALSE(memory.HasError());
}

TEST_F(ArchiveFormat, NestedObjectsRoundTripInBothModes)
{
    Parent stored[3];
    for (int i = 0; i < 3; ++i)
        Fill(stored[i], i + 1);
    TambFile::FreeString(stored[1].title.text); // a null string loads as ""
    stored[2].leaves[0].name[0] = '\0';

    for (std::int32_t version : {1, 2, 5}) {
        SCOPED_TRACE(version);
        StoreFile(version, [&](TambFile& a) {
            for (Parent& p : stored)
                p.Serialize(a);
        });
        TambFile file;
        OpenBytes(file, TempVekRoot::ReadFile(Mapped("D:\\archive.dat")));
        EXPECT_EQ(file.GetVersion(), version);
        Parent loaded[3];
        for (Parent& p : loaded)
            p.Serialize(file);
        // Ending exactly at the file size shows that the last end marker was consumed as well.
        EXPECT_EQ(file.GetPosition(), file.GetFileSize());
        EXPECT_FALSE(file.HasError());
        // HeapText::Str shows a null pointer as "<null>", so the expected title has to be "" while
        // the comparison runs. It is freed again afterwards so that the next version once more
        // stores a null string.
        stored[1].title.text = TambFile::CopyString("");
        for (int i = 0; i < 3; ++i)
            ExpectSame(loaded[i], stored[i]);
        TambFile::FreeString(stored[1].title.text);
    }

    TambFile writer;
    writer.OpenMemoryForWrite(false, nullptr);
    for (Parent& p : stored)
        p.Serialize(writer);
    std::uint32_t size = 0;
    const unsigned char* data = writer.GetMemoryData(size);
    TambFile reader;
    ASSERT_TRUE(reader.OpenMemoryForRead(data, size, false, nullptr));
    Parent loaded[3];
    for (Parent& p : loaded)
        p.Serialize(reader);
    EXPECT_EQ(reader.GetPosition(), size);
    EXPECT_FALSE(reader.HasError());
    stored[1].title.text = TambFile::CopyString("");
    for (int i = 0; i < 3; ++i)
        ExpectSame(loaded[i], stored[i]);
}

TEST_F(ArchiveFormat, NumbersLoadTruncatedTowardZero)
{
    // Each number is stored twice and read once as int and once as unsigned. The unsigned result
    // is the truncated value modulo 2^32: -1.7 becomes -1 and so 0xFFFFFFFF, and 4294967301, which
    // is 2^32 + 5, becomes 5.
    struct Case {
        double stored;
        std::int32_t asInt;
        std::uint32_t asUInt;
    } cases[] = {
        {-1.7, -1, 0xFFFFFFFFu},
        {2.9, 2, 2},
        {-2147483648.0, INT32_MIN, 0x80000000u},
        {4294967301.0, 5, 5}, // the int keeps its value: out of its range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const std::string fields = DoubleBytes(c.stored) + DoubleBytes(c.stored);
        TambFile archive;
        ASSERT_TRUE(archive.OpenMemoryForRead(fields.data(), static_cast<std::uint32_t>(fields.size()), false, nullptr));
        // The last case expects to find this 5 untouched. The other cases expect different values,
        // so a load that did nothing would fail there.
        std::int32_t i = 5;
        std::uint32_t u = 0;
        archive.SerializeInt(i).SerializeUInt(u);
        EXPECT_EQ(i, c.asInt);
        EXPECT_EQ(u, c.asUInt);
    }
    // NaN and infinities are never converted: the field keeps its value.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 1e300 is finite, but far out of range for the int it is read into, and it must be left out
    // in the same way.
    const std::string fields = DoubleBytes(nan) + DoubleBytes(-INFINITY) + DoubleBytes(1e300);
    TambFile archive;
    ASSERT_TRUE(archive.OpenMemoryForRead(fields.data(), static_cast<std::uint32_t>(fields.size()), false, nullptr));
    std::int32_t i = 11;
    std::uint32_t u = 12;
    std::int32_t j = 13;
    archive.SerializeInt(i).SerializeUInt(u).SerializeInt(j);
    EXPECT_EQ(i, 11);
    EXPECT_EQ(u, 12u);
    EXPECT_EQ(j, 13);
    EXPECT_TRUE(archive.HasError());
    EXPECT_TRUE(Logged("Stored int out of range -- IGNORED!"));
}

TEST_F(ArchiveFormat, BoolIsTrueOnlyForOne)
{
    // The explicit length keeps the third byte; built from the literal alone, the string would end
    // before the zero.
    const std::string fields = std::string("\x01\x02\x00", 3);
    TambFile archive;
    ASSERT_TRUE(archive.OpenMemoryForRead(fields.data(), 3, false, nullptr));
    // Each variable starts as the opposite of the expected result, so a load that leaves it alone
    // is noticed.
    bool a = false, b = true, c = true;
    archive.SerializeBool(a).SerializeBool(b).SerializeBool(c);
    EXPECT_TRUE(a);
    EXPECT_FALSE(b);
    EXPECT_FALSE(c);
}

TEST_F(ArchiveFormat, StrBufKeepsWhatFitsAndSkipsTheRest)
{
    // Stored "abcdef" then a double; read into buffers of various capacities.
    struct Case {
        // The capacity includes the terminator: 7 is the least that holds all six characters, 4
        // keeps three of them, and 1 has room for the terminator alone.
        std::uint32_t capacity;
        const char* expected;
    } cases[] = {{1, ""}, {2, "a"}, {4, "abc"}, {7, "abcdef"}, {32, "abcdef"}};
    const std::string fields = TextBytes("abcdef") + DoubleBytes(9.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        for (bool fileMode : {false, true}) {
            TambFile archive;
            const std::string framed = Int32Bytes(5) + Start(0) + fields + END;
            if (fileMode)
                OpenBytes(archive, framed);
            else {
                ASSERT_TRUE(archive.OpenMemoryForRead(fields.data(), static_cast<std::uint32_t>(fields.size()), false, nullptr));
            }
            char buffer[32];
            // No byte of the buffer is zero beforehand, so the terminator must come from the load
            // itself.
            std::memset(buffer, 'Z', sizeof buffer);
            double after = 0.0;
            ASSERT_TRUE(archive.BeginObject(0, "StrBuf"));
            // The double reads as 9.5 only if the characters that did not fit are passed over: at
            // capacity 2 one character is kept, but all six must be consumed.
            archive.SerializeStrBuf(buffer, c.capacity).SerializeDouble(after);
            EXPECT_TRUE(archive.EndObject());
            EXPECT_STREQ(buffer, c.expected);
            EXPECT_EQ(after, 9.5);
            // Cutting a string to the buffer's size does not count as an error.
            EXPECT_FALSE(archive.HasError());
        }
    }
}
