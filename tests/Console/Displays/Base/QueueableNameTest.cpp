// The one test a name passes before it is queued as command text.

#include "Console/Displays/Base/QueueableName.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Checks two name predicates against tables that pair a name with the expected answer; a mismatch
// prints the name and the loop goes on with the next row. The first predicate measures length in
// UTF-8 bytes, the second takes plain ASCII letters, digits and underscores.
TEST(QueueableNameTest, OnlyASingleWordOfAtMost200BytesWithoutControlCharacters)
{
    const std::vector<std::pair<QString, bool>> cases = {
        {QStringLiteral("Gobo_1"), true},
        {QStringLiteral("new_wheel_(2)"), true},
        {QString(200, QLatin1Char('x')), true},
        {QString(201, QLatin1Char('x')), false},
        // 100 two-byte characters are 200 bytes; one more is too many.
        {QString(100, QChar(0x00E9)), true},
        {QString(101, QChar(0x00E9)), false},
        {QString(), false},
        {QStringLiteral("Gobo 1"), false},
        {QStringLiteral("Gobo\t1"), false},
        {QStringLiteral("Gobo\r"), false},
        {QStringLiteral("Gobo\x01"), false},
        {QStringLiteral("Gobo\x7f"), false},
        {QString::fromUtf8("Gobo\u00a0"), false}, // a no-break space is a blank
    };
    for (const auto& [name, queueable] : cases)
        EXPECT_EQ(IsQueueableName(name), queueable) << name.toStdString();
}

// The limit is met from both sides: 80 characters pass, 81 fail, and the empty name fails too. The
// a-umlaut in the table is a letter in Unicode but is refused, so a general Unicode letter test
// would be too wide here.
TEST(QueueableNameTest, LampCommandNamesAreOneTo80LettersDigitsAndUnderscores)
{
    const std::vector<std::pair<QString, bool>> cases = {
        {QStringLiteral("Lamp_On"), true},
        {QStringLiteral("Reset2"), true},
        {QString(80, QLatin1Char('x')), true},
        {QString(81, QLatin1Char('x')), false},
        {QString(), false},
        {QStringLiteral("Lamp On"), false},
        {QStringLiteral("Lamp;Off"), false},
        {QStringLiteral("Douse-1"), false},
        {QString::fromUtf8("L\u00e4mp"), false},
        {QStringLiteral("Lamp\n"), false},
    };
    for (const auto& [name, accepted] : cases)
        EXPECT_EQ(IsLampCommandName(name), accepted) << name.toStdString();
}

} // namespace
