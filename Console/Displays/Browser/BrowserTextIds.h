#pragma once
// The catalogue entries the browser shows (category, index) and the length
// of a show file's time stamp.

#include <cstddef>

namespace BrowserText {

constexpr int CATEGORY_BROWSER = 3;
constexpr int CATEGORY_MESSAGES = 14;
constexpr int CATEGORY_USER_DIALOG = 31;

// Category 3.
constexpr int TITLE = 14;
constexpr int CONFIGURATION = 13;
constexpr int ARCHIVE = 16;
constexpr int USB = 18;
constexpr int REMOTE = 19;
constexpr int CD_ROM = 20;
constexpr int NEW_FOLDER = 66;
constexpr int MASTER = 88;
constexpr int EMPTY = 89;
// Category 14.
constexpr int STRESS_ON = 2;
constexpr int STRESS_OFF = 3;
constexpr int ONE_MOMENT = 4;
constexpr int SAVE = 5;
// Category 31.
constexpr int DELETE_FOLDER = 19;
constexpr int DELETE_FILE = 20;
constexpr int FOLDER_PROMPT = 21;

// " YYYY-MM-DD hh-mm-ss.ext" at the end of a time-stamped show file name.
constexpr int TIME_STAMP_LENGTH = 24;

} // namespace BrowserText
