#pragma once
// The pattern editor's texts in the catalogue's effect category: headings,
// button labels and axis labels.

constexpr int PATTERN_TEXT_CATEGORY = 10;

enum PatternEditorText : int {
    TEXT_PAN = 41,
    TEXT_TILT = 42,
    TEXT_SATURATION = 43,
    TEXT_HUE = 44,
    TEXT_TIME = 45,
    TEXT_INTENSITY = 46,
    TEXT_STEP = 47,
    TEXT_ON_OFF = 48,
    TEXT_DELETE = 49,
    TEXT_INSERT_BEFORE = 50,
    TEXT_ACTION = 51,
    TEXT_IN_TIME = 52,
    TEXT_DWELL_TIME = 53,
    TEXT_APPLY = 54,
    TEXT_RESTORE = 55,
    TEXT_CLEAR = 56,
    TEXT_EDIT = 57,
    TEXT_MOVE_TO = 58,
    TEXT_IN = 59,
    TEXT_DWELL = 60,
    TEXT_DECAY = 61,
    TEXT_ON = 62,
    TEXT_OFF = 63,
    TEXT_CHANNELS = 64,
    TEXT_PARAM = 65,
    TEXT_STATE = 66,
    TEXT_LEVEL = 67,
};
