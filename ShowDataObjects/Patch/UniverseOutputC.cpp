/*
 * Stores one output binding and reports real changes to its owner. Setters compare first and call
 * MarkChanged only after storing a different value; from there the notice goes through the owning
 * universe to the definition. Without an owner the values change silently.
 */
#include "ShowDataObjects/Patch/UniverseOutputC.h"

#include "ShowDataObjects/Patch/UniverseDefC.h"

UniverseOutputC::UniverseOutputC(const UniverseOutputC& other)
    : m_kind(other.m_kind)
    , m_consoleUniverse(other.m_consoleUniverse)
    , m_device(other.m_device)
    , m_deviceClass(other.m_deviceClass)
    , m_portValues(other.m_portValues)
    , m_owner(nullptr)
{
}

// Comparing everything first means that assigning equal values marks nothing, and differing ones
// mark the definition once, not once per field. The owner is deliberately left alone: when
// UniverseDefC erases an output, the deque may shift its neighbours by this assignment, and they
// must still belong to their universe.
UniverseOutputC& UniverseOutputC::operator=(const UniverseOutputC& other)
{
    if (this == &other || SameValues(other))
        return *this;
    m_kind = other.m_kind;
    m_consoleUniverse = other.m_consoleUniverse;
    m_device = other.m_device;
    m_deviceClass = other.m_deviceClass;
    m_portValues = other.m_portValues;
    MarkChanged();
    return *this;
}

bool UniverseOutputC::SameValues(const UniverseOutputC& other) const
{
    return m_kind == other.m_kind && m_consoleUniverse == other.m_consoleUniverse && m_device == other.m_device
        && m_deviceClass == other.m_deviceClass && m_portValues == other.m_portValues;
}

bool UniverseOutputC::operator==(const UniverseOutputC& other) const
{
    return SameValues(other);
}

// A result of 0 can mean a stored 0 or an index out of range.
std::int32_t UniverseOutputC::GetPortValue(int index) const
{
    if (index < 0 || index >= PORT_VALUE_COUNT)
        return 0;
    return m_portValues[static_cast<std::size_t>(index)];
}

void UniverseOutputC::MarkChanged()
{
    if (m_owner != nullptr)
        m_owner->MarkDefinitionChanged();
}

void UniverseOutputC::SetKind(std::int32_t kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    MarkChanged();
}

void UniverseOutputC::SetConsoleUniverse(std::int32_t universe)
{
    if (universe == m_consoleUniverse)
        return;
    m_consoleUniverse = universe;
    MarkChanged();
}

void UniverseOutputC::SetDevice(const CID* device)
{
    // Null is turned into the default identifier before the comparison, so clearing a device that
    // is already clear marks nothing.
    const CID value = device != nullptr ? *device : CID();
    if (value == m_device)
        return;
    m_device = value;
    MarkChanged();
}

void UniverseOutputC::SetDeviceClass(const CUUID* deviceClass)
{
    const CUUID value = deviceClass != nullptr ? *deviceClass : CUUID();
    if (value == m_deviceClass)
        return;
    m_deviceClass = value;
    MarkChanged();
}

void UniverseOutputC::SetPortValue(int index, std::int32_t value)
{
    if (index < 0 || index >= PORT_VALUE_COUNT)
        return;
    std::int32_t& port = m_portValues[static_cast<std::size_t>(index)];
    if (port == value)
        return;
    port = value;
    MarkChanged();
}
