/*
 * Pins down how an object id of number, list and part is compared, packed into one double, printed
 * and serialized, and how the number helpers beneath it scale and print. Numbers of most target
 * types are held times 10000, so 15000.0 prints as 1.5, and -1.0 marks a field that is not set.
 * Most tests walk a table of inputs with literal expected results. The packing and serializing
 * tests also send an id out and back, and the numbered texts are checked against a separate
 * snprintf calculation.
 */
#include "Archive/TambFile.h"
#include "Common/LogDirectory.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Core/TObjectId.h"
#include "ShowDataObjects/Core/TargetTypes.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

TEST(TObjectId, NewSetAndClear)
{
    TObjectId id;
    EXPECT_TRUE(id.IsUnset());

    // The part is given a value first, so that the next call has something to drop: Set must put
    // it back to -1.0, not merely leave it alone.
    id.Set3(1.0, 2.0, 3.0);
    id.Set(15000.0, 2.0);
    EXPECT_EQ(id, TObjectId(15000.0, 2.0, -1.0)) << "Set drops the part";
    EXPECT_FALSE(id.IsUnset());

    TObjectId partOnly;
    partOnly.Set3(-1.0, -1.0, 4.0);
    EXPECT_FALSE(partOnly.IsUnset()) << "only all three at -1.0 is unset";

    id.Clear();
    EXPECT_TRUE(id.IsUnset());
    EXPECT_NE(TObjectId(1.0, 2.0, 3.0), TObjectId(1.0, 2.0, 3.5));
    EXPECT_NE(TObjectId(1.0, 2.0, 3.0), TObjectId(1.0, 2.5, 3.0));
}

