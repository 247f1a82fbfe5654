#pragma once
// The CIA's About page: it holds every About page as a child that fills it
// and shows the one that describes what the operator works on. It follows
// the target of the own command line's last complete command (or, with no
// target, the last selection: the Channel page, else the System page) at
// most every fourth pass in which the command line changed, only while it
// is visible; a container shown again catches up at the next pass. The
// console input processor points it at a fader, cue, palette, preset,
// effect or output address with ShowAboutFor. It draws nothing itself.
//
// GUI thread only; the command line and the selection are read without the
// context lock.

#include "Console/Core/DataObserverC.h"
#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Base/ICIAPageC.h"
#include "Console/Displays/Cia/DisplayCIAChannelAboutC.h"
#include "Console/Displays/Cia/DisplayCIACueAboutC.h"
#include "Console/Displays/Cia/DisplayCIAEffectAboutC.h"
#include "Console/Displays/Cia/DisplayCIAFixtureAboutC.h"
#include "Console/Displays/Cia/DisplayCIAMacroAboutC.h"
#include "Console/Displays/Cia/DisplayCIAPaletteAboutC.h"
#include "Console/Displays/Cia/DisplayCIAShowAboutC.h"
#include "Console/Displays/Cia/DisplayCIASubAboutC.h"
#include "Console/Displays/Cia/DisplayCIASystemAboutC.h"

#include <array>

class IAboutDataC;

class DisplayCIAAboutC : public DisplayC, public DataObserverC, public ICIAPageC {
    Q_OBJECT

public:
    static constexpr int DISPLAY_TYPE = 0x41;
    static constexpr int PAGE_COUNT = 10;
    // Page codes.
    enum PageE {
        PAGE_SYSTEM = 0,
        PAGE_CHANNEL = 1,
        PAGE_FIXTURE = 2,
        PAGE_SHOW = 3,
        PAGE_CUE = 4,
        PAGE_PALETTE_1 = 5,
        PAGE_PALETTE_4 = 8,
        PAGE_PRESET = 9,
        PAGE_SUBMASTER = 10,
        PAGE_PLAYBACK = 11,
        PAGE_GRANDMASTER = 12,
        PAGE_EFFECT = 13,
        PAGE_MACRO = 14
    };
    // Target types of a command.
    enum TargetE { TARGET_CUE = 1, TARGET_PALETTE = 3, TARGET_PRESET = 4, TARGET_EFFECT = 10, TARGET_ADDRESS = 24 };
    // The data kind it follows: the command line.
    static constexpr int KIND_COMMAND_LINE = 3;

    // data null: the plain source. The pages read the same source.
    DisplayCIAAboutC(QWidget* parent, IAboutDataC* data = nullptr);
    ~DisplayCIAAboutC() override;

    int GetDisplayType() const override { return DISPLAY_TYPE; }
    ICIAPageC* GetCIAPage() override { return this; }
    void DoRefresh() override;

    // Shows the page of the code (unless it is current and not forced).
    void ShowPage(int code, bool force);
    // Points the page of the code at (number, list) and shows it, forced.
    void ShowAboutFor(int code, double number, double list) override;

    int GetCurrentPage() const { return m_CurrentPage; }
    // The page widget of a code (the System page for unknown codes).
    DisplayC* Page(int code);
    DisplayCIAChannelAboutC& ChannelPage() { return m_ChannelPage; }
    DisplayCIASystemAboutC& SystemPage() { return m_SystemPage; }
    DisplayCIACueAboutC& CuePage() { return m_CuePage; }
    DisplayCIAPaletteAboutC& PalettePage() { return m_PalettePage; }
    DisplayCIAPaletteAboutC& PresetPage() { return m_PresetPage; }
    DisplayCIASubAboutC& SubPage() { return m_SubPage; }
    DisplayCIAMacroAboutC& MacroPage() { return m_MacroPage; }
    DisplayCIAEffectAboutC& EffectPage() { return m_EffectPage; }
    DisplayCIAFixtureAboutC& FixturePage() { return m_FixturePage; }
    DisplayCIAShowAboutC& ShowPageWidget() { return m_ShowPage; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The ten pages in the order they are made.
    std::array<DisplayC*, PAGE_COUNT> AllPages();
    // Shows the palette page for a palette of list 1 to 4; false for any
    // other list.
    bool ShowPalette(const TObjectId& target);

    IAboutDataC* m_Data;
    int m_CurrentPage = PAGE_SYSTEM;
    DisplayCIAChannelAboutC m_ChannelPage;
    DisplayCIASystemAboutC m_SystemPage;
    DisplayCIACueAboutC m_CuePage;
    DisplayCIAPaletteAboutC m_PalettePage;
    DisplayCIAPaletteAboutC m_PresetPage;
    DisplayCIASubAboutC m_SubPage;
    DisplayCIAMacroAboutC m_MacroPage;
    DisplayCIAEffectAboutC m_EffectPage;
    DisplayCIAFixtureAboutC m_FixturePage;
    DisplayCIAShowAboutC m_ShowPage;
};
