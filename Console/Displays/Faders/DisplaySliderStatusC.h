#pragma once
// The fader status row (display type 19): a 35-pixel strip that labels the
// console's fader wing with ten status strips for the faders of the slider
// manager's current page and a wider strip for the AB playback
// (playback 0), with its hang/follow text. It has no page of its own and
// takes no input. The workspace builds one along the bottom of the fader
// monitor's window. Kind 13 reloads it when the manager's page differs
// from the one shown, kind 32 always; 14 follows the key latches (read at
// construction too), 15, 16 and 17 the caches. GUI thread only;
// UpdatePBInfo holds the context lock ("DisplaySliderStatusC UpdatePBInfo")
// for its run, the AB strip included.

#include "Console/Core/DataObserverC.h"
#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Faders/IFaderSourceC.h"

#include <QFont>

#include <array>
#include <memory>

class SliderStatusControlC;

class DisplaySliderStatusC : public DisplayC, public DataObserverC {
    Q_OBJECT

public:
    static constexpr int TYPE = 19;
    static constexpr int FADERS = 10;
    static constexpr int HEIGHT = 35;

    DisplaySliderStatusC(QWidget* parent, std::shared_ptr<const IFaderSourceC> source);
    ~DisplaySliderStatusC() override;

    int GetDisplayType() const override { return TYPE; }
    void DoRefresh() override;
    void Dispatch(const std::vector<int>& kinds);

    void LoadPage();
    void UpdatePBInfo();
    void UpdateSubInfo();
    void UpdateGMInfo();
    void UpdateLatchInfo();

    int CurrentPage() const { return m_CurrentPage; }
    SliderStatusControlC& Strip(int fader) { return *m_StatusControls.at(static_cast<std::size_t>(fader)); }
    SliderStatusControlC& ABStrip() { return *m_ABControl; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<const IFaderSourceC> m_Source;
    std::array<int, FADERS> m_FaderKinds{};
    std::array<int, FADERS> m_FaderTargets{};
    std::array<SliderStatusControlC*, FADERS> m_StatusControls{};
    SliderStatusControlC* m_ABControl = nullptr;
    int m_CurrentPage = -1;
    QFont m_TitleFont;
};
