#pragma once
// The inputs a show-control handler listens to: five 32-bit words, one per
// input kind, with bit n - 1 for stream or group number n. Only the numbers
// 1 to 32 have a bit: any other number is served by no input (Bit gives 0),
// so a number above 32 never aliases onto a lower one. A plain value: no
// lock.

#include <array>
#include <cstdint>

struct ShowControlInputMask {
    // The words.
    static constexpr int WORD_MIDI_RAW_IN = 0;
    static constexpr int WORD_MIDI_RAW_OUT = 1;
    static constexpr int WORD_MIDI_TIME_CODE = 2;
    static constexpr int WORD_SMPTE = 3;
    static constexpr int WORD_ANALOG = 4;
    static constexpr int WORDS = 5;

    // The gateway's stream kinds.
    static constexpr int KIND_SMPTE = 0;
    static constexpr int KIND_MIDI_IN = 1;
    static constexpr int KIND_MIDI_RAW_IN = 2;
    static constexpr int KIND_MIDI_RAW_OUT = 3;
    static constexpr int STREAM_KINDS = 4;

    // The lowest and highest number with a bit.
    static constexpr std::int32_t FIRST_NUMBER = 1;
    static constexpr std::int32_t LAST_NUMBER = 32;

    std::array<std::uint32_t, WORDS> words{};

    static constexpr bool IsServed(std::int32_t number) { return number >= FIRST_NUMBER && number <= LAST_NUMBER; }
    // The bit of the number; 0 for a number outside 1..32.
    static constexpr std::uint32_t Bit(std::int32_t number)
    {
        return IsServed(number) ? (std::uint32_t{1} << (number - 1)) : 0u;
    }
    // The word of a gateway stream kind (SMPTE 3, MIDI IN 2, MIDI RAW IN 0,
    // MIDI RAW OUT 1); -1 for another kind.
    static constexpr int WordOfKind(int kind)
    {
        switch (kind) {
        case KIND_SMPTE: return WORD_SMPTE;
        case KIND_MIDI_IN: return WORD_MIDI_TIME_CODE;
        case KIND_MIDI_RAW_IN: return WORD_MIDI_RAW_IN;
        case KIND_MIDI_RAW_OUT: return WORD_MIDI_RAW_OUT;
        default: return -1;
        }
    }

    void Clear() { words.fill(0); }
    // Adds the number to the word (nothing for an unserved number).
    void Add(int word, std::int32_t number) { words[static_cast<std::size_t>(word)] |= Bit(number); }
    bool Has(int word, std::int32_t number) const
    {
        return (words[static_cast<std::size_t>(word)] & Bit(number)) != 0;
    }
    ShowControlInputMask& operator|=(const ShowControlInputMask& other)
    {
        for (std::size_t i = 0; i < words.size(); ++i)
            words[i] |= other.words[i];
        return *this;
    }
    bool operator==(const ShowControlInputMask& other) const = default;
};
