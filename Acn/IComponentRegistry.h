#pragma once
// What the root-layer packer needs of the SDT library's component table:
// the CID of a local component handle.

#include "Acn/Ids/CID.h"

#include <cstdint>

class IComponentRegistry {
public:
    virtual ~IComponentRegistry() = default;

    // The CID of a local component; false when the handle has none.
    virtual bool GetComponentCID(int32_t handle, CID& cid) const = 0;
};
