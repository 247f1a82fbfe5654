#pragma once
// The layout sums of the central information area (CIA) that the CIA
// manager and several dialogs share, in pixels.

constexpr int CIA_MESSAGE_LINE_HEIGHT = 32;
constexpr int CIA_COMMAND_LINE_HEIGHT = 32;
constexpr int CIA_PAGE_HEIGHT = 289;
constexpr int CIA_LABEL_ROW_HEIGHT = 36;
constexpr int CIA_SIDE_PAGE_WIDTH = 533;
constexpr int CIA_SOFT_KEY_ROW_WIDTH = 456;

// The CIA's height when open (389) and when closed (100).
constexpr int CIA_HEIGHT_LARGE = CIA_PAGE_HEIGHT + CIA_LABEL_ROW_HEIGHT + CIA_MESSAGE_LINE_HEIGHT + CIA_COMMAND_LINE_HEIGHT;
constexpr int CIA_HEIGHT_SMALL = CIA_MESSAGE_LINE_HEIGHT + CIA_LABEL_ROW_HEIGHT + CIA_COMMAND_LINE_HEIGHT;

static_assert(CIA_HEIGHT_LARGE == 389 && CIA_HEIGHT_SMALL == 100);
