#pragma once
// One option of the advisory page: the console key it stands for, shown by
// the key's name with blanks for underscores. In the selectable form a press
// toggles its checked (selected) look; otherwise the press queues its key at
// once. Owned by the advisory page; GUI thread only.

#include "Controls/SoftSelectButtonC.h"

class IControlCommandQueueC;

class AdvisoryOptionButtonC : public SoftSelectButtonC {
    Q_OBJECT

public:
    // commands may be null (nothing is queued); not owned.
    AdvisoryOptionButtonC(QWidget* parent, IControlCommandQueueC* commands);

    // Sets the key, its text and whether a press acts at once.
    void SetOption(int keyCode, bool actsAtOnce);
    int KeyCode() const { return m_KeyCode; }
    bool ActsAtOnce() const { return m_ActsAtOnce; }
    bool IsChecked() const { return IsSelected(); }
    void SetChecked(bool checked) { SetSelected(checked); }

    // The key's name with every underscore shown as a blank.
    static QString OptionText(int keyCode);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    IControlCommandQueueC* m_Commands;
    int m_KeyCode = -1;
    bool m_ActsAtOnce = false;
};
