#pragma once
// The records the Quintaros importer collects: personalities, fixture patch
// records, dimmer profiles, colour strings, channel records, time-code
// events, and cues with their parts, groups, submasters and effects with
// their moves and steps. Plain data, owned by the importer's object lists
// until the show is built.

#include <array>
#include <cstdint>
#include <vector>

#include "ImportExport/Usitt/UsittCodes.h"
#include "ImportExport/Usitt/UsittObjectC.h"
#include "ImportExport/Usitt/UsittPlainObjects.h"

namespace UsittQel {

constexpr int NAME_LENGTH = 20;        // 19 characters and a terminator
constexpr int EFFECT_LABEL_LENGTH = 32; // 31 characters
constexpr int DIMMER_LABEL_LENGTH = 8;  // 7 characters
constexpr int FRAME_LABEL_LENGTH = 4;   // 3 characters
constexpr int PERSONALITY_SLOTS = 64;
constexpr int R_SLOT_ENTRY = 64; // the offset map's entry for the "R" channel
constexpr int DEFAULT_FADE_MS = 5000;
constexpr int DEFAULT_RATE = 100;
constexpr int PROFILE_SIZE = 256;
constexpr int PART_LAST = 8;
constexpr int DWELL_HOLD = -1;   // submaster dwell marks
constexpr int DWELL_MANUAL = -2;
constexpr int EVENT_LIST_DEFAULT = 100;
constexpr int LAST_FRAME_OF_DAY = 2591999; // at 30 frames a second
constexpr int FPS_FILM = 24;
constexpr int FPS_PAL = 25;

} // namespace UsittQel

using UsittQelNameC = std::array<char, UsittQel::NAME_LENGTH>;

// A set channel of a cue, group or submaster as stored: its level in the
// part that set it, or a reference to a group (0 for none).
struct UsittQelMoveC {
    std::uint16_t channel = 0;
    std::uint8_t level = 0;
    std::uint8_t part = 0;
    std::uint16_t group = 0;
};

// One part of a cue. Times in milliseconds.
struct UsittQelPartC {
    int number = 0; // 0 until a PART line numbers the first part
    UsittPartTimingC timing{UsittQel::DEFAULT_FADE_MS, UsittQel::DEFAULT_FADE_MS, 0, 0, false, false};
    int rate = UsittQel::DEFAULT_RATE;
    int parkFader = 0;
    int upProfile = 0;
    int downProfile = 0;
    bool parked = false;
    bool upManual = false;
    bool downManual = false;
    int effect = 0;
};

class UsittQelCueC : public UsittObjectC {
public:
    int GetNumber() const override { return number; }

    int number = 0; // hundredths
    UsittLabelC label{};
    int link = 0;      // hundredths, 0 for none
    int followMs = -1; // -1 for none
    int linkMacro = 0;
    int linkIteration = 0;
    int cueBlock = 0;
    std::vector<UsittQelPartC> parts; // by number once stored
    std::vector<UsittQelMoveC> moves;
};

class UsittQelGroupC : public UsittObjectC {
public:
    int GetNumber() const override { return number; }

    int number = 0;
    UsittLabelC label{};
    std::vector<UsittQelMoveC> moves;
    bool referenced = false; // some move of another object refers to it
};

class UsittQelSubC : public UsittObjectC {
public:
    enum Type : int { TYPE_NORMAL = 1, TYPE_INHIBITIVE = 2 };

    int GetNumber() const override { return number; }

    int number = 0;
    int page = 1;
    UsittLabelC label{};
    UsittPartTimingC timing{UsittQel::DEFAULT_FADE_MS, UsittQel::DEFAULT_FADE_MS, 0, 0, false, false};
    int type = TYPE_NORMAL;
    int rate = UsittQel::DEFAULT_RATE;
    int bumpType = 0;
    int dwell = UsittQel::DWELL_HOLD;
    int effect = 0;
    std::vector<UsittQelMoveC> moves;
};

struct UsittQelStepC {
    int number = 0;
    int stepTime = 0;
    int inTime = 0;
    int dwell = 0;
    int outTime = 0;
    int low = 0;
    int high = Usitt::LEVEL_FULL;
    std::vector<int> channels;    // as read
    std::vector<int> focusGroups; // as read
};

class UsittQelEffectC : public UsittObjectC {
public:
    // The "$$CEPARAMS" letters, one bit each.
    enum Flag : unsigned { FLAG_N = 1, FLAG_A = 2, FLAG_V = 4, FLAG_B = 8, FLAG_L = 16, FLAG_O = 32, FLAG_R = 64,
                           FLAG_H = 128 };

