#pragma once
// The operator's explicit yes to one module firmware update: the module (its
// handle, type and description) and the file. Implemented by the console
// (its confirmation question); false refuses the update.

#include <cstdint>
#include <string>

class IFirmwareConfirmC {
public:
    struct RequestC {
        std::int32_t handle = 0;
        int moduleType = 0;
        std::string moduleDescription;
        std::string fileName;
    };
    virtual ~IFirmwareConfirmC() = default;
    // Called on the requesting thread, with no lock of the manager held.
    virtual bool Confirm(const RequestC& request) = 0;
};
