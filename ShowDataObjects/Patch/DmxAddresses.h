#pragma once
// Output addresses: one absolute slot number counted from 1 over consecutive
// universes of 512 slots; 0 means "no address". The console drives 64
// universes, so 32768 is the highest address there is. Stateless.

#include <cstdint>

constexpr std::uint32_t DMX_NO_ADDRESS = 0;
constexpr std::uint32_t DMX_SLOTS_PER_UNIVERSE = 512;
constexpr std::uint32_t DMX_UNIVERSE_COUNT = 64;
constexpr std::uint32_t DMX_HIGHEST_ADDRESS = DMX_SLOTS_PER_UNIVERSE * DMX_UNIVERSE_COUNT; // 32768

// The universe of address a (from 1): (a - 1) / 512 + 1. 0 for address 0.
constexpr std::uint32_t DmxUniverse(std::uint32_t address)
{
    return address == DMX_NO_ADDRESS ? 0 : (address - 1) / DMX_SLOTS_PER_UNIVERSE + 1;
}

// The address within its universe (1 to 512): (a - 1) mod 512 + 1. 0 for
// address 0.
constexpr std::uint32_t DmxAddressInUniverse(std::uint32_t address)
{
    return address == DMX_NO_ADDRESS ? 0 : (address - 1) % DMX_SLOTS_PER_UNIVERSE + 1;
}

// The absolute address of an address within a universe (both from 1).
constexpr std::uint32_t DmxAbsoluteAddress(std::uint32_t universe, std::uint32_t address)
{
    return (universe - 1) * DMX_SLOTS_PER_UNIVERSE + address;
}

// True for 0 (no address) and for 1 to 32768.
constexpr bool IsStorableDmxAddress(std::uint32_t address)
{
    return address <= DMX_HIGHEST_ADDRESS;
}
