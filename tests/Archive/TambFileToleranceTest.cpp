// Loading files written by older or newer builds: missing and surplus
// fields, unknown nested objects, newer object versions, stray bytes, and
// user strings that contain the marker texts.

#include "ArchiveTestSupport.h"

using namespace ArchiveTest;

namespace {

// A stored object of version `version` holding `fields`, then a second
// object (version 0) holding the double 77.0 that every test reads back.
std::string TwoObjects(unsigned char version, const std::string& fields)
{
    return Int32Bytes(5) + Start(version) + fields + END + Start(0) + DoubleBytes(77.0) + END;
}

// Reads the follow-up object and expects 77.0.
void ExpectNextObjectLoads(TambFile& archive)
{
    double next = 0.0;
    ASSERT_TRUE(archive.BeginObject(0, "Next"));
    archive.SerializeDouble(next);
    EXPECT_TRUE(archive.EndObject());
    EXPECT_EQ(next, 77.0);
    EXPECT_EQ(archive.GetPosition(), archive.GetFileSize());
}

} // namespace

using TambFileTolerance = ArchiveFixture;

TEST_F(TambFileTolerance, ReaderExpectingMoreFieldsKeepsDefaults)
{
    // The stored object has an int and a string; the reader also wants a
    // bool, a double, a string, a StrBuf and a nested object after them.
    const std::string fields = DoubleBytes(3.0) + TextBytes("old");
    for (bool last : {false, true}) {
        SCOPED_TRACE(last ? "last object in the file" : "object followed by another");
        TambFile archive;
        OpenBytes(archive, last ? Int32Bytes(5) + Start(0) + fields + END : TwoObjects(0, fields));
        std::int32_t number = 0;
        HeapText label("x");
        bool flag = true;
        double level = 0.5;
        HeapText extra("keep");
        char buffer[8] = "buf";
        Leaf nested;
        nested.count = 99;
        // Without a scope, to see what EndObject answers.
        ASSERT_TRUE(archive.BeginObject(0, "Wider"));
        archive.SerializeInt(number).SerializeString(label.text);
        archive.SerializeBool(flag).SerializeDouble(level).SerializeString(extra.text);
        archive.SerializeStrBuf(buffer, sizeof buffer);
        nested.Serialize(archive);
        EXPECT_TRUE(archive.EndObject()); // consumed the stored end marker
        EXPECT_FALSE(archive.HasError());
        EXPECT_EQ(number, 3);
        EXPECT_EQ(label.Str(), "old");
        EXPECT_TRUE(flag);
        EXPECT_EQ(level, 0.5);
        EXPECT_EQ(extra.Str(), "keep");
        EXPECT_STREQ(buffer, "buf");
        EXPECT_EQ(nested.count, 99);
        if (!last)
            ExpectNextObjectLoads(archive);
    }
}

TEST_F(TambFileTolerance, ReaderExpectingFewerFieldsSkipsSurplusAndNestedObjects)
{
    // Stored: double, nested object (with its own nested object), string,
    // another nested object, bool. The reader takes the double only.
    const std::string inner = Start(4) + TextBytes("deep") + Start(0) + DoubleBytes(1.0) + END + END;
    const std::string fields =
        DoubleBytes(2.5) + inner + TextBytes("surplus") + Start(1) + DoubleBytes(3.0) + END + std::string(1, '\1');
    TambFile archive;
    OpenBytes(archive, TwoObjects(0, fields));
    double level = 0.0;
    {
        ArchiveObjectScope scope(archive, 0, "Narrow");
        ASSERT_TRUE(scope.Began());
        archive.SerializeDouble(level);
    }
    EXPECT_EQ(level, 2.5);
    ExpectNextObjectLoads(archive);
    EXPECT_FALSE(archive.HasError());
}

TEST_F(TambFileTolerance, NewerObjectVersionIsSkippedWhole)
{
    // Stored with version 3 (nested objects included); the reader knows 2.
    const std::string fields = DoubleBytes(9.0) + Start(0) + DoubleBytes(8.0) + Start(7) + END + END + TextBytes("z");
    TambFile archive;
    OpenBytes(archive, TwoObjects(3, fields));
    double level = -1.0;
    {
        ArchiveObjectScope scope(archive, 2, "Newer");
        EXPECT_FALSE(scope.Began());
        if (scope.Began())
            archive.SerializeDouble(level);
    }
    EXPECT_EQ(level, -1.0);
    ExpectNextObjectLoads(archive);

    // The same version as the reader's, or older, is read.
    TambFile same;
    OpenBytes(same, TwoObjects(2, DoubleBytes(9.0)), "D:\\same.dat");
    {
        ArchiveObjectScope scope(same, 2, "Same");
        ASSERT_TRUE(scope.Began());
        same.SerializeDouble(level);
    }
    EXPECT_EQ(level, 9.0);
    ExpectNextObjectLoads(same);
}

