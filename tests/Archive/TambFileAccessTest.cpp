// Opening files in the three modes with their version word, raw access,
// peeking, regions, deleting and moving, and one archive used for writing
// and then reading (as the working data file is).

#include "ArchiveTestSupport.h"

#include "Platform/DrivePath.h"

using namespace ArchiveTest;

using TambFileAccess = ArchiveFixture;

TEST_F(TambFileAccess, OpenModesAndTheVersionWord)
{
    const std::int32_t five = 5;
    TambFile archive;

    // Mode 1 needs an existing regular file.
    EXPECT_FALSE(archive.Open("D:\\missing.dat", TambFile::OPEN_READ, false, &five));
    std::filesystem::create_directories(Mapped("D:\\folder.dat"));
    EXPECT_FALSE(archive.Open("D:\\folder.dat", TambFile::OPEN_READ, false, &five));
    EXPECT_FALSE(archive.Open("D:\\a.dat", 4, false, &five));

    // Mode 2 creates (with missing folders) and writes the caller's version.
    ASSERT_TRUE(archive.Open("D:\\work\\sub\\a.dat", TambFile::OPEN_CREATE, true, &five));
    EXPECT_TRUE(archive.IsStoring());
    EXPECT_TRUE(archive.GetRunStateFlag());
    archive.StoreDouble(1.0);
    archive.Close();
    EXPECT_EQ(archive.GetPosition(), 0u);
    EXPECT_EQ(TempVekRoot::ReadFile(Mapped("D:\\work\\sub\\a.dat")), Int32Bytes(5) + DoubleBytes(1.0));

    // Mode 2 on an existing file empties it; no version given means 0.
    ASSERT_TRUE(archive.Open("D:\\work\\sub\\a.dat", TambFile::OPEN_CREATE, false, nullptr));
    archive.Close();
    EXPECT_EQ(TempVekRoot::ReadFile(Mapped("D:\\work\\sub\\a.dat")), Int32Bytes(0));

    // Mode 3 on a non-empty file keeps its own version word and appends.
    TempVekRoot::WriteFile(Mapped("D:\\log.dat"), Int32Bytes(2) + "abc");
    ASSERT_TRUE(archive.Open("D:\\log.dat", TambFile::OPEN_APPEND, false, &five));
    EXPECT_EQ(archive.GetVersion(), 2);
    EXPECT_EQ(archive.GetPosition(), 7u);
    ASSERT_TRUE(archive.WriteBytes("de", 2));
    archive.Close();
    EXPECT_EQ(TempVekRoot::ReadFile(Mapped("D:\\log.dat")), Int32Bytes(2) + "abcde");

    // Mode 3 on a new file: the caller's version.
    ASSERT_TRUE(archive.Open("D:\\new.log", TambFile::OPEN_APPEND, false, &five));
    EXPECT_EQ(archive.GetVersion(), 5);
    archive.Close();
    EXPECT_EQ(TempVekRoot::ReadFile(Mapped("D:\\new.log")), Int32Bytes(5));

    // Mode 1 on an empty file opens it and keeps the version it had.
    TempVekRoot::WriteFile(Mapped("D:\\empty.dat"), "");
    ASSERT_TRUE(archive.Open("D:\\empty.dat", TambFile::OPEN_READ, false, &five));
    EXPECT_EQ(archive.GetVersion(), 5);
    EXPECT_FALSE(archive.IsStoring());
    EXPECT_EQ(archive.GetFileSize(), 0u);

    // A relative name lies in the working directory's tree as given.
    EXPECT_EQ(Platform::MapDrivePath("sub\\x.dat"), "sub/x.dat");
}

TEST_F(TambFileAccess, RawReadsWritesPeeksAndRegions)
{
    const std::int32_t version = 2;
    TambFile archive;
    ASSERT_TRUE(archive.Open("D:\\raw.dat", TambFile::OPEN_CREATE, false, &version));
    ASSERT_TRUE(archive.WriteBytes("0123456789", 10));
    ASSERT_TRUE(archive.WriteAt(6, "AB", 2));
    EXPECT_EQ(archive.GetFileSize(), 14u);

    char bytes[16] = {};
    ASSERT_TRUE(archive.ReadAt(4, bytes, 6));
    EXPECT_EQ(std::string(bytes, 6), "01AB45");
    EXPECT_EQ(archive.GetPosition(), 10u);

    // Peeking restores the position; a failed peek leaves it at the end.
    ASSERT_TRUE(archive.SeekToFirstObject());
    ASSERT_TRUE(archive.PeekBytes(bytes, 3));
    EXPECT_EQ(std::string(bytes, 3), "01A");
    EXPECT_EQ(archive.GetPosition(), 4u);
    const unsigned char* peeked = archive.Peek(200); // more than the peek buffer holds
    EXPECT_EQ(peeked, nullptr);
    EXPECT_EQ(archive.GetPosition(), 14u);
    ASSERT_TRUE(archive.Seek(-10, TambFile::SEEK_FROM_END));
    peeked = archive.Peek(10);
    ASSERT_NE(peeked, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(peeked), 10), "01AB456789");
    EXPECT_FALSE(archive.Seek(-20, TambFile::SEEK_FROM_CURRENT));
    ASSERT_TRUE(archive.Seek(2, TambFile::SEEK_FROM_CURRENT));
    EXPECT_EQ(archive.GetPosition(), 6u);
    EXPECT_EQ(archive.GetBytesLeft(), 8u);

    // Regions: the position stays; size 0 is the whole file; past the end is null.
    std::uint32_t size = 4;
    auto region = archive.ReadRegion(6, size);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(region.get()), 4), "AB45");
    EXPECT_EQ(archive.GetPosition(), 6u);
    size = 0;
    region = archive.ReadRegion(0, size);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(size, 14u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(region.get()), 14), Int32Bytes(2) + "01AB456789");
    size = 5;
    EXPECT_EQ(archive.ReadRegion(10, size), nullptr);
    size = 0xFFFFFFFFu;
    EXPECT_EQ(archive.ReadRegion(0, size), nullptr);

    // A short read moves to the end and fails.
    ASSERT_TRUE(archive.Seek(12, TambFile::SEEK_FROM_BEGIN));
    EXPECT_FALSE(archive.ReadBytes(bytes, 4));
    EXPECT_EQ(archive.GetPosition(), 14u);
}

