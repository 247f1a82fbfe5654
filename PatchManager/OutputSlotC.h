#pragma once
// The output tables of the patch manager: per patch entry an output group,
// per slot of its fixture description an output slot with the inputs that
// drive it, the addresses it writes and its value table; and the colour-mix
// records of fixtures that mix colour. Built by the rebuild, read by every
// tick (under the patch manager's lock).

#include "Acn/Ids/CUUID.h"

#include <array>
#include <cstdint>
#include <vector>

class ParamValueC;

// The parameter types the output tables treat in their own way.
constexpr std::uint32_t PARAMETER_INTENSITY = 1;
constexpr std::uint32_t PARAMETER_PAN = 2;
constexpr std::uint32_t PARAMETER_TILT = 3;
constexpr std::uint32_t PARAMETER_HUE = 7;
constexpr std::uint32_t PARAMETER_SATURATION = 8;
constexpr std::uint32_t PARAMETER_BRIGHTNESS = 16;
constexpr std::uint32_t PARAMETER_SCROLLER = 15;
constexpr std::uint32_t PARAMETER_COLOR_WHEEL = 210;

// One input of a slot: the live parameter that may drive it.
struct OutputInputC {
    std::uint32_t channel = 0;
    std::uint32_t parameter = 0;
    // The library's colour flag of the input's function.
    std::uint8_t flag = 0;
    // 0 for the input that normally drives the slot.
    int alternative = 0;
};

// One condition of a value-table row; it belongs to the input of the same
// position.
struct ValueConditionC {
    std::uint32_t minimum = 0;
    std::uint32_t maximum = 0;
    bool fixed = false;
};

struct ValueRowC {
    std::vector<ValueConditionC> conditions;
    std::uint32_t low = 0;
    std::uint32_t high = 0;
};

class OutputSlotC {
public:
    // Bits of the options byte (the patch entry's pan and tilt options).
    static constexpr std::uint8_t INVERT_PAN = 1;
    static constexpr std::uint8_t INVERT_TILT = 2;
    static constexpr std::uint8_t SWAP_PAN_TILT = 4;

    // Slots of up to this many addresses keep them inside the slot too.
    static constexpr std::size_t INLINE_ADDRESSES = 4;

    // The input that normally drives the slot: the first with alternative
    // 0, else the last; -1 without inputs.
    int NormalInput() const;
    bool UsesParameter(std::uint32_t parameter) const;
    // Once the inputs and addresses are in: keeps what every tick reads
    // inside the slot (the normal input, the first addresses).
    void Finish();
    const std::uint32_t* AddressData() const
    {
        return addresses.size() <= INLINE_ADDRESSES ? m_inline.data() : addresses.data();
    }
    std::size_t AddressCount() const { return addresses.size(); }

    int groupIndex = -1;
    std::vector<OutputInputC> inputs;
    // Absolute addresses, in the slot's order (0: no address).
    std::vector<std::uint32_t> addresses;
    std::vector<ValueRowC> valueTable;
    std::uint32_t startAddress = 0;
    CUUID fixtureType;
    std::uint8_t options = 0;
    int proportion = 100;
    bool intensityScaled = false;
    double curve = 0.0;
    // Set by Finish: the normal input's index and a copy of it, and whether
    // an intensity input comes first with an alternative behind it.
    int normalInput = -1;
    OutputInputC normal;
    bool intensityWithAlternative = false;

private:
    std::array<std::uint32_t, INLINE_ADDRESSES> m_inline{};
};

class OutputGroupC {
public:
    std::uint32_t FirstStartAddress() const { return slots.empty() ? 0 : slots.front().startAddress; }

    std::vector<OutputSlotC> slots;
};

// One fixture that mixes colour: its hue, saturation (and brightness)
// values and the mixing parameters computed from them, or back. The record
// mixes from hue and saturation while those were the last to change (since
// the pass before), else turns the mixing parameters back into hue and
// saturation; it remembers what it last saw of both sides.
class ColorMixC {
public:
    std::vector<double> seenSources;
    std::vector<double> seenTargets;
    int channel = 0;
    // 1 to 10: the colour-mixing kind, kind 6 stored as 8.
    int code = 0;
    std::vector<ParamValueC*> sources;
    std::vector<ParamValueC*> targets;
    // The live parameters behind sources and targets, by which they are
    // found again when the live list's layout changes (both lists empty
    // while one of them is missing).
    std::vector<std::uint32_t> sourceParameters;
    std::vector<std::uint32_t> targetParameters;
    CUUID fixtureType;
};
