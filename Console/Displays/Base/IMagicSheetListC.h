#pragma once
// The magic sheets of the show's active list, as the channel display steps
// through them (the magic sheet library implements it). A sheet is an
// opaque handle that is valid while the list holds it; the display asks
// Contains before it uses one it kept. GUI thread.

#include <QString>

class IMagicSheetListC {
public:
    using SheetC = const void*;

    virtual ~IMagicSheetListC() = default;

    // The sheet is (still) in the active list.
    virtual bool Contains(SheetC sheet) const
    {
        (void)sheet;
        return false;
    }
    // The first sheet of the active list; null when it is empty.
    virtual SheetC First() const { return nullptr; }
    // The sheet after the given one; null after the last.
    virtual SheetC Next(SheetC sheet) const
    {
        (void)sheet;
        return nullptr;
    }
    virtual QString Name(SheetC sheet) const
    {
        (void)sheet;
        return {};
    }
};