TEST(TObjectId, PacksListOrPartIntoOneDouble)
{
    // The key is list * 99999900 + number, so list 2 with 15000 gives 199999800 + 15000 =
    // 200014800. With usePart the part takes the list's place and the list is ignored. A list or
    // part that is not above zero adds nothing, which leaves the bare number, or -1.0 for an unset
    // id.
    struct Case {
        TObjectId id;
        bool usePart;
        double key;
    } cases[] = {
        {{15000.0, 2.0, -1.0}, false, 200014800.0},
        {{15000.0, 2.0, -1.0}, true, 15000.0},
        {{15000.0, 2.0, 3.0}, true, 3.0 * 99999900.0 + 15000.0},
        {{15000.0, 0.0, -1.0}, false, 15000.0},
        {{15000.0, -1.0, -1.0}, false, 15000.0},
        {{99999900.0, 99.0, -1.0}, false, 99.0 * 99999900.0 + 99999900.0},
        {{-1.0, -1.0, -1.0}, false, -1.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.id.Pack(c.usePart), c.key) << c.id.number << " " << c.id.list << " " << c.id.part;
}

TEST(TObjectId, UnpacksListOrPart)
{
    TObjectId id;
    id.part = 7.0;
    id.Unpack(200014800.0, false);
    EXPECT_EQ(id, TObjectId(15000.0, 2.0, 7.0)) << "the part is left as it was";

    id.Unpack(15000.0, false);
    EXPECT_EQ(id, TObjectId(15000.0, -1.0, 7.0)) << "a key without a list";

    // The list stays -1.0 here because a key packed with the part carries no list to restore.
    const TObjectId withPart(15000.0, -1.0, 3.0);
    TObjectId back;
    back.Unpack(withPart.Pack(true), true);
    EXPECT_EQ(back, withPart);

    // Every list and a spread of numbers come back exactly.
    for (double list = 1.0; list <= 99.0; list += 1.0) {
        // 99999899 is the highest whole number that survives the trip: 99999900 in list 2 would
        // give the same key as 0 in list 3.
        for (double number : {0.0, 1.0, 10000.0, 15000.0, 12345.0, 99999899.0}) {
            const TObjectId original(number, list, -1.0);
            TObjectId unpacked;
            unpacked.Unpack(original.Pack(false), false);
            ASSERT_EQ(unpacked, original) << number << " in list " << list;
        }
    }
}

TEST(TObjectId, FormatsAsTheDisplaysShowIt)
{
    // The type decides the wording. List 1 is left out for types 1 and 27 but shown for 37, while
    // types 3 and 10 show no list at all. Type 10 writes Step where the others write Part. Type 24
    // prints 1029 in full without a list, but as a 5 padded to two places when the id has one,
    // even if showList is false.
    struct Case {
        TObjectId id;
        bool showList;
        int type;
        const char* text;
    } cases[] = {
        {{15000.0, 1.0, -1.0}, true, 1, "1.5"},
        {{15000.0, 3.0, -1.0}, true, 1, "3 / 1.5"},
        {{15000.0, 3.0, 2.0}, true, 1, "3 / 1.5 Part 2"},
        {{15000.0, 3.0, -1.0}, false, 1, "1.5"},
        {{15000.0, -1.0, -1.0}, true, 1, "1.5"},
        {{50000.0, -1.0, 3.0}, true, 10, "5 Step 3"},
        {{50000.0, 2.0, 3.0}, true, 10, "5 Step 3"},
        {{1029.0, 3.0, -1.0}, true, 24, "3 /  5"},
        {{1029.0, 3.0, -1.0}, false, 24, " 5"},
        {{1029.0, -1.0, -1.0}, false, 24, "1029"},
        {{7.0, 1.0, -1.0}, true, 37, "1 / 7"},
        {{7.0, 2.0, -1.0}, true, 37, "2 / 7"},
        {{7.0, 1.0, -1.0}, true, 27, "7"},
        {{7.0, 4.0, -1.0}, true, 27, "4 / 7"},
        {{30000.0, 2.0, -1.0}, true, 0, "2 / 3"},
        {{20000.0, 3.0, -1.0}, true, 3, "2"},
        {{7.0, -1.0, -1.0}, true, 2, "7"},
        {{12345.0, -1.0, -1.0}, true, 1, "1.235"},
        {{10500.0, -1.0, -1.0}, true, 1, "1.05"},
        {{120000.0, -1.0, -1.0}, true, 1, "12"},
        {{100000.0, -1.0, -1.0}, true, 1, "10"},
        {{0.0, -1.0, -1.0}, true, 1, "0"},
        {{10.0, -1.0, 1.0}, true, 13, "10 Part 1"},
    };
    for (const Case& c : cases) {
        char buffer[TObjectId::FORMAT_BUFFER_SIZE];
        // Filling with x means a missing terminator shows up as stray characters in the
        // comparison.
        std::memset(buffer, 'x', sizeof buffer);
        c.id.Format(buffer, sizeof buffer, c.showList, c.type);
        EXPECT_STREQ(buffer, c.text) << c.id.number << " " << c.id.list << " " << c.id.part << " type " << c.type;
        EXPECT_EQ(c.id.Format(c.showList, c.type), c.text);
    }
}

TEST(TObjectId, FormatStaysInsideTheBuffer)
{
    const TObjectId id(15000.0, 3.0, 2.0);
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    // The size passed is 5 although the array holds 8, so four characters and the terminator fit,
    // and the x at index 5 proves that nothing was written past the limit.
    id.Format(buffer, 5, true, 1);
    EXPECT_STREQ(buffer, "3 / ");
    EXPECT_EQ(buffer[5], 'x');

    // Written out in full, each of these values would need about 300 digits, so the text has to be
    // cut and still end in a terminator.
    const TObjectId huge(1e300, 1e300, 1e300);
    char wide[TObjectId::FORMAT_BUFFER_SIZE];
    huge.Format(wide, sizeof wide, true, 1);
    EXPECT_LT(std::strlen(wide), sizeof wide);
}

TEST(ObjectNumbers, FormatObjectNumberAppends)
{
    // The text is added after what the buffer already holds, so callers must pass a terminated
    // string, if only an empty one.
    char buffer[32] = "Cue ";
    FormatObjectNumber(buffer, sizeof buffer, 15000.0, true);
    EXPECT_STREQ(buffer, "Cue 1.5");

    // Unnumbered values lose their fraction (10.9 gives 10). Numbered ones are rounded to three
    // decimals, so 12345 gives 1.235 and 1 gives 0.
    struct Case {
        double number;
        bool numbered;
        const char* text;
    } cases[] = {
        {0.0, true, "0"},       {10.0, false, "10"},   {10.9, false, "10"},   {15000.0, true, "1.5"},
        {120000.0, true, "12"}, {12345.0, true, "1.235"}, {10500.0, true, "1.05"}, {1.0, true, "0"},
        {-1.0, false, "-1"},
    };
    for (const Case& c : cases) {
        char text[32] = "";
        FormatObjectNumber(text, sizeof text, c.number, c.numbered);
        EXPECT_STREQ(text, c.text) << c.number << (c.numbered ? " numbered" : "");
    }
}

// The numbered text as the three-decimal rounding defines it.
std::string ThreeDecimalText(double number)
{
    char text[64];
    // The added 0.00005 settles halves upwards whatever the binary value of the product: 12345
    // becomes 1.23455 and prints as 1.235, where 1.2345 alone could fall either way.
    std::snprintf(text, sizeof text, "%.3f", number * 0.0001 + 0.00005);
    std::string result = text;
    // The decimal point stops the stripping, so 10.000 becomes "10." and then 10 without losing
    // the zero of the whole part.
    result.erase(result.find_last_not_of('0') + 1);
    if (result.back() == '.')
        result.pop_back();
    return result;
}

TEST(ObjectNumbers, NumberedTextsMatchTheThreeDecimalRoundingAndAreCut)
{
    std::vector<double> numbers;
    for (double n = 0.0; n < 300000.0; n += 1.0)
        numbers.push_back(n);
    // Values where a shortcut could differ from snprintf: 999999994 gives 99999.999 but 999999995
    // carries over to 100000, and the others cover very large, fractional and negative input.
    for (double n : {999999994.0, 999999995.0, 999999999999.0, 1e12, 1e12 + 5.0, 1e15, 12345.5, 0.4, -5.0, -15000.0})
        numbers.push_back(n);
    for (double n : numbers) {
        char text[32] = "";
        FormatObjectNumber(text, sizeof text, n, true);
        // ASSERT stops at the first mismatch, which keeps one mistake from reporting up to 300000
        // failures.
        ASSERT_EQ(text, ThreeDecimalText(n)) << std::fixed << n;
    }

    // Cut to the buffer as the formatted text would be; a full buffer is
    // left alone.
    char cut[6] = "Cue ";
    FormatObjectNumber(cut, sizeof cut, 12345.0, true);
    EXPECT_STREQ(cut, "Cue 1");
    FormatObjectNumber(cut, sizeof cut, 20000.0, true);
    EXPECT_STREQ(cut, "Cue 1");
    char whole[4] = "";
    FormatObjectNumber(whole, sizeof whole, -12345.0, false);
    EXPECT_STREQ(whole, "-12");
}

TEST(ObjectNumbers, ScaledAndWholeNumbers)
{
    // Scaling multiplies by 10000, adds 0.5 and drops the fraction. For 1.23456 that is 12346.1,
    // so 12346; for -2.5 it is -24999.5, so -24999. Exactly -1.0 passes through unchanged to
    // remain the unset mark, and results too large stop at 2147483647.
    struct Scaled {
        double in;
        double out;
    } scaled[] = {
        {1.23456, 12346.0}, {-1.0, -1.0}, {1.5, 15000.0}, {0.0, 0.0}, {9999.99, 99999900.0}, {0.00004, 0.0},
        {0.00005, 1.0},     {-2.5, -24999.0}, {1e12, 2147483647.0},
    };
    for (const Scaled& c : scaled)
        EXPECT_EQ(ToScaledNumber(c.in), c.out) << c.in;

    EXPECT_EQ(WholeNumber(15000.0, 1), 1);
    EXPECT_EQ(WholeNumber(19999.0, 1), 1);
    // The fraction is dropped, not rounded: 9999.99 gives 9999.
    EXPECT_EQ(WholeNumber(99999900.0, 1), 9999);
    EXPECT_EQ(WholeNumber(7.0, 2), 7);
    EXPECT_EQ(WholeNumber(7.9, 13), 7);
}

TEST(ObjectNumbers, NumberedTargetTypes)
{
    // These types hold the number as it is; the rest hold it times 10000, including numbers such
    // as 99 at the end of the second list.
    for (int type : {2, 13, 24, 27, 37})
        EXPECT_FALSE(IsNumberedTargetType(type)) << type;
    for (int type : {0, 1, 3, 4, 5, 10, 11, 14, 19, 20, 28, 34, 36, 38, 99})
        EXPECT_TRUE(IsNumberedTargetType(type)) << type;
}

TEST(TObjectId, SerializesAsOneObjectOfThreeDoubles)
{
    const TObjectId original(15000.0, 3.0, 2.0);

    // Memory mode holds the fields only.
    TambFile writer;
    ASSERT_TRUE(writer.OpenMemoryForWrite(false, nullptr));
    // Serialize both writes and reads, depending on how the file was opened, so it needs an object
    // it may change and cannot be called on the const original.
    TObjectId stored = original;
    stored.Serialize(writer);
    std::uint32_t size = 0;
    const unsigned char* data = writer.GetMemoryData(size);
    ASSERT_EQ(size, 24u);
    double fields[3];
    std::memcpy(fields, data, sizeof fields);
    EXPECT_EQ(fields[0], 15000.0);
    EXPECT_EQ(fields[1], 3.0);
    EXPECT_EQ(fields[2], 2.0);

    TambFile reader;
    ASSERT_TRUE(reader.OpenMemoryForRead(data, size, false, nullptr));
    TObjectId loaded;
    loaded.Serialize(reader);
    EXPECT_EQ(loaded, original);

    // A file frames it as an object of version 0.
    TempVekRoot root;
    std::filesystem::create_directories(root.Path() + "/d");
    const std::int32_t version = 5;
    {
        // The inner scope and Close finish the file before its bytes are read back below.
        TambFile file;
        ASSERT_TRUE(file.Open("D:\\id.dat", TambFile::OPEN_CREATE, false, &version));
        stored.Serialize(file);
        file.Close();
    }
    const std::string bytes = TempVekRoot::ReadFile(root.Mapped("D:\\id.dat"));
    // Four leading bytes, the opening tag, one byte of object version, three doubles and the
    // closing tag make 43 bytes. The offsets used below (4, 11, 12 and 36) follow from these
    // sizes.
    ASSERT_EQ(bytes.size(), 4u + 7u + 1u + 24u + 7u);
    EXPECT_EQ(bytes.substr(4, 7), "<@OBJ?>");
    EXPECT_EQ(bytes[11], '\0') << "object version 0";
    // The length is passed explicitly because the doubles contain zero bytes, at which a plain C
    // string would end.
    EXPECT_EQ(bytes.substr(12, 24), std::string(reinterpret_cast<const char*>(data), 24));
    EXPECT_EQ(bytes.substr(36), "<*OBJ?>");

    TambFile file;
    ASSERT_TRUE(file.Open("D:\\id.dat", TambFile::OPEN_READ, false, nullptr));
    TObjectId fromFile;
    fromFile.Serialize(file);
    EXPECT_EQ(fromFile, original);
    EXPECT_FALSE(file.HasError());
}
