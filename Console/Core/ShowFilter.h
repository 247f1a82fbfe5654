#pragma once
// Which of the fourteen parts of a show an open, import, request or print of
// a show file takes, and whether it belongs to opening a show (the loader
// then clears the current show first) or to an import (the admitted parts
// go into the current show).
//
// Flags and the object types (TObjectType) each one admits:
//    0 Cues 1, 2            7 Effects 13
//    1 Patch 7, 8, 11, 14, 31   8 Fader configuration 15
//    2 Palettes 5, 6        9 System settings 16
//    3 Groups 3            10 Parked channels 18, 19, 30
//    4 Macros 4            11 Show control 24
//    5 Presets 9           12 Fixtures 25
//    6 Submasters 10       13 Snapshots 29
// Types 12, 17, 20 to 23, 26 to 28 need all fourteen flags; any other type
// number (0, above 31) is always admitted.
//
// Packed form (15 bytes, between consoles): bytes 0..13 the flags, byte 14
// the open flag, each 0 or 1. Text form (for the log): the flags as '0' or
// '1', a comma, the open flag ("11111111111111,1").
//
// A plain value; no lock.

#include <bitset>
#include <cstddef>
#include <memory>

class ShowFilter {
public:
    static constexpr int SFF_COUNT = 14;
    static constexpr std::size_t PACKED_SIZE = SFF_COUNT + 1;
    static constexpr std::size_t TEXT_SIZE = SFF_COUNT + 3; // with the terminator
    // The show-file filter keys: flag n is key FIRST_FILTER_KEY + n.
    static constexpr int FIRST_FILTER_KEY = 686;

    // Every flag and the open flag clear.
    ShowFilter() = default;
    // A filter received from another console: made clear, then FromBytes.
    ShowFilter(const unsigned char* bytes, unsigned length);

    // An index outside 0..13 asserts and changes nothing.
    void SetFlag(int index, bool on);
    bool IsFlagSet(int index) const;
    // Sets flag (key - 686) for every key id 686..699; other keys are ignored.
    template <class Keys> void SetFlagsFromKeys(const Keys& keys)
    {
        for (int key : keys) {
            SetFlagOfKey(key);
        }
    }
    void SetFlagOfKey(int key);

    // Whether objects of the type are admitted (table above).
    bool GetFlag(int objectType) const;

    bool m_OpenFlag = false;

    // The packed form; *size = 15.
    std::unique_ptr<unsigned char[]> ToBytes(std::size_t* size) const;
    // Null or no bytes: false, nothing changes. Otherwise flag i = byte i
    // for i below min(length - 1, 14), the open flag = the last byte.
    bool FromBytes(const unsigned char* bytes, unsigned length);
    // The text form, terminated.
    std::unique_ptr<char[]> ToText() const;

private:
    std::bitset<SFF_COUNT> m_flags;
};
