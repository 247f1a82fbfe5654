// The words of the headless console's "keys" line: key names in any case,
// names with blanks, the carriage-return key, digit runs and quoted texts;
// the surface events of its "key", "fader" and "wheel" lines; the names
// "key-names" lists.

#include "Console/App/HeadlessShellC.h"
#include "Text/CommandKeywords.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using TypedC = HeadlessShellC::TypedC;

// Expected entry for a plain key: the id with an empty text. A quoted word is written out by hand
// in the cases instead, as id -1 with its text.
TypedC Key(int key) { return {key, {}}; }

class HeadlessShellKeys : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, so the tests share one filled keyword table
    // and none has to fill it itself.
    static void SetUpTestSuite() { FillCommandKeywords(); }
};

TEST_F(HeadlessShellKeys, WordsBecomeTheirKeysInOrder)
{
    // Each case pairs the words of one line with the exact sequence expected. A digit run gives
    // one key per digit, so "24" becomes Key(2), Key(4), while a quoted word stays one entry whose
    // text gains a trailing blank.
    struct CaseC {
        std::vector<std::string> words;
        std::vector<TypedC> typed;
    };
    // Key ids of the key table: 0-9 digits, 10 "@", 15 Full, 24 Out, 29
    // Thru, 38 the carriage return, 39 ".", 57 "/", 381 "Insert Before",
    // 433 Patch (also 687), 460 Chan.
    const CaseC cases[] = {
        {{"Chan", "1", "Thru", "24", "@", "Full", "Enter"},
         {Key(460), Key(1), Key(29), Key(2), Key(4), Key(10), Key(15), Key(38)}},
        {{"chan", "OUT", "enter"}, {Key(460), Key(24), Key(38)}},
        {{"2", "/", "1", ".", "5"}, {Key(2), Key(57), Key(1), Key(39), Key(5)}},
        {{"Insert__Before", "Patch"}, {Key(381), Key(433)}},
        {{"\"Live\"", "Enter"}, {{-1, "Live "}, Key(38)}},
        // The PC keyboard's Backspace types the clear key.
        {{"1", "Backspace", "backspace"}, {Key(1), Key(36), Key(36)}},
    };
    for (const CaseC& c : cases) {
        // Declared anew for each case, so that keys or a bad word from an earlier line cannot
        // affect the comparison.
        std::vector<TypedC> typed;
        std::string bad;
        ASSERT_TRUE(HeadlessShellC::KeysOfWords(c.words, typed, bad)) << bad;
        EXPECT_EQ(typed, c.typed) << c.words.front();
    }
}

TEST_F(HeadlessShellKeys, AWordWithoutAKeyRefusesTheLine)
{
    // The failing word stands last in each list, because the check below expects the reported word
    // to be words.back(). "1x" shows that a digit run with a letter in it is refused whole.
    for (const std::vector<std::string>& words : {std::vector<std::string>{"Chan", "1", "Bogus"},
                                                 std::vector<std::string>{"UNIMPLEMENTED"},
                                                 std::vector<std::string>{"\""}, std::vector<std::string>{"1x"}}) {
        std::vector<TypedC> typed;
        std::string bad;
        EXPECT_FALSE(HeadlessShellC::KeysOfWords(words, typed, bad)) << words.back();
        EXPECT_EQ(bad, words.back());
    }
    // An empty name answers -1, the id that quoted texts carry, so it can't be mistaken for digit
    // 0, whose id is 0.
    EXPECT_EQ(HeadlessShellC::KeyOfName(""), -1);
}

