#pragma once
// SLP attribute lists: "(tag=value,value),keyword,(tag=value)". Tags and
// values may carry "\XX" escapes; tags compare folded (SlpText.h).

#include <string>
#include <string_view>
#include <vector>

namespace Platform {

struct SlpAttribute {
    std::string tag;                  // folded and unescaped
    std::vector<std::string> values;  // unescaped; none for a keyword
    std::string text;                 // the term as it was written
    bool keyword = false;
};

// Splits list into its terms. False for an unbalanced parenthesis, a term
// without '=' inside parentheses, a bad escape or an empty tag.
bool ParseSlpAttributeList(std::string_view list, std::vector<SlpAttribute>& attributes);

// The terms of list whose tag matches one of the tags (a comma list of
// patterns with '*'), joined by ','; all of list for an empty tag list.
// A list that does not parse gives itself unchanged for an empty tag list,
// else nothing.
std::string FilterSlpAttributes(std::string_view list, std::string_view tags);

// update's terms replace those of base with the same tag; new ones are
// appended. False when either list does not parse.
bool MergeSlpAttributes(std::string_view base, std::string_view update, std::string& merged);

} // namespace Platform
