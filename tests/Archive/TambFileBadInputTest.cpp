// Damaged archives: cut at every length, impossible string counts, objects
// without their end, and operations called on the wrong kind of archive.
// None may crash or read past the data; each is logged and reported.

#include "ArchiveTestSupport.h"

using namespace ArchiveTest;

namespace {

// Every field of `loaded` is either the stored value or the default.
void ExpectStoredOrDefault(const Parent& loaded, const Parent& stored)
{
    // A default-built object supplies the values a field has when nothing was loaded into it.
    const Parent fresh;
    auto either = [](const auto& value, const auto& a, const auto& b) { return value == a || value == b; };
    EXPECT_TRUE(either(loaded.id, stored.id, fresh.id));
    EXPECT_TRUE(either(loaded.title.Str(), stored.title.Str(), fresh.title.Str())) << loaded.title.Str();
    for (int i = 0; i < 2; ++i) {
        const Leaf& l = loaded.leaves[i];
        const Leaf& s = stored.leaves[i];
        const Leaf& f = fresh.leaves[i];
        EXPECT_TRUE(either(l.flag, s.flag, f.flag));
        EXPECT_TRUE(either(l.count, s.count, f.count));
        EXPECT_TRUE(either(l.mask, s.mask, f.mask));
        EXPECT_TRUE(either(l.level, s.level, f.level));
        EXPECT_TRUE(either(l.label.Str(), s.label.Str(), f.label.Str())) << l.label.Str();
        // The names are char arrays; wrapping them in std::string compares the text instead of the
        // addresses.
        EXPECT_TRUE(either(std::string(l.name), std::string(s.name), std::string(f.name))) << l.name;
    }
    EXPECT_TRUE(either(loaded.tail, stored.tail, fresh.tail));
}

} // namespace

using TambFileBadInput = ArchiveFixture;

// Cuts the file after 0, 1, 2 and so on bytes, up to one byte short of whole. Both objects are
// loaded in every round, since a failure in the first must not put wrong values into the second.
TEST_F(TambFileBadInput, FileCutAtEveryLengthLoadsWhatIsWhole)
{
    Parent stored[2];
    Fill(stored[0], 3);
    Fill(stored[1], 4);
    std::size_t firstEnd = 0;
    const std::string whole = StoreFile(5, [&](TambFile& a) {
        stored[0].Serialize(a);
        // The position counts from the start of the file, version word included, so it can be
        // compared directly with the cut length.
        firstEnd = a.GetPosition();
        stored[1].Serialize(a);
    });

    for (std::size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        TambFile archive;
        OpenBytes(archive, whole.substr(0, length));
        Parent loaded[2];
        loaded[0].Serialize(archive);
        loaded[1].Serialize(archive);
        ExpectStoredOrDefault(loaded[0], stored[0]);
        ExpectStoredOrDefault(loaded[1], stored[1]);
        // From this length on the first object is complete, so defaults are no longer accepted for
        // it.
        if (length >= firstEnd)
            ExpectSame(loaded[0], stored[0]);
        // A cut inside an object is reported; a cut between objects is a
        // shorter archive.
        EXPECT_EQ(archive.HasError(), length > 4 && length != firstEnd);
        // Loading ends at the end of what was left, whether or not the cut was reported. Lengths 0
        // to 4 hold at most the version word and count as an archive without objects, not as an
        // error.
        EXPECT_EQ(archive.GetPosition(), length);
    }
    EXPECT_NE(AssertLog().find("Archive data ends inside"), std::string::npos);
}

TEST_F(TambFileBadInput, MemoryCutAtEveryLengthLoadsWhatIsWhole)
{
    Parent stored[2];
    Fill(stored[0], 5);
    Fill(stored[1], 6);
    TambFile writer;
    writer.OpenMemoryForWrite(false, nullptr);
    stored[0].Serialize(writer);
    const std::uint32_t firstEnd = writer.GetPosition();
    stored[1].Serialize(writer);
    std::uint32_t size = 0;
    const unsigned char* data = writer.GetMemoryData(size);

    // Starts at 1 because an empty block is refused on opening, as checked after the loop.
    for (std::uint32_t length = 1; length < size; ++length) {
        SCOPED_TRACE(length);
        std::vector<unsigned char> cut(data, data + length); // exact size: ASan sees any overrun
        TambFile archive;
        ASSERT_TRUE(archive.OpenMemoryForRead(cut.data(), length, false, nullptr));
        Parent loaded[2];
        loaded[0].Serialize(archive);
        loaded[1].Serialize(archive);
        ExpectStoredOrDefault(loaded[0], stored[0]);
        ExpectStoredOrDefault(loaded[1], stored[1]);
        if (length >= firstEnd)
            ExpectSame(loaded[0], stored[0]);
        // A memory archive holds bare fields without start and end markers, so a cut between the
        // objects looks like a cut inside one: the second object finds no data, and that is an
        // error even at length == firstEnd.
        EXPECT_TRUE(archive.HasError());
        EXPECT_EQ(archive.GetPosition(), length);
        EXPECT_EQ(archive.GetBytesLeft(), 0u);
    }
    EXPECT_TRUE(Logged("CanRead(size)"));
    TambFile empty;
    EXPECT_FALSE(empty.OpenMemoryForRead(data, 0, false, nullptr));
    EXPECT_FALSE(empty.OpenMemoryForRead(nullptr, 4, false, nullptr));
}

