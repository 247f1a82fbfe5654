#pragma once
// The stages of the main pass that belong to the workspace, the control
// surface, the input processor, the data-change notifier, the macro player
// and the dialogs. The context wrapper calls them in the pass's order; the
// console's application wires in the real ones, tests a recorder. The plain
// default does nothing, which is what a headless console without those
// subsystems needs.
//
// GUI thread only; the wrapper calls them without the context lock, except
// where a stage says otherwise.

class IMainPassStagesC {
public:
    virtual ~IMainPassStagesC() = default;
    // First pass: initialise the data-change notifier.
    virtual void InitializeNotifier() {}
    // Teardown, after the timers stopped: shut the notifier down.
    virtual void ShutdownNotifier() {}
    virtual void UpdateLeds() {}
    virtual void RefreshSoftKeys() {}
    virtual void RefreshShowAndNetworkInfo() {}
    virtual void StepMacros() {}
    virtual void PumpHardwareEvents() {}
    virtual void ClearInputQueue() {}
    virtual void PeriodicHardwareRefresh() {}
    // Under the context lock: the console caches read the engine, each
    // reporting only what differs.
    virtual void UpdateCommandState() {}
    virtual void RefreshChannelSelection() {}
    virtual void RefreshPlaybacks() {}
    virtual void RefreshSubmasters() {}
    virtual void RefreshGrandMasters() {}
    // Under the context lock: the current-cue watcher.
    virtual void UpdateCurrentCues() {}
    virtual void UpdateParameterCategories() {}
    virtual void DispatchNotifications() {}
};
