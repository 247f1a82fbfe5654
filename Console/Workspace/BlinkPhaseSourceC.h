#pragma once

#include "Console/Core/BlinkPhaseC.h"
#include "Controls/IBlinkObserverC.h"

#include <memory>
#include <vector>

// Hands the console's blink phase to the controls that blink with it: each
// observer gets a client of the phase of its own that tells it the new
// phase after every tick. Removes what is still registered when it goes.
// The phase must outlive it. GUI thread only, like the phase.
class BlinkPhaseSourceC : public IBlinkSourceC {
public:
    explicit BlinkPhaseSourceC(BlinkPhaseC& phase);
    ~BlinkPhaseSourceC() override;
    BlinkPhaseSourceC(const BlinkPhaseSourceC&) = delete;
    BlinkPhaseSourceC& operator=(const BlinkPhaseSourceC&) = delete;

    void AddObserver(IBlinkObserverC* observer) override;
    void RemoveObserver(IBlinkObserverC* observer) override;

private:
    class RelayC : public BlinkPhaseC::ClientC {
    public:
        RelayC(BlinkPhaseC& phase, IBlinkObserverC* observer) : m_phase(phase), m_observer(observer) {}
        void OnBlink() override { m_observer->Notify(m_phase.m_Phase); }
        IBlinkObserverC* Observer() const { return m_observer; }

    private:
        BlinkPhaseC& m_phase;
        IBlinkObserverC* m_observer;
    };

    BlinkPhaseC& m_phase;
    std::vector<std::unique_ptr<RelayC>> m_relays;
};
