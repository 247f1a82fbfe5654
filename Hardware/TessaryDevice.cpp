/*
 * Fills the module's key table from its .dev file and searches it in file-parse order in both
 * directions, so the first entry wins when a name or number occurs twice.
 */
#include "Hardware/TessaryDevice.h"

#include "Hardware/ModuleInfo.h"

#include <strings.h>

bool TessaryDevice::LoadKeyTable(const std::string& folder, const std::string& deviceFileName)
{
    if (!ModuleInfo::IsPlainDeviceFileName(deviceFileName))
        return false;
    std::string text;
    if (!KeyTables::ReadFile(folder + "/" + deviceFileName + ".dev", text))
        return false;
    // Reached only after a successful read, so a failed load leaves the earlier table in place.
    keys = KeyTables::ParseDeviceKeyTable(text);
    return true;
}

std::int32_t TessaryDevice::NumberForName(const std::string& keyName) const
{
    for (const auto& key : keys)
        if (strcasecmp(key.name.c_str(), keyName.c_str()) == 0)
            return key.number;
    return KeyTables::NOT_FOUND;
}

std::string TessaryDevice::NameForNumber(std::int32_t number) const
{
    for (const auto& key : keys)
        if (key.number == number)
            return key.name;
    return "";
}