TEST_F(TambFileTolerance, ObjectVersionsAbsentBeforeArchiveVersionTwo)
{
    // Archive version 1: the byte after a start marker is already a field.
    const std::string bytes = Int32Bytes(1) + START + std::string(1, '\1') + DoubleBytes(4.0) + END;
    TambFile archive;
    OpenBytes(archive, bytes);
    bool flag = false;
    double level = 0.0;
    ASSERT_TRUE(archive.BeginObject(0, "V1")); // a version byte would have been 1 > 0
    archive.SerializeBool(flag).SerializeDouble(level);
    EXPECT_TRUE(archive.EndObject());
    EXPECT_TRUE(flag);
    EXPECT_EQ(level, 4.0);
}

TEST_F(TambFileTolerance, StrayBytesBetweenObjectsAreSkipped)
{
    const std::string bytes = Int32Bytes(5) + "junk<<@OB" + Start(0) + DoubleBytes(77.0) + END;
    TambFile archive;
    OpenBytes(archive, bytes);
    archive.SeekToFirstObject();
    ExpectNextObjectLoads(archive);
}

TEST_F(TambFileTolerance, EndMarkerStopsBeginObjectOfAnAbsentNestedObject)
{
    TambFile archive;
    OpenBytes(archive, TwoObjects(0, DoubleBytes(1.0)));
    double level = 0.0;
    Leaf absent;
    absent.count = 5;
    {
        ArchiveObjectScope scope(archive, 0, "Outer");
        ASSERT_TRUE(scope.Began());
        archive.SerializeDouble(level);
        absent.Serialize(archive); // no nested object was stored
    }
    EXPECT_EQ(absent.count, 5);
    ExpectNextObjectLoads(archive);
}

TEST_F(TambFileTolerance, StringsContainingMarkersLoadWhole)
{
    const char* texts[] = {"<@OBJ?>", "<*OBJ?>", "a<*OBJ?>b<@OBJ?>c", "<@OBJ?><*OBJ?>", "<*OBJ?"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        Parent stored;
        Fill(stored, 4);
        TambFile::FreeString(stored.title.text);
        stored.title.text = TambFile::CopyString(text);
        std::snprintf(stored.leaves[1].name, sizeof stored.leaves[1].name, "%s", text);
        TambFile::FreeString(stored.leaves[0].label.text);
        stored.leaves[0].label.text = TambFile::CopyString(text);
        Parent second;
        Fill(second, 5);
        // Writing stays byte-identical to the format: the text as it is.
        const std::string bytes = StoreFile(5, [&](TambFile& a) {
            stored.Serialize(a);
            second.Serialize(a);
        });
        EXPECT_NE(bytes.find(TextBytes(text)), std::string::npos);

        TambFile archive;
        OpenBytes(archive, bytes);
        Parent loaded[2];
        loaded[0].Serialize(archive);
        loaded[1].Serialize(archive);
        ExpectSame(loaded[0], stored);
        ExpectSame(loaded[1], second);
        EXPECT_FALSE(archive.HasError());
    }
}

TEST_F(TambFileTolerance, EmptyStoredStringClearsButAbsentStringKeeps)
{
    for (bool fileMode : {true, false}) {
        SCOPED_TRACE(fileMode ? "file" : "memory");
        const std::string fields = Int32Bytes(0) + Int32Bytes(0);
        TambFile archive;
        if (fileMode)
            OpenBytes(archive, Int32Bytes(5) + Start(0) + fields + END);
        else {
            ASSERT_TRUE(archive.OpenMemoryForRead(fields.data(), static_cast<std::uint32_t>(fields.size()), false, nullptr));
        }
        HeapText text("was here");
        HeapText nullText;
        HeapText absent("default");
        char buffer[8] = "abc";
        ASSERT_TRUE(archive.BeginObject(0, "Strings"));
        archive.SerializeString(text.text).SerializeStrBuf(buffer, sizeof buffer).SerializeString(absent.text);
        EXPECT_EQ(text.Str(), "");
        EXPECT_STREQ(buffer, "");
        EXPECT_EQ(absent.Str(), "default");
        EXPECT_TRUE(archive.EndObject());
    }
}
