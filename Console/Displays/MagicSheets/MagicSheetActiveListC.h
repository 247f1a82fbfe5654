#pragma once
// The channel display's view of the magic sheets (IMagicSheetListC of the
// display base) over the list: the active sheets in the order they became
// active; the next sheet after one is the list's NextActive from it. A
// handle is a MagicSheetC of the list. GUI thread.

#include "Console/Displays/Base/IMagicSheetListC.h"

class MagicSheetListC;

class MagicSheetActiveListC : public IMagicSheetListC {
public:
    explicit MagicSheetActiveListC(MagicSheetListC& list) : m_list(list) {}

    bool Contains(SheetC sheet) const override;
    SheetC First() const override;
    SheetC Next(SheetC sheet) const override;
    QString Name(SheetC sheet) const override;

private:
    MagicSheetListC& m_list;
};
