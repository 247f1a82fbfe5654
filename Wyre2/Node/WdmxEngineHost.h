#pragma once
// What the WDMX engine's owner supplies: the session, the clocks, the two
// groups and the notifications. Called on the engine's thread.

#include <cstdint>

namespace Wyre2 {

enum WdmxLevelsChangeKind : uint32_t {
    WDMX_LEVELS_LOST = 0,    // the listener lost its last source (offset and count 0)
    WDMX_LEVELS_WRITTEN = 1, // new levels at offset, count within the listener's buffer
};

class WdmxEngineHost {
public:
    virtual ~WdmxEngineHost() = default;
    virtual uint32_t GetSession() = 0;
    // The millisecond clock.
    virtual uint32_t Now() = 0;
    virtual uint32_t Seconds() = 0;
    virtual void GetAdvertGroup(uint32_t& address, uint16_t& port) = 0;
    virtual void GetLevelGroup(uint32_t& address, uint16_t& port) = 0;
    // false: an advert is due; true: heard traffic concerned this console.
    virtual void OnActivity(bool heard) = 0;
    virtual void OnLevelsChanged(uint32_t listenerId, WdmxLevelsChangeKind kind, uint32_t offset,
                                 uint32_t count) = 0;
    virtual void OnBudgetExceeded() = 0;
};

} // namespace Wyre2