TEST_F(HeadlessShellKeys, SurfaceLinesBecomeTheEventsOfTheSurface)
{
    using E = HardwareEvent;
    struct CaseC {
        std::vector<std::string> words;
        HardwareEvent event;
    };
    // Fader levels are scaled from percent to 0-255: 127 of 255 is 49.8 %, 128 is 50.2 %, so 50
    // becomes 128. Wheel steps are carried as 16-bit two's complement, so -2 becomes 65536 - 2 =
    // 0xFFFE.
    const CaseC cases[] = {
        {{"key", "PlaybackRelease", "down"}, {0, E::LOCATION_KEYBOARDS, 9, E::EV_KEY, 74, E::EDGE_DOWN}},
        {{"key", "fader_1", "up"}, {0, E::LOCATION_KEYBOARDS, 9, E::EV_KEY, 322, E::EDGE_UP}},
        // The lowest position the console reads as the level.
        {{"fader", "10", "50"}, {0, E::LOCATION_MOTOR_FADERS, 17, E::EV_FADERPOT, 10, 128}},
        {{"fader", "12", "100"}, {0, E::LOCATION_MOTOR_FADERS, 17, E::EV_FADERPOT, 12, 255}},
        {{"fader", "1", "0"}, {0, E::LOCATION_MOTOR_FADERS, 17, E::EV_FADERPOT, 1, 0}},
        {{"wheel", "level", "3"}, {0, E::LOCATION_HAPTIC_ENCODERS, 18, E::EV_HAPTIC_WHEEL, 1, 3}},
        {{"wheel", "rate", "-2"}, {0, E::LOCATION_HAPTIC_ENCODERS, 17, E::EV_HAPTIC_WHEEL, 1, 0xFFFE}},
        {{"wheel", "4", "7"}, {0, E::LOCATION_HAPTIC_ENCODERS, 9, E::EV_HAPTIC_WHEEL, 4, 7}},
    };
    for (const CaseC& c : cases) {
        HardwareEvent event;
        std::string error;
        ASSERT_TRUE(HeadlessShellC::EventOfWords(c.words, event, error)) << c.words[1] << ": " << error;
        EXPECT_EQ(event, c.event) << c.words[0] << " " << c.words[1];
    }
    // Most of these sit just outside a limit: faders 0 and 13, levels -1 and 101. A wheel move of
    // 0 is refused, and so is 40000, which is above the signed 16-bit maximum of 32767. The
    // messages below read words[1], so each list needs at least two words.
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"key", "Chan"}, std::vector<std::string>{"key", "Bogus", "down"},
          std::vector<std::string>{"key", "Chan", "sideways"}, std::vector<std::string>{"fader", "0", "50"},
          std::vector<std::string>{"fader", "13", "50"}, std::vector<std::string>{"fader", "1", "101"},
          std::vector<std::string>{"fader", "1", "-1"}, std::vector<std::string>{"fader", "1", "5x"},
          std::vector<std::string>{"wheel", "level", "0"}, std::vector<std::string>{"wheel", "7", "1"},
          std::vector<std::string>{"wheel", "rate", "40000"}, std::vector<std::string>{"wheel", "tilt", "1"}}) {
        HardwareEvent event;
        std::string error;
        EXPECT_FALSE(HeadlessShellC::EventOfWords(words, event, error)) << words[0] << " " << words[1];
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(HeadlessShellKeys, KeyNamesListsEveryTypableNameOnce)
{
    // Splitting with the shell's own Words() checks that a listed name survives as a single word,
    // as it must to be typed back.
    const std::vector<std::string> names = HeadlessShellC::Words(HeadlessShellC::KeyNamesLine());
    // Has to be an ASSERT: front() on an empty list would be undefined.
    ASSERT_GT(names.size(), 100u);
    EXPECT_EQ(names.front(), "key-names:");
    std::set<std::string> seen;
    // Starts at 1 to skip the "key-names:" label, which is no key.
    for (std::size_t i = 1; i < names.size(); ++i) {
        EXPECT_GE(HeadlessShellC::KeyOfName(names[i]), 0) << names[i];
        // insert() answers false in second when the name is already in the set, which exposes a
        // duplicate.
        EXPECT_TRUE(seen.insert(names[i]).second) << names[i] << " listed twice";
    }
    for (const char* name : {"Chan", "Thru", "Fader_Pages", "PlaybackRelease", "Insert__Before", "Enter", "Backspace"})
        EXPECT_EQ(seen.count(name), 1u) << name;
}

} // namespace
