// The text rules of the fixture-type editors: typed numbers cut to their
// limits, type names, and the rescaling between 8 and 16 bits.

#include "Console/Displays/Cia/PatchTypeInputRules.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

using namespace PatchTypeInputRules;

// Checks the pure text and number functions on their own, without a chooser or a library. Typed
// text is first cut to a cell's limits and then read as a value; names are checked separately, and
// values are rescaled when a parameter changes size. The expected results fix the edge cases that
// the editors rely on.
TEST(PatchTypeInputRules, TypedNumbersAreCutTheWayTheCellCutsThem)
{
    const std::vector<std::tuple<QString, long long, long long, QString>> cases = {
        {"300", 0, 255, "255"},          {"256", 0, 255, "56"},        {"255", 0, 255, "255"},
        {"-40000", -32767, 65535, "-32767"}, {"-32768", -32767, 65535, "-2768"}, {"70000", -32767, 65535, "65535"},
        {"1000", 0, 512, "512"},         {"", 0, 255, ""},            {"-", -32767, 65535, "-"},
        {"-5", 0, 255, "0"},             {"99999999999999999999999", 0, 255, "99"},
    };
    for (const auto& [typed, lower, upper, left] : cases)
        EXPECT_EQ(LimitTypedNumber(typed, lower, upper), left) << typed.toStdString();
}

TEST(PatchTypeInputRules, OnlyPlainNumbersReadAsValues)
{
    EXPECT_EQ(TypedValue("123"), 123);
    EXPECT_EQ(TypedValue("-45"), -45);
    for (const char* text : {"", "-", "1-2", "12a", " 1", "--1"})
        EXPECT_EQ(TypedValue(text), 0) << text;
    // Forty nines do not fit into 64 bits. The result must still be large, so that an upper limit
    // applies, and not the 0 given for malformed text.
    EXPECT_GT(TypedValue(QString(40, QLatin1Char('9'))), 65535);
    EXPECT_EQ(KeepLastCharacters("1234", 3), "234");
    EXPECT_EQ(KeepLastCharacters("12", 3), "12");
}

TEST(PatchTypeInputRules, TypeNamesAreSingleQueueableWords)
{
    QString name = "unchanged";
    EXPECT_TRUE(MakeTypeName("My Spot", name));
    EXPECT_EQ(name, "My_Spot");
    for (const QString& bad : {QStringLiteral("A\rB"), QStringLiteral("A\nB"), QStringLiteral("A\tB"),
                               QString("A") + QChar(0) + "B", QString(201, QLatin1Char('x')), QString()}) {
        // Reset before each bad name, so that any write to the output on failure would be noticed.
        name = "unchanged";
        EXPECT_FALSE(MakeTypeName(bad, name)) << bad.toStdString();
        EXPECT_EQ(name, "unchanged");
    }
    // 200 characters is the longest name accepted; the list above refuses 201.
    EXPECT_TRUE(MakeTypeName(QString(200, QLatin1Char('x')), name));
}

TEST(PatchTypeInputRules, EightBitValuesSurviveTheRoundTripThroughSixteen)
{
    for (long long home : {0LL, 1LL, 100LL, 254LL, 255LL})
        EXPECT_EQ(HomeTo8Bit(HomeTo16Bit(home)), home) << home;
    // The ends take no half step: 0 stays 0, and 255 * 257 is already 65535, so adding 128 would
    // leave the 16-bit range.
    EXPECT_EQ(HomeTo16Bit(0), 0);
    EXPECT_EQ(HomeTo16Bit(255), 65535);
    EXPECT_EQ(MinTo16Bit(0), 0);
    EXPECT_EQ(MaxTo16Bit(255), 65535);
    EXPECT_EQ(MinTo8Bit(MinTo16Bit(10)), 10);
    EXPECT_EQ(MaxTo8Bit(MaxTo16Bit(10)), 10);
    EXPECT_EQ(MaxTo8Bit(65535), 255);
}

} // namespace
