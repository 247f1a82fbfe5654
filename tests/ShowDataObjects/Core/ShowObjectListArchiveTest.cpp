// The two archive layouts of numbered lists, in file and in memory mode, and
// loading damaged or hostile list data.

#include "ShowObjectTestSupport.h"

#include <cmath>
#include <limits>
#include <string>

using namespace ShowObjectTest;

namespace {

// Store turns this into a call to SerializeSimple or SerializeFull. Only the full layout can carry
// the list's own settings, and then only in an archive with a version.
enum class Layout { Simple, Full };

// Each test writes a list through one TambFile and loads it through a second one, so nothing but
// the stored bytes reaches the target. An ASSERT that fails inside RoundTrip leaves only that
// helper; the calling test goes on to its own checks.
class ListArchive : public ::testing::Test {
protected:
    // Stores the list into a file (archive version 5) or into memory (with
    // the given version, or none), then loads it into target.
    void RoundTrip(ValueListC& source, ValueListC& target, Layout layout, bool file, const std::int32_t* version)
    {
        // A file is read back with no version given, yet its header is still expected to load. A
        // memory archive needs the same version pointer on both sides.
        if (file) {
            TambFile writer;
            ASSERT_TRUE(writer.Open("D:\\list.dat", TambFile::OPEN_CREATE, false, version));
            Store(source, writer, layout);
            // The writer is still in scope when the reader opens the same path, so it has to be
            // closed explicitly first.
            writer.Close();
            TambFile reader;
            ASSERT_TRUE(reader.Open("D:\\list.dat", TambFile::OPEN_READ, false, nullptr));
            Store(target, reader, layout);
            return;
        }
        TambFile writer;
        ASSERT_TRUE(writer.OpenMemoryForWrite(false, version));
        Store(source, writer, layout);
        std::uint32_t size = 0;
        // The bytes come from writer, which is declared before reader and so outlives it. Keep
        // that order when changing this block.
        const unsigned char* data = writer.GetMemoryData(size);
        TambFile reader;
        ASSERT_TRUE(reader.OpenMemoryForRead(data, size, false, version));
        Store(target, reader, layout);
    }

    // The same call writes or reads: the mode in which the archive was opened decides the
    // direction, so source and target go through identical code.
    static void Store(ValueListC& list, TambFile& archive, Layout layout)
    {
        if (layout == Layout::Simple)
            list.SerializeSimple(archive);
        else
            list.SerializeFull(archive);
    }

    // Bytes of a memory archive written by fill.
    template <class Fill>
    static std::string MemoryBytes(Fill fill)
    {
        TambFile writer;
        // The function returns a value, so a fatal ASSERT cannot be used here and a failed open is
        // only recorded.
        EXPECT_TRUE(writer.OpenMemoryForWrite(false, nullptr));
        fill(writer);
        std::uint32_t size = 0;
        const unsigned char* data = writer.GetMemoryData(size);
        // The string is built with an explicit size because the binary data may hold zero bytes,
        // and before writer is destroyed on return.
        return std::string(reinterpret_cast<const char*>(data), size);
    }

    // No version is passed, which matches MemoryBytes; the full layout therefore expects no header
    // in these bytes. If the open fails, the list stays as the caller made it.
    static void LoadMemory(ValueListC& list, const std::string& bytes, Layout layout)
    {
        TambFile reader;
        if (!reader.OpenMemoryForRead(bytes.data(), static_cast<std::uint32_t>(bytes.size()), false, nullptr))
            return; // nothing to load from
        Store(list, reader, layout);
    }

    // Writes one list entry: the key first, then the object. Both get the same number, so a test
    // that needs them to differ has to write the two parts itself.
    static void StoreElement(TambFile& archive, double number, int value)
    {
        ValueObjectC element;
        element.SetNumber(number);
        element.SetValue(value);
        archive.StoreDouble(number);
        element.Serialize(archive);
    }

    std::string AssertLog() const { return root.AssertLog(); }

