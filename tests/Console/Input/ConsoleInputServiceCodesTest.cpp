// The service codes typed while Clear is held.

#include "InputProcessorFixture.h"

namespace {

constexpr int kClear = 36;
constexpr int kDown = ConsoleInputProcessorC::EDGE_DOWN;
constexpr int kUp = ConsoleInputProcessorC::EDGE_UP;

class ServiceCodesTest : public InputProcessorFixture {
protected:
    // Presses Clear, taps the digits and lets Clear go unless told otherwise. Digit keys have
    // their own value as key code, so '7' - '0' taps key 7.
    void TypeWithClearHeld(const char* digits, bool release = true)
    {
        Key(kClear, kDown);
        for (const char* d = digits; *d != '\0'; ++d) {
            Tap(*d - '0');
        }
        if (release) {
            Key(kClear, kUp);
        }
    }
};

TEST_F(ServiceCodesTest, CodesActAtTheirLastDigitAndNoDigitReachesTheCommandLine)
{
    line->fed.clear();
    TypeWithClearHeld("9317");
    EXPECT_EQ(calls.Count("SetGlobalToggle 1"), 1);
    TypeWithClearHeld("9317");
    EXPECT_EQ(calls.Count("SetGlobalToggle 0"), 1) << "the code flips the flag back";
    TypeWithClearHeld("8527");
    EXPECT_EQ(calls.Count("ApplyGlobalToggle 0"), 1);

    // Clear is left down on purpose, to show that the dialog itself ends the hold.
    TypeWithClearHeld("7529", false);
    // The credits open after the pass, from the event loop.
    EXPECT_EQ(calls.Count("Credits"), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(calls.calls.back(), "Modal off");
    EXPECT_EQ(calls.Count("Credits"), 1);
    EXPECT_EQ(calls.Count("Modal on"), 1);
    // The dialog ends the Clear hold: digits now are plain digits again.
    EXPECT_FALSE(processor->KeyState(kClear).down);
    // Clear may send text of its own, so the lines are searched for digits instead of being
    // expected empty.
    for (const std::string& text : line->fed) {
        EXPECT_EQ(text.find_first_of("0123456789"), std::string::npos) << text;
    }
}

TEST_F(ServiceCodesTest, ADigitBeforeTheCodeSpoilsItUntilClearIsPressedAgain)
{
    TypeWithClearHeld("19317", false);
    // This presses Clear while it is still down, which doesn't start a new code. Only after the
    // release below does the next press count afresh.
    TypeWithClearHeld("9317", false);
    EXPECT_EQ(calls.Count("SetGlobalToggle 1"), 0) << "only the last four digits count, but not at once";
    Key(kClear, kUp);
    TypeWithClearHeld("9317");
    EXPECT_EQ(calls.Count("SetGlobalToggle 1"), 1);
}

} // namespace
