#pragma once
// The page shown from start-up until the launch: the launch button with the
// countdown, hidden until the countdown first shows a number. Clicking the
// button stops the automatic launch (stopLaunch). GUI thread.

#include <QWidget>

class LaunchButton;

class Welcome : public QWidget {
    Q_OBJECT
public:
    explicit Welcome(QWidget* parent = nullptr);

    // Shows the launch button (if hidden) with the seconds left.
    void ShowCountDown(int seconds);
    LaunchButton* Launcher() const { return m_launch; }

Q_SIGNALS:
    void stopLaunch();

public Q_SLOTS:
    void onStopLaunch();

private:
    LaunchButton* m_launch;
};