TEST_F(TambFileAccess, DeleteAndMoveNeverOverwrite)
{
    TempVekRoot::WriteFile(Mapped("D:\\a.dat"), "A");
    TempVekRoot::WriteFile(Mapped("D:\\b.dat"), "B");
    EXPECT_FALSE(TambFile::MoveFile("D:\\a.dat", "D:\\b.dat"));
    EXPECT_EQ(TempVekRoot::ReadFile(Mapped("D:\\b.dat")), "B");
    EXPECT_TRUE(TambFile::MoveFile("D:\\a.dat", "D:\\c.bak"));
    EXPECT_EQ(TempVekRoot::ReadFile(Mapped("D:\\c.bak")), "A");
    EXPECT_FALSE(std::filesystem::exists(Mapped("D:\\a.dat")));
    EXPECT_FALSE(TambFile::MoveFile("D:\\a.dat", "D:\\d.dat"));
    EXPECT_TRUE(TambFile::DeleteFile("D:\\b.dat"));
    EXPECT_FALSE(TambFile::DeleteFile("D:\\b.dat"));
    EXPECT_FALSE(TambFile::DeleteFile(nullptr));
}

TEST_F(TambFileAccess, WrittenObjectsAreReadableByTheSameAndAnotherArchive)
{
    const std::int32_t version = 5;
    TambFile writer;
    ASSERT_TRUE(writer.Open("D:\\showdat.dat", TambFile::OPEN_APPEND, false, &version));

    // A whole top-level object reaches the file when it ends, while the
    // writer stays open: another archive may read it at once.
    Parent first;
    Fill(first, 1);
    const std::uint32_t firstOffset = writer.GetPosition();
    first.Serialize(writer);
    TambFile reader;
    ASSERT_TRUE(reader.Open("D:\\showdat.dat", TambFile::OPEN_READ, false, nullptr));
    ASSERT_TRUE(reader.Seek(firstOffset, TambFile::SEEK_FROM_BEGIN));
    Parent seen;
    seen.Serialize(reader);
    ExpectSame(seen, first);

    // Many objects (well past any internal buffer), with a string larger
    // than one, then read back through the same archive after switching.
    std::vector<std::uint32_t> offsets;
    const std::string big(200000, 'q');
    for (int i = 0; i < 3000; ++i) {
        Parent p;
        Fill(p, i);
        if (i == 1500) {
            TambFile::FreeString(p.title.text);
            p.title.text = TambFile::CopyString(big.c_str());
        }
        offsets.push_back(writer.GetPosition());
        p.Serialize(writer);
    }
    // Overwrite one stored double in place (as a journal rewrite would).
    const double patched = -3.5;
    const std::uint32_t tailOffset = offsets[10] - 8 - 7; // tail of object 9, before its end marker
    ASSERT_TRUE(writer.WriteAt(tailOffset, &patched, sizeof patched));
    writer.SetStoring(false);
    for (int i : {0, 9, 1499, 1500, 2999, 1}) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(writer.Seek(offsets[i], TambFile::SEEK_FROM_BEGIN));
        Parent expected;
        Fill(expected, i);
        if (i == 9)
            expected.tail = patched;
        if (i == 1500) {
            TambFile::FreeString(expected.title.text);
            expected.title.text = TambFile::CopyString(big.c_str());
        }
        Parent loaded;
        loaded.Serialize(writer);
        ExpectSame(loaded, expected);
    }
    EXPECT_FALSE(writer.HasError());

    // Sequential reading from the first object on.
    ASSERT_TRUE(writer.Seek(offsets[0], TambFile::SEEK_FROM_BEGIN));
    for (int i = 0; i < 3000; ++i) {
        Parent loaded;
        loaded.Serialize(writer);
        if (i != 9 && i != 1500) {
            Parent expected;
            Fill(expected, i);
            if (loaded.id != expected.id || loaded.tail != expected.tail) {
                FAIL() << "object " << i;
            }
        }
    }
    EXPECT_EQ(writer.GetPosition(), writer.GetFileSize());
}
