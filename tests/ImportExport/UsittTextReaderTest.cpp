// The USITT ASCII text reader over sources in memory: lines, tokens,
// keyword codes and value forms, each with the errors it reports.
#include "ImportExport/Usitt/UsittMemorySourceC.h"
#include "ImportExport/Usitt/UsittTextReaderC.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using ErrorC = UsittMemorySourceC::ErrorC;

// Every line the reader gives for text, and what it reported.
struct LinesC {
    // Copies of the text. GetLine hands out a pointer into the reader, and each ReadLine moves the
    // reader on, so a kept pointer would not do.
    std::vector<std::string> lines;
    // In the order they were reported, as code and line number. The number counts lines already
    // read, so it is 0 until the first line is complete.
    std::vector<ErrorC> errors;
};

// ReadLine returns true at the end of the input, not on success, so the loop runs while it is
// false. The errors are fetched after the loop because reaching the end is itself reported, as
// code 12 with the number of lines read. pieceSize limits how much the source gives per read, and
// 1 puts every character in a read of its own.
LinesC ReadAllLines(const std::string& text, int pieceSize = 512)
{
    UsittMemorySourceC source(text);
    source.SetPieceSize(pieceSize);
    UsittTextReaderC reader;
    reader.Reset(&source);
    LinesC result;
    while (!reader.ReadLine())
        result.lines.emplace_back(reader.GetLine());
    result.errors = source.GetErrors();
    return result;
}

TEST(UsittTextReader, LineEndsAndLengths)
{
    // The third line is the empty one between the last two line ends. No fourth line follows the
    // final line end.
    const std::vector<std::string> three = {"CUE 1", "CHAN 1 50", ""};
    EXPECT_EQ(ReadAllLines("CUE 1\r\nCHAN 1 50\r\n\r\n").lines, three);
    EXPECT_EQ(ReadAllLines("CUE 1\n\rCHAN 1 50\n\r\n\r").lines, three);
    EXPECT_EQ(ReadAllLines("CUE 1\rCHAN 1 50\n\n").lines, three) << "lone CR and LF end lines";
    EXPECT_EQ(ReadAllLines("CUE 1\r\nCHAN 1 50\r\n\r\n", 1).lines, three) << "a pair split between reads";
    // Two CRs are not a pair, so they end two lines and leave an empty one between them. X is
    // still given although no line end follows it.
    EXPECT_EQ(ReadAllLines("CUE 1\r\rX").lines, (std::vector<std::string>{"CUE 1", "", "X"}));

    const LinesC empty = ReadAllLines("");
    EXPECT_TRUE(empty.lines.empty());
    EXPECT_EQ(empty.errors, (std::vector<ErrorC>{{12, 0}}));

    const std::string eighty(80, 'A');
    const LinesC full = ReadAllLines("X\n" + eighty + "\nY\n");
    EXPECT_EQ(full.lines, (std::vector<std::string>{"X", eighty, "Y"}));
    EXPECT_EQ(full.errors, (std::vector<ErrorC>{{12, 3}}));

    // Separators and dropped characters count; the over-long line ends the
    // input with the number of the line before it.
    const LinesC over = ReadAllLines("X\n   " + std::string(77, 'A') + "\x01\nY\n");
    // The second line holds 3 spaces, 77 letters and one control character, 81 in all and one too
    // many. Y is never reached. Only the last error is compared, and it is 10, so no 12 follows
    // it.
    EXPECT_EQ(over.lines, (std::vector<std::string>{"X"}));
    EXPECT_EQ(over.errors.back(), (ErrorC{10, 1}));
}

TEST(UsittTextReader, DroppedCharactersCommentsAndTokens)
{
    const LinesC dropped = ReadAllLines("A\tB\fC\xE9" "D\n");
    EXPECT_EQ(dropped.lines, (std::vector<std::string>{"A\tBCD"}));
    EXPECT_EQ(dropped.errors, (std::vector<ErrorC>{{28, 0}, {27, 0}, {12, 1}}));

    // Separators before the first word are skipped, but the space in front of the exclamation mark
    // stays. A line that is all comment comes back as an empty line, so line numbers still match
    // the text.
    EXPECT_EQ(ReadAllLines(" ,;@CUE 1 ! the top\n!all comment\n").lines, (std::vector<std::string>{"CUE 1 ", ""}));

    // Quotes do not hold a token together: "a b" gives two tokens, each keeping its own quote
    // mark. A run of separators such as ;12.5,, yields no empty tokens, while the point and the
    // minus sign stay inside theirs.
    UsittMemorySourceC source(std::string("TEXT \"a b\";12.5,,-3/x<y=z>w@v\tq\n"));
    UsittTextReaderC reader;
    reader.Reset(&source);
    ASSERT_FALSE(reader.ReadLine());
    std::vector<std::string> tokens;
    while (reader.HasToken()) {
        reader.NextToken();
        tokens.emplace_back(reader.GetToken());
    }
    EXPECT_EQ(tokens, (std::vector<std::string>{"TEXT", "\"a", "b\"", "12.5", "-3", "x", "y", "z", "w", "v", "q"}));
    reader.NextToken();
    EXPECT_STREQ(reader.GetToken(), "") << "past the end the token is empty";
}

