// A gateway's reply to a universe property request, as any bytes: the port
// of that property either moves to a universe from 1 to 65535 or stays
// where it was, and is never lost or doubled.

#include "PatchManager/PatchManagerC.h"
#include "PatchManager/SlotOutput.h"
#include "ShowDataObjects/Patch/UniverseDefC.h"
#include "ShowDataObjects/Patch/UniversesDefinitionC.h"
#include "tests/Support/ShowUnderTestC.h"

#include <cstdlib>

namespace {

constexpr std::uint32_t PROPERTY = 0x100;

struct WorldC {
    WorldC()
    {
        gateway.m_Kind = ServiceDefC::KIND_OTHER;
        gateway.m_CID = CID::CIDFromText("BBBBBBBB-0000-0000-0000-000000000002");
        manager.setShowData(&show);
    }
    ShowUnderTestC show;
    PatchManagerC manager{nullptr};
    ServiceDefC gateway;
};

// The universe of the gateway's port and how many ports it has.
std::pair<int, int> PortState(ShowUnderTestC& show, const CID& gateway)
{
    int universeOfPort = -1;
    int ports = 0;
    UniversesDefinitionC* universes = show.GetUniversesDefinition("fuzz");
    for (std::size_t u = 0; u < universes->UniverseCount(); ++u) {
        const UniverseDefC* universe = universes->GetUniverse(u);
        for (std::size_t p = 0; p < universe->OutputCount(); ++p) {
            if (universe->GetOutput(p)->GetDevice() == gateway) {
                ++ports;
                universeOfPort = universe->GetOutput(p)->GetConsoleUniverse();
            }
        }
    }
    show.ReleaseUniversesDefinition();
    return {universeOfPort, ports};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static WorldC* world = new WorldC;
    {
        UniversesDefinitionC* universes = world->show.GetUniversesDefinition("fuzz");
        if (universes->FindUniverse(1) == nullptr || universes->FindUniverse(1)->OutputCount() == 0) {
            UniverseOutputC port;
            port.SetKind(1);
            port.SetConsoleUniverse(1);
            port.SetDevice(&world->gateway.m_CID);
            port.SetPortValue(3, static_cast<std::int32_t>(PROPERTY));
            universes->FindUniverse(1)->AddOutput(port);
        }
        world->show.ReleaseUniversesDefinition();
    }
    const auto before = PortState(world->show, world->gateway.m_CID);
    world->manager.propertyValueReceived(world->gateway, PROPERTY, data, static_cast<std::uint32_t>(size));
    const auto after = PortState(world->show, world->gateway.m_CID);
    const auto reported = ParseGatewayUniverse(data, static_cast<std::uint32_t>(size));
    if (after.second != before.second || after.first < 1 || after.first > 65535)
        std::abort();
    if (after.first != (reported.has_value() ? *reported : before.first))
        std::abort();
    // Back to universe 1 for the next input.
    const std::uint8_t one[] = {1};
    world->manager.propertyValueReceived(world->gateway, PROPERTY, one, 1);
    return 0;
}
