#pragma once
// The show-control gateway client as the framework drives it: what the
// service registry, the connection-manager callback and the DMP callback
// call on the client of a gateway service. The client itself
// (ShowControlClientC) lives in the show-control library above; the
// framework makes it through the maker it was given
// (BrenixFrameworkC::setShowControlClientMaker) and owns it while its
// gateway is online. The definition's service object is this interface.
//
// Threads: the framework's callback threads, always with the framework lock
// held, so a client never runs on two threads at once and is never deleted
// during a call.

#include <cstdint>

class ShowControlClientC;

class IShowControlGatewayClientC {
public:
    virtual ~IShowControlGatewayClientC() = default;

    // The same object as the show-control engine sees it.
    virtual ShowControlClientC* clientSide() = 0;
    // The gateway's session came up (true) or went down (false).
    virtual void SetGatewayConnected(bool connected) = 0;
    // The session came up again; Commit's result.
    virtual int Resubscribe() = 0;
    // A property value (event or read reply) from the gateway.
    virtual void PropertyReceived(std::uint32_t address, std::uint32_t length, const std::uint8_t* data) = 0;
};