// Keywords are compared without regard to case and by their first ten characters. MANUFACTURER is
// cut to MANUFACTUR and gives 5, but MANUFACTU has only nine and gives 0, so a shorter word is no
// match. CUE5 gives 0 because a digit does not end the word.
TEST(UsittTextReader, KeywordCodes)
{
    UsittKeywordTableC table(10);
    table.Add(257, "CUE");
    table.Add(5, "MANUFACTUR");
    table.Add(17, "$$DIMMERPROFILES");
    EXPECT_EQ(table.Find("$$DIMMERPR"), 17) << "stored cut to ten characters";

    const struct {
        const char* line;
        // Lines with no keyword give 240, whether empty, blank or all comment. An unknown word
        // gives 242 after two dollar signs, 496 after one and 0 after none.
        int code;
    } cases[] = {
        {"! c", 240},          {"", 240},          {"   ", 240},       {"$$UNKNOWN 1", 242},
        {"$UNKNOWN 1", 496},   {"UNKNOWN", 0},     {"cue 5", 257},     {"CUE5", 0},
        {"MANUFACTURER QEL", 5}, {"$$DimmerProfiles 1 2", 17}, {"MANUFACTU", 0},
    };
    for (const auto& c : cases) {
        UsittMemorySourceC source(std::string(c.line) + "\n");
        UsittTextReaderC reader;
        reader.Reset(&source);
        // NextKeyword reads the next line itself, so no ReadLine comes before it. The second call
        // drops whatever is left of the line, such as the 5 of "cue 5", and returns 241 for the
        // end of the input.
        EXPECT_EQ(reader.NextKeyword(table), c.code) << c.line;
        EXPECT_EQ(reader.NextKeyword(table), 241) << c.line;
    }
}

// Reads token as one value through read; the value and the error codes.
struct ValueC {
    // A double holds every 32-bit int exactly, so one field serves the integer, level, time and
    // real readers alike.
    double value;
    std::vector<int> errors;
};

// The V stands where a keyword would and is taken by NextToken, after which read fetches the token
// under test itself. An empty token thus becomes a line with nothing after V. The errors are
// collected after read has run and before the end of the input is reached, so no 12 is among them.
ValueC ReadValue(const std::string& token, const std::function<double(UsittTextReaderC&)>& read)
{
    UsittMemorySourceC source("V " + token + "\n");
    UsittTextReaderC reader;
    reader.Reset(&source);
    EXPECT_FALSE(reader.ReadLine());
    reader.NextToken();
    ValueC result{read(reader), {}};
    for (const ErrorC& error : source.GetErrors()) {
        EXPECT_EQ(error.line, 1);
        result.errors.push_back(error.code);
    }
    return result;
}

