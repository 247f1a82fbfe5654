/*
 * Three independent lookups into a fixture description, each giving 0 or null where the data is
 * absent.
 */
#include "PatchManager/DescriptionView.h"

#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Fixtures/FixtureModeC.h"
#include "ShowDataObjects/Fixtures/FixtureParameterC.h"
#include "ShowDataObjects/Fixtures/SubKind1FixtureDescC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"

std::uint32_t DrivingParameter(const FixtureParameterC& slot)
{
    const auto& functions = slot.m_functions.Functions();
    return functions.empty() ? 0 : functions.front().m_parameterType;
}

const FixtureModeC* EntrySlotGroup(const PatchDefC& entry, const FixtureDescC& description)
{
    if (entry.GetFixtureMode() != nullptr)
        return entry.GetFixtureMode();
    const auto& modes = description.GetModes();
    if (modes.empty())
        return nullptr;
    // With 3 modes, sub-device 2 picks the last one; -1 or 3 is no valid index and falls through
    // to the first mode.
    if (description.GetSubKind() == 1 && entry.GetSubDevice() >= 0 &&
        static_cast<std::size_t>(entry.GetSubDevice()) < modes.size())
        return &modes[static_cast<std::size_t>(entry.GetSubDevice())];
    return &modes.front();
}

std::size_t GatewayPortCount(const FixtureDescC& description)
{
    // The cast gives null for a description of another class, so the object's class decides here,
    // not GetSubKind.
    const auto* gateway = dynamic_cast<const SubKind1FixtureDescC*>(&description);
    return gateway != nullptr ? gateway->GetRows().size() : 0;
}
