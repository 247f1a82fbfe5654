/*
 * Sends a hardware command at once to the module handle found for its location, while a fader
 * position is handed to the queue for a later refresh.
 */
#include "Console/Input/SurfaceCommandsC.h"

#include "Console/Input/TessaryWrapperC.h"

void SurfaceCommandsC::SendHardwareCommand(int location, int event, int code, int value)
{
    if (m_wrapper == nullptr)
        return;
    const std::int32_t handle = m_wrapper->GetDeviceHandle(location);
    if (handle == 0)
        return;
    m_wrapper->GetComponent().SendCommand({handle, location, 0, event, code, value});
}

void SurfaceCommandsC::SetFaderPosition(int index, int position)
{
    if (m_wrapper != nullptr)
        m_wrapper->SetFaderPosition(index, position);
}