TEST(UsittTextReader, ValueForms)
{
    using R = UsittTextReaderC;
    // A plain number is a percentage of 255, rounded: 50 gives 127.5 and so 128, and anything past
    // 100 counts as 100. After H, up to two digits are the level itself, while a larger value
    // gives its high byte: H1FFF is 1F, or 31. H10000 no longer fits 16 bits and gives -1 with
    // error 19. Text that is neither form gives error 23.
    const auto level = [](R& r) { return r.ReadLevel(); };
    // A missing token reads as 0 without an error. A minus sign or a value past 2147483647 gives
    // -1 and error 18, whereas the signed, tenths and hundredths readers return 0 on failure.
    const auto integer = [](R& r) { return r.ReadInt(); };
    // Milliseconds, from seconds with up to two colon fields before them: 1:30 is 90 seconds, so
    // 90000. At most one decimal is taken. 3000000 seconds would be 3000000000 milliseconds, more
    // than an int holds, and is refused.
    const auto time = [](R& r) { return r.ReadTime(); };
    // Frames at 30 a second: 01:02:03:04 is 108000 + 3600 + 90 + 4 = 111694. An hour out of range
    // gives 0 and too few fields give -1, both without an error, so the caller has only the value
    // to go by.
    const auto timeCode = [](R& r) { return r.ReadTimeCode(); };
    // The scaled readers count in their unit: 12.5 in tenths is 125, and 7.5 in hundredths is 750.
    // A digit too many is an error, not rounded away. 214748365 fails in tenths because ten times
    // it passes 2147483647. ReadReal keeps the 2.5 of 2.5x and still reports 18. Clock times are
    // minutes, so 13:30 is 810.
    const struct {
        const char* token;
        std::function<double(R&)> read;
        double value;
        int error; // 0: none
    } cases[] = {
        {"H8", level, 8, 0},
        {"hFF", level, 255, 0},
        {"H100", level, 1, 0},
        {"H1FFF", level, 31, 0},
        {"HFFFF", level, 255, 0},
        {"H10000", level, -1, 19},
        {"HG", level, -1, 19},
        {"100", level, 255, 0},
        {"50", level, 128, 0},
        {"101", level, 255, 0},
        {"99999999999", level, 255, 0},
        {"-5", level, -1, 23},
        {"FL", level, -1, 23},
        {"", integer, 0, 0},
        {"42", integer, 42, 0},
        {"-5", integer, -1, 18},
        {"2147483647", integer, 2147483647, 0},
        {"2147483648", integer, -1, 18},
        {"99999999999999999999", integer, -1, 18},
        {"-5", [](R& r) { return r.ReadSignedInt(); }, -5, 0},
        {"-x", [](R& r) { return r.ReadSignedInt(); }, 0, 18},
        {"-2147483648", [](R& r) { return r.ReadSignedInt(); }, 0, 18},
        {"12.5", [](R& r) { return r.ReadTenths(); }, 125, 0},
        {"12", [](R& r) { return r.ReadTenths(); }, 120, 0},
        {"12.55", [](R& r) { return r.ReadTenths(); }, 0, 18},
        {"214748365", [](R& r) { return r.ReadTenths(); }, 0, 18},
        {"7.25", [](R& r) { return r.ReadHundredths(); }, 725, 0},
        {"7.5", [](R& r) { return r.ReadHundredths(); }, 750, 0},
        {"7.255", [](R& r) { return r.ReadHundredths(); }, 0, 18},
        {"-1.5", [](R& r) { return r.ReadReal(); }, -1.5, 0},
        {"2.5x", [](R& r) { return r.ReadReal(); }, 2.5, 18},
        {"f", [](R& r) { return r.ReadLetter(); }, 'F', 0},
        {"", [](R& r) { return r.ReadLetter(); }, 0, 0},
        {"FS", [](R& r) { return r.ReadLetter(); }, -1, 18},
        {"H1f", [](R& r) { return r.ReadHexNumber(); }, 31, 0},
        {"1F", [](R& r) { return r.ReadHexNumber(); }, -1, 18},
        {"H80000000", [](R& r) { return r.ReadHexNumber(); }, -1, 18},
        {"5", time, 5000, 0},
        {"1:30", time, 90000, 0},
        {"1:00:00.5", time, 3600500, 0},
        {"0.5", time, 500, 0},
        {"1.25", time, -1, 25},
        {"1:2:3:4", time, -1, 25},
        {"1:", time, -1, 25},
        {"3000000", time, -1, 25},
        {"01:02:03:04", timeCode, 111694, 0},
        {"25:00:00:00", timeCode, 0, 0},
        {"01:02", timeCode, -1, 0},
        {"13:30", [](R& r) { return r.ReadClockTime(); }, 810, 0},
        {"24:75", [](R& r) { return r.ReadClockTime(); }, 0, 0},
    };
    for (const auto& c : cases) {
        const ValueC got = ReadValue(c.token, c.read);
        EXPECT_DOUBLE_EQ(got.value, c.value) << c.token;
        // The whole list is compared, so a second report for the same token fails the case too.
        EXPECT_EQ(got.errors, c.error == 0 ? std::vector<int>{} : std::vector<int>{c.error}) << c.token;
    }
}

