#pragma once
// What one page encoder does and shows (EncoderSlotC), a page of four of
// them (EncoderPageC, index 0..3 for encoders 1..4), and the pan and tilt
// pair (PanTiltInfoC).

#include "ShowDataObjects/Objects/CommandItemListC.h"

#include <array>
#include <string>
#include <vector>

struct EncoderRangeEntryC {
    std::string name;
    int number = 0;
    int centre = 0;
    // The range's library description (UUID text); empty for none.
    std::string description;
};

struct EncoderSlotC {
    static constexpr int NO_WHEEL = -1;
    static constexpr double RAW_MAX_8BIT = 255.0;
    static constexpr double RAW_MAX_16BIT = 65535.0;

    std::string name;
    std::string valueText;
    std::string modeValueText;
    int wheelKey = NO_WHEEL;
    int parameter = 0;
    std::string label;
    std::string pushLabel = "Home";
    std::string leftLabel;
    std::string rightLabel;
    std::string modeLabel;
    CommandItemListC pushCommand;
    CommandItemListC leftCommand;
    CommandItemListC rightCommand;
    CommandItemListC modeLeftCommand;
    CommandItemListC modeRightCommand;
    bool blank = false;
    int group = 0;
    std::vector<EncoderRangeEntryC> ranges;
    int currentRange = 0;
    int previousRange = 0;
    int nextRange = 0;
    bool fine = false;
    double rawMaximum = RAW_MAX_8BIT;

    // Every text, the wheel key, the parameter and the commands cleared.
    void Clear();
};

struct EncoderPageC {
    static constexpr int SLOT_COUNT = 4;
    std::array<EncoderSlotC, SLOT_COUNT> slots;

    // True when every slot is blank.
    bool IsBlank() const;
};

struct PanTiltInfoC {
    static constexpr int PAN = 3;
    static constexpr int TILT = 2;
    static constexpr double RAW_MAX = 65025.0;

    std::string name;
    std::string panText;
    std::string tiltText;
    int wheelKey = EncoderSlotC::NO_WHEEL;
    int panParameter = PAN;
    int tiltParameter = TILT;
    std::string pushLabel;
    std::string flipLabel;
    CommandItemListC pushCommand;
    CommandItemListC flipCommand;
    double panMaximum = RAW_MAX;
    double tiltMaximum = RAW_MAX;
    bool blank = true;
};
