#pragma once
// An on-screen fader module (the 5 x 10 button module, type 5, or the slider
// module, type 4) as the workspace drives it in its three module slots and
// in the combined "100" view of two button modules. The module classes
// implement it; their widget emits pressed100(QWidget*,bool,bool) when the
// 100/50 button is pressed, which the workspace connects to its area.
// GUI thread.

#include "ShowDataObjects/Core/TObjectId.h"

class IFaderModuleC {
public:
    // The two layouts of a button module.
    static constexpr int LAYOUT_50 = 50;
    static constexpr int LAYOUT_20 = 20;
    // The views of the combined module: 1 the saved target, 2 and 3 the top
    // and bottom of slot 1, 4 and 5 those of slot 2.
    static constexpr int VIEW_SAVED = 1;

    virtual ~IFaderModuleC() = default;

    // 50 or 20 faders.
    virtual int GetLayout() const { return LAYOUT_50; }
    // In one of the two expanded states.
    virtual bool IsExpanded() const { return false; }
    // Leaves both expanded states.
    virtual void LeaveExpanded() {}
    // Pair mode: the module is one half of two, the top or the bottom.
    virtual void SetPairMode(bool on, bool top) { (void)on, (void)top; }
    virtual void SetView(int view) { (void)view; }
    // The target and page of a half (top or bottom).
    virtual TObjectId GetTarget(bool top) const
    {
        (void)top;
        return {};
    }
    virtual void SetTarget(bool top, const TObjectId& target) { (void)top, (void)target; }
    virtual int GetPage(bool top) const
    {
        (void)top;
        return 0;
    }
    virtual void SetPage(bool top, int page) { (void)top, (void)page; }
    // The module's selection value (0..31), as a snapshot keeps it.
    virtual int GetSelectionValue() const { return 0; }
    virtual void SetSelectionValue(int value) { (void)value; }
    // A hardware button of the wing: id, action 1 to 3, the slot.
    virtual void ButtonEvent(int buttonId, int action, int slot) { (void)buttonId, (void)action, (void)slot; }
};
