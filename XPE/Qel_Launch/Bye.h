#pragma once
// The page that says what the console is about to do before a power
// action: "Powering Off...", "Logging Off..." or "Rebooting...". GUI thread.

#include <QWidget>

class QLabel;

class Bye : public QWidget {
    Q_OBJECT
public:
    enum KindE {
        KIND_POWER_OFF = 0,
        KIND_LOG_OFF = 1,
        KIND_REBOOT = 2
    };
    static constexpr int TEXT_POINTS = 22;

    explicit Bye(QWidget* parent = nullptr);

    // 0 "Powering Off...", 1 "Logging Off...", 2 "Rebooting...", else empty.
    void setKind(int kind);
    QString Text() const;

private:
    QLabel* m_label;
};
