#pragma once
// What the DMP proxy asks the framework about its properties while parsing
// received messages (the wire carries no data types). Called on the proxy's
// thread without any DMP or SDT lock.

#include "Acn/Dmp/CDMPAddress.h"
#include "Acn/Sdt/CSessionID.h"

#include <cstdint>

class IDMPProtocolCallback {
public:
    virtual ~IDMPProtocolCallback() = default;

    // How many actual address entries one translated virtual address of the
    // component may need.
    virtual uint32_t GetMaxTranslations(int32_t component) = 0;
    // The value size in octets of the property (type 12: its largest
    // length), its DMP data type in type; 0 for an unknown property.
    virtual uint32_t GetPropertyType(int32_t component, uint32_t address, uint32_t& type) = 0;
    // As GetPropertyType for address; count comes in as the addresses left
    // in the range (from address on, by the range's increment) and goes out
    // cut to how many of them in a row have this type.
    virtual uint32_t GetRangeType(int32_t component, const CDMPAddress& address, uint32_t& type,
                                  uint32_t& count) = 0;
    // Everything of one packet for the component and session was delivered.
    virtual void EndOfPackets(const CSessionID& session, int32_t component) = 0;
};
