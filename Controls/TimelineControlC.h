#pragma once

#include "Controls/BarImagesC.h"
#include "Controls/TimelineModelC.h"
#include "Controls/TimelineWindowC.h"

#include <QString>
#include <QWidget>

#include <memory>

class QPainter;

// The playback timeline: the cue list's title at the left, the cues just
// before and after the window as small blocks at its sides, and the window
// (a child) in which the cues move past the now line. The owner builds the
// cues and feeds the fades through Model() and ends each refresh with
// Refresh(), which repaints what changed. The block images are shared by
// all holders (BarImagesC). GUI thread only.
class TimelineControlC : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWindowLeft = 261;
    static constexpr int kInitialWindowWidth = 600;
    static constexpr int kOutsideWindow = 580; // the control's width the window leaves to the sides
    static constexpr int kMarkSlot = 60;

    explicit TimelineControlC(QWidget* parent = nullptr);

    TimelineModelC& Model() { return m_model; }
    const TimelineModelC& Model() const { return m_model; }
    const BarImagesC& Images() const { return *m_images; }
    TimelineWindowC& Window() { return m_window; }

    void Clear();
    // The cue list shown (0 for none) and its label.
    void SetCueList(int number, const QString& label);
    void SetActive(bool active);
    // The cue the playback's fader is on and whether its fade completed.
    void SetFaderState(double activeCue, bool complete);
    // Rebuilds the visible set; repaints the marks and the window on change.
    void Refresh();

    int CueList() const { return m_cueList; }
    const QString& CueListLabel() const { return m_cueListLabel; }
    double ActiveCue() const { return m_activeCue; }
    bool IsComplete() const { return m_complete; }
    int WindowWidth() const { return m_windowWidth; }
    // A cue number as shown: number x 0.0001, at most six significant digits.
    static QString NumberText(double number);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PaintMark(QPainter& p, int x, double number, bool runsIntoWindow) const;
    void PaintRightMark(QPainter& p, int x, double number, bool overlapOnly) const;

    std::shared_ptr<const BarImagesC> m_images;
    TimelineModelC m_model;
    TimelineWindowC m_window;
    bool m_active = false;
    int m_cueList = 0;
    QString m_cueListLabel;
    int m_windowWidth = kInitialWindowWidth;
    double m_activeCue = -1.0;
    bool m_complete = true;
};
