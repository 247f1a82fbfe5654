// The growable byte buffer behind memory-mode archives.

#include "ArchiveTestSupport.h"

#include "Archive/MemoryFile.h"

using namespace ArchiveTest;

using MemoryFileTest = ArchiveFixture;

TEST_F(MemoryFileTest, WritesGrowAndKeepEarlierBytes)
{
    MemoryFile file;
    std::string expected;
    // The pieces add up to 13890 bytes, far past the 1024 spare bytes of one growth, so the buffer
    // has to grow several times while holding data.
    for (int i = 0; i < 3000; ++i) {
        const std::string piece = std::to_string(i) + ",";
        ASSERT_TRUE(file.Write(piece.data(), static_cast<std::uint32_t>(piece.size())));
        expected += piece;
    }
    ASSERT_EQ(file.GetWrittenSize(), expected.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.GetWrittenData()), expected.size()), expected);

    // Accommodate grows to what is used plus the need plus 1024.
    MemoryFile small;
    // Room becomes 0 + 10 + 1024 = 1034 bytes. After the ten letters exactly 1024 are free, so the
    // next request fits without growing, and the later one for a single byte has to grow a full
    // buffer.
    ASSERT_TRUE(small.Accommodate(10));
    ASSERT_TRUE(small.Write("abcdefghij", 10));
    EXPECT_TRUE(small.Accommodate(1024)); // still room
    ASSERT_TRUE(small.Write(std::string(1024, 'x').data(), 1024));
    EXPECT_TRUE(small.Accommodate(1));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(small.GetWrittenData()), 10), "abcdefghij");

    EXPECT_FALSE(small.Write(nullptr, 3));
    EXPECT_TRUE(Logged("data && Accommodate(size)"));
    // The refused write leaves the 10 + 1024 bytes as they were.
    EXPECT_EQ(small.GetWrittenSize(), 1034u);

    small.Clear();
    EXPECT_EQ(small.GetWrittenData(), nullptr);
    EXPECT_EQ(small.GetPosition(), 0u);
}

TEST_F(MemoryFileTest, ReadsCopySkipAndStopAtTheEnd)
{
    const char source[] = {'a', 'b', 'c', 'd', 'e'};
    MemoryFile file;
    EXPECT_FALSE(file.Attach(nullptr, 5));
    EXPECT_FALSE(file.Attach(source, 0));
    char two[2] = {};
    EXPECT_FALSE(file.Read(two, 1)); // nothing attached

    ASSERT_TRUE(file.Attach(source, 5));
    ASSERT_TRUE(file.Read(two, 2));
    EXPECT_EQ(std::string(two, 2), "ab");
    ASSERT_TRUE(file.Read(nullptr, 1)); // skips "c"
    EXPECT_EQ(file.Remaining(), 2u);
    EXPECT_FALSE(file.Read(two, 3));
    EXPECT_EQ(file.GetPosition(), 3u); // a failed read does not move
    EXPECT_TRUE(Logged("CanRead(size)"));
    // The two bytes left can still be read after the refused request for three.
    ASSERT_TRUE(file.Read(two, 2));
    EXPECT_EQ(std::string(two, 2), "de");

    // Attaching drops a write buffer.
    MemoryFile both;
    ASSERT_TRUE(both.Write("xyz", 3));
    ASSERT_TRUE(both.Attach(source, 5));
    EXPECT_EQ(both.GetWrittenData(), nullptr);
    // Reading starts at the beginning of the new source, not behind the three bytes written
    // before.
    EXPECT_EQ(both.Remaining(), 5u);
}
