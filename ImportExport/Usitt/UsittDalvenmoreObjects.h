#pragma once
// The records the Dalvenmore importer (and its Korvanth variant) collects:
// cues with parts, effects, subroutine steps and dynamic-effect settings,
// groups, submasters on pages 1 to 10, focus points, personalities, fixture
// patch records, dimmers and dimmer profiles, dynamic-effect templates and
// waveforms, and time-code and real-time events. Plain data, owned by the
// importer's object lists until the show is built.

#include <array>
#include <cstdint>
#include <vector>

#include "ImportExport/Usitt/UsittCodes.h"
#include "ImportExport/Usitt/UsittObjectC.h"
#include "ImportExport/Usitt/UsittPlainObjects.h"

namespace UsittDal {

constexpr int SHORT_LABEL_LENGTH = 20;   // 19 characters and a terminator
constexpr int PROFILE_LABEL_LENGTH = 32; // 31 characters
constexpr int DIMMER_LABEL_LENGTH = 8;   // 7 characters
constexpr int DEFAULT_FADE_MS = 5000;
constexpr int RATE_FULL = 65536;          // 100 %
constexpr int RATE_MAX = 20 * RATE_FULL;  // 2000 %
constexpr int DWELL_NONE = -1;
constexpr int DWELL_MANUAL = -2;
constexpr int PERSONALITY_SLOTS = 64;
constexpr int PROFILE_SIZE = 256;
constexpr int WAVEFORM_SIZE = 256;
constexpr int SUBROUTINE_STEPS_MAX = 1000;
constexpr int SUBMASTER_PAGE_FACTOR = 1000; // list number = number + page x 1000
constexpr int EFFECT_VALUE_DEFAULT = 100;

} // namespace UsittDal

using UsittDalShortLabelC = std::array<char, UsittDal::SHORT_LABEL_LENGTH>;

// One set channel of an object as stored.
struct UsittDalLevelC {
    std::uint16_t channel = 0;
    std::uint8_t level = 0;
    std::uint8_t focusLevel = 0; // a focus point number, 0 for none
    std::uint8_t part = 0;
    bool blocked = false;
};

// One part of a cue (part 0 is the cue itself). Times in milliseconds.
struct UsittDalPartC {
    int number = 0;
    UsittPartTimingC timing{UsittDal::DEFAULT_FADE_MS, UsittDal::DEFAULT_FADE_MS, 0, 0, false, false};
};

struct UsittDalEffectStepC {
    int number = 0;
    int stepTime = 200;
    int inTime = 0;
    int dwell = 0;
    int outTime = 0;
    int low = 0;
    int high = Usitt::LEVEL_FULL;
    std::vector<UsittDalLevelC> levels;
};

// The effect of a kind-3 cue or submaster.
struct UsittDalEffectC {
    // The "$$CEPARAMS" letters, one bit each in the order N A V B L O R.
    enum Flag : unsigned { FLAG_N = 1, FLAG_A = 2, FLAG_V = 4, FLAG_B = 8, FLAG_L = 16, FLAG_O = 32, FLAG_R = 64 };

    int number = 0; // from the running effect number when stored
    int upTime = 0;
    int dwell = 0;
    int downTime = 0;
    int value1 = UsittDal::EFFECT_VALUE_DEFAULT;
    int value2 = UsittDal::EFFECT_VALUE_DEFAULT;
    unsigned flags = 0;
    int stepCounter = 1;
    std::vector<UsittDalEffectStepC> steps; // by number once stored
};

// A "$$SUBRSTEP": letter code, target, level, times 1 to 3, mode and two
// values that stay 0.
struct UsittDalSubroutineStepC {
    enum Index : int { LETTER, TARGET, LEVEL, TIME1, TIME2, TIME3, MODE, SPARE1, SPARE2, COUNT };
    std::array<int, COUNT> values{};
};

// Dynamic-effect settings, kept as read.
struct UsittDalDynamicEffectC {
    int templateNumber = 0;
    std::array<int, 3> signedValues{-1, -1, -1};
    std::array<int, 3> rates{UsittDal::EFFECT_VALUE_DEFAULT, UsittDal::EFFECT_VALUE_DEFAULT,
                             UsittDal::EFFECT_VALUE_DEFAULT};
    int size = 0;
    std::array<bool, 2> flags{};
    std::array<int, 3> controls{};
    std::vector<int> channels; // "$$DECHANNEL" negated, "$$DEFIXTURE" as read
    UsittDalShortLabelC label{};
};

class UsittDalCueC : public UsittObjectC {
public:
    enum Kind : int { KIND_LEVELS = 1, KIND_SUBROUTINE = 2, KIND_EFFECT = 3, KIND_DYNAMIC = 4 };

    int GetNumber() const override { return number; }

    int number = 0; // tenths
    UsittLabelC label{};
    std::vector<UsittDalLevelC> levels;
    int link = 0;      // tenths, 0 for none
    int followMs = -1; // -1 for none
    int kind = KIND_LEVELS;
    int rate = UsittDal::RATE_FULL;
    bool inhibit = false;
    bool baseData = false;
    int blockMode = 0;
    int linkMacro = 0;
    int linkSubmaster = 0;
    int dwell = UsittDal::DWELL_NONE;
    std::vector<UsittDalPartC> parts; // by number once stored
    UsittDalEffectC effect;
    std::vector<UsittDalSubroutineStepC> subroutine;
    UsittDalDynamicEffectC dynamic;
};

