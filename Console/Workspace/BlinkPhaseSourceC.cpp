/*
 * Registers one separately allocated relay per AddObserver call, so the pointers given to the
 * phase survive growth of the vector, and unregisters relays before freeing them.
 */
#include "Console/Workspace/BlinkPhaseSourceC.h"

#include <algorithm>

BlinkPhaseSourceC::BlinkPhaseSourceC(BlinkPhaseC& phase) : m_phase(phase) {}

BlinkPhaseSourceC::~BlinkPhaseSourceC()
{
    for (const std::unique_ptr<RelayC>& relay : m_relays) {
        m_phase.RemoveClient(relay.get());
    }
}

void BlinkPhaseSourceC::AddObserver(IBlinkObserverC* observer)
{
    if (observer == nullptr) {
        return;
    }
    m_relays.push_back(std::make_unique<RelayC>(m_phase, observer));
    m_phase.AddClient(m_relays.back().get());
}

void BlinkPhaseSourceC::RemoveObserver(IBlinkObserverC* observer)
{
    std::erase_if(m_relays, [&](const std::unique_ptr<RelayC>& relay) {
        if (relay->Observer() != observer) {
            return false;
        }
        // The erase frees the relay once this returns true, so the phase has to let go of it
        // first.
        m_phase.RemoveClient(relay.get());
        return true;
    });
}
