/*
 * Forwards the surface managers' calls to the hardware wrapper and its component. Without
 * hardware, lookups give 0, sends give false and blocks give NO_BLOCK.
 */
#include "Console/Surface/TessarySurfaceLinkC.h"

#include "Console/Input/TessaryWrapperC.h"

std::int32_t TessarySurfaceLinkC::HandleForLocation(std::int32_t location)
{
    return m_hardware != nullptr ? m_hardware->GetDeviceHandle(location) : 0;
}

bool TessarySurfaceLinkC::SendHardwareCommand(const HardwareEvent& command)
{
    return m_hardware != nullptr && m_hardware->GetComponent().SendCommand(command);
}

// Fetched anew on each call, since SetHardware may swap the wrapper; callers must check for null.
BlockTableC* TessarySurfaceLinkC::Blocks()
{
    return m_hardware != nullptr ? m_hardware->GetComponent().DisplayBlocks() : nullptr;
}

std::int32_t TessarySurfaceLinkC::AddBlock(const DisplayBlockC& block)
{
    BlockTableC* blocks = Blocks();
    return blocks != nullptr ? blocks->Add(block) : BlockTableC::NO_BLOCK;
}

void TessarySurfaceLinkC::ReleaseBlock(std::int32_t handle)
{
    if (BlockTableC* blocks = Blocks())
        blocks->Release(handle);
}
