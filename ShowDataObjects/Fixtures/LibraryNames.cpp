/*
 * Converts names between the library's blank-free form and the shown form, and compares them by
 * prefix. StoreLibraryNames applies the stored form to a description in place.
 */
#include "ShowDataObjects/Fixtures/LibraryNames.h"

#include <strings.h>

#include <cstring>
#include <string_view>

#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Fixtures/WheelDescC.h"

namespace {

constexpr char STORED_BLANK = '_';
constexpr unsigned char DELETE_CHARACTER = 0x7F;

bool IsBlankOrControl(char c)
{
    // Without the cast, bytes above 0x7F could be negative where char is signed and would count as
    // blanks.
    const auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' || byte == DELETE_CHARACTER;
}

} // namespace

std::string StoredLibraryName(const char* text)
{
    if (text == nullptr)
        return {};
    std::string_view name(text);
    while (!name.empty() && IsBlankOrControl(name.front()))
        name.remove_prefix(1);
    while (!name.empty() && IsBlankOrControl(name.back()))
        name.remove_suffix(1);
    // Trimming comes first, so outer blanks leave no underscores: " Wash  600 " becomes
    // "Wash__600".
    std::string stored(name);
    for (char& c : stored) {
        if (IsBlankOrControl(c))
            c = STORED_BLANK;
    }
    return stored;
}

std::string ShownLibraryName(const char* text)
{
    if (text == nullptr)
        return {};
    std::string shown(text);
    for (char& c : shown) {
        // An underscore that was in the name from the start also becomes a blank.
        if (c == STORED_BLANK)
            c = ' ';
    }
    return shown;
}

bool LibraryNameBeginsWith(const char* stored, const char* asked)
{
    // An empty prefix would otherwise match every name.
    if (stored == nullptr || asked == nullptr || *asked == '\0')
        return false;
    const std::size_t length = std::strlen(asked);
    return std::strlen(stored) >= length && strncasecmp(stored, asked, length) == 0;
}

void StoreLibraryNames(GenericDescC& description)
{
    // The type tag decides which cast is valid; colour filters and images pass through unchanged.
    if (description.getType() == GenericDescC::FIXTURE_TYPE) {
        auto& fixture = static_cast<FixtureDescC&>(description);
        // Skipping null keeps an absent name absent, as StoredLibraryName would turn it into an
        // empty text.
        if (fixture.getManufacturer() != nullptr)
            fixture.SetManufacturer(StoredLibraryName(fixture.getManufacturer()).c_str());
        if (fixture.getModel() != nullptr)
            fixture.SetModel(StoredLibraryName(fixture.getModel()).c_str());
    } else if (description.getType() == GenericDescC::WHEEL_TYPE) {
        auto& wheel = static_cast<WheelDescC&>(description);
        if (wheel.GetName() != nullptr)
            wheel.SetName(StoredLibraryName(wheel.GetName()).c_str());
    }
}
