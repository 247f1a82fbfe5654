#pragma once
// The engine's way to the gateway clients over the framework: each call
// finds the client of the gateway's service handle in the framework's
// show-control service list and calls it while the framework lock is held
// (taken through lockServiceList), so discovery cannot delete the client
// meanwhile.

#include "BrenixFramework/ShowControl/IShowControlGatewaysC.h"

class IBrenixFrameworkC;
class ShowControlClientC;

class FrameworkGatewaysC : public IShowControlGatewaysC {
public:
    // framework: not owned; must outlive this.
    explicit FrameworkGatewaysC(IBrenixFrameworkC& framework) : m_framework(framework) {}

    bool ConnectStream(std::int32_t gateway, std::int32_t kind) override;
    bool DisconnectStream(std::int32_t gateway, std::int32_t kind) override;
    bool SendRawMidi(std::int32_t gateway, const std::uint8_t* data, int length) override;

private:
    // Runs the call on the gateway's client under the framework lock; false
    // when the gateway has no client.
    template <typename CallT>
    bool WithClient(std::int32_t gateway, const char* label, CallT call);

    IBrenixFrameworkC& m_framework;
};
