/*
 * Flips one shared flag before calling the clients, so a client that reads m_Phase inside OnBlink
 * sees the new value, on destruction as well.
 */
#include "Console/Core/BlinkPhaseC.h"

#include "Console/Core/SingletonHolder.h"

namespace {
SingletonHolder<BlinkPhaseC> s_blinkPhase(NamedLock::BlinkManager);
}

BlinkPhaseC::~BlinkPhaseC()
{
    m_Phase = false;
    for (ClientC* client : m_clients) {
        client->OnBlink();
    }
}

BlinkPhaseC* BlinkPhaseC::Instance() { return s_blinkPhase.Instance(); }

void BlinkPhaseC::Shutdown() { s_blinkPhase.Shutdown(); }

void BlinkPhaseC::Tick()
{
    m_Phase = !m_Phase;
    for (ClientC* client : m_clients) {
        client->OnBlink();
    }
}
