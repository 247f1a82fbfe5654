#pragma once
// The Welcome page's button: "Launching Vek in..." in italics, a separator
// and the countdown's number in large blue figures, on the button face.
// Clicking it stops the automatic launch. GUI thread.

#include <QAbstractButton>

class QLabel;

class LaunchButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int TEXT_POINTS = 14;
    static constexpr int NUMBER_POINTS = 22;
    static constexpr int NUMBER_WEIGHT = 75; // bold, on the old 0..99 scale
    static constexpr int SEPARATOR_WIDTH = 10;

    LaunchButton(const QString& text, QWidget* parent = nullptr);

    // Shows n in the number label.
    void setCount(int n);
    QString CountText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_text;
    QLabel* m_number;
};
