#pragma once
// One job for the discovery work queue (owned by the queue; freed after
// processing or when discarded).

#include "Acn/Ids/CID.h"

#include <cstdint>
#include <string>

enum class DiscoveryWorkKind : int32_t {
    URL_FOUND = 0,            // ask the service at text for its attributes
    ATTRIBUTES_RECEIVED = 1,  // parse text and add its entries
    REREGISTER = 2,           // register the local component again (deregistration first)
    ASK_ATTRIBUTES = 3,       // ask the service of cid for its attributes
};

struct DiscoveryWorkItem {
    DiscoveryWorkKind kind = DiscoveryWorkKind::URL_FOUND;
    void* slpHandle = nullptr;
    int32_t handle = -1;
    CID cid;
    std::string text;
};
