#pragma once
// The workspace as the CIA manager calls it (the workspace manager
// implements it). GUI thread.

#include "Console/Workspace/CIAChangeTableC.h"

#include <vector>

class CommandItemListC;
class IDisplayC;

// What the advisory page's refresh reads of the console user's state.
struct CIAAdvisoryDataC {
    // Soft keys 0 to 4 of page 46 offered (kind 46).
    std::vector<bool> offered;
    // The user's update setting (kind 26): 2 and 4 pick soft keys 1 and 2.
    int updateSetting = 0;
    // The pending update entries in number order (kind 26).
    std::vector<CIAChangeEntryC> changes;
};

class ICIAHostC {
public:
    virtual ~ICIAHostC() = default;

    // The CIA takes the focus (its shown page when it wants it).
    virtual bool FocusCIA() = 0;
    // The workspace's current area becomes the active one again.
    virtual void ReactivateCurrentArea() = 0;
    virtual bool IsModal() const = 0;
    // The own command context's kind (-1 without a context).
    virtual int GetContextKind() const = 0;
    // Key help is shown and the input processor's help flag is set.
    virtual bool IsHelpHeld() const = 0;
    // Queues a command item list for the console's own user with the
    // input kind; the key -1 alone resets the command line.
    virtual void QueueCommand(const CommandItemListC& items, int inputKind) = 0;
    // Runs the slider configuration dialog from the event loop (after the
    // main pass), then shows the default page.
    virtual void ScheduleSliderDialog() = 0;
    // A page joins the workspace's displays.
    virtual void RegisterPage(IDisplayC* page) = 0;
    // The soft keys apply their pending mode once more on their next pass
    // (an effect editor request: the editor page sets the keys' category).
    virtual void ReapplySoftkeyMode() = 0;
    // The soft-key manager's current mode (0 without one).
    virtual int SoftkeyMode() const { return 0; }
    // The soft key code of a page's key (-1 for none).
    virtual int SoftKeyCode(int page, int key) const = 0;
    // The advisory's data for the kind (46 or 26), gathered under the
    // context lock.
    virtual CIAAdvisoryDataC AdvisoryData(int kind) const = 0;
};
