#pragma once
// One module the hardware-event component knows (one per module handle), with
// its device key table: device key and LED numbers and their names.

#include "Hardware/KeyTables.h"

#include <cstdint>
#include <string>
#include <vector>

class TessaryDevice {
public:
    enum StateE { STATE_PRESENT = 1, STATE_REMOVING = 2 };
    static constexpr std::size_t MAX_NAME = 23;

    // Reads "<folder>/<deviceFileName>.dev"; false when it cannot be opened
    // (or the name is not a plain file name).
    bool LoadKeyTable(const std::string& folder, const std::string& deviceFileName);
    // Case-blind; -1000 when absent.
    std::int32_t NumberForName(const std::string& name) const;
    // "" when absent.
    std::string NameForNumber(std::int32_t number) const;

    std::int32_t handle = 0;
    std::string name;
    std::int32_t location = 0;
    std::int32_t moduleType = 0;
    int state = STATE_PRESENT;
    std::vector<KeyTables::DeviceKeyEntryC> keys;
};
