#pragma once
// The magic sheet view as the channel display hosts it in place of its
// channel grid (the magic sheet library's control implements it; without
// one the display makes a plain view that shows nothing). GUI thread.

#include "Console/Displays/Base/IMagicSheetListC.h"

class IDisplayC;
class QWidget;

class IMagicSheetViewC {
public:
    virtual ~IMagicSheetViewC() = default;

    virtual QWidget* GetWidget() = 0;
    // The view's grid operations (null: the plain defaults).
    virtual IDisplayC* GetDisplay() { return nullptr; }
    virtual void SetSheet(IMagicSheetListC::SheetC sheet) = 0;
    virtual IMagicSheetListC::SheetC GetSheet() const = 0;
    // Asks for a rebuild at the next refresh.
    virtual void SetRefreshPending(bool pending) = 0;
    virtual bool IsRefreshPending() const = 0;
    virtual void SetAltView1(bool on) = 0;
    virtual void SetAltView2(bool on) = 0;
};
