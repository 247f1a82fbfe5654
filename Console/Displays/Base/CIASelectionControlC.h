#pragma once
// The labelled selector button of the central information area: a caption
// and, below it, a value text on a label image that looks selected (state
// 0) or not; a press anywhere emits pressed(). Owners group controls into
// radio-like rows themselves (SetValue 0 on the chosen one, 1 on the one
// chosen before). Not a display: a plain QWidget that takes no focus.
//
// The value sits under the place a finger or the pointer presses: after a
// press the pointer is hidden over the control until the mouse moves again
// (without a button), so that on a touch screen, where the pointer rests on
// the last control touched, its image never covers the value just set.
//
// The four label images and the two fonts are shared by every control:
// the first control made loads them, the last one destroyed frees them.
// GUI thread only.

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

class CIASelectionControlC : public QWidget {
    Q_OBJECT

public:
    static constexpr int SELECTED = 0;
    static constexpr int UNSELECTED = 1;
    // The label images' bands (the tall layout draws them apart).
    static constexpr int IMAGE_HEADER_ROWS = 52;
    static constexpr int IMAGE_STRETCH_ROWS = 4;
    static constexpr int IMAGE_BOTTOM_ROWS = 25;
    // The tall layout's caption band and its bottom band, in pixels.
    static constexpr int TALL_HEADER = 25;
    static constexpr int TALL_BOTTOM = 11;

    CIASelectionControlC(QWidget* parent, bool alternate);
    ~CIASelectionControlC() override;
    CIASelectionControlC(const CIASelectionControlC&) = delete;
    CIASelectionControlC& operator=(const CIASelectionControlC&) = delete;

    // Each stores the value and repaints only when it changed.
    void SetValue(int state);
    void SetSubText(const QString& text);
    void SetText(const QString& text);
    int GetValue() const { return m_State; }
    const QString& GetSubText() const { return m_SubText; }
    const QString& GetText() const { return m_Text; }

    // The font the value text is drawn in at the widget's present size: the
    // main font when the text fits, else the small one.
    const QFont& ValueFont() const;
    // The number of controls alive, and whether the shared images are
    // loaded (the tests check the sharing).
    static int InstanceCount();
    static bool ImagesLoaded();

    // Set by the owner, followed by a repaint.
    bool m_Tall = false;
    bool m_WrapText = false;

Q_SIGNALS:
    void pressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Shows the pointer again after a press hid it.
    void ShowPointer();
    const QImage& LabelImage(bool active) const;
    void PaintNormal(QPainter& painter, const QImage& label) const;
    void PaintTall(QPainter& painter, const QImage& label) const;
    int TextFlags() const;

    // How far (in pixels) the mouse may move from the place pressed while
    // the pointer stays hidden.
    static constexpr int POINTER_STILL = 2;

    bool m_Alternate;
    QPoint m_PressedAt;
    int m_State = UNSELECTED;
    QString m_SubText;
    QString m_Text;
};
