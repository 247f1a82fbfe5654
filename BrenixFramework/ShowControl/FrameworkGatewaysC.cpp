/*
 * Forwards stream and raw MIDI calls to the client that belongs to a gateway handle. All three
 * calls go through WithClient, which locks the service list, searches it, runs the given call and
 * unlocks again, so the client pointer never outlives the lock.
 */
#include "BrenixFramework/ShowControl/FrameworkGatewaysC.h"

#include "BrenixFramework/Interface/IBrenixFrameworkC.h"
#include "BrenixFramework/ShowControl/ShowControlClientC.h"

template <typename CallT>
bool FrameworkGatewaysC::WithClient(std::int32_t gateway, const char* label, CallT call)
{
    ServiceDefListC* list = m_framework.lockServiceList(ServiceDefC::KIND_SHOW_CONTROL, label);
    if (list == nullptr)
        return false;
    ShowControlClientC* client = nullptr;
    for (const ServiceDefC* definition : *list) {
        if (definition != nullptr && definition->m_Handle == gateway) {
            client = ShowControlClientC::Of(*definition);
            break;
        }
    }
    // False covers both a gateway without a client and a call that the client itself answered with
    // false. The result is kept in a local because the unlock has to follow the call.
    const bool result = client != nullptr && call(*client);
    // Unlocking uses the same function as locking, with a special kind and the same label.
    m_framework.lockServiceList(IBrenixFrameworkC::UNLOCK_SERVICE_LIST, label);
    return result;
}

bool FrameworkGatewaysC::ConnectStream(std::int32_t gateway, std::int32_t kind)
{
    return WithClient(gateway, "ShowControl ConnectStream",
                      [kind](ShowControlClientC& client) { return client.ConnectStream(kind); });
}

bool FrameworkGatewaysC::DisconnectStream(std::int32_t gateway, std::int32_t kind)
{
    return WithClient(gateway, "ShowControl DisconnectStream",
                      [kind](ShowControlClientC& client) { return client.DisconnectStream(kind); });
}

bool FrameworkGatewaysC::SendRawMidi(std::int32_t gateway, const std::uint8_t* data, int length)
{
    // Only the pointer is captured, not the bytes; that suffices because the call runs before
    // WithClient returns.
    return WithClient(gateway, "ShowControl SendRawMidi",
                      [data, length](ShowControlClientC& client) { return client.SendRawMidi(length, data); });
}
