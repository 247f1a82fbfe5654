#pragma once
// Big-endian byte order of the ACN wire (most significant byte first).

#include <cstdint>

// Writes value as 4 bytes; returns the position after them.
uint8_t* PackUInt32(uint8_t* buffer, uint32_t value);
uint32_t UnpackUInt32(const uint8_t* buffer);

// The same for 16-bit values.
uint8_t* PackUInt16(uint8_t* buffer, uint16_t value);
uint16_t UnpackUInt16(const uint8_t* buffer);