class UsittDalGroupC : public UsittObjectC {
public:
    int GetNumber() const override { return number; }

    int number = 0; // tenths
    UsittLabelC label{};
    std::vector<UsittDalLevelC> levels;
};

class UsittDalSubC : public UsittObjectC {
public:
    enum Kind : int { KIND_LEVELS = 1, KIND_INHIBITIVE = 2, KIND_EFFECT = 3, KIND_SUBROUTINE = 4,
                      KIND_SUPERMASTER = 5, KIND_DYNAMIC = 6 };

    int GetNumber() const override { return number + page * UsittDal::SUBMASTER_PAGE_FACTOR; }

    int number = 0;
    int page = 1;
    UsittLabelC label{};
    std::vector<UsittDalLevelC> levels;
    int kind = KIND_LEVELS;
    int rate = UsittDal::RATE_FULL;
    int bumpMode = 0;
    int dwell = UsittDal::DWELL_NONE;
    UsittPartTimingC timing{UsittDal::DEFAULT_FADE_MS, UsittDal::DEFAULT_FADE_MS, 0, 0, false, false};
    UsittDalEffectC effect;
    std::vector<UsittDalSubroutineStepC> subroutine;
    UsittDalDynamicEffectC dynamic;
};

class UsittDalFocusPointC : public UsittObjectC {
public:
    int GetNumber() const override { return number; }

    int number = 0;
    UsittLabelC label{};
    std::vector<UsittDalLevelC> levels;
    std::vector<std::uint8_t> channelLevels; // entry c for channel c, 0 when unset
};

struct UsittDalPersChannelC {
    enum Flag : unsigned { FLAG_I = 1, FLAG_L = 2, FLAG_F = 4, FLAG_M = 8, FLAG_R = 16 };
    int slot = 0;
    int attribute = 0;
    int third = 0;
    unsigned flags = 0;
};

class UsittDalPersonalityC : public UsittObjectC {
public:
    int GetNumber() const override { return number; }

    int number = 0;
    UsittLabelC label{};
    int matchedCandidate = -1; // set when the show is built
    int slotCount = 0;
    int intensitySlot = -1; // the "R" channel's slot, -1 for none
    std::vector<UsittDalPersChannelC> channels;
};

class UsittDalPatchRecordC : public UsittObjectC {
public:
    enum Flag : unsigned { FLAG_S = 1, FLAG_P = 2, FLAG_T = 4 };

    int GetNumber() const override { return number; }

    int number = 0;
    UsittLabelC label{};
    UsittLabelC personalityName{};
    int personality = -1; // set when matched
    int channel = 0;
    int universe = 0;
    int address = 0;
    int remoteDimmer = 0; // 0 for none
    unsigned flags = 0;
};

// The patch of one dimmer: channel 0 for none.
struct UsittDalDimmerC {
    std::uint16_t channel = 0;
    std::uint8_t level = Usitt::LEVEL_FULL;
    std::uint8_t profile = 0;
    std::array<char, UsittDal::DIMMER_LABEL_LENGTH> label{};
};

class UsittDalDimmerProfileC : public UsittObjectC {
public:
    UsittDalDimmerProfileC()
    {
        for (int i = 0; i < UsittDal::PROFILE_SIZE; ++i)
            table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    }
    int GetNumber() const override { return number; }

    int number = 0;
    std::array<char, UsittDal::PROFILE_LABEL_LENGTH> label{};
    std::array<std::uint8_t, UsittDal::PROFILE_SIZE> table{};
    int count = 0;
};

class UsittDalTemplateC : public UsittObjectC {
public:
    int GetNumber() const override { return number; }

    int number = 0;
    UsittDalShortLabelC label{};
    std::array<int, 3> parameters{1, 0, UsittDal::EFFECT_VALUE_DEFAULT};
    std::vector<std::array<int, 6>> steps;
};

class UsittDalWaveformC : public UsittObjectC {
public:
    int GetNumber() const override { return number; }

    int number = 0;
    UsittDalShortLabelC label{};
    bool stop = false;
    int timeMs = 4000;
    std::array<bool, 2> flags{true, false};
    std::vector<double> values; // -1 to 1
};

class UsittDalTimeCodeEventC : public UsittObjectC {
public:
    int GetNumber() const override { return frames; }

    int frames = 0; // at 30 a second
    UsittDalShortLabelC label{};
    // Cue A (tenths), value B, cue C (tenths), value D, submaster E, flag F,
    // value G, macro H.
    std::array<int, 8> data{0, -1, 0, -1, 0, 0, -1, 0};
};

class UsittDalRealTimeEventC : public UsittObjectC {
public:
    enum Kind : int { KIND_TIME = 0, KIND_BEFORE_SUNRISE = 1, KIND_AFTER_SUNRISE = 2, KIND_BEFORE_SUNSET = 3,
                      KIND_AFTER_SUNSET = 4 };

    // Events order by the number computed when stored.
    int GetNumber() const override { return order; }

    int kind = KIND_TIME;
    int minutes = 0;
    int month = 0;
    int day = 0;
    int year = -1; // -1 for any
    unsigned days = 0; // bit d - 1 for day d of the week
    int macro = 0;
    UsittDalShortLabelC label{};
    int order = 0;
};
