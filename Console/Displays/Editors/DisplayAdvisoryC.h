#pragma once
// The CIA's advisory page (type 82): a question or warning in red, optional
// option buttons (console keys) and Reset, OK and Cancel. It executes
// nothing itself: every answer is queued as console keys, so the command
// line receives it as if the operator had pressed them.
//
// Options fill columns of five 78 x 48 cells from (500, 20) ((900, 20) for
// placement 26). In the selectable form options toggle and OK queues key 639,
// the checked options and 606 (606 alone without options); Cancel queues 355;
// Reset restores the selection the advisory opened with. In the other form
// the three buttons are hidden and each option queues its own key.
// Owned by its Qt parent; GUI thread only.

#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Base/ICIAPageC.h"

#include <QString>

#include <set>
#include <vector>

class AdvisoryOptionButtonC;
class IControlCommandQueueC;
class SoftSelectButtonC;

class DisplayAdvisoryC : public DisplayC, public ICIAPageC {
    Q_OBJECT

public:
    static constexpr int TYPE = 82;
    static constexpr int KEY_ESCAPE = 355;
    static constexpr int KEY_CONFIRM = 606;
    static constexpr int KEY_ADVISORY_OPTIONS = 639;
    static constexpr int CELL_WIDTH = 78;
    static constexpr int CELL_HEIGHT = 48;
    static constexpr int OPTIONS_LEFT = 500;
    static constexpr int OPTIONS_LEFT_MOVED = 900;
    static constexpr int OPTIONS_TOP = 20;
    // The last top of a column: a cell lower than this takes the next row.
    static constexpr int COLUMN_LAST_TOP = 181;
    static constexpr int PLACEMENT_MOVED = 26;

    // commands may be null (nothing is queued); not owned.
    DisplayAdvisoryC(QWidget* parent, IControlCommandQueueC* commands);

    int GetDisplayType() const override { return TYPE; }
    bool IsWidePage() const override { return true; }
    ICIAPageC* GetCIAPage() override { return this; }

    // Fills the page: the message, whether Reset shows, the option keys, the
    // keys checked at the start and whether the options are selectable.
    void SetAdvisory(const QString& message, bool showReset, const std::vector<int>& options,
                     const std::set<int>& defaultSelection, bool selectable);
    // Checks exactly the options whose key is in the set; they become the
    // selection Reset restores.
    void SetSelection(const std::set<int>& keys);
    void SetPlacement(int placement) { m_Placement = placement; }

    // ---- ICIAPageC: the CIA manager's advisory request ----
    // kind: the placement; flag1: Reset shown; list1: the options; list2:
    // the default selection; flag2: selectable.
    void SetAdvisory(int kind, const QString& text, int flag1, const std::vector<std::int32_t>& list1,
                     const std::vector<std::int32_t>& list2, int flag2) override;
    int GetAdvisoryKind() const override { return m_Placement; }
    void SetSoftKeys(const std::vector<int>& keys) override;
    void PressOk() override { OkPressed(); }

    const QString& Message() const { return m_Message; }
    const std::vector<AdvisoryOptionButtonC*>& OptionButtons() const { return m_OptionButtons; }
    SoftSelectButtonC* ResetButton() const { return m_ResetButton; }
    SoftSelectButtonC* OkButton() const { return m_OkButton; }
    SoftSelectButtonC* CancelButton() const { return m_CancelButton; }

public Q_SLOTS:
    void ResetPressed();
    void CancelPressed();
    void OkPressed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<AdvisoryOptionButtonC*> m_OptionButtons;
    std::set<int> m_DefaultSelection;
    QString m_Message;
    SoftSelectButtonC* m_ResetButton = nullptr;
    SoftSelectButtonC* m_CancelButton = nullptr;
    SoftSelectButtonC* m_OkButton = nullptr;
    bool m_HasOptions = false;
    int m_Placement = 0;
    bool m_Selectable = false;
    IControlCommandQueueC* m_Commands;
};
