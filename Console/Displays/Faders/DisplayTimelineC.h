#pragma once
// The playback timeline (type 79, "Timeline"): the AB playback's cue list
// as a timeline along the top and, for each fader of the slider manager's
// current page, a row that shows a playback fader's cue list as a
// timeline and any other fader as its status strip; on the left the ten
// pages of the current group with the current page marked. The playback
// status display embeds it and drives all its refreshes; it observes
// nothing itself.
//
// LoadCueList and UpdatePBInfo feed one timeline control from a playback
// and serve the fader summary's header too. GUI thread only; UpdatePBInfo
// takes the context lock ("DisplayTimelineC UpdatePBInfo") itself, so
// callers hold none across it.

#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Faders/FaderPageRowsC.h"
#include "Console/Displays/Faders/IFaderSourceC.h"

#include <array>
#include <memory>

class SliderStatusControlC;
class TimelineControlC;

class DisplayTimelineC : public DisplayC {
    Q_OBJECT

public:
    static constexpr int TYPE = 79;
    static constexpr int ROWS = 10;
    // The items of a timeline.
    static constexpr int LEAD_IN_TIME = 1500;
    static constexpr int MIN_DURATION = 1500;
    static constexpr int LINK_KIND_FOLLOW = 1;
    static constexpr int LINK_KIND_HANG = 2;

    DisplayTimelineC(QWidget* parent, std::shared_ptr<const IFaderSourceC> source);
    ~DisplayTimelineC() override;

    int GetDisplayType() const override { return TYPE; }
    QString GetTitle() const override { return QStringLiteral("Timeline"); }

    void LoadPages();
    void UpdateTimelines();
    void ReloadTimelines();
    void UpdateSubInfo();
    void UpdateGMInfo();

    // The cue list shown for playback P: its pending cue's list, else its
    // current cue's (-1 none).
    static int ShownList(const IFaderSourceC& source, int playback);
    // Fills the control with the cue list shown for P (takes the lock).
    static void LoadCueList(const IFaderSourceC& source, int playback, TimelineControlC& control);
    // Feeds the control the running state of P (takes the lock).
    static void UpdatePBInfo(const IFaderSourceC& source, int playback, TimelineControlC& control);

    int m_BasePage = 0;

    TimelineControlC& HeaderTimeline() { return *m_HeaderTimeline; }
    TimelineControlC& RowTimeline(int row) { return *m_RowTimelines.at(static_cast<std::size_t>(row)); }
    SliderStatusControlC& RowStrip(int row) { return *m_StatusControls.at(static_cast<std::size_t>(row)); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The row of the current page in the group (-1 when outside).
    int CurrentRow() const;
    // Reloads a control whose list differs from the one shown, then feeds it.
    void UpdateOne(int playback, TimelineControlC& control);

    std::shared_ptr<const IFaderSourceC> m_Source;
    FaderPageRowsC m_Rows;
    std::array<SliderStatusControlC*, ROWS> m_StatusControls{};
    std::array<TimelineControlC*, ROWS> m_RowTimelines{};
    TimelineControlC* m_HeaderTimeline = nullptr;
};
