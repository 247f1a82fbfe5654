#pragma once
// The value kinds of channel level lists: every entry of a list holds one
// value object of the list's kind.

constexpr int LEVEL_KIND_NONE = 0;         // channel and parameter sets without values
constexpr int LEVEL_KIND_RECORDED = 1;     // RecordedLevelC: a cue's recorded levels
constexpr int LEVEL_KIND_STORED = 2;       // LevelValueC: palettes, presets, submasters
constexpr int LEVEL_KIND_FADING = 4;       // ParamValueC: live values
constexpr int LEVEL_KIND_SINGLE = 5;       // SingleValueC: effect numbers, step levels
constexpr int LEVEL_KIND_DISPLAY = 6;      // DisplayLevelC: grids and cue-list computations
constexpr int LEVEL_KIND_ENTRY_MAP = 7;    // OrderedEntryMapC: a cue list's move and effect indexes
constexpr int LEVEL_KIND_PLAYBACK = 8;     // effect playback state (ForeignLevelValueC)
constexpr int LEVEL_KIND_FIXTURE_TYPE = 9; // fixture type identifier (ForeignLevelValueC)

// Channel numbers a level list can hold.
constexpr int LEVEL_LIST_LOWEST_CHANNEL = 0;
constexpr int LEVEL_LIST_HIGHEST_CHANNEL = 5000;

// Index modes of a level list.
constexpr int LEVEL_INDEX_ARRAY = 0; // channels 1 to 5000, constant-time look-up
constexpr int LEVEL_INDEX_MAP = 1;   // channels 0 to 5000, logarithmic look-up
