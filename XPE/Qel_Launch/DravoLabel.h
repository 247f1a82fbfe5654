#pragma once
// The label of a face-panel button: a clickable text on dark grey that takes
// tab focus; white text, moved 2 pixels right and down while pressed; a
// frame that is dotted while the label has the focus. GUI thread.

#include <QAbstractButton>

class DravoLabel : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr QRgb BACKGROUND = 0x1E1E1E;   // rgb(30, 30, 30)
    static constexpr QRgb FRAME_COLOUR = 0x7D7382; // rgb(125, 115, 130)
    static constexpr int EXTRA_WIDTH = 10;
    static constexpr int EXTRA_HEIGHT = 4;
    static constexpr int PRESSED_SHIFT = 2;

    explicit DravoLabel(QWidget* parent = nullptr);

    // Sets the text; the label's size follows it.
    void setText(const QString& text);
    // The width the label keeps however short its text (the face's width).
    // Not a widget minimum width: that would let a layout squeeze the label
    // below its text.
    void SetLeastWidth(int width);
    // The larger of the least width and the text width + 10, by the font
    // height + 4, in the font the label has now (its parent's once it has
    // one), so a label laid out before its font was known is never cut.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int m_leastWidth = 0;
};
