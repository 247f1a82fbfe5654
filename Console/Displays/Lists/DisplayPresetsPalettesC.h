#pragma once
// The presets and palettes list (type 76, "Presets"): the show's presets, or
// the palettes of one kind while the command context works on palettes.
// OnModeChanged follows the context (only when its grammar flag is set):
// presets register kinds 2 and 23, palettes 1 and 23; the tab of the display
// is retitled "n. Presets" or "n. Focus Palettes" and so on, while the
// window title stays "Presets". The cursor operations are not handed to the
// grid. GUI thread only.

#include "Console/Displays/Lists/ListDisplayC.h"

class DisplayPresetsPalettesC : public ListDisplayC {
    Q_OBJECT

public:
    static constexpr int TYPE = 76;
    static constexpr int MODE_PALETTES = 3;
    static constexpr int MODE_PRESETS = 4;

    explicit DisplayPresetsPalettesC(QWidget* parent);

    void OnModeChanged() override;
    int GetListKind() const override { return m_Grid->m_ListKind; }
    int GetPaletteKind() const override { return m_Grid->m_PaletteKind; }
    // The tab text the display last gave itself (empty before the first
    // switch).
    const QString& GetTabText() const { return m_TabText; }

private:
    void Switch(int listKind, int paletteKind, const std::vector<int>& kinds, const QString& title);

    QString m_TabText;
};
