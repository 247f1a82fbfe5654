#pragma once
// The surface managers' link over the hardware event queue: module handles
// by location, commands through the component, and the component's display
// blocks.
//
// GUI thread only; the component takes its own lock in each call.

#include "Console/Surface/ISurfaceLinkC.h"

class TessaryWrapperC;

class TessarySurfaceLinkC final : public ISurfaceLinkC {
public:
    // hardware stays owned by the caller; null: no surface.
    explicit TessarySurfaceLinkC(TessaryWrapperC* hardware) : m_hardware(hardware) {}
    // The queue made (or gone) after the link: null sends nothing.
    void SetHardware(TessaryWrapperC* hardware) { m_hardware = hardware; }

    std::int32_t HandleForLocation(std::int32_t location) override;
    bool SendHardwareCommand(const HardwareEvent& command) override;
    std::int32_t AddBlock(const DisplayBlockC& block) override;
    void ReleaseBlock(std::int32_t handle) override;

private:
    BlockTableC* Blocks();

    TessaryWrapperC* m_hardware;
};
