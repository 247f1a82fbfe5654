#pragma once

#include "Controls/SkinPixmapC.h"

#include <QWidget>

// A drag wheel: a ribbed wheel in seven positions that turns while the
// operator drags up and down over it with the left button held, and reports
// each movement of at least two pixels as positionChanged(pixels), negative
// upwards. The wheel's image stretches over the whole widget; an image that
// fails to load leaves it blank while it still reports. GUI thread only.
class QScrollerControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFrameCount = 7;
    static constexpr int kStepThreshold = 2;
    static constexpr const char* kSkinFile = ":/images/scrollercontrol/scroller.png";

    explicit QScrollerControl(QWidget* parent = nullptr);

    int Frame() const { return m_frame; }

Q_SIGNALS:
    void positionChanged(int pixels);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    SkinPixmapC m_skin;
    int m_frame = 0;
    int m_lastY = 0;
    int m_stepThreshold = kStepThreshold;
};
