#pragma once
// The USB ids of the two receiver models. The values stand in for those of
// the real receivers, which are read off the receivers when they are at hand.

#include <cstdint>

namespace Hask {

constexpr std::uint16_t RECEIVER_VENDOR_ID = 0xF0E1;
// Receiver kind 0 (slot 0): the console sends the whole screen as images.
constexpr std::uint16_t RECEIVER_PRODUCT_ID_IMAGE = 0x0100;
// Receiver kind 1 (slot 1): the receiver draws texts into regions itself.
constexpr std::uint16_t RECEIVER_PRODUCT_ID_TEXT = 0x0101;

constexpr int SLOT_COUNT = 2;
constexpr int SCREEN_WIDTH = 128;
constexpr int SCREEN_ROWS = 64;
constexpr int SPLASH_BYTES = SCREEN_WIDTH * SCREEN_ROWS;

} // namespace Hask
