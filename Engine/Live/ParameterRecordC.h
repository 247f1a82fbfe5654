#pragma once
// One channel parameter in the parameter store: the live sources that
// contribute to it now, by change kind and number, and its four output
// values (stages 0..3, entries of the level store's output lists). The
// record owns none of the values.
//
// Used only by ParameterStoreC, under its lock.

#include <cstdint>
#include <map>

class ParamValueC;

class ParameterRecordC {
public:
    using SourceMap = std::map<int, ParamValueC*>;

    // Source flag bits.
    static constexpr std::uint16_t GRAND_MASTER = 1 << 0;
    static constexpr std::uint16_t PLAYBACKS = 1 << 1;
    static constexpr std::uint16_t ADDITIVE_SUBS = 1 << 2;
    static constexpr std::uint16_t MANUAL = 1 << 3;
    static constexpr std::uint16_t INHIBITIVE_SUBS = 1 << 4;
    static constexpr std::uint16_t PARK = 1 << 5;
    static constexpr std::uint16_t SCALED_PARK = 1 << 6;
    static constexpr std::uint16_t EFFECT = 1 << 7;

    ParameterRecordC(int channel, int parameter)
        : parameter(parameter)
        , channel(channel)
    {
    }

    // Stores the value under the kind (7, 8, 33, 30, 23, 14, 22, 10) and
    // sets its bit; other kinds are ignored.
    void AddSource(int kind, int number, ParamValueC* value);
    // Forgets the source (a map's bit goes when the map empties); true when
    // no flag at all is left.
    bool RemoveSource(int kind, int number);
    bool Has(std::uint16_t bit) const { return (flags & bit) != 0; }

    int parameter;
    int channel;
    std::uint16_t flags = 0;
    bool dirty = true;
    SourceMap playbacks;
    SourceMap additiveSubs;
    ParamValueC* manual = nullptr;
    SourceMap inhibitiveSubs;
    SourceMap grandMasters;
    ParamValueC* park = nullptr;
    ParamValueC* scaledPark = nullptr;
    ParamValueC* effect = nullptr;
    // Stages 0, 1, 2, 3.
    ParamValueC* outputs[4] = {nullptr, nullptr, nullptr, nullptr};
};
