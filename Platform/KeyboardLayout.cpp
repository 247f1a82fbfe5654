#include "Platform/KeyboardLayout.h"

#include <array>
#include <cerrno>
#include <cstdio>

namespace Platform {

namespace {

constexpr uint32_t LANGUAGE_MASK = 0xFFFF;
constexpr std::size_t NAME_BUFFER = 16;

struct LayoutEntryC {
    uint32_t languageId;
    const char* xkbLayout;
};

// Windows language ids of the console's keyboard maps and their XKB layouts.
constexpr std::array<LayoutEntryC, 16> LAYOUTS = {{
    {0x0409, "us"},    // English (United States)
    {0x0809, "gb"},    // English (United Kingdom)
    {0x0407, "de"},    // German
    {0x040C, "fr"},    // French
    {0x0410, "it"},    // Italian
    {0x0C0A, "es"},    // Spanish
    {0x0413, "nl"},    // Dutch
    {0x0406, "dk"},    // Danish
    {0x041D, "se"},    // Swedish
    {0x0414, "no"},    // Norwegian
    {0x040B, "fi"},    // Finnish
    {0x0816, "pt"},    // Portuguese
    {0x0419, "ru"},    // Russian
    {0x0411, "jp"},    // Japanese
    {0x0804, "cn"},    // Chinese (Simplified)
    {0x0412, "kr"},    // Korean
}};

} // namespace

std::string KeyboardLayoutName(uint32_t layoutId)
{
    std::array<char, NAME_BUFFER> name{};
    std::snprintf(name.data(), name.size(), "%.8x", layoutId & LANGUAGE_MASK);
    return name.data();
}

const char* XkbLayoutFor(uint32_t layoutId)
{
    for (const LayoutEntryC& entry : LAYOUTS) {
        if (entry.languageId == (layoutId & LANGUAGE_MASK))
            return entry.xkbLayout;
    }
    return nullptr;
}

int KeyboardLayout::Activate(uint32_t layoutId)
{
    const char* layout = XkbLayoutFor(layoutId);
    if (layout == nullptr)
        return EINVAL;
    if (m_keeper != nullptr)
        m_keeper->Keep();
    return m_runner.Run({"setxkbmap", "-layout", layout});
}

int DesktopKeyboardLayoutC::Activate(uint32_t layoutId) { return XkbLayoutFor(layoutId) != nullptr ? 0 : EINVAL; }

} // namespace Platform
