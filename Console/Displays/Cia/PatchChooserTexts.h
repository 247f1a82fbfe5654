#pragma once
// The patch page choosers' texts in the catalogue's patch category, and the
// console keys their commands use.

constexpr int PATCH_TEXT_CATEGORY = 23;
constexpr int MESSAGE_TEXT_CATEGORY = 31;

enum PatchChooserText : int {
    PATCH_TEXT_GATEWAY_ACN = 71,
    PATCH_TEXT_GATEWAY_WDMX = 72,
    PATCH_TEXT_GATEWAY_ALL = 73,
    PATCH_TEXT_FRAME = 79,
    PATCH_TEXT_NAME = 80,
    PATCH_TEXT_COLOR_GOBO = 81,
    PATCH_TEXT_CLEAR = 82,
    PATCH_TEXT_NEW = 83,
    PATCH_TEXT_COPY = 84,
    PATCH_TEXT_EDIT = 85,
    PATCH_TEXT_DELETE = 86,
    PATCH_TEXT_INSERT = 87,
    PATCH_TEXT_DONE = 88,
    PATCH_TEXT_GEL = 89,
    PATCH_TEXT_COLOR = 90,
    PATCH_TEXT_GOBO = 91,
    PATCH_TEXT_EFFECT = 92,
    PATCH_TEXT_OPEN_FRAME = 93,
    PATCH_TEXT_CANCEL = 94,
    PATCH_TEXT_LABEL = 31, // in the patch category too
};

// The label dialog's prompt, in the message category.
constexpr int PATCH_TEXT_ENTER_WHEEL_NAME = 2;

// Console key ids.
constexpr int PATCH_KEY_ENTER = 38;
constexpr int PATCH_KEY_ACN = 476;
constexpr int PATCH_KEY_WDMX = 477;
constexpr int PATCH_KEY_ALL = 478;

// The source kind of a command a display queues (a typed command).
constexpr int TYPED_COMMAND_SOURCE = 6;
