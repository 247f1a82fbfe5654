#pragma once
// The animated logo at the shell window's left: texture 0 scaled to the
// widget's width. Home lets it grow to the texture's width, the settings
// page shrinks it to 120 pixels; each 60 ms tick moves the width 40 % of the
// way to its target. A click reaches the main window. GUI thread.

#include <QAbstractButton>
#include <QTimer>

class Logo : public QAbstractButton {
    Q_OBJECT
public:
    enum ModeE {
        MODE_IDLE = 0,
        MODE_SHRINK = 1,
        MODE_GROW = 2
    };
    static constexpr int SHRUNK_WIDTH = 120;
    static constexpr int TICK_MS = 60;
    static constexpr double STEP = 0.4;
    static constexpr double SNAP = 2.0;

    explicit Logo(QWidget* parent = nullptr);

    // Stores the mode and starts the timer if it is not running.
    void animate(int mode);
    int Mode() const { return m_mode; }
    bool IsAnimating() const { return m_timer.isActive(); }
    int FullWidth() const { return m_fullWidth; }

Q_SIGNALS:
    void resized();

public Q_SLOTS:
    void onResizeTimer();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QTimer m_timer;
    int m_mode = MODE_IDLE;
    double m_aspect = 1.0;
    int m_fullWidth = 0;
};
