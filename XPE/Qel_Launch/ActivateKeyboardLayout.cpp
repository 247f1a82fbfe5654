#include "XPE/Qel_Launch/ActivateKeyboardLayout.h"

#include "Common/VekAppHelper.h"
#include "Controls/KeyboardMap.h"
#include "Platform/KeyboardLayout.h"

namespace {

constexpr const char* LABEL_CONTEXT = "QApplication";

// Loads the layout's map, or in its place the US file or the built-in US map
// (the on-screen keyboard never goes blank); what could not be used is one
// line in the shell log.
void LoadMap(uint32_t layoutId, const QString& mapFolder)
{
    KeyboardMap::SourceC source;
    source.folder = mapFolder;
    source.labelContext = LABEL_CONTEXT;
    source.log = [](const std::string& line) { ReportError("%s", line.c_str()); };
    (void)KeyboardMap::Program().LoadWithFallback(layoutId, source);
}

} // namespace

bool ActivateKeyboardLayout(uint32_t layoutId, Platform::IKeyboardLayoutC& layout)
{
    return ActivateKeyboardLayout(layoutId, layout, QString());
}

uint32_t ActivateKeyboardLayoutQuietly(uint32_t layoutId, Platform::IKeyboardLayoutC& layout,
                                       const QString& mapFolder)
{
    LoadMap(layoutId, mapFolder);
    return static_cast<uint32_t>(layout.Activate(layoutId));
}

bool ActivateKeyboardLayout(uint32_t layoutId, Platform::IKeyboardLayoutC& layout, const QString& mapFolder)
{
    LoadMap(layoutId, mapFolder);
    const auto error = static_cast<uint32_t>(layout.Activate(layoutId));
    if (error == 0)
        return true;
    ReportError("Error: Could not LoadKeyboardLayout(%s), error %u", Platform::KeyboardLayoutName(layoutId).c_str(),
                error);
    return false;
}
