#pragma once
// The records the Solmaris importer collects: cues with their part records,
// groups, submasters and effects with their steps, each with a level store
// of attribute levels and focus references by channel. Plain data, owned by
// the importer's object lists until the show is built.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "ImportExport/Usitt/UsittCodes.h"
#include "ImportExport/Usitt/UsittObjectC.h"

using UsittSolmarisLabelC = std::array<char, Usitt::LABEL_LENGTH>;

// One attribute of one channel: a level (0 to 255) or a reference to a focus
// preset (its number), the part that set it, and whether it is a move (all
// are until the cue moves are marked).
struct UsittSolmarisLevelC {
    std::int32_t channel = 0;
    std::int32_t attribute = 0; // 1 is intensity
    std::int32_t value = 0;
    std::int32_t part = 0;
    bool reference = false;
    bool move = true;
};

// The levels of an object, kept sorted by channel, then attribute.
class UsittSolmarisLevelsC {
public:
    static constexpr int INTENSITY = 1;
    enum class KindE { LEVEL, REFERENCE };

    // Finds or makes the entry of (channel, attribute); when part is not
    // lower than the part that set it so far, it takes value, part and kind.
    void Set(int channel, int attribute, int value, int part, KindE kind);
    // The entry, or null.
    const UsittSolmarisLevelC* Find(int channel, int attribute) const;
    UsittSolmarisLevelC* Find(int channel, int attribute);

    const std::vector<UsittSolmarisLevelC>& Entries() const { return m_entries; }
    std::vector<UsittSolmarisLevelC>& Entries() { return m_entries; }

private:
    std::vector<UsittSolmarisLevelC> m_entries;
};

// Fade times with whether UP and DOWN gave them; times in milliseconds.
struct UsittSolmarisTimesC {
    static constexpr std::int32_t DEFAULT_TIME_MS = 5000;

    std::int32_t upTime = DEFAULT_TIME_MS;
    std::int32_t downTime = DEFAULT_TIME_MS;
    std::int32_t upDelay = 0;
    std::int32_t downDelay = 0;
    bool upSet = false;
    bool downSet = false;

    // UP or DOWN: negative values count as 0; the direction counts as set.
    void SetUp(int time, int delay);
    void SetDown(int time, int delay);
    // A direction not set takes the other's times (down first, then up).
    void Normalise();
};

// One part of a cue; number 0 until PART numbers it.
struct UsittSolmarisPartC {
    std::int32_t number = 0;
    std::int32_t effect = 0;
    UsittSolmarisTimesC times;
    UsittSolmarisLabelC label{};
};

class UsittSolmarisGroupC : public UsittObjectC {
public:
    int GetNumber() const override { return number; }

    std::int32_t number = 0; // tenths
    UsittSolmarisLabelC label{};
    UsittSolmarisLevelsC levels;
};

class UsittSolmarisSubC : public UsittObjectC {
public:
    static constexpr int PAGE_FIRST = 1;
    static constexpr int PAGE_LAST = 6;
    int GetNumber() const override { return number; }

    std::int32_t number = 0;
    std::int32_t page = PAGE_FIRST;
    bool inhibitive = false;
    UsittSolmarisLabelC label{};
    UsittSolmarisTimesC times;
    UsittSolmarisLevelsC levels;
};

class UsittSolmarisCueC : public UsittObjectC {
public:
    static constexpr int PART_LAST = 12;
    int GetNumber() const override { return number; }

    std::int32_t number = 0;   // tenths
    std::int32_t link = 0;     // tenths, 0 for none
    std::int32_t followMs = -1; // -1 for none
    UsittSolmarisLabelC label{};
    UsittSolmarisPartC current;            // the part being read
    std::vector<UsittSolmarisPartC> parts; // sorted by number once stored
    UsittSolmarisLevelsC levels;
};

class UsittSolmarisStepC : public UsittObjectC {
public:
    int GetNumber() const override { return number; }

    std::int32_t number = 0;
    std::int32_t time = 0;
    std::int32_t in = 0;
    std::int32_t dwell = 0;
    std::int32_t out = 0;
    std::int32_t low = 0;  // percent
    std::int32_t high = 0; // percent
    UsittSolmarisLevelsC levels;
};

class UsittSolmarisEffectC : public UsittObjectC {
public:
    static constexpr int LABEL_LENGTH = 32; // 31 characters and a terminator
    static constexpr std::int32_t DEFAULT_STEP_TIME_MS = 200;
    static constexpr std::int32_t DEFAULT_DWELL_MS = 200;
    static constexpr std::int32_t DEFAULT_HIGH = 100;
    int GetNumber() const override { return number; }

    // A step numbered n with the effect's current times and levels.
    std::unique_ptr<UsittSolmarisStepC> MakeStep(int n) const;

    std::int32_t number = 0;
    std::array<char, LABEL_LENGTH> label{};
    std::int32_t stepTime = DEFAULT_STEP_TIME_MS;
    std::int32_t in = 0;
    std::int32_t dwell = DEFAULT_DWELL_MS;
    std::int32_t out = 0;
    std::int32_t low = 0;
    std::int32_t high = DEFAULT_HIGH;
    bool bounce = false;
    bool build = false;
    bool reverse = false;
    bool random = false;
    bool levelRandom = false;
    std::unique_ptr<UsittSolmarisStepC> open; // null before "$$STEP"
    std::vector<std::unique_ptr<UsittSolmarisStepC>> steps; // sorted by number once stored
};
