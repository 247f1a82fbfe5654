#pragma once
// The window that shows a monitor's label in large gold letters on that
// monitor: frameless, always on top, only the letters visible (the mask
// leaves the black out); it hides itself 3000 ms after each show. GUI thread.

#include <QDialog>

class QTimer;

class MonitorIdentify : public QDialog {
    Q_OBJECT
public:
    static constexpr int SHOWN_MS = 3000;
    static constexpr int POINT_SIZE = 255;
    static constexpr int SHADOW = 2;
    static constexpr QRgb SHADOW_COLOUR = 0x282828; // rgb(40, 40, 40)
    static constexpr QRgb LETTER_COLOUR = 0xE5BD03; // rgb(229, 189, 3)

    explicit MonitorIdentify(const QString& label, QWidget* parent = nullptr);

    QString Label() const { return m_label; }
    QTimer* HideTimer() const { return m_hide; }
    int ShowCount() const { return m_shows; }
    // The picture the window shows (the label on black).
    QPixmap Picture() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QString m_label;
    QTimer* m_hide;
    int m_shows = 0;
};
