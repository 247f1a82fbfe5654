#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <array>

// One entry of a fixture's reachable colour range: at a hue (degrees, the
// wheel's orientation) the largest saturation it reaches, 0 to 1. The third
// value travels with the table and is not read here.
struct GamutEntryC {
    double angle = 0.0;
    double saturation = 0.0;
    double extra = 0.0;
};
using GamutTableC = std::array<GamutEntryC, 360>;

// The colour picker's hue and saturation wheel: a disc whose angle is hue
// (0 at the left, 90 at the top, clockwise) and whose radius is saturation
// (0 in the centre, 100 at the rim), built once per size from 360 wedges in
// concentric rings, dimmed to a brightness, with a small marker per
// selected channel and the outline of the range all their fixtures reach.
// A press picks a hue and saturation and tells the owner through notify():
// NOTIFY_PRESSED on a left or right press, NOTIFY_PICKED after a pick,
// NOTIFY_RESIZED after a resize rebuilt the wheel. GUI thread only.
class QColorPickerHSControl : public QWidget {
    Q_OBJECT
public:
    enum Notify {
        NOTIFY_PRESSED = 0,
        NOTIFY_PICKED = 1,
        NOTIFY_RESIZED = 2
    };
    static constexpr int kMaxMarks = 5000;
    static constexpr int kMarkerOffset = 4; // marker image corner up and left of its point
    static constexpr int kGamutEntries = 360;

    explicit QColorPickerHSControl(QWidget* parent = nullptr);
    ~QColorPickerHSControl() override = default;

    void SetHueSat(int hue, int saturation);
    void GetHueSat(int& hue, int& saturation) const;
    // Stores the brightness (0 black .. 255 undimmed) and redraws fully when
    // it changed.
    void SetBrightness(int brightness);
    int Brightness() const { return m_brightness; }
    // The most marks AddMark keeps besides the table's own 5000: the owner
    // passes the show's channel count. Values outside 0..5000 mean 5000.
    void SetMarkLimit(int limit);
    // Drops every mark and the outline; redraws nothing.
    void ClearMarks();
    // Appends a mark (refused when the limit or 5000 marks are reached) and
    // narrows the outline to the gamut when one is given; redraws nothing.
    void AddMark(int ownerValue, int hue, int saturation, const GamutTableC* gamut);
    // full: rebuilds the picture (and the wheel when the size changed);
    // otherwise redraws from the cached wheel when the outline changed, or
    // only moves the markers.
    void Redraw(bool full);

    QRect WheelSquare() const { return m_square; }
    int Radius() const { return m_square.width() / 2; }
    int MarkCount() const { return m_markCount; }
    const QPainterPath& GamutOutline() const { return m_outline; }
    const QPixmap& ShownImage() const { return m_shown; }
    // The ring inset step the wheel is built with for a radius: R / 50,
    // within 1..4.
    static int RingStep(int radius);
    // Where a marker's image corner goes for a hue and saturation.
    QPoint MarkerCorner(int hue, int saturation) const;

Q_SIGNALS:
    void notify(int code);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct MarkC {
        int ownerValue = 0;
        int hue = 0;
        int saturation = 0;
    };

    void ComputeSquare();
    void BuildWheel(QPixmap& target) const;
    void ComposeFromWheel();
    QRect MarkerArea(QPoint corner) const;

    QPixmap m_shown;
    QPixmap m_wheel;
    QPixmap m_unmarked;
    QPixmap m_marker;
    QRect m_square;
    QColor m_background{0, 0, 0};
    int m_hue = 0;
    int m_saturation = 0;
    std::array<MarkC, kMaxMarks> m_marks{};
    std::array<MarkC, kMaxMarks> m_previousMarks{};
    int m_markCount = 0;
    int m_previousMarkCount = 0;
    int m_markLimit = kMaxMarks;
    QPainterPath m_outline;
    QPainterPath m_drawnOutline;
    std::array<double, kGamutEntries> m_minimumSaturation{};
    int m_brightness = 255;
};