TEST_F(TambFileBadInput, ImpossibleStringCountsAreRefused)
{
    // count, then "abc", then a double the reader may or may not reach.
    struct Case {
        std::int32_t count;
        // Splits the expected recovery: a count reaching past the data moves reading to the end,
        // while a negative one spoils no more than its own object.
        bool pastTheData;
    } cases[] = {{-1, false}, {INT32_MIN, false}, {INT32_MAX, true}, {1000, true}};
    for (const Case& c : cases) {
        for (bool fileMode : {true, false}) {
            for (bool strBuf : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.count << (fileMode ? " file" : " memory") << (strBuf ? " StrBuf" : " string"));
                // The fields are 4 + 3 + 8 = 15 bytes, so in memory 11 follow the count; 1000 is
                // past the data in file mode too.
                const std::string fields = Int32Bytes(c.count) + "abc" + DoubleBytes(2.0);
                TambFile archive;
                if (fileMode)
                    OpenBytes(archive, Int32Bytes(5) + Start(0) + fields + END + Start(0) + DoubleBytes(77.0) + END);
                else {
                    ASSERT_TRUE(archive.OpenMemoryForRead(fields.data(), static_cast<std::uint32_t>(fields.size()), false, nullptr));
                }
                HeapText text("kept");
                char buffer[8] = "old";
                ASSERT_TRUE(archive.BeginObject(0, "Bad"));
                if (strBuf)
                    archive.SerializeStrBuf(buffer, sizeof buffer);
                else
                    archive.SerializeString(text.text);
                // A refused count leaves a heap string as it was but empties a StrBuf.
                EXPECT_EQ(text.Str(), "kept");
                EXPECT_STREQ(buffer, strBuf ? "" : "old");
                EXPECT_TRUE(archive.HasError());
                EXPECT_TRUE(Logged(c.count < 0 ? "String count is negative -- IGNORED!"
                                               : "String count beyond the data -- IGNORED!"));
                if (c.pastTheData) {
                    // Nothing after a count that runs past the data is trusted.
                    EXPECT_EQ(archive.GetPosition(), fileMode ? archive.GetFileSize() : fields.size());
                } else if (fileMode) {
                    // The object's end is found again and the next one loads.
                    archive.EndObject();
                    // Memory archives have no markers to search for, so this recovery is checked
                    // in file mode alone. EndObject passes over "abc" and the unread double to
                    // reach the end marker.
                    double next = 0.0;
                    ASSERT_TRUE(archive.BeginObject(0, "Next"));
                    archive.SerializeDouble(next);
                    EXPECT_EQ(next, 77.0);
                }
            }
        }
    }
}

TEST_F(TambFileBadInput, ObjectWithoutItsEndIsReported)
{
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"no end marker", Int32Bytes(5) + Start(0) + DoubleBytes(1.0) + "tail"},
        {"half an end marker", Int32Bytes(5) + Start(0) + DoubleBytes(1.0) + "<*OB"},
        {"nested object without end", Int32Bytes(5) + Start(0) + DoubleBytes(1.0) + Start(0) + "x"},
        {"newer object without end", Int32Bytes(5) + Start(9) + DoubleBytes(1.0)},
        {"start marker without version byte", Int32Bytes(5) + START},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TambFile archive;
        OpenBytes(archive, c.bytes);
        double level = 0.0;
        // The object of version 9 is newer than the reader's 0, and the last case lacks its
        // version byte, so the start itself may fail. The fields and the end are then left out,
        // but the error and the position at the end of the file are still required.
        if (archive.BeginObject(0, "Cut")) {
            archive.SerializeDouble(level);
            EXPECT_FALSE(archive.EndObject());
        }
        EXPECT_TRUE(archive.HasError());
        EXPECT_EQ(archive.GetPosition(), archive.GetFileSize());
    }
}

TEST_F(TambFileBadInput, WrongKindOfArchiveIsLoggedAndRefused)
{
    // Raw file access on a memory archive.
    TambFile memory;
    memory.OpenMemoryForWrite(false, nullptr);
    char bytes[4] = {};
    std::uint32_t size = 4;
    // The file calls are refused as a group, reads as well as writes, although the archive is open
    // for writing.
    EXPECT_FALSE(memory.ReadBytes(bytes, 4));
    EXPECT_FALSE(memory.WriteBytes(bytes, 4));
    EXPECT_FALSE(memory.Seek(0, TambFile::SEEK_FROM_BEGIN));
    EXPECT_FALSE(memory.PeekBytes(bytes, 4));
    EXPECT_EQ(memory.ReadRegion(0, size), nullptr);
    EXPECT_EQ(memory.GetFileSize(), 0u);
    EXPECT_TRUE(Logged("m_FileMode != FILE_MODE_MEMORY"));

    // Store-only operations on a loading archive change nothing.
    const std::string fields = DoubleBytes(1.0);
    TambFile loading;
    ASSERT_TRUE(loading.OpenMemoryForRead(fields.data(), 8, false, nullptr));
    // The block is one double long. If a refused store moved the position, the load below would
    // miss the 1.0.
    loading.StoreDouble(2.0).StoreInt(3).StoreUInt(4).StoreBool(true).StoreString("x");
    EXPECT_EQ(loading.GetPosition(), 0u);
    EXPECT_TRUE(Logged("Trying to read into a const var -- IGNORED!"));
    double value = 0.0;
    loading.SerializeDouble(value);
    EXPECT_EQ(value, 1.0);

    // Loading into a StrBuf that is not there reads nothing.
    const std::string text = TextBytes("abc");
    TambFile strings;
    ASSERT_TRUE(strings.OpenMemoryForRead(text.data(), static_cast<std::uint32_t>(text.size()), false, nullptr));
    strings.SerializeStrBuf(nullptr, 8);
    // Not even the 4-byte count is consumed, so the position stays at the start of the stored
    // string.
    EXPECT_EQ(strings.GetPosition(), 0u);
    EXPECT_TRUE(Logged("StrBuf's must be pre-allocated!"));
}
