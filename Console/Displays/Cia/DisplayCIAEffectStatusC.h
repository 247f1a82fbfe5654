#pragma once
// The effect status page (type 73, wide), titled "Effect Status": a framed
// grid of effects, one row each, with the effect's number, its cue, its
// channels, rate, size, horizontal and vertical form and axis. Normally it
// lists the running effects with the values they run at now
// (DisplayLiveEffects); while the own context is in mode 1 it lists the
// effects that run at the context's current cue with the cue's settings
// (ListCueEffects). The page takes no input and follows the data on every
// notifier pass while visible; rows and columns are rebuilt only after a
// resize (N = avail / 31 data rows of 30 pixels under a caption row that
// takes what they leave).
//
// Frame: the browser skins. A page whose skins fail to load still sets its
// grid up and follows the data; it only draws no frame.
//
// Owned by its Qt parent (the CIA manager). GUI thread; both listings read
// under the context lock ("DisplayCIAEffectStatusC DisplayLiveEffects",
// "DisplayCIAEffectStatusC ListCueEffects").

#include "Console/Core/DataObserverC.h"
#include "Console/Displays/Base/DisplayC.h"
#include "Controls/SkinPixmapC.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>

#include <array>
#include <vector>

class DataNotifierC;
class IEffectPagesSourceC;
class QGridControl;
class TargetEffectC;

class DisplayCIAEffectStatusC : public DisplayC, public DataObserverC {
    Q_OBJECT
public:
    static constexpr int TYPE = 0x49;
    static constexpr int TARGET_CUE = 1;
    static constexpr int TARGET_EFFECT = 10;
    // The own context's mode that lists the current cue's effects.
    static constexpr int MODE_CUES = 1;
    static constexpr int COLUMNS = 8;
    static constexpr int DATA_ROW_HEIGHT = 30;
    static constexpr int ROW_PITCH = 31;
    static constexpr int CAPTION_BASE = 30;
    // The black strip right of the frame.
    static constexpr int RIGHT_STRIP = 45;
    enum ColumnE { C_EFFECT, C_CUE, C_CHANNELS, C_RATE, C_SIZE, C_HFORM, C_VFORM, C_AXIS };
    // The grid's fonts (after its default font).
    enum FontE { FONT_CAPTION = 1, FONT_ROWS = 2 };

    // What one cell shows.
    struct CellC {
        QString text;
        QColor textColour;
        QColor background;
    };

    // The page's name: its window title and the text of its top bar (the
    // bar draws it itself, as the workspace gives CIA pages no title).
    static constexpr const char* kTitle = "Effect Status";
    // The folder of the frame skins the console ships.
    static constexpr const char* kSkinFolder = ":/images/browsercontrol/";

    // source: what the page lists (not owned; null: nothing); notifier
    // null: the display services'; skinFolder: where the four frame skins
    // are (br_frmtop.png, br_frmbottom.png, br_frmleft.png, br_frmright.png).
    DisplayCIAEffectStatusC(QWidget* parent, IEffectPagesSourceC* source, DataNotifierC* notifier = nullptr,
                            const QString& skinFolder = QString::fromLatin1(kSkinFolder));
    ~DisplayCIAEffectStatusC() override;

    int GetDisplayType() const override { return TYPE; }
    bool IsWidePage() const override { return true; }
    void DoRefresh() override;

    // ---- for the tests and the gallery ----
    bool SkinsLoaded() const { return m_SkinsLoaded; }
    int DataRowCount() const { return m_DataRows; }
    int CaptionHeight() const { return m_CaptionHeight; }
    // The heights of the top and bottom bars together.
    int FrameHeight() const { return m_TopHeight + m_BottomHeight; }
    QGridControl* Grid() const { return m_Grid; }
    // Row 1 .. N, column 0 .. 7 as last listed.
    const CellC& Cell(int row, int column) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    enum SkinE { SKIN_TOP, SKIN_BOTTOM, SKIN_LEFT, SKIN_RIGHT, SKIN_COUNT };
    using RowC = std::array<CellC, COLUMNS>;

    void LoadSkins(const QString& folder);
    void SetUpGrid();
    void RebuildGrid();
    void DisplayLiveEffects();
    void ListCueEffects();
    // Row colour and cell colours of a listed row.
    RowC StartRow(double effectNumber, double currentEffect) const;
    static RowC EmptyRow();
    // The value cell: the setting (not -1) less offset in red, else the
    // value truncated.
    static void SetLiveValue(CellC& cell, double value, int setting, int offset);
    // The cell of a kind that shows no such value.
    static void Blank(CellC& cell);
    // Writes the rows to the grid (only cells that changed repaint there).
    void WriteRows();

    IEffectPagesSourceC* m_Source;
    std::array<SkinPixmapC, SKIN_COUNT> m_Skins;
    bool m_SkinsLoaded = false;
    QPixmap m_TitleBuffer;
    QFont m_TitleFont;
    int m_TopHeight = 0;
    int m_BottomHeight = 0;
    int m_LeftWidth = 0;
    int m_RightWidth = 0;
    QGridControl* m_Grid;
    int m_DataRows = 0;
    int m_CaptionHeight = 0;
    bool m_RebuildPending = true;
    // The listed rows (index 0 is row 1).
    std::vector<RowC> m_Rows;
};
