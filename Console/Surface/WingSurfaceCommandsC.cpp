/*
 * Passes the page key's state to the attached wing manager.
 */
#include "Console/Surface/WingSurfaceCommandsC.h"

#include "Console/Surface/SubwingManagerC.h"

void WingSurfaceCommandsC::FaderPageKeyHeld(bool held)
{
    if (m_wings != nullptr)
        m_wings->SetPageMode(held);
}
