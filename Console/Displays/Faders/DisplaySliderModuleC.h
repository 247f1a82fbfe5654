#pragma once
// The on-screen fader module (display type 4, "Virtual Sliders"): ten
// faders of one fader page, each a status strip above a playback control
// (Load, Stop, Halt and Go around a fader), with five page buttons and one
// paging arrow that choose which of the 30 pages it shows. The page is the
// module's own: a change of the wing's page does not move it. It only
// displays and configures: the playback controls queue what the operator
// does as commands (IFaderSourceC::Queue), and the module follows the
// results through the data notifier (kinds 13 and 32 reload the page, 14
// the key latches, 15 the playbacks, 16 the submasters, 17 the grand
// masters).
//
// An entry of type "none" or of an unknown type, and a target outside its
// cache, give an inert fader: an empty strip and a control whose buttons
// queue nothing. GUI thread only; UpdatePBInfo holds the context lock
// ("DisplaySliderModuleC UpdatePBInfo") for its run.

#include "Console/Core/DataObserverC.h"
#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Faders/FaderKinds.h"
#include "Console/Displays/Faders/IFaderSourceC.h"
#include "Controls/SoftSelectButtonC.h"

#include <QFont>

#include <array>
#include <memory>

class PlaybackControlC;
class SliderStatusControlC;

class DisplaySliderModuleC : public DisplayC, public DataObserverC {
    Q_OBJECT

public:
    static constexpr int TYPE = 4;
    static constexpr int FADERS = 10;
    static constexpr int PAGE_BUTTONS = 5;
    static constexpr int WIDTH = 1026;
    static constexpr int HEIGHT = 364;
    // The mode of a control that queues nothing (an inert fader).
    static constexpr int MODE_NONE = -1;
    // The data kinds it follows.
    static constexpr int KIND_PAGE = FaderKinds::PAGE;
    static constexpr int KIND_LATCH = FaderKinds::LATCH;
    static constexpr int KIND_PLAYBACKS = FaderKinds::PLAYBACKS;
    static constexpr int KIND_SUBMASTERS = FaderKinds::SUBMASTERS;
    static constexpr int KIND_GRANDMASTERS = FaderKinds::GRANDMASTERS;
    static constexpr int KIND_RELOAD = FaderKinds::RELOAD;

    DisplaySliderModuleC(QWidget* parent, std::shared_ptr<const IFaderSourceC> source);
    ~DisplaySliderModuleC() override;

    int GetDisplayType() const override { return TYPE; }
    QString GetTitle() const override;
    void DoRefresh() override;
    // The dispatch of one pass's changed kinds, in order.
    void Dispatch(const std::vector<int>& kinds);

    void LoadPage();
    void UpdatePBInfo();
    void UpdateSubInfo();
    void UpdateGMInfo();
    void UpdateLatchInfo();

    int CurrentPage() const { return m_CurrentPage; }
    const std::array<int, PAGE_BUTTONS>& PageNumbers() const { return m_PageNumbers; }
    SliderStatusControlC& Strip(int fader) { return *m_StatusControls.at(static_cast<std::size_t>(fader)); }
    PlaybackControlC& Control(int fader) { return *m_PlaybackControls.at(static_cast<std::size_t>(fader)); }
    SoftSelectButtonC& PageButton(int index) { return *m_PageButtons.at(static_cast<std::size_t>(index)); }
    SoftSelectButtonC& UpArrow() { return m_PageUpButton; }
    SoftSelectButtonC& DownArrow() { return m_PageDownButton; }

public Q_SLOTS:
    void PageUp();
    void PageDown();
    void Page1() { SelectPage(0); }
    void Page2() { SelectPage(1); }
    void Page3() { SelectPage(2); }
    void Page4() { SelectPage(3); }
    void Page5() { SelectPage(4); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void SelectPage(int button);
    // Labels the five buttons from n on (PageUp / PageDown step 2).
    void FillPageButtons(int n);
    void SetUpControl(PlaybackControlC& control, int mode, int target);

    std::shared_ptr<const IFaderSourceC> m_Source;
    std::array<SliderStatusControlC*, FADERS> m_StatusControls{};
    std::array<PlaybackControlC*, FADERS> m_PlaybackControls{};
    SoftSelectButtonC m_PageUpButton;
    SoftSelectButtonC m_PageDownButton;
    std::array<SoftSelectButtonC*, PAGE_BUTTONS> m_PageButtons{};
    std::array<int, PAGE_BUTTONS> m_PageNumbers{0, 1, 2, 3, 4};
    // The bound target of each fader (playback, submaster, grand master or
    // none) as FaderTargetC kinds.
    std::array<int, FADERS> m_Kinds{};
    std::array<int, FADERS> m_Targets{};
    int m_CurrentPage = 0;
    QFont m_TitleFont;
};
