#pragma once
// What the workspace takes of the magic sheet library: the list's labels
// measured by the toolkit's fonts, the channel display's view of the
// active sheets and its magic sheet view (installed into the display
// services), the editor (display type 52) and the sheet it opens: the named
// one, or a new "new", "new (2)" ... "new (99)", which becomes active. Made by the workspace over
// the context wrapper's list, which must outlive it. GUI thread.

#include "Console/Displays/MagicSheets/MagicSheetActiveListC.h"

#include <QString>

class DisplayMagicSheetEditorC;
class MagicSheetC;
class MagicSheetListC;
class QWidget;
struct DisplayServicesC;

class MagicSheetServicesC {
public:
    explicit MagicSheetServicesC(MagicSheetListC& list);

    // Sets the services' magic sheets and the maker of the view.
    void Install(DisplayServicesC& services);
    DisplayMagicSheetEditorC* MakeEditor(QWidget* parent);
    // The sheet to edit (empty name: a new one, made active; null when 99
    // are taken).
    MagicSheetC* SheetToEdit(const QString& name);

private:
    MagicSheetListC& m_list;
    MagicSheetActiveListC m_active;
};
