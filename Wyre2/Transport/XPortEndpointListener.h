#pragma once
// What an endpoint's owner hears: received data (the payload becomes the
// listener's, freed with XPortFreePayload), a connection made, a connection
// or group membership lost. Called on the transport's and protocols'
// threads, under the endpoint's listener mutex.

#include <cstdint>

namespace Wyre2 {

class XPortEndpointListener {
public:
    virtual ~XPortEndpointListener() = default;
    virtual void OnData(void* context, uint32_t sourceAddress, uint16_t sourcePort, uint8_t sourceApplication,
                        uint32_t destinationAddress, uint16_t destinationPort, uint8_t localApplication,
                        uint32_t connectionHandle, uint8_t* payload, uint32_t length) = 0;
    virtual void OnConnected(void* context) = 0;
    virtual void OnClosed(void* context) = 0;
};

} // namespace Wyre2
