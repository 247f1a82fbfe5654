// Takes arbitrary bytes as a run of property values from a show-control
// gateway: each record is a selector octet (which of the gateway's
// properties, or a connect, disconnect, loss or resubscribe of the client),
// a length octet and that many value octets. The client hands what it
// accepts to the show-control engine, whose tick runs after every record.
// The engine's view of the gateway's streams must match the client's.

#include "BrenixFramework/Interface/OfflineFrameworkC.h"
#include "BrenixFramework/ShowControl/FrameworkGatewaysC.h"
#include "BrenixFramework/ShowControl/IShowMessageSinkC.h"
#include "BrenixFramework/ShowControl/ShowControlC.h"
#include "BrenixFramework/ShowControl/ShowControlClientC.h"
#include "tests/Support/ShowUnderTestC.h"

#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

constexpr std::uint32_t FUZZ_PROPERTIES[] = {
    ShowControlClientC::PROPERTY_SMPTE_STREAM,  ShowControlClientC::PROPERTY_MIDI_IN_STREAM,
    ShowControlClientC::PROPERTY_MIDI_OUT_STREAM, ShowControlClientC::PROPERTY_SMPTE_DATA,
    ShowControlClientC::PROPERTY_MIDI_IN_DATA,  ShowControlClientC::PROPERTY_MIDI_RAW_IN_DATA,
    0x12345678,
};

class FuzzFrameworkC : public OfflineFrameworkC {
public:
    FuzzFrameworkC() : OfflineFrameworkC(nullptr, "A0010203-0405-0607-0809-0A0B0C0D0EAF", true) {}
    bool Notification(int, int, const CDMPAddress&, bool) override { return true; }
    ServiceDefListC* lockServiceList(int kind, const char*) override
    {
        if (kind == UNLOCK_SERVICE_LIST) {
            --held;
            return nullptr;
        }
        ++held;
        return &lists;
    }
    ServiceDefListC lists;
    int held = 0;
};

class QuietMessagesC : public IShowMessageSinkC {
public:
    void ShowMessage(const char*, bool) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ShowUnderTestC show;
    static QuietMessagesC messages;
    FuzzFrameworkC framework;
    ServiceDefC gateway;
    gateway.m_Handle = 7;
    gateway.m_ComponentHandle = 3;
    ShowControlClientC client(&framework, &gateway);
    gateway.m_pObject = static_cast<IShowControlGatewayClientC*>(&client);
    framework.lists.push_back(new ServiceDefC(gateway));
    FrameworkGatewaysC gateways(framework);
    ShowControlC engine(&gateways, show, &messages);
    framework.m_pShowControlSink = engine.InputInterface();

    std::size_t at = 0;
    while (at + 2 <= size) {
        const std::uint8_t selector = data[at];
        std::size_t length = data[at + 1];
        at += 2;
        if (length > size - at)
            length = size - at;
        const std::uint8_t* value = data + at;
        at += length;
        switch (selector >> 4) {
        case 0: client.SetGatewayConnected((selector & 1) != 0); break;
        case 1: client.ConnectStream(selector & 7); break;
        case 2: client.DisconnectStream(selector & 7); break;
        case 3: client.Resubscribe(); break;
        case 4: client.SendRawMidi(static_cast<int>(length), value); break;
        default:
            client.PropertyReceived(FUZZ_PROPERTIES[selector % (sizeof FUZZ_PROPERTIES / sizeof FUZZ_PROPERTIES[0])],
                                    static_cast<std::uint32_t>(length), value);
            break;
        }
        engine.Tick();
        Check(framework.held == 0);
    }
    // Every stream the engine keeps for the gateway is the client's number.
    for (const GatewayStreamSetC& set : engine.Gateways()) {
        Check(set.gateway == 7);
        for (int kind = 0; kind < ShowControlClientC::KINDS; ++kind) {
            const std::int32_t stream = set.streams[static_cast<std::size_t>(kind)];
            Check(stream == 0 || stream == client.StreamNumber(kind));
        }
    }
    framework.m_pShowControlSink = nullptr;
    return 0;
}
