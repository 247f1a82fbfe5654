// Parameter type records and the parameter type table: modified tracking,
// look-up by name, listeners and the table's archive.

#include <gtest/gtest.h>

#include "Archive/TambFile.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowObjectTestSupport.h"

namespace {

// Checks parameter type records by themselves and inside their table. The table keeps its own
// copies of added records, and a change to such a copy marks the table as modified. Listeners hear
// of it when NotifyIfModified is called, which also clears the mark, so several changes can end in
// one call. The other tests cover look-up by name, category and index, and loading an archive into
// a table that may already hold records.
class CountingListener : public ParameterTypeTableC::ListenerC {
public:
    void OnParameterTypesChanged() override { ++calls; }
    int calls = 0;
};

// Uses the name as the short name too, and a mode that leaves the mode flag at 0.
ParameterTypeC Record(int id, const char* name, int category)
{
    return ParameterTypeC(id, name, name, category, 0, "none");
}

} // namespace

TEST(ParameterType, ModeFlagFollowsUnaryAndBinary)
{
    ParameterTypeC record(5, "Gobo", "Gob", 4, 2, "binary");
    EXPECT_EQ(record.GetModeFlag(), 1);
    record.SetMode("none");
    EXPECT_EQ(record.GetModeFlag(), 0);
    // The mode is compared without regard to case, so "UNARY" sets the flag just as "binary" did.
    record.SetMode("UNARY");
    EXPECT_EQ(record.GetModeFlag(), 1);
    record.SetMode(nullptr);
    EXPECT_EQ(record.GetModeFlag(), 0);
    EXPECT_EQ(record.GetMode(), nullptr);
}

TEST(ParameterType, CompareLabelsAndEquality)
{
    EXPECT_TRUE(CompareLabels(nullptr, nullptr));
    // Null equals only null and is not the same as an empty label. Case counts here, unlike in the
    // table's look-up by name.
    EXPECT_FALSE(CompareLabels(nullptr, ""));
    EXPECT_FALSE(CompareLabels("a", nullptr));
    EXPECT_TRUE(CompareLabels("Pan", "Pan"));
    EXPECT_FALSE(CompareLabels("Pan", "pan"));

    // The two records differ in nothing but the mode, so equality has to include it.
    const ParameterTypeC a(2, "Pan", "P", 2, 0, "Unary");
    const ParameterTypeC b(2, "Pan", "P", 2, 0, "none");
    EXPECT_NE(a, b);
    EXPECT_EQ(a, ParameterTypeC(a));
}

TEST(ParameterTypeTable, SettingTheSameNameTwiceMarksModifiedOnce)
{
    ParameterTypeTableC table;
    CountingListener listener;
    table.AddListener(&listener);
    // Adding the same listener again must not lead to a second call, which the count of 1 below
    // checks.
    table.AddListener(&listener);
    EXPECT_TRUE(table.IsModified()); // new tables are modified
    table.Add(Record(1, "Intens", 1));
    table.NotifyIfModified();
    EXPECT_EQ(listener.calls, 1);
    EXPECT_FALSE(table.IsModified());
    table.NotifyIfModified();
    EXPECT_EQ(listener.calls, 1);

    ParameterTypeC* record = table.Find(1);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetTable(), &table);
    record->SetName("Intensity");
    EXPECT_TRUE(table.IsModified());
    table.NotifyIfModified();
    // The name is already "Intensity", so the setter leaves the mark clear and no notification is
    // due.
    record->SetName("Intensity");
    EXPECT_FALSE(table.IsModified());
    EXPECT_EQ(listener.calls, 2);

    // One removal is enough although the listener was added twice. The category change that
    // follows is a real one, from 1 to 2, so silence can only come from the removal.
    table.RemoveListener(&listener);
    record->SetCategory(2);
    table.NotifyIfModified();
    EXPECT_EQ(listener.calls, 2);
}

TEST(ParameterTypeTable, DuplicateIdKeepsTheOldRecordButSetsModified)
{
    ParameterTypeTableC table;
    const ParameterTypeC first = Record(7, "Hue", 3);
    table.Add(first);
    EXPECT_EQ(first.GetTable(), nullptr); // the caller's record stays detached
    // Clears the mark of the first Add, so that the check below sees the mark of the second one.
    table.NotifyIfModified();
    // A caller can't tell from the modified mark whether the record was taken. Only a look-up
    // shows that "Hue" is still there.
    table.Add(Record(7, "Other", 3));
    EXPECT_TRUE(table.IsModified());
    EXPECT_STREQ(table.Find(7)->GetName(), "Hue");
    EXPECT_EQ(table.Count(), 1u);
    EXPECT_EQ(table.Find(8), nullptr);
}