    int GetNumber() const override { return number; }

    int number = 0;
    int newNumber = 0; // set when the show is built
    std::array<char, UsittQel::EFFECT_LABEL_LENGTH> label{};
    int upTime = 0;
    int downTime = 0;
    bool upManual = false;
    bool downManual = false;
    int loopCount = 0;
    int dwell = 0;
    int parameter1 = UsittQel::DEFAULT_RATE;
    int parameter2 = UsittQel::DEFAULT_RATE;
    unsigned flags = 0;
    std::vector<UsittQelStepC> steps; // by number once stored
};

// One channel of a personality.
struct UsittQelPersChannelC {
    enum Flag : unsigned { FLAG_I = 1, FLAG_F = 2, FLAG_L = 4, FLAG_R = 8 };
    int slot = 0;
    int parameterCode = 0;
    int kind = 1;
    int coarseOffset = 0;
    int fineOffset = 0;
    int step = 1;
    int home = 0;
    unsigned flags = 0;
};

class UsittQelPersonalityC : public UsittObjectC {
public:
    UsittQelPersonalityC()
    {
        for (int i = 0; i < UsittQel::R_SLOT_ENTRY; ++i)
            offsetMap[static_cast<std::size_t>(i)] = i;
        offsetMap[UsittQel::R_SLOT_ENTRY] = -1;
    }
    int GetNumber() const override { return number; }

    int number = 0;
    UsittQelNameC name{};
    std::vector<UsittQelPersChannelC> channels;
    std::array<int, UsittQel::PERSONALITY_SLOTS + 1> offsetMap{};
    int slotCount = 0;    // set when the show is built
    int matchedCandidate = -1; // set when the show is built: the library candidate, -1 for none
};

class UsittQelPatchRecordC : public UsittObjectC {
public:
    int GetNumber() const override { return number; }

    int number = 0;
    UsittLabelC label{};
    int personality = 0;
    UsittQelNameC personalityName{};
    int channel = 0;
    int universe = 1;
    int address = 1;
    int intensityDimmer = 0;
    int width = 1;
    bool swap = false;
    std::array<std::uint8_t, UsittQel::PERSONALITY_SLOTS> attributeFlags1{};
    std::array<std::uint8_t, UsittQel::PERSONALITY_SLOTS> attributeFlags2{};
};

class UsittQelDimmerProfileC : public UsittObjectC {
public:
    UsittQelDimmerProfileC()
    {
        for (int i = 0; i < UsittQel::PROFILE_SIZE; ++i)
            table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    }
    int GetNumber() const override { return number; }

    int number = 0;
    UsittQelNameC name{};
    std::array<std::uint8_t, UsittQel::PROFILE_SIZE> table{};
    int written = 0; // positions replaced by "$$PROFILETBL" values
};

struct UsittQelFrameC {
    int frame = 0;
    int value = 0;
    std::array<char, UsittQel::FRAME_LABEL_LENGTH> label{};
};

class UsittQelColourStringC : public UsittObjectC {
public:
    int GetNumber() const override { return number; }

    int number = 0;
    std::array<char, UsittQel::EFFECT_LABEL_LENGTH> name{};
    std::vector<UsittQelFrameC> frames;
};

// A channel with an accessory (a scroller on the channel named by its value).
class UsittQelChannelRecordC : public UsittObjectC {
public:
    int GetNumber() const override { return channel; }

    int channel = 0;
    int accessory = 0;
    int scrollString = 0;
};

class UsittQelEventC : public UsittObjectC {
public:
    enum Type : int { TYPE_NONE = 0, TYPE_CUE = 1, TYPE_MACRO = 2, TYPE_SUB_FIRST = 3, TYPE_SUB_LAST = 5,
                      TYPE_NEXT_CUE = 6 };

    // Events sort by time code.
    int GetNumber() const override { return timeCode; }

    int timeCode = 0; // frames at 30 a second
    int type = TYPE_NONE;
    int value = 0;
    int list = UsittQel::EVENT_LIST_DEFAULT;
    UsittQelNameC label{};
};

// The patch of one dimmer: channel 0 for none.
struct UsittQelDimmerC {
    std::uint16_t channel = 0;
    std::uint8_t proportion = Usitt::LEVEL_FULL;
    std::uint8_t profile = 0;
    std::array<char, UsittQel::DIMMER_LABEL_LENGTH> label{};
};