TEST(UsittTextReader, CompoundEntriesAndRestOfLine)
{
    // One line holds all the entries, and each read must stop exactly at the start of the next. A
    // read that takes too much or too little shows up in the checks after it.
    UsittMemorySourceC source(std::string("X 12@50, 12.3@200 7@H1F 9 1>10=50 4 5=150 TEXT keeps \"all\" of it\n"));
    UsittTextReaderC reader;
    reader.Reset(&source);
    ASSERT_FALSE(reader.ReadLine());
    reader.NextToken();

    UsittTextReaderC::ParamLevelC param;
    ASSERT_TRUE(reader.ReadParamLevel(param));
    EXPECT_EQ(param.channel, 12);
    // Without a point the attribute is 1 and the value is a percentage, so 50 gives 128.
    EXPECT_EQ(param.attribute, 1);
    EXPECT_EQ(param.delimiter, '@');
    EXPECT_EQ(param.value, 128);
    ASSERT_TRUE(reader.ReadParamLevel(param));
    EXPECT_EQ(param.attribute, 3);
    EXPECT_EQ(param.value, 200) << "with an attribute the value is taken as it is";
    ASSERT_TRUE(reader.ReadParamLevel(param));
    EXPECT_EQ(param.value, 31);
    int number = 0;
    // Starts at -1 so that the 0 below shows the part was written although the entry has none.
    int part = -1;
    reader.ReadNumberAndPart(&number, &part);
    EXPECT_EQ(number, 9);
    EXPECT_EQ(part, 0);

    UsittTextReaderC::RangeLevelC range;
    ASSERT_TRUE(reader.ReadRangeLevel(range));
    EXPECT_EQ(range.first, 1);
    EXPECT_EQ(range.last, 10);
    EXPECT_EQ(range.level, 128);
    // The bare 4 is a range of one channel at full level.
    ASSERT_TRUE(reader.ReadRangeLevel(range));
    EXPECT_EQ(range.last, 4);
    EXPECT_EQ(range.level, 255);
    ASSERT_TRUE(reader.ReadRangeLevel(range));
    EXPECT_EQ(range.level, 255) << "a percent past 100 counts as 100";

    reader.NextToken();
    // Room for eleven characters and the terminator, so the text is cut right after the closing
    // quote.
    char rest[12];
    reader.ReadRestOfLine(rest, sizeof rest);
    EXPECT_STREQ(rest, "keeps \"all\"");
    reader.ReadRestOfLine(rest, sizeof rest);
    EXPECT_STREQ(rest, "keeps \"all\"") << "the scan position stays";
}

// The reader keeps the manufacturer from the M line and ReadConsole looks the name up under it, so
// M must be read first with the same reader. SOLMARIS is 7 after HALVERN but 1 after the unknown
// OTHER, and QUINTAROS is 5 after QEL but 1 after HALVERN.
TEST(UsittTextReader, IdentManufacturerAndConsole)
{
    const struct {
        const char* text;
        int manufacturer;
        int console;
    } cases[] = {
        {"M QEL\nC quintaros\n", 1, 5},   {"M QEL\nC KORVANTH\n", 1, 3},    {"M HALVERN\nC SOLMARIS\n", 3, 7},
        {"M HALVERN\nC QUINTAROS\n", 3, 1}, {"M OTHER\nC SOLMARIS\n", 0, 1}, {"M QEL\nC DALVENMORE2\n", 1, 2},
    };
    for (const auto& c : cases) {
        UsittMemorySourceC source{std::string(c.text)};
        UsittTextReaderC reader;
        reader.Reset(&source);
        reader.ReadLine();
        reader.NextToken();
        EXPECT_EQ(reader.ReadManufacturer(), c.manufacturer) << c.text;
        reader.ReadLine();
        reader.NextToken();
        EXPECT_EQ(reader.ReadConsole(), c.console) << c.text;
    }

    const struct {
        const char* version;
        // CheckIdent returns true when the import has to stop. Only the exact text 3:0 passes;
        // 3:00 is refused although its numbers are equal.
        bool stop;
    } idents[] = {{"3:0", false}, {"3.0", true}, {"", true}, {"3:00", true}};
    for (const auto& c : idents) {
        UsittMemorySourceC source("IDENT " + std::string(c.version) + "\n");
        UsittTextReaderC reader;
        reader.Reset(&source);
        reader.ReadLine();
        reader.NextToken();
        EXPECT_EQ(reader.CheckIdent(), c.stop) << c.version;
        EXPECT_EQ(reader.RunIsGood(), !c.stop) << c.version;
        EXPECT_EQ(source.HasError(11, 1), c.stop) << c.version;
    }
}

// The error list is the same as for an empty text, so it cannot tell the two apart; RunIsGood
// carries the failure. The second ReadLine adds no second report.
TEST(UsittTextReader, UnreadableSourceEndsAtOnceAndSpoilsTheRun)
{
    UsittMemorySourceC source(std::string("IDENT 3:0\n"), UsittMemorySourceC::Access::UNREADABLE);
    UsittTextReaderC reader;
    reader.Reset(&source);
    EXPECT_TRUE(reader.ReadLine());
    EXPECT_TRUE(reader.ReadLine()) << "the end stays";
    EXPECT_EQ(source.GetErrors(), (std::vector<ErrorC>{{12, 0}}));
    EXPECT_FALSE(reader.RunIsGood());
}

} // namespace
