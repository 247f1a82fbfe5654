#pragma once
// The display types of the workspace and the CIA (IWorkspaceManagerC,
// ICIAManagerC take them as int), and the modes of the channel display.
// The numbers are the workspace's own and are stored in its layouts: never
// renumber them.

enum DisplayType : int {
    DT_CHANNELS = 11,
    DT_BROWSER = 14,
    DT_PATCH = 20,
    DT_CUE_INDEX = 23,
    DT_MACRO_EDITOR = 25,
    DT_GROUPS = 26,
    DT_COLOR_PICKER = 36,
    DT_EFFECTS = 37,
    DT_SLIDER_CONFIG = 40,
    DT_KEYBOARD = 42, // the on-screen keyboard
    DT_PARK = 44,
    DT_CIA_PATCH = 50, // the CIA's patch page
    DT_EFFECT_EDITOR = 51,
    DT_MAGIC_SHEET_EDITOR = 52,
    DT_SETUP = 60,
    DT_ABOUT = 65,
    DT_EFFECT_STATUS = 73,
    DT_SUBMASTERS = 75,
    DT_PRESETS = 76,
    DT_KEY_HELP = 77,
    DT_QUERY = 80,
    DT_SNAPSHOTS = 81,
    DT_ADVISORY = 82,
    DT_LAMP_CONTROLS = 83,
    DT_CURVES = 86,
    DT_CURVE_EDITOR = 87,
    DT_COMMAND_HISTORY = 88,
};

// The modes of the channel display (IWorkspaceManagerC::SetChannelDisplayMode).
enum ChannelDisplayMode : int {
    MODE_BLIND_CUE = 1,
    MODE_BLIND_SUB = 2,
    MODE_BLIND_PALETTE = 3,
    MODE_BLIND_PRESET = 4,
    MODE_LIVE = 6,
};
