#include "Console/Displays/MagicSheets/MagicSheetServicesC.h"

#include "Console/Core/MagicSheetC.h"
#include "Console/Core/MagicSheetListC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/MagicSheets/DisplayMagicSheetEditorC.h"
#include "Console/Displays/MagicSheets/FontTextMetricsC.h"
#include "Console/Displays/MagicSheets/QMagicSheetControl.h"
#include "Text/TextCatalogueC.h"

namespace {
constexpr int TEXT_NEW = 15;
} // namespace

MagicSheetServicesC::MagicSheetServicesC(MagicSheetListC& list) : m_list(list), m_active(list)
{
    m_list.SetTextMetrics(&FontTextMetricsC::Instance());
}

void MagicSheetServicesC::Install(DisplayServicesC& services)
{
    services.magicSheets = &m_active;
    MagicSheetListC* list = &m_list;
    services.makeMagicSheetView = [list](QWidget* parent) -> IMagicSheetViewC* {
        return new QMagicSheetControl(parent, list);
    };
}

DisplayMagicSheetEditorC* MagicSheetServicesC::MakeEditor(QWidget* parent)
{
    return new DisplayMagicSheetEditorC(parent, &m_list);
}

MagicSheetC* MagicSheetServicesC::SheetToEdit(const QString& name)
{
    MagicSheetC* sheet = m_list.SheetForEditor(name, GetText(DisplayMagicSheetEditorC::TEXTS, TEXT_NEW));
    // A new sheet is active at once: the channel display's view toggle
    // shows it, so the levels of the channels placed on it can be seen.
    if (sheet != nullptr && name.isEmpty())
        m_list.SetSheetActive(sheet->Name(), true, true);
    return sheet;
}