    LogRoot root;
};

// Every setting differs from what a fresh list reports (-1.0, false, false, 99999900.0), so a
// header that was not loaded shows up in the comparison.
void FillSource(ValueListC& source)
{
    source.SetListNumber(3.0);
    source.SetCopyPrevious(true);
    source.SetReservedFlag(true);
    // This has to come before the loop: a fresh list starts at 1.0 and would refuse 0.5, and the
    // null result would then be dereferenced.
    source.SetFirstNumber(0.5);
    source.SetHighestNumber(500.0);
    for (double n : {0.5, 2.0, 2.25, 400.0}) {
        // The last argument suppresses the copy from the element below, which copy-previous would
        // otherwise make. Each value is the number times 100, so 2.25 gets 225 and the label L225.
        ValueObjectC* element = source.FindOrCreate(n, true, nullptr, true);
        element->SetValue(static_cast<int>(n * 100));
        element->SetLabel(("L" + std::to_string(static_cast<int>(n * 100))).c_str());
    }
}

} // namespace

TEST_F(ListArchive, BothLayoutsRoundTripThroughFileAndMemory)
{
    const std::int32_t five = 5;
    struct Case {
        Layout layout;
        bool file;
        const std::int32_t* version;
    };
    // The two memory cases of the full layout differ only in the version, which isolates its
    // effect on the header.
    const Case cases[] = {
        {Layout::Simple, true, &five}, {Layout::Simple, false, nullptr}, {Layout::Full, true, &five},
        {Layout::Full, false, nullptr}, {Layout::Full, false, &five},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "layout " << (c.layout == Layout::Full ? "full" : "simple") << ", "
                                          << (c.file ? "file" : "memory") << ", version "
                                          << (c.version ? *c.version : 0));
        ValueListC source;
        FillSource(source);
        ValueListC target;
        target.SetFirstNumber(0.5); // the simple layout has no header
        // The observer is attached before loading, since it can only record reports made after it
        // was added.
        RecordingObserver observer;
        target.AddObserver(&observer);
        RoundTrip(source, target, c.layout, c.file, c.version);

        // Exact comparison works because 0.5, 2.25 and the whole numbers have exact binary forms.
        EXPECT_EQ(target.Numbers(), (std::vector<double>{0.5, 2.0, 2.25, 400.0}));
        EXPECT_EQ(target.Values(), (std::vector<int>{50, 200, 225, 40000}));
        EXPECT_STREQ(target.At(2.25)->GetLabel(), "L225");
        EXPECT_TRUE(NumbersConsistent(target));
        EXPECT_FALSE(observer.calls.empty()); // loaded elements are reported

        // For the full layout in memory with version 5 the target must report 3.0 and 500.0; with
        // no version it keeps -1.0 and 99999900.0, although the elements load in both cases.
        const bool header = c.layout == Layout::Full && c.version != nullptr;
        EXPECT_EQ(target.GetListNumber(), header ? 3.0 : -1.0);
        EXPECT_EQ(target.IsCopyPrevious(), header);
        EXPECT_EQ(target.GetReservedFlag(), header);
        EXPECT_EQ(target.GetHighestNumberLimit(), header ? 500.0 : 99999900.0);
    }
}

TEST_F(ListArchive, FullLayoutLoadWidensTheListsBounds)
{
    ValueListC source;
    source.SetFirstNumber(-3.0);
    source.FindOrCreate(-3.0, true)->SetValue(1);
    source.FindOrCreate(0.25, true)->SetValue(2);
    source.FindOrCreate(12.0, true)->SetValue(3);

    ValueListC target;
    // The limit lies below the stored 12.0 and the default first number lies above -3.0, so
    // loading has to move both ends.
    target.SetHighestNumber(10.0);
    RoundTrip(source, target, Layout::Full, false, nullptr); // no header: only the numbers widen
    EXPECT_EQ(target.Numbers(), (std::vector<double>{-3.0, 0.25, 12.0}));
    EXPECT_EQ(target.GetFirstNumberLimit(), -3.0);
    EXPECT_EQ(target.GetHighestNumberLimit(), 12.0);

    // The simple layout refuses what lies outside and skips its object: the
    // element after it still loads with its own values.
    ValueListC narrow;
    // This list keeps its default first number of 1.0, so -3.0 and 0.25 are refused and only 12.0
    // remains.
    RoundTrip(source, narrow, Layout::Simple, true, nullptr);
    EXPECT_EQ(narrow.Numbers(), (std::vector<double>{12.0}));
    EXPECT_EQ(narrow.Values(), (std::vector<int>{3}));
}

