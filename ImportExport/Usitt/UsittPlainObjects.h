#pragma once
// The records the plain importer collects: cues, groups and submasters with
// their channel levels and fade times. Plain data, owned by the importer's
// object lists until the show is built.

#include <array>
#include <initializer_list>
#include <cstdint>
#include <vector>

#include "ImportExport/Usitt/UsittCodes.h"
#include "ImportExport/Usitt/UsittObjectC.h"

// One channel level of an object, in the part that set it.
struct UsittLevelEntryC {
    std::uint16_t channel = 0;
    std::uint8_t level = 0;
    std::uint8_t part = 0;
};

// Fade times of one part, in milliseconds, with whether UP and DOWN set them.
struct UsittPartTimingC {
    std::int32_t upTime = 0;
    std::int32_t downTime = 0;
    std::int32_t upDelay = 0;
    std::int32_t downDelay = 0;
    bool upSet = false;
    bool downSet = false;
};

// A part's times once read: without its own DOWN the down time and delay
// take the up ones, then without its own UP the up ones take the down ones.
inline void FinishPartTiming(UsittPartTimingC& part)
{
    if (!part.downSet) {
        part.downTime = part.upTime;
        part.downDelay = part.upDelay;
    }
    if (!part.upSet) {
        part.upTime = part.downTime;
        part.upDelay = part.downDelay;
    }
}

// A time-code range's first and last frame (at 30 a second) whose frame
// part lies past the last frame of rate become that last frame; a last
// frame then before the first clears the first.
inline void FitFramesToRate(int& firstFrame, int& lastFrame, int framesPerSecond)
{
    for (int* frame : {&firstFrame, &lastFrame})
        if (*frame % Usitt::FRAMES_PER_SECOND >= framesPerSecond)
            *frame = *frame - *frame % Usitt::FRAMES_PER_SECOND + framesPerSecond - 1;
    if (lastFrame < firstFrame)
        firstFrame = 0;
}

using UsittLabelC = std::array<char, Usitt::LABEL_LENGTH>;

class UsittPlainCueC : public UsittObjectC {
public:
    int GetNumber() const override { return number; }

    int number = 0;    // tenths
    int link = 0;      // tenths, 0 for none
    int followMs = -1; // -1 for none
    UsittLabelC label{};
    std::vector<UsittPartTimingC> parts; // parts 0 to the highest, normalised
    std::vector<UsittLevelEntryC> levels;
};

class UsittPlainGroupC : public UsittObjectC {
public:
    int GetNumber() const override { return number; }

    int number = 0; // tenths
    UsittLabelC label{};
    std::vector<UsittLevelEntryC> levels;
};

class UsittPlainSubC : public UsittObjectC {
public:
    int GetNumber() const override { return number; }

    int number = 0;
    int page = 1;
    UsittLabelC label{};
    UsittPartTimingC timing; // part 0 as read
    std::vector<UsittLevelEntryC> levels;
};