TEST(ParameterTypeTable, FindByNameBuildsTheIndexedKey)
{
    ParameterTypeTableC table;
    table.Add(Record(10, "Gobo", 4));
    table.Add(Record(11, "gobo#2", 4));
    table.Add(Record(12, "Iris", 5));
    table.Add(Record(13, "Gobo#3", 6));

    struct Case {
        const char* name;
        int category;
        int index;
        int id; // 0: none
    };
    // Index 1 looks for the plain name, a higher one for name#index, without regard to case:
    // "Gobo" with 2 finds "gobo#2". A name that already holds a # is used as it is, so index 9 has
    // no effect on "Gobo#2". Category 10 accepts any category, while "Gobo" with 4 and 3 finds
    // nothing because "Gobo#3" has category 6.
    const Case cases[] = {
        {"Gobo", 10, 2, 11}, {"Gobo", 4, 1, 10}, {"GOBO", 10, 1, 10}, {"Gobo#2", 4, 9, 11},
        {"Gobo", 4, 3, 0},   {"Gobo", 10, 3, 13}, {"Iris", 4, 1, 0},  {"Nothing", 10, 1, 0},
    };
    for (const Case& c : cases) {
        const ParameterTypeC* found = table.FindByName(c.name, c.category, c.index);
        EXPECT_EQ(found ? found->GetId() : 0, c.id) << c.name << " " << c.category << " " << c.index;
    }
    EXPECT_EQ(table.FindByName(nullptr, 10, 1), nullptr);
}

TEST(ParameterTypeTable, ArchiveRoundTripsRecordsWithACategory)
{
    ShowObjectTest::LogRoot root;
    ParameterTypeTableC stored;
    stored.Add(ParameterTypeC(1, "Intens", "I", 1, 5, "none"));
    stored.Add(ParameterTypeC(2, "Pan", "P", 2, 0, "Binary"));
    stored.Add(ParameterTypeC(40, "Custom", nullptr, 7, 0, nullptr));

    const std::int32_t version = 5;
    TambFile writer;
    ASSERT_TRUE(writer.Open("D:\\types.dat", TambFile::OPEN_CREATE, false, &version));
    stored.Serialize(writer);
    writer.Close();

    TambFile reader;
    ASSERT_TRUE(reader.Open("D:\\types.dat", TambFile::OPEN_READ, false, nullptr));
    ParameterTypeTableC loaded;
    // Type 2 is in the table before the load, so the archive's record for it meets a duplicate id.
    loaded.Add(ParameterTypeC(2, "Pan (library)", "P", 2, 0, "none"));
    loaded.Serialize(reader);
    // Three records: the table's own type 2, and types 1 and 40 from the archive.
    ASSERT_EQ(loaded.Count(), 3u);
    EXPECT_STREQ(loaded.Find(1)->GetName(), "Intens");
    EXPECT_STREQ(loaded.Find(1)->GetShortName(), "I");
    EXPECT_EQ(loaded.Find(1)->GetCategory(), 1);
    EXPECT_STREQ(loaded.Find(2)->GetName(), "Pan (library)"); // the table's own record stays
    EXPECT_EQ(loaded.Find(40)->GetCategory(), 7);

    // Memory mode: a record stored with category 0 is not added back.
    ParameterTypeTableC withNone;
    withNone.Add(ParameterTypeC(3, "Tilt", "T", 0, 0, "none"));
    withNone.Add(ParameterTypeC(4, "Zoom", "Z", 5, 0, "none"));
    TambFile memoryWriter;
    ASSERT_TRUE(memoryWriter.OpenMemoryForWrite(false, nullptr));
    withNone.Serialize(memoryWriter);
    std::uint32_t size = 0;
    const unsigned char* data = memoryWriter.GetMemoryData(size);
    TambFile memoryReader;
    ASSERT_TRUE(memoryReader.OpenMemoryForRead(data, size, false, nullptr));
    ParameterTypeTableC reloaded;
    reloaded.Serialize(memoryReader);
    // Only type 4, with category 5, comes back.
    EXPECT_EQ(reloaded.Count(), 1u);
    EXPECT_NE(reloaded.Find(4), nullptr);
}