TEST_F(ListArchive, SimpleLayoutLoadAppliesAutoFillAndCopyPrevious)
{
    ValueListC source;
    source.FindOrCreate(1.0, true)->SetValue(10);
    source.FindOrCreate(2.5, true)->SetValue(25);
    source.FindOrCreate(3.0, true)->SetValue(30);
    ValueListC target;
    // The settings are made on the target because the simple layout brings none along. Loading 2.5
    // finds whole number 2 missing and creates it with the value 10, while 2.5 keeps its stored
    // 25.
    target.SetAutoFill(true);
    target.SetCopyPrevious(true);
    RoundTrip(source, target, Layout::Simple, false, nullptr);
    EXPECT_EQ(target.Numbers(), (std::vector<double>{1, 2, 2.5, 3}));
    EXPECT_EQ(target.Values(), (std::vector<int>{10, 10, 25, 30})); // 2 was filled as a copy of 1
}

TEST_F(ListArchive, TruncatedDataLoadsTheSoundPrefix)
{
    // The values 11, 22, 33 and 44 are all different from the 0 of a new element, so an element
    // that lost its value cannot pass for a loaded one.
    ValueListC source;
    for (int n = 1; n <= 4; ++n)
        source.FindOrCreate(n, true)->SetValue(n * 11);
    const std::string bytes = MemoryBytes([&](TambFile& archive) { source.SerializeFull(archive); });

    // The bound is inclusive: the cuts run from no bytes at all up to the complete data.
    for (size_t cut = 0; cut <= bytes.size(); ++cut) {
        ValueListC target;
        LoadMemory(target, bytes.substr(0, cut), Layout::Full);
        const std::vector<int> values = target.Values();
        // Only an upper limit is set, so a cut that loads nothing passes too. The loop below
        // compares i + 1 with the size because size() - 1 would wrap around for an empty list.
        ASSERT_LE(values.size(), 4u);
        // The last element may have lost its value to the cut.
        for (size_t i = 0; i + 1 < values.size(); ++i)
            EXPECT_EQ(values[i], static_cast<int>(i + 1) * 11) << "cut " << cut;
        EXPECT_TRUE(NumbersConsistent(target)) << "cut " << cut;
    }
}

TEST_F(ListArchive, CorruptNumbersAreSkippedAndLogged)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::string bytes = MemoryBytes([&](TambFile& archive) {
        // The count matches the five entries that follow, so the bad ones must be stepped over for
        // 2.0 to be reached.
        archive.StoreInt(5);
        StoreElement(archive, 1.0, 10);
        StoreElement(archive, nan, 20);
        StoreElement(archive, inf, 30);
        StoreElement(archive, 0.5, 40); // below the first number: refused
        StoreElement(archive, 2.0, 50);
    });
    // One set of bytes serves both layouts, because without a version the full layout has no
    // header. Values come back in number order, which puts 40 (at 0.5) before 10 (at 1.0).
    for (Layout layout : {Layout::Simple, Layout::Full}) {
        ValueListC target;
        LoadMemory(target, bytes, layout);
        // The full layout widens its first number to 0.5.
        const std::vector<int> expected =
            layout == Layout::Simple ? std::vector<int>{10, 50} : std::vector<int>{40, 10, 50};
        EXPECT_EQ(target.Values(), expected);
    }
    // The log is read once after both loads, so this does not tell which layout wrote the message.
    EXPECT_NE(AssertLog().find("stored number not finite"), std::string::npos);
}

