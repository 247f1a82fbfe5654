#pragma once

// Something a control draws that blinks with the console's one blink phase:
// told after every change of the phase, with the new phase. GUI thread.
class IBlinkObserverC {
public:
    virtual ~IBlinkObserverC() = default;
    virtual void Notify(bool phaseOn) = 0;
};

// The console's blink phase as the controls see it: they register while
// they live. The console core's blink phase stands behind it (the owning
// display hands it in); without one, nothing blinks. GUI thread.
class IBlinkSourceC {
public:
    virtual ~IBlinkSourceC() = default;
    virtual void AddObserver(IBlinkObserverC* observer) = 0;
    virtual void RemoveObserver(IBlinkObserverC* observer) = 0;
};
