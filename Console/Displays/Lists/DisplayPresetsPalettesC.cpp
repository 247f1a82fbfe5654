/*
 * Switches one grid between presets and palettes as the command context changes. OnModeChanged
 * copies the mode and palette kind under the context's lock, compares them with what the grid
 * already shows, and calls Switch on a difference. Switch re-registers the data kinds, rewrites
 * the grid's settings, retitles the tab and leaves a refresh owed, so the new rows come with a
 * later notifier pass.
 */
#include "Console/Displays/Lists/DisplayPresetsPalettesC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayContextC.h"
#include "Controls/QTabControl.h"
#include "Text/TextCatalogueC.h"

namespace {

constexpr int kPresetTexts = 9;
constexpr int kTextPresets = 61;
constexpr int kTextColorPalettes = 111;
constexpr int kTextFocusPalettes = 112;
constexpr int kTextBeamPalettes = 113;
constexpr int kTextIntensityPalettes = 114;
constexpr int kFocus = 2;
constexpr int kColor = 3;
constexpr int kBeam = 4;

int PaletteTitle(int kind)
{
    switch (kind) {
    case kFocus: return kTextFocusPalettes;
    case kColor: return kTextColorPalettes;
    case kBeam: return kTextBeamPalettes;
    // A kind other than 2, 3 or 4 gets the intensity title, so no value is left without one.
    default: return kTextIntensityPalettes;
    }
}

} // namespace

DisplayPresetsPalettesC::DisplayPresetsPalettesC(QWidget* parent)
    : ListDisplayC(parent, IdentityC{TYPE, 9, 61, {2, 23}, RoutingC{true, false}, MARGIN, false},
                   GridCueListC::KIND_PRESETS)
{
}

void DisplayPresetsPalettesC::OnModeChanged()
{
    IDisplayContextC& context = DisplayServicesC::Context();
    int mode = 0;
    int paletteKind = 0;
    {
        // The guard covers just the copying of the two values; the notifier, grid and tab work
        // below runs after it is released.
        ScopedTrackedLockC guard(context.Lock(), "DisplayPresetsPalettesC OnModeChanged");
        if (!context.IsKindFromList())
            return;
        mode = context.ContextKind();
        paletteKind = static_cast<int>(context.CurrentTarget().list);
    }
    if (mode == MODE_PRESETS) {
        if (m_Grid->m_ListKind == GridCueListC::KIND_PRESETS)
            return;
        Switch(GridCueListC::KIND_PRESETS, 0, {2, 23}, GetText(kPresetTexts, kTextPresets));
    } else if (mode == MODE_PALETTES) {
        // Both values must match: going from kind 2 to kind 3 keeps the list kind but still needs
        // other rows and another title.
        if (m_Grid->m_ListKind == GridCueListC::KIND_PALETTES && m_Grid->m_PaletteKind == paletteKind)
            return;
        Switch(GridCueListC::KIND_PALETTES, paletteKind, {1, 23}, GetText(kPresetTexts, PaletteTitle(paletteKind)));
    }
}

void DisplayPresetsPalettesC::Switch(int listKind, int paletteKind, const std::vector<int>& kinds, const QString& title)
{
    RegisterKinds(kinds);
    m_Grid->m_Relayout = true;
    m_Grid->m_ListKind = listKind;
    m_Grid->m_PaletteKind = paletteKind;
    m_TabText = QString::number(m_Number) + QStringLiteral(". ") + title;
    // The tab control that holds the display: the first one above it.
    for (QWidget* up = parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabControl*>(up)) {
            const int index = tabs->IndexOfPage(this);
            if (index >= 0)
                tabs->SetTabText(index, m_TabText);
            break;
        }
    }
    // Marked after RegisterKinds, which itself calls RefreshStarted, so the refresh is still owed
    // when this method returns.
    MarkPending();
}
