#pragma once
// The workspace as its areas call it (the workspace manager implements
// it). GUI thread.

class IDisplayC;
class IWorkspaceAreaC;
class QWidget;

class IAreaHostC {
public:
    virtual ~IAreaHostC() = default;
    // The active display when it is a macro editor in its edit state.
    virtual IDisplayC* GetActiveMacroEditor() const = 0;
    // The active area's current display; the area to the out-argument.
    virtual IDisplayC* GetActiveDisplay(IWorkspaceAreaC** area) const = 0;
    // What the wheel turns: the CIA's page while the CIA has the focus,
    // else the active display; null for none.
    virtual IDisplayC* GetWheelTarget() const = 0;
    // The CIA's key help page while it is shown; null otherwise. It takes
    // the PageUp and PageDown keys from the areas.
    virtual IDisplayC* GetShownKeyHelp() const = 0;
    // The widget of the modal dialog while one runs; null otherwise.
    virtual QWidget* GetModalWidget() const = 0;
    virtual int ModalCount() const = 0;
    virtual void SetActiveArea(IWorkspaceAreaC* area, bool activate) = 0;
    virtual bool FocusCIA() = 0;
    // Asks before the application ends; true to end it.
    virtual bool AskQuit() = 0;
    // The area's current display becomes the active one.
    virtual void ActivateDisplay(IWorkspaceAreaC* area, bool activate) = 0;
    virtual bool ToggleFaderModules100(QWidget* module, bool expand, bool top, bool fromSurface) = 0;
};
