#pragma once
// The Hask receivers' input reports, and what the driver makes of them.
//
// Input report layout (byte 0 is the report id; dispatch on byte 1):
// | byte 1 | bytes used | meaning                                                          |
// |--------|------------|------------------------------------------------------------------|
// | 0x04   | 0-3, [4]   | battery: byte 3 == 1 charging (1); byte 3 == 0: byte 4 gives the   |
// |        |            | level 0 -> 5, 1 -> 4, 2 -> 3, 3 -> 2, else 0 (no byte 4: 0);      |
// |        |            | any other byte 3: 0                                              |
// | 0x08   | 0-3        | link: byte 2 and byte 3 (byte 3 == 1: link up, after a pause)    |
// | 0xA1   | 0-3        | key: byte 2 the key code, byte 3 the key state                   |
// A report shorter than two bytes, shorter than its kind uses, or of any
// other kind is ignored.
//
// ParseInputReport runs on the reader thread; MapInputMessage (what the
// console's GUI thread makes of a message) is a pure function. Both take
// input of any length.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace Hask {

enum class InputMessageKind { KEY0, LINK, KEY1, BATTERY };

// What the reader thread hands the GUI thread.
struct InputMessageC {
    InputMessageKind kind = InputMessageKind::KEY0;
    int first = 0;   // key code, link byte 2, battery state
    int second = 0;  // key state, link byte 3, 1 for receiver kind 1
    // A link report that announces the link up: the reader pauses first.
    bool pauseFirst = false;
};

enum class HidEventKind : int {
    ONLINE = 1,
    OFFLINE = 2,
    KEY_DOWN = 7,
    KEY_UP = 8,
    WHEEL = 9,
    BATTERY = 14,
    LINK_UP = 15,
    LINK_DOWN = 16,
};

struct HidEventC {
    int device = 0;
    HidEventKind kind = HidEventKind::ONLINE;
    int code = 0;
    int value = 0;
};

constexpr int LAST_KEY_CODE = 23;
constexpr int WHEEL1_CODE = 129;
constexpr int WHEEL2_CODE = 130;
constexpr int KEY_STATE_DOWN = 0;
constexpr int KEY_STATE_UP = 0x80;
constexpr int LINK_STATE_REPORT = 0x80;
constexpr int LINK_DEVICE = 1;
constexpr int BATTERY_CHARGING = 1;

// The message of one input report from a receiver of the given kind.
std::optional<InputMessageC> ParseInputReport(const std::uint8_t* report, std::size_t length, int receiverKind);

// The event a message gives on the GUI thread, if any. Link events are for
// device 1; the caller still checks that slot 1 is open.
std::optional<HidEventC> MapInputMessage(const InputMessageC& message);

} // namespace Hask
