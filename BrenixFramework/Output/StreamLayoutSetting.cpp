/*
 * Converts a stream layout to its setting text and back. Both directions search one table, whose
 * first row is also the answer for a value the table does not list.
 */
#include "BrenixFramework/Output/StreamLayoutSetting.h"

#include <cctype>

namespace StreamLayoutSetting {

namespace {

struct NamedLayoutC {
    const char* name;
    StreamLayoutE layout;
};

constexpr NamedLayoutC LAYOUTS[] = {
    {"Draft", StreamLayoutE::DRAFT},
    {"Ratified", StreamLayoutE::RATIFIED},
    {"Both", StreamLayoutE::BOTH},
};

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values other than EOF, so a possibly signed char goes
        // through unsigned char first.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

} // namespace

const char* Name(StreamLayoutE layout)
{
    for (const NamedLayoutC& entry : LAYOUTS) {
        if (entry.layout == layout)
            return entry.name;
    }
    return LAYOUTS[0].name;
}

bool FromName(std::string_view name, StreamLayoutE& layout)
{
    const size_t first = name.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return false;
    // For "\tboth " first is 1 and the last non-blank is at 4, which leaves the four characters of
    // the name.
    name = name.substr(first, name.find_last_not_of(" \t") - first + 1);
    for (const NamedLayoutC& entry : LAYOUTS) {
        if (SameIgnoringCase(name, entry.name)) {
            layout = entry.layout;
            return true;
        }
    }
    // layout keeps its old value here, so a caller can preset a default.
    return false;
}

} // namespace StreamLayoutSetting
