/*
 * Checks how raw receiver reports become HID events. EventOf chains the two steps:
 * ParseInputReport reads the bytes into a message and MapInputMessage turns that into an event, or
 * into nothing. Byte 1 of a report tells battery (0x04), link (0x08) and key (0xA1) apart, and the
 * receiver kind passed in comes back as the event's device.
 */
#include "Hardware/Hask/HaskInput.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace Hask;

namespace {

std::optional<HidEventC> EventOf(const std::vector<std::uint8_t>& report, int receiverKind)
{
    const std::optional<InputMessageC> message = ParseInputReport(report.data(), report.size(), receiverKind);
    if (!message)
        return std::nullopt;
    return MapInputMessage(*message);
}

} // namespace

TEST(HaskInput, BatteryStates)
{
    struct Case {
        std::vector<std::uint8_t> report;
        int state;  // -1: ignored
    };
    // Byte 3 equal to 1 gives state 1, and 2 or 7 give 0. When it is 0, byte 4 decides: 0 to 3
    // give 5 down to 2, while 9 or a missing byte gives 0.
    const std::vector<Case> cases = {
        {{0x00, 0x04, 0x00, 0x00, 0x03}, 2}, {{0x00, 0x04, 0x00, 0x01}, 1}, {{0x00, 0x04, 0x00, 0x00}, 0},
        {{0x00, 0x04, 0x00}, -1},            {{0x00, 0x04, 0x00, 0x00, 0x00}, 5}, {{0x00, 0x04, 0x00, 0x00, 0x01}, 4},
        {{0x00, 0x04, 0x00, 0x00, 0x02}, 3}, {{0x00, 0x04, 0x00, 0x00, 0x09}, 0}, {{0x00, 0x04, 0x00, 0x02, 0x00}, 0},
        {{0x00, 0x04, 0x00, 0x07}, 0},
    };
    for (const Case& c : cases) {
        const std::optional<HidEventC> event = EventOf(c.report, 1);
        if (c.state < 0) {
            EXPECT_FALSE(event);
            continue;
        }
        ASSERT_TRUE(event);
        EXPECT_EQ(event->kind, HidEventKind::BATTERY);
        EXPECT_EQ(event->code, c.state) << c.report.size();
        EXPECT_EQ(event->device, 1);
    }
    EXPECT_EQ(EventOf({0x00, 0x04, 0x00, 0x01}, 0)->device, 0);
}

TEST(HaskInput, KeyStatesAndCodes)
{
    struct Case {
        int code, state;
        std::optional<HidEventKind> kind;
        int value;
    };
    // For code 5, state 0x80 means up and 0x00 down. Codes 129 and 130 take the state as a signed
    // byte and negate it: 0xFF is -1 and gives 1, 0x7F gives -127. Code 23 still counts as a key,
    // 24 does not.
    const std::vector<Case> cases = {
        {5, 0x00, HidEventKind::KEY_DOWN, 0},  {5, 0x80, HidEventKind::KEY_UP, 0},
        {129, 0x01, HidEventKind::WHEEL, -1},  {129, 0xFF, HidEventKind::WHEEL, 1},
        {130, 0x7F, HidEventKind::WHEEL, -127}, {130, 0x81, HidEventKind::WHEEL, 127},
        {23, 0x00, HidEventKind::KEY_DOWN, 0}, {24, 0x00, std::nullopt, 0},
        {128, 0x00, std::nullopt, 0},          {131, 0x00, std::nullopt, 0},
        {255, 0x80, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        for (int kind = 0; kind < 2; ++kind) {
            const std::optional<HidEventC> event =
                EventOf({0x00, 0xA1, static_cast<std::uint8_t>(c.code), static_cast<std::uint8_t>(c.state)}, kind);
            ASSERT_EQ(event.has_value(), c.kind.has_value()) << c.code;
            if (!event)
                continue;
            EXPECT_EQ(event->kind, *c.kind);
            EXPECT_EQ(event->device, kind);
            EXPECT_EQ(event->code, c.code);
            EXPECT_EQ(event->value, c.value) << c.code << " " << c.state;
        }
    }
}

TEST(HaskInput, LinkReportsAndShortOrUnknownReports)
{
    // The temporary vector lives until the end of this statement, long enough for the parse.
    const std::optional<InputMessageC> up = ParseInputReport(std::vector<std::uint8_t>{0, 0x08, 0x80, 0x01}.data(), 4, 1);
    ASSERT_TRUE(up);
    EXPECT_TRUE(up->pauseFirst);
    EXPECT_EQ(MapInputMessage(*up)->kind, HidEventKind::LINK_UP);
    EXPECT_EQ(EventOf({0, 0x08, 0x80, 0x00}, 1)->kind, HidEventKind::LINK_DOWN);
    EXPECT_FALSE(EventOf({0, 0x08, 0x81, 0x01}, 1));
    // A key or link report with only three bytes lacks its state byte and is dropped.
    EXPECT_FALSE(EventOf({0, 0xA1, 0x05}, 1));
    EXPECT_FALSE(EventOf({0, 0x08, 0x80}, 1));
    EXPECT_FALSE(EventOf({0, 0x55, 0, 0, 0}, 1));
    EXPECT_FALSE(EventOf({0}, 1));
    // A null pointer gives no message even though the length claims ten bytes.
    EXPECT_FALSE(ParseInputReport(nullptr, 10, 1));
}
