#pragma once
// Writes a headless console's vek.ini in its root for a multi-console run:
// only ACN runs, with the component CID, and the [MultiConsole] keys.

#include "Platform/PrivateProfile.h"
#include "Support/TempVekRoot.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using MultiConsoleIniT = std::vector<std::pair<std::string, std::string>>;

inline void ConfigureMultiConsole(const TempVekRoot& root, const char* component, const MultiConsoleIniT& keys)
{
    const char* current = std::getenv("VEK_ROOT");
    const std::string previous = current != nullptr ? current : "";
    setenv("VEK_ROOT", root.Path().c_str(), 1);
    Platform::WritePrivateProfileString("Wyre2", "Enable", "0", "vek.ini");
    Platform::WritePrivateProfileString("ACN", "Streaming", "0", "vek.ini");
    Platform::WritePrivateProfileString("ACN", "CID", component, "vek.ini");
    for (const auto& [key, value] : keys)
        Platform::WritePrivateProfileString("MultiConsole", key.c_str(), value.c_str(), "vek.ini");
    setenv("VEK_ROOT", previous.c_str(), 1);
}
