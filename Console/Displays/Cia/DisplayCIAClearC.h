#pragma once
// The CIA's clear page (type 62): nine buttons for the console's clear and
// reset functions. A button clears nothing itself: it queues its console
// key as a key press of the console's own user; the input processor asks
// the operator to confirm and then has the function carried out.
//
// Title "Clear Functions" right-aligned at the top right corner; buttons
// 95 x 48 in two columns (x 50 and 165), rows every 48 pixels from y 24.
// Owned by its Qt parent; GUI thread only.

#include "Console/Displays/Base/DisplayC.h"

#include <QFont>

#include <array>

class IControlCommandQueueC;
class SoftSelectButtonC;

class DisplayCIAClearC : public DisplayC {
    Q_OBJECT

public:
    static constexpr int TYPE = 62;
    static constexpr int BUTTON_COUNT = 9;
    static constexpr int BUTTON_WIDTH = 95;
    static constexpr int BUTTON_HEIGHT = 48;
    static constexpr int LEFT_COLUMN_X = 50;
    static constexpr int RIGHT_COLUMN_X = 165;
    static constexpr int FIRST_ROW_Y = 24;
    static constexpr int LEFT_COLUMN_ROWS = 5;
    static constexpr int TITLE_WIDTH = 150;
    static constexpr int TITLE_HEIGHT = 30;
    static constexpr int TITLE_POINTS = 15;
    // What every button queues its key as: a key press of the console's own
    // user, fed as typed.
    static constexpr int INPUT_KIND = 6;
    static constexpr int FEED_MODE = 0;
    static constexpr int OWN_USER = -1;

    // The console keys of the buttons, in button order.
    static constexpr std::array<int, BUTTON_COUNT> KEYS = {559, 560, 564, 565, 561, 566, 567, 562, 563};

    // commands may be null (nothing is queued); not owned.
    DisplayCIAClearC(QWidget* parent, IControlCommandQueueC* commands);

    int GetDisplayType() const override { return TYPE; }

    SoftSelectButtonC* Button(int index) const { return m_Buttons.at(static_cast<std::size_t>(index)); }
    // The place of button index (0 to 8), whatever the page size.
    static QRect ButtonRect(int index);

public Q_SLOTS:
    void DoResetSystem() { QueueKey(0); }
    void DoClearShowData() { QueueKey(1); }
    void DoClearPatch() { QueueKey(2); }
    void DoResetPatch() { QueueKey(3); }
    void DoClearRT() { QueueKey(4); }
    void DoClearMidi() { QueueKey(5); }
    void DoClearSmpte() { QueueKey(6); }
    void DoResetShowDefaults() { QueueKey(7); }
    void DoResetDeskDefaults() { QueueKey(8); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void QueueKey(int index);

    std::array<SoftSelectButtonC*, BUTTON_COUNT> m_Buttons{};
    IControlCommandQueueC* m_Commands;
    QFont m_TitleFont;
};
