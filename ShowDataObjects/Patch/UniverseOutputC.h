#pragma once
// One output binding of a universe: which device (by its component
// identifier and device class) outputs the universe through which of its
// ports. The kind of binding and the four port values are the network patch
// manager's; the definition stores and compares them only.
//
// While the output is inside a universe its owner is that universe, and
// every setter that changes a value marks the definition changed through
// it. A copy starts without an owner; assigning onto an output keeps that
// output's owner and marks it changed when a value differs. Reached only
// under the universes lock ("ShowData Univ").

#include <array>
#include <cstdint>

#include "Acn/Ids/CID.h"
#include "Acn/Ids/CUUID.h"

class UniverseDefC;

class UniverseOutputC {
public:
    static constexpr int PORT_VALUE_COUNT = 4;

    UniverseOutputC() = default;
    UniverseOutputC(const UniverseOutputC& other);
    UniverseOutputC& operator=(const UniverseOutputC& other);

    // All eight values equal (kind, console universe, device, device class,
    // the four port values); the owner does not count.
    bool operator==(const UniverseOutputC& other) const;
    bool operator!=(const UniverseOutputC& other) const { return !(*this == other); }

    std::int32_t GetKind() const { return m_kind; }
    std::int32_t GetConsoleUniverse() const { return m_consoleUniverse; }
    const CID& GetDevice() const { return m_device; }
    const CUUID& GetDeviceClass() const { return m_deviceClass; }
    // Port value 0..3; 0 for any other index.
    std::int32_t GetPortValue(int index) const;

    // Each stores and marks the definition changed only when the value
    // differs. Null for the device or the device class stores the all-zero
    // identifier. A port index outside 0..3 is ignored.
    void SetKind(std::int32_t kind);
    void SetConsoleUniverse(std::int32_t universe);
    void SetDevice(const CID* device);
    void SetDeviceClass(const CUUID* deviceClass);
    void SetPortValue(int index, std::int32_t value);

    UniverseDefC* GetOwner() const { return m_owner; }
    // Used by UniverseDefC when it takes the output in.
    void SetOwner(UniverseDefC* owner) { m_owner = owner; }

private:
    bool SameValues(const UniverseOutputC& other) const;
    void MarkChanged();

    std::int32_t m_kind = 0;
    std::int32_t m_consoleUniverse = 0;
    CID m_device;
    CUUID m_deviceClass;
    std::array<std::int32_t, PORT_VALUE_COUNT> m_portValues{};
    UniverseDefC* m_owner = nullptr;
};
