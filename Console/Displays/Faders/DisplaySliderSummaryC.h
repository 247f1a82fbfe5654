#pragma once
// The fader summary (type 59, "Slider Summary"): for the group of ten
// fader pages from m_BasePage, one row of ten status strips per page, or
// in single-row mode only the current page's row at the top, with the AB
// playback's timeline along the top and the pages' row marks. The playback
// status display embeds it, sets m_BasePage and m_SingleRow and drives
// all its refreshes; it observes nothing itself. GUI thread only;
// UpdatePBInfo holds the context lock ("DisplaySliderSummaryC
// UpdatePBInfo") while it reads the live state and releases it before the
// header timeline's update, which takes it itself.

#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Faders/FaderPageRowsC.h"
#include "Console/Displays/Faders/IFaderSourceC.h"

#include <array>
#include <memory>

class SliderStatusControlC;
class TimelineControlC;

class DisplaySliderSummaryC : public DisplayC {
    Q_OBJECT

public:
    static constexpr int TYPE = 59;
    static constexpr int ROWS = FaderPageRowsC::ROWS;
    static constexpr int FADERS = FaderPageRowsC::FADERS;

    DisplaySliderSummaryC(QWidget* parent, std::shared_ptr<const IFaderSourceC> source);
    ~DisplaySliderSummaryC() override;

    int GetDisplayType() const override { return TYPE; }
    QString GetTitle() const override { return QStringLiteral("Slider Summary"); }

    void LoadPages();
    void UpdatePBInfo();
    void UpdateSubInfo();
    void UpdateGMInfo();
    void ReloadTimeline();
    void ShowRows();

    int m_BasePage = 0;
    bool m_SingleRow = true;

    SliderStatusControlC& Strip(int row, int fader)
    {
        return *m_StatusControls.at(static_cast<std::size_t>(FADERS) * static_cast<std::size_t>(row) +
                                    static_cast<std::size_t>(fader));
    }
    TimelineControlC& HeaderTimeline() { return *m_HeaderTimeline; }
    const FaderPageRowsC& Rows() const { return m_Rows; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int CurrentRow() const { return m_Source->CurrentPage() - m_BasePage; }
    void Layout();

    std::shared_ptr<const IFaderSourceC> m_Source;
    FaderPageRowsC m_Rows;
    std::array<SliderStatusControlC*, ROWS * FADERS> m_StatusControls{};
    TimelineControlC* m_HeaderTimeline = nullptr;
};
