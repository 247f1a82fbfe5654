#pragma once
// A text followed by zero to four dots that grow by one at every tick of
// its timer (the owner starts it, 250 ms in the dialogs), so that a waiting
// message moves. The label's size fits the text with five dots.
//
// GUI thread only.

#include <QString>
#include <QTimer>
#include <QWidget>

class AnimatedLabel : public QWidget {
    Q_OBJECT
public:
    static constexpr int MAX_DOTS = 4;
    static constexpr int PERIOD_MS = 250;

    explicit AnimatedLabel(QWidget* parent);

    // Stores the text, fits the size, restarts the dots at none.
    void SetText(const QString& text);
    QString ShownText() const { return m_shown; }
    void Start(int periodMs = PERIOD_MS) { m_timer.start(periodMs); }
    void Stop() { m_timer.stop(); }
    const QTimer& Timer() const { return m_timer; }

public Q_SLOTS:
    // The next state of the dots.
    void onAnimate();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_dots = 0;
    QString m_text;
    QString m_shown;
    QTimer m_timer;
};
