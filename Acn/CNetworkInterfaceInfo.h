#pragma once
// One entry of the socket library's interface list; copied by value. The
// index is the interface number that every CIPAddr of the ACN libraries
// carries.

#include "Acn/Ids/CIPAddr.h"

#include <cstddef>
#include <cstdint>

struct CNetworkInterfaceInfo {
    static constexpr size_t NAME_SIZE = 150;
    static constexpr size_t HARDWARE_ADDRESS_SIZE = 6;

    int32_t index = -1;
    CIPAddr address;   // the interface's IPv4 address (port 0, interface -1)
    CIPAddr netmask;   // its subnet mask
    CIPAddr gateway;   // the gateway of the interface's routes, zero when none
    char adapterName[NAME_SIZE] = {};  // zero-terminated, at most 149 characters
    char description[NAME_SIZE] = {};  // zero-terminated, at most 149 characters
    uint8_t hardwareAddress[HARDWARE_ADDRESS_SIZE] = {};  // zero unless 6 bytes long
};
