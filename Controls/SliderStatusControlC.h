#pragma once

#include "Controls/BarImagesC.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include <memory>

class QPainter;

// The status strip beside a fader, in one of three looks by its kind:
// playback (the current and pending cue as two pill bars with their texts,
// top texts and a label), submaster (a level meter, the level and the
// submaster's label) and grandmaster (the meter, the level and "BLACKOUT"
// at 0). Each look has a wide layout made for 76 x 36 pixels and a compact
// one that spreads over the width. The owner sets the layout flags once
// after construction and follows the fader through the setters, each of
// which repaints only when the value changes. A press emits pressed() and
// is kept from the parent; a release emits released(). The bar images are
// shared by all strips (BarImagesC). GUI thread only.
class SliderStatusControlC : public QWidget {
    Q_OBJECT
public:
    enum Kind { kPlayback = 0, kSubmaster = 1, kGrandmaster = 2 };
    enum EndType { kEndNormal = 0, kEndHang = 1, kEndFollow = 2 };
    static constexpr int kWideLabelWidth = 46;

    explicit SliderStatusControlC(QWidget* parent = nullptr);

    void SetTextAndColor4(const QString& text, const QColor& color); // pending cue
    void SetTextAndColor(const QString& text, const QColor& color);  // current cue
    void SetTitleAndColor(const QString& text, const QColor& color);
    void SetTextAndColor5(const QString& text, const QColor& color); // stored only
    void SetTextAndColor2(const QString& text, const QColor& color); // top left
    void SetTextAndColor3(const QString& text, const QColor& color); // stored only
    void SetFlag2(bool selected);
    void SetComplete(bool complete);
    void SetEndType(int endType);
    void SetKind(int kind);
    void SetInhibitive(bool inhibitive);
    void SetSubmasterLabel(const QString& label);
    void SetTopText(const QString& text);
    void SetFaderLevel(int level); // percent, not clamped
    void SetAssigned(bool assigned);
    void SetLabelAndColor(const QString& label, const QColor& color);
    void SetFlag3(bool flag);

    // The submaster label as it is drawn in the current layout, and its font.
    QString ShownSubmasterLabel(QFont* font) const;

    // What the strip holds, as set (owners' tests read it).
    const QString& CurrentText() const { return m_current.text; }
    const QString& PendingText() const { return m_pending.text; }
    const QString& ProgressText() const { return m_topLeft.text; }
    const QColor& ProgressColor() const { return m_topLeft.color; }
    const QString& LinkText() const { return m_further1.text; }
    const QString& TopText() const { return m_topText; }
    const QString& Label() const { return m_label; }
    const QColor& LabelColor() const { return m_labelColor; }
    const QString& SubmasterLabel() const { return m_submasterLabel; }
    int Kind() const { return m_kind; }
    int EndType() const { return m_endType; }
    int FaderLevel() const { return m_level; }
    bool IsAssigned() const { return m_assigned; }
    bool IsComplete() const { return m_complete; }
    bool IsEmptyLook() const { return m_furtherFlag; }
    bool IsLatched() const { return m_selected; }

    // Set by the owner directly after construction.
    bool m_compact = false;
    bool m_frameless = false;

    // Paints the strip over a black ground (the paint event paints it into
    // its buffer; a test reads what it draws).
    void PaintStrip(QPainter& p) const;

Q_SIGNALS:
    void pressed();
    void released();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct TextC {
        QString text;
        QColor color;
    };
    void Store(TextC& member, const QString& text, const QColor& color);
    template <typename T> void Store(T& member, const T& value)
    {
        if (member != value) {
            member = value;
            update();
        }
    }

    void PaintRoundedBackground(QPainter& p, const QColor& fill) const;
    void PaintTickMarks(QPainter& p, const QColor& color) const;
    void PaintBackground(QPainter& p, const QColor& frame) const;
    void PaintMeter(QPainter& p, const QRect& outline, int firstColumn, int lastColumn) const;
    void PaintBar(QPainter& p, BarImagesC::Color color, BarImagesC::Shape leftShape, BarImagesC::Shape rightShape,
                  int leftX, const QRect& middle, int rightX) const;
    void PaintPlayback(QPainter& p, const QColor& frame) const;
    void PaintSubmaster(QPainter& p, const QColor& frame) const;
    void PaintGrandmaster(QPainter& p, const QColor& frame) const;

    std::shared_ptr<const BarImagesC> m_images;
    QFont m_smallFont;
    TextC m_pending;
    TextC m_current;
    TextC m_title;
    TextC m_further1;
    QString m_topText;
    TextC m_topLeft;
    TextC m_further2;
    bool m_selected = false;
    QString m_label;
    QColor m_labelColor{10, 130, 255};
    bool m_complete = false;
    bool m_furtherFlag = false;
    int m_endType = kEndFollow;
    bool m_assigned = false;
    QString m_submasterLabel;
    int m_level = 0;
    bool m_inhibitive = false;
    int m_kind = kPlayback;
};
