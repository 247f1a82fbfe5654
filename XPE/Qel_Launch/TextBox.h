#pragma once
// An edit field of the shell: its text on the panel texture in a frame;
// clicking it (or Space, Return, Enter) opens the on-screen keyboard with
// the text, the field's input kind and maximum length. A text wider than
// the maximum width (300 pixels) keeps the field at that width and shows the
// text's start, or its end with show-the-end set. GUI thread.

#include <QAbstractButton>
#include <QColor>

#include <functional>
#include <optional>

class TextBox : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int MAX_WIDTH = 300;
    static constexpr int EXTRA_WIDTH = 10;
    static constexpr int EXTRA_HEIGHT = 4;
    static constexpr int TEXT_INSET = 5;

    // The on-screen keyboard: runs modally over parent with the text, the
    // input kind and maximum length; true when accepted (text then holds
    // the result). The shell's keyboard sets it; the plain default is a
    // line-edit dialog.
    using KeyboardT = std::function<bool(QWidget* parent, int kind, int maxLength, QString& text)>;
    static void SetKeyboard(KeyboardT keyboard);

    TextBox(QWidget* parent, int kind, int maxLength);

    // Sets the text and the size: text width + 10 by font height + 4, at
    // most the maximum width (the too-wide flag then set).
    void setText(const QString& text);
    void setShowEnd(bool showEnd);
    void setTextColor(const QColor& colour);
    void SetMaximumTextWidth(int width) { m_maxWidth = width; }
    bool IsTooWide() const { return m_tooWide; }
    // Where the text is drawn (for tests of the alignment).
    QRect TextRect() const;
    int TextFlags() const;

Q_SIGNALS:
    void keyboardOn();
    void keyboardOff(bool accepted, bool changed);

public Q_SLOTS:
    void onEdit();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_kind;
    int m_maxLength;
    int m_maxWidth = MAX_WIDTH;
    bool m_tooWide = false;
    bool m_showEnd = false;
    std::optional<QColor> m_textColour;
};
