#pragma once
// Text rules shared by the SLP agent: strings compare without regard to
// case, leading and trailing white space is dropped and inner runs of white
// space count as one blank; '*' in a pattern matches any run of characters;
// "\XX" (two hexadecimal digits) stands for one escaped byte.

#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// The folded form: case-lowered, trimmed, inner white space runs as one blank.
std::string SlpFold(std::string_view text);

// Decodes "\XX" escapes; false for a '\' not followed by two hex digits.
bool SlpUnescape(std::string_view text, std::string& out);

// Case-insensitive match of folded text against a folded pattern with '*'.
bool SlpWildcardMatch(std::string_view pattern, std::string_view text);

// Splits a comma-separated list into folded, non-empty items.
std::vector<std::string> SlpSplitList(std::string_view list);

// True when the two scope lists share a scope.
bool SlpScopesIntersect(std::string_view requested, std::string_view registered);

// "service:acn.esta" of "service:acn.esta:///..." (the text before "://"),
// folded; empty when the URL has no "service:" type and "://".
std::string SlpServiceTypeOfUrl(std::string_view url);

// True when a request for requestedType finds a service of registeredType:
// equal, or requestedType is the abstract type of a concrete registeredType
// ("service:printer" finds "service:printer:lpr"). Both folded.
bool SlpServiceTypeMatches(std::string_view requestedType, std::string_view registeredType);

} // namespace Platform
