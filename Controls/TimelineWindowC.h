#pragma once

#include <QFont>
#include <QWidget>

class TimelineControlC;

// The moving part of the timeline: the visible segments on a time axis
// with the current position on the now line in the middle. Painted from
// its control's model. GUI thread only.
class TimelineWindowC : public QWidget {
public:
    static constexpr int kBlockHeight = 15;
    static constexpr int kStepDown = 4;   // an overlapping block goes this much lower
    static constexpr int kMaxSteps = 4;
    static constexpr int kNarrowBlock = 60; // below this width a block has a fixed look

    explicit TimelineWindowC(TimelineControlC& control);

    // Arial 11 bold: the cue numbers here and on the marks beside.
    static QFont MarkFont();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TimelineControlC& m_control;
};