TEST_F(ListArchive, ElementWhoseOwnNumberDisagreesKeepsItsKey)
{
    const std::string bytes = MemoryBytes([&](TambFile& archive) {
        archive.StoreInt(1);
        // Key and object are written separately here to make them disagree: key 4.0, own number
        // 1e9, which is also above the default highest number.
        archive.StoreDouble(4.0);
        ValueObjectC element;
        element.SetNumber(1e9);
        element.SetValue(7);
        element.Serialize(archive);
    });
    ValueListC target;
    LoadMemory(target, bytes, Layout::Simple);
    ASSERT_EQ(target.Numbers(), (std::vector<double>{4.0}));
    EXPECT_TRUE(NumbersConsistent(target));
    EXPECT_EQ(target.Values(), (std::vector<int>{7}));
    EXPECT_NE(target.InsertAt(4.0), nullptr); // the walk over the list still ends
}

TEST_F(ListArchive, HostileCountsAndFillsAreRefused)
{
    // A count far beyond the file's bytes loads nothing and is an error; the
    // object markers keep the list after it apart, so that one loads.
    {
        const std::int32_t five = 5;
        TambFile writer;
        ASSERT_TRUE(writer.Open("D:\\huge.dat", TambFile::OPEN_CREATE, false, &five));
        writer.BeginObject(0, "list");
        // The count promises a million elements while the object holds one.
        writer.StoreInt(1000000);
        StoreElement(writer, 1.0, 1);
        writer.EndObject();
        writer.BeginObject(0, "list");
        writer.StoreInt(1);
        StoreElement(writer, 4.0, 7);
        writer.EndObject();
        writer.Close();
        TambFile reader;
        ASSERT_TRUE(reader.Open("D:\\huge.dat", TambFile::OPEN_READ, false, nullptr));
        ValueListC target;
        target.SerializeSimple(reader);
        EXPECT_TRUE(target.IsEmpty());
        EXPECT_TRUE(reader.HasError());
        EXPECT_NE(AssertLog().find("element count beyond the data"), std::string::npos);
        // The second list is read from the same reader after the error, so a value of 7 proves
        // that the failed load left the position at the next object.
        ValueListC next;
        next.SerializeSimple(reader);
        EXPECT_EQ(next.Values(), (std::vector<int>{7}));
    }
    // The same in a memory archive: the count is checked against the bytes
    // left before anything is made.
    {
        const std::string bytes = MemoryBytes([&](TambFile& archive) {
            // The count still fits a signed 32-bit integer, so it arrives as a large positive
            // number; the negative count is tested separately below.
            archive.StoreInt(2000000000);
            StoreElement(archive, 1.0, 1);
            StoreElement(archive, 2.0, 2);
        });
        ValueListC target;
        LoadMemory(target, bytes, Layout::Simple);
        EXPECT_TRUE(target.IsEmpty());
        ValueListC negative;
        LoadMemory(negative, MemoryBytes([](TambFile& archive) { archive.StoreInt(-3); }), Layout::Full);
        EXPECT_TRUE(negative.IsEmpty());
    }
    // An auto-fill list holds consecutive numbers: a stored number far above
    // first + count would fill a gap the data never held.
    {
        // The number 9000000 is within the list's default range, so the range check alone would
        // let it in. Filling up to it would create almost nine million elements from two stored
        // ones.
        const std::string bytes = MemoryBytes([&](TambFile& archive) {
            archive.StoreInt(2);
            StoreElement(archive, 1.0, 1);
            StoreElement(archive, 9000000.0, 2);
        });
        ValueListC target;
        target.SetAutoFill(true);
        LoadMemory(target, bytes, Layout::Simple);
        EXPECT_EQ(target.Values(), (std::vector<int>{1}));
    }
}
