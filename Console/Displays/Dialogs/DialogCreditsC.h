#pragma once
// The credits: the list of CREDIT_LINES drawn once on a 350 x 1500 sheet,
// shown still for 40 ticks of 62 ms and then scrolled up 2 pixels a tick
// until the sheet's end is in view. Hiding stops and rewinds it. Close
// button, Return (or F6 with Scroll Lock on) close it. Frameless; run
// modally by the console input processor (key code 2112). GUI thread.

#include "Controls/SoftSelectButtonC.h"

#include <QDialog>
#include <QPixmap>

#include <functional>

class DialogCreditsC : public QDialog {
    Q_OBJECT
public:
    static constexpr int SHEET_WIDTH = 350;
    static constexpr int SHEET_HEIGHT = 1500;
    static constexpr int TICK_MS = 62;
    static constexpr int PAUSE_TICKS = 40;
    static constexpr int STEP = 2;
    static constexpr int LINE_TOP = 50;
    static constexpr int LINE_HEIGHT = 18;

    // scrollLockOn null: the console input processor's.
    explicit DialogCreditsC(QWidget* parent, std::function<bool()> scrollLockOn = {});
    ~DialogCreditsC() override;
    DialogCreditsC(const DialogCreditsC&) = delete;
    DialogCreditsC& operator=(const DialogCreditsC&) = delete;

    // One scroll tick (the timer's).
    void Tick();
    bool IsRunning() const { return m_Running; }
    int Offset() const { return m_Offset; }
    int Pause() const { return m_Pause; }
    const QPixmap& Sheet() const { return m_Sheet; }
    // The heading lines' indexes (the first and each after an empty line).
    static bool IsHeading(int line);

public Q_SLOTS:
    void Close();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void DrawSheet();
    void StopTimer();

    QPixmap m_Sheet;
    SoftSelectButtonC m_CloseButton;
    bool m_Running = false;
    int m_Offset = 0;
    int m_TimerId = 0;
    int m_Pause = 0;
    std::function<bool()> m_ScrollLockOn;
};
