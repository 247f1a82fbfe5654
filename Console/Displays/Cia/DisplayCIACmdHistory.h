#pragma once
// The CIA's command history page (type 88): the commands of the command
// history, one row a command, in a framed grid. In select mode the operator
// picks a row to undo back to: a press queues the reset key, Undo and the
// record's number (a double click adds Enter); after an undo a Redo button
// below the grid offers the redo. In view mode only the console's own
// commands are listed and nothing can be picked.
//
// It follows the command history and the multi-console control state
// through the data notifier (the history's own kind and the multi-console
// kind), at the pass after a change and only while shown; a page shown
// again rebuilds. The notifier hands over no record index: a history change
// recolours the listed rows and adds the new ones (a rebuild when a listed
// record was undone or removed). Of each record it uses the undo step of
// the side the console is on (in control: the record's own step, else the
// second step) and that side's mark flag.
//
// Frame: the browser skins (top and bottom bars, left and right borders);
// a skin that fails to load leaves the frame undrawn, the rest works.
// Owned by its Qt parent; GUI thread only.

#include "Console/Core/DataNotifierC.h"
#include "Console/Core/DataObserverC.h"
#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Base/ICIAPageC.h"
#include "Controls/SkinPixmapC.h"

#include <QFont>
#include <QPixmap>

#include <array>
#include <functional>
#include <vector>

class CommandHistory;
class CommandRecordC;
class IControlCommandQueueC;
class IMultiConsoleC;
class QGridControl;
class SoftSelectButtonC;

class DisplayCIACmdHistory : public DisplayC, public DataObserverC, public ICIAPageC {
    Q_OBJECT

public:
    static constexpr int TYPE = 0x58;
    static constexpr int KIND_HISTORY = DataNotifierC::KIND_COMMAND_HISTORY;
    static constexpr int KIND_MULTI_CONSOLE = DataNotifierC::KIND_MULTI_CONSOLE;
    static constexpr int KIND_UNDO = 4;
    static constexpr int ROW_HEIGHT = 24;
    static constexpr int REDO_WIDTH = 100;
    static constexpr int REDO_HEIGHT = 24;
    static constexpr int REDO_GAP = 4;
    static constexpr int REDO_SPACE = 32;
    static constexpr int KEY_RESET_COMMAND = 552;
    static constexpr int KEY_UNDO = 12;
    static constexpr int KEY_ENTER = 38;
    static constexpr int KEY_REDO = 789;
    static constexpr int INPUT_KIND = 6;
    // The grid's fonts (after its default font).
    enum Font { FONT_CAPTION = 1, FONT_OWN = 2, FONT_OTHER = 3 };

    // What the page reads; a null function reads as none.
    struct SourcesC {
        std::function<const CommandHistory*()> history;
        std::function<const IMultiConsoleC*()> multiConsole;
        // The console's user number.
        std::function<int()> userNumber;
    };

    // commands null: nothing is queued (not owned).
    DisplayCIACmdHistory(QWidget* parent, SourcesC sources, IControlCommandQueueC* commands);
    ~DisplayCIACmdHistory() override;

    int GetDisplayType() const override { return TYPE; }
    void HandleKey(int key) override;
    ICIAPageC* GetCIAPage() override { return this; }
    // The CIA manager's select-mode switch (on when shown for the effect
    // editor's argument 51).
    void SetEffectHistory(bool effects) override { SetSelectMode(effects ? 1 : 0); }

    void SetSelectMode(int mode);
    void DoRefresh() override;
    // The full rebuild.
    void Rebuild() override;

    QGridControl* Grid() const { return m_Grid; }
    SoftSelectButtonC* RedoButton() const { return m_RedoButton; }
    int CurrentRow() const { return m_CurrentRow; }
    bool InControl() const { return m_InControl; }
    bool SkinsLoaded() const { return m_SkinsLoaded; }

public Q_SLOTS:
    void OnGridNotify(uint code, int hitTest, int row, int column, QWidget* widget);
    void DoRedo() { DoRedo(-1, true); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    enum Skin { SKIN_TOP = 0, SKIN_BOTTOM = 1, SKIN_LEFT = 2, SKIN_RIGHT = 3, SKIN_COUNT = 4 };

    bool ComputeInControl() const;
    int UndoStep(const CommandRecordC& record) const;
    bool Marked(const CommandRecordC& record) const;
    bool AddRow(const CommandRecordC& record);
    void ColourRow(int row, std::size_t index, const CommandRecordC& record);
    // Recolours the listed records and adds the ones not listed yet (a
    // history change); a full rebuild when a listed record is gone.
    void RefreshRecords();
    // The end of the listing: the newest undo mark, the first undo record.
    std::size_t ListEnd(const CommandHistory& history) const;
    void PickRow(int row);
    void PickLastRow();
    void UpdateRedo();
    void DoRedo(int row, bool enter);
    int TopHeight() const;
    int BottomHeight() const;
    int LeftWidth() const;
    int RightWidth() const;

    std::array<SkinPixmapC, SKIN_COUNT> m_Skins;
    bool m_SkinsLoaded = false;
    SoftSelectButtonC* m_RedoButton;
    QGridControl* m_Grid;
    QPixmap m_TitleBuffer;
    QFont m_TitleFont;
    bool m_InControl = true;
    bool m_RedoOffered = false;
    int m_GridHeight = 0;
    int m_CurrentRow = 0;
    int m_SelectMode = 0;
    // The record index of each grid row (-1 for the caption row).
    std::vector<int> m_RowRecords;
    SourcesC m_Sources;
    IControlCommandQueueC* m_Commands;
};
