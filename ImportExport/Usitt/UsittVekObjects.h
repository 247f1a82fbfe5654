#pragma once
// The records the Vek importer collects from a file this console wrote:
// the fixture personalities and patch, cue lists, cues with their parts,
// submasters, presets, palettes and groups, each level as the file gives
// it. Plain data, owned by the importer until the show is built.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace UsittVek {

// One level of an object: a hard level (in output units from "$$Param", or
// 0 to 255 read from a "Chan" percentage) or a palette or preset reference,
// with its flag letter ('m', 'a', 'b' or 0) and the part that set it (0:
// none).
struct LevelC {
    int value = 0;
    bool fromChan = false;
    int refKind = 0;      // 0 hard level; the show's palette and preset reference kinds
    int paletteKind = -1; // 1 to 4 for a palette reference
    double refNumber = 0; // ten-thousandths
    char flag = 0;
    int part = 0;

    bool SameValue(const LevelC& other) const
    {
        return value == other.value && refKind == other.refKind && paletteKind == other.paletteKind &&
               refNumber == other.refNumber;
    }
};

// Levels by channel, then parameter.
using Levels = std::map<std::pair<int, int>, LevelC>;

// Time and delay of a part's five timing slots (slot 1 at index 0).
constexpr int TIMING_SLOTS = 5;
struct SlotTimeC {
    int time = 0;
    int delay = 0;
    bool given = false;
};

struct PartC {
    std::string label;
    std::array<SlotTimeC, TIMING_SLOTS> slots{};
    int rate = 100;
};

struct CueRecordC {
    double list = 1;
    double number = 0; // ten-thousandths
    std::string label;
    double linkNumber = 0; // ten-thousandths; 0 for none
    double linkList = 1;
    std::vector<int> follows; // milliseconds
    SlotTimeC up;
    SlotTimeC down;
    int rate = 100;
    std::map<int, PartC> parts;
    Levels levels;
};

struct CueListRecordC {
    double number = 1;
    std::string label;
};

struct SubRecordC {
    int number = 0;
    std::string label;
    bool inhibitive = false;
    int upTime = 0;
    int downTime = 0;
    int dwellTime = 0;
    Levels levels;
};

// A preset (a "Group" record), or a palette of kind 1 to 4.
struct LevelObjectC {
    int paletteKind = 0; // 0 for a preset
    double number = 0;   // ten-thousandths
    std::string label;
    Levels levels;
};

struct GroupRecordC {
    double number = 0; // ten-thousandths
    std::string label;
    std::vector<int> channels;
};

struct PersonalityC {
    std::string manufacturer;
    std::string model;
};

struct PatchEntryC {
    int channel = 0;
    int personality = 0;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    bool universeForm = true;
    std::string label;
    int proportion = 100;
    double curve = -1;
    std::uint32_t options = 0;
};

// A time-code event: its time in frames at 30 a second and what it fires.
struct TimeCodeEventC {
    int frames = 0;
    std::string label;
    int targetType = 0; // the show's event target types
    double targetList = -1;
    double targetNumber = 0;
    int action = 0;
};

struct TimeCodeListC {
    int number = 0;
    std::string label;
    int firstFrame = 0;
    int lastFrame = 0;
    int framesPerSecond = 0; // 0: not given
    std::vector<TimeCodeEventC> events;
};

} // namespace UsittVek
