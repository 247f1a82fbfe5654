#pragma once
// The setting in vek.ini's [ACN] section that chooses the layout of the
// console's streaming ACN output: "Draft" (the layout of older receivers),
// "Ratified" (ANSI E1.31, what current nodes speak) or "Both" (every send in
// both). A root without the key keeps Draft; a new root is prepared with
// Both.

#include "Acn/StreamLayoutE.h"

#include <string_view>

namespace StreamLayoutSetting {

constexpr const char* SECTION = "ACN";
constexpr const char* KEY = "StreamingLayout";
constexpr StreamLayoutE MISSING = StreamLayoutE::DRAFT;
constexpr StreamLayoutE NEW_ROOT = StreamLayoutE::BOTH;

// "Draft", "Ratified" or "Both".
const char* Name(StreamLayoutE layout);
// The layout of a name (any case, surrounding blanks ignored); false for
// any other text.
bool FromName(std::string_view name, StreamLayoutE& layout);

} // namespace StreamLayoutSetting
