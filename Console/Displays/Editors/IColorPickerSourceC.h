#pragma once
// What the colour picker reads of the console: the selected channels of
// the own command context with their hue (parameter 7), saturation (8) and
// brightness (16) levels and the colour table of the channel's fixture
// type (the first of its patch entries whose type has one). Its console
// side is ContextColorPickerSourceC; tests give a fake. GUI thread.

#include "Acn/Ids/CUUID.h"

#include <functional>

class ColorTableMatchDataC;

class IColorPickerSourceC {
public:
    static constexpr const char* LOCK_OWNER = "DisplayColorPickerC RefreshChannels";

    // One selected channel with a level record.
    struct ChannelC {
        int channel = 0;
        bool hasHue = false;
        bool hasSaturation = false;
        bool hasBrightness = false;
        double hue = 0;
        double saturation = 0;
        double brightness = 0;
        // Null when the channel is unpatched or no type of it mixes colour;
        // valid only inside the visit.
        const ColorTableMatchDataC* table = nullptr;
        // The identity of the fixture type that the table belongs to.
        CUUID fixtureType;
    };

    virtual ~IColorPickerSourceC() = default;

    // False without a selection. Otherwise calls visit for every selected
    // channel that has a level record, in selection order, all under the
    // context lock (LOCK_OWNER), which it takes and releases itself.
    virtual bool VisitSelection(const std::function<void(const ChannelC&)>& visit) = 0;
};
