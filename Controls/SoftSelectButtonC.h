#pragma once

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

// The skinned push button of the touch screens: up to four texts, an
// optional icon and colour swatch, three looks beside normal (pressed,
// selected, marked; that order wins), an info style and a flat style, and
// an optional auto-repeat of pressed() while held. The frame comes from a
// shared set of corner images (":/images/softselectbutton/") loaded with
// the first button and freed with the last. Owners may set the public
// layout members (word wrap) directly. GUI thread only.
class SoftSelectButtonC : public QWidget {
    Q_OBJECT
public:
    // The face colour that draws no swatch, and the default fill colours.
    static inline const QColor kDefaultFace{15, 25, 35};
    static inline const QColor kDefaultSelected{80, 74, 94};
    static constexpr int kDefaultRepeatMs = 1000;

    explicit SoftSelectButtonC(QWidget* parent);
    ~SoftSelectButtonC() override;

    // Each stores the value and repaints only when it differs.
    void SetUpperText(const QString& text);
    void SetText(const QString& text);
    void SetBottomText(const QString& text);
    void SetCornerText(const QString& text);
    void SetCornerTextColor(const QColor& colour);
    void SetIconShown(bool shown);
    void SetSelectable(bool on);
    void SetSelected(bool on);
    void SetMarkable(bool on);
    void SetMarked(bool on);
    void SetAutoRepeat(bool on);
    void SetAutoRepeatInterval(int milliseconds);
    void SetInfoStyle(bool on);
    void SetFaceColor(QColor colour);
    void SetTextColor(QColor colour);
    // The fills of the selected and the marked look (both kDefaultSelected
    // until set): a flat button has no frame to tell them apart.
    void SetLookColors(QColor selected, QColor marked);
    void SetFlat(bool on);
    void SetPressedLook(bool on);
    // Icon, its target rectangle (invalid: placed automatically, filling
    // the button and hiding the texts) and the square flag; always repaints.
    // A null icon switches the icon off and the texts on.
    void SetPixmap(const QPixmap& icon, const QRect& rect, bool squareIcon);
    // Stores whether the texts are drawn without a repaint: it takes effect
    // at the next paint.
    void StoreTextsShown(bool shown) { m_textsShown = shown; }

    QString Text() const { return m_mainText; }
    QString BottomText() const { return m_bottomText; }
    QString UpperText() const { return m_upperText; }
    QString CornerText() const { return m_cornerText; }
    QColor FaceColor() const { return m_faceColour; }
    bool IsSelected() const { return m_selected; }
    bool IsPressedLook() const { return m_pressedLook; }
    bool AreTextsShown() const { return m_textsShown; }
    bool IsIconShown() const { return m_iconShown; }
    bool IsRepeating() const { return m_repeatTimerId >= 0; }

    // Owners set this directly: the main text of the standard style wraps.
    bool m_wordWrap = false;
    // Owners set this directly: the bottom text is drawn smaller, so that
    // the names of a list of such buttons read alike, short or long, and on
    // two lines when it needs them (the face colour's patch gives them
    // room) instead of ending in an ellipsis: a colour filter's name.
    bool m_bottomWrap = false;

Q_SIGNALS:
    void pressed();
    void released();
    void doubleClick();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum class Look { Normal, Selected, Marked, Pressed };
    Look CurrentLook() const;
    void PaintStandard(QPainter& painter);
    void PaintInfo(QPainter& painter);
    void PaintFrame(QPainter& painter, Look look);
    void StartRepeat();
    void StopRepeat();
    template <typename T> void Store(T& member, const T& value)
    {
        if (member != value) {
            member = value;
            update();
        }
    }

    bool m_pressedLook = false;
    bool m_textsShown = true;
    bool m_iconShown = false;
    QColor m_faceColour = kDefaultFace;
    QColor m_selectedColour = kDefaultSelected;
    QColor m_markedColour = kDefaultSelected;
    QColor m_textColour = Qt::white;
    QPixmap m_icon;
    QString m_upperText;
    QString m_mainText;
    QString m_bottomText;
    QString m_cornerText;
    QColor m_cornerTextColour = Qt::white;
    QPixmap m_backBuffer;
    QRect m_iconRect;
    bool m_squareIcon = false;
    bool m_selectable = false;
    bool m_selected = false;
    bool m_markable = false;
    bool m_marked = false;
    bool m_autoRepeat = false;
    int m_autoRepeatInterval = kDefaultRepeatMs;
    bool m_infoStyle = false;
    bool m_flat = false;
    int m_repeatTimerId = -1;
};
