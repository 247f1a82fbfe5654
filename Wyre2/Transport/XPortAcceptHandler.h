#pragma once
// Decides on a connect request that reached a stream protocol's listener.
// Called on the transport's stream receive thread.

#include <cstdint>

namespace Wyre2 {

class XPortConnectionEndpoint;
class XPortEndpointListener;

class XPortAcceptHandler {
public:
    virtual ~XPortAcceptHandler() = default;
    // True takes the connection; listener and listenerContext may name who
    // hears the new endpoint (none leaves it to be pulled).
    virtual bool Accept(void* context, uint32_t sourceAddress, uint16_t sourcePort, uint8_t sourceApplication,
                        XPortConnectionEndpoint* endpoint, XPortEndpointListener*& listener,
                        void*& listenerContext) = 0;
};

} // namespace Wyre2
