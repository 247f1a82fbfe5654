#pragma once
// What the area group asks of the workspace (the workspace implements it):
// the active area and display, the linked displays it makes and frees, the
// tab selection, the command queue of the console's own user and what the
// command context says. GUI thread.

#include "Console/Displays/Base/IGroupViewC.h"

#include <QString>

class IDisplayC;
class IWorkspaceAreaC;

class IAreaGroupHostC {
public:
    virtual ~IAreaGroupHostC() = default;

    virtual IWorkspaceAreaC* GetActiveArea() const = 0;
    // Makes an expand display (type 28) in the area, without a tab; null
    // when the factory cannot.
    virtual IDisplayC* CreateLinkedDisplay(IWorkspaceAreaC* area) = 0;
    virtual void RegisterDisplay(IDisplayC* display) = 0;
    virtual void UnregisterDisplay(IDisplayC* display) = 0;
    virtual bool ShowDisplayByNumber(int number) = 0;
    // Queues the reset-command key (-1) as the own user.
    virtual void QueueResetKey() = 0;
    // Queues one text item (kind 1, value 0) as the own user.
    virtual void QueueText(const QString& text) = 0;
    // The user's current channel, the current target and the channel view.
    virtual GroupCurrentObjectC CurrentObject() const = 0;
    // The command line is in its address state.
    virtual bool IsAddressState() const = 0;
    // The address last entered on the command line; -1 for none.
    virtual int LastAddress() const = 0;
    // The kind of a parameter's type (1 intensity, 2 focus, 3 colour, 4 and
    // above beam); 0 when the show has no type for it.
    virtual int ParameterKind(int parameter) const = 0;
};
