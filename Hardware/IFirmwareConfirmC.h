#pragma once
// The operator's explicit yes to one module firmware update: the module (its
// handle, type and description) and the file. Implemented by the console
// (its confirmation question); false refuses the update.

#include <cstdint>
#include <string>

// What became of a firmware update request: REQUESTED (the update starts),
// or why it was refused (nothing reached the module).
enum class FirmwareRequestE { REQUESTED, NO_MODULE, BUSY, NOT_APPROVED, NOT_CONFIRMED };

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
