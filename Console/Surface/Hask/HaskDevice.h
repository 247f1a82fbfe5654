#pragma once
// The model of one Hask remote while its receiver is open: a console user of
// its own (the console's user + 100 for device 0, + 200 for device 1), the
// soft-key menus and key map, the user's command line and the show data the
// remote shows, and what its 128 x 64 screen shows. The drawing of each
// screen area for the two receiver kinds is HaskDeviceDraw.cpp: device 0
// gets painted images, device 1 texts in numbered regions.
//
// Menus: 0 Park, 1 Live, 2 Playback, 3 and 5 empty, 4 Patch, 6 the mode
// menu (opened by holding the mode key over three refreshes of kind 44).
//
// GUI thread only. Reads of the console go through IHaskConsoleC, which
// takes the context lock.

#include "Engine/Context/CommandLineListener.h"
#include "Console/Core/BlinkPhaseC.h"
#include "Console/Core/DataObserverC.h"
#include "Console/Surface/Hask/HaskMenus.h"
#include "Console/Surface/Hask/IHaskConsoleC.h"
#include "Hardware/Hask/IHaskDrawTargetC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"

#include <QFont>
#include <QImage>

#include <array>
#include <memory>
#include <string>
#include <vector>

class QPainter;
class QRect;

class HaskDevice final : public CommandLineListener, public DataObserverC, public BlinkPhaseC::ClientC {
public:
    static constexpr int MAX_CHANNELS = 5000;
    static constexpr int DEVICE_USER_STEP = 100;
    // Data kinds the model follows.
    static constexpr int KIND_SELECTION_TEXTS = 10;
    static constexpr int KIND_PLAYBACK = 15;
    static constexpr int KIND_EVERY_PASS = 44;
    // Refreshes of kind 44 the mode key must be held over.
    static constexpr int MODE_HOLD_REFRESHES = 2;

    enum class PageChoice { FIRST, KEEP };
    enum class Reselect { IF_CHANGED, FORCE };
    enum class ScrollDirection { FORWARDS, BACKWARDS };

    HaskDevice(int device, IHaskConsoleC& console, Hask::IHaskDrawTargetC& draw);
    ~HaskDevice() override;
    HaskDevice(const HaskDevice&) = delete;
    HaskDevice& operator=(const HaskDevice&) = delete;

    int Device() const { return m_device; }
    int UserId() const { return m_userId; }

    void SelectMenu(int menu, PageChoice page, Reselect reselect);
    void NextPage();
    void CloseModeMenu();
    void SetFixtureControl(bool on);
    void ScrollControls(ScrollDirection direction);
    void RunSelectedControl();
    void SetBattery(int state);
    int GetMyControllerType() const;
    void LinkUp();
    void LinkDown();

    // The user's command line changed.
    void ParserChanged();
    void Changed(std::int32_t reason) override;
    // The refresh for the changed data kinds (DoRefresh passes its own).
    void Refresh(const std::vector<int>& kinds);
    void DoRefresh() override;
    void OnBlink() override;

    // ---- what the manager reads and keeps ---------------------------------------------
    // The console key of a hardware key code; -1 when unmapped.
    int KeyFor(int code) const;
    int LastKey() const { return m_lastKey; }
    void SetLastKey(int key) { m_lastKey = key; }
    bool ModeMenuOpen() const { return m_modeMenuOpen; }
    bool MenuChosen() const { return m_menuChosen; }
    bool ModeKeyArmed() const { return m_modeArmed; }
    bool FixtureControl() const { return m_fixtureControl; }
    int CurrentMenu() const { return m_menu; }
    int CurrentPage() const { return m_page; }
    bool ScreenAbsent() const { return m_screenAbsent; }
    int Battery() const { return m_battery; }
    // Queues the list for the remote's user.
    void QueueItems(const CommandItemListC& items);

    // ---- the display texts ------------------------------------------------------------
    const std::string& ChannelLine() const { return m_channelLine; }
    const std::string& TypeLine() const { return m_typeLine; }
    const std::string& LevelText() const { return m_levelText; }
    const std::string& StartAddressText() const { return m_startAddress; }
    const std::string& EndAddressText() const { return m_endAddress; }
    const std::string& ParkedText() const { return m_parkedText; }
    std::size_t FixtureControlCount() const { return m_controls.size(); }

private:
    struct FixtureControlEntryC {
        CommandItemListC items;
        std::string displayName;
    };

    void UpdateSelection();
    void RefreshLevels();
    void RefreshPlayback();
    void RefreshInputMessage();

    // ---- drawing (HaskDeviceDraw.cpp) ---------------------------------------------------
    void DrawSoftKeys();
    void DrawSoftKeyFrame();
    void DrawCommandLine();
    void DrawStatusLine();
    void DrawTopLine();
    void DrawSecondLine();
    void DrawRightUpper();
    void DrawRightLower();
    void DrawRightColumn();
    void DrawBattery();
    void DefineRegions();
    std::string TopLineText() const;
    std::string SecondLineText() const;
    // Device 0: fills the rectangle black and hands back a painter on the image.
    void SendArea(const QRect& area);
    void Send(const Hask::DrawCommandC& command);
    void SendText(const std::string& text, int x, int y);
    void SendRegionFlag(int region);
    void SendLine(int x1, int y1, int x2, int y2);
    bool ImageDevice() const { return m_device == 0; }

    const int m_device;
    IHaskConsoleC& m_console;
    Hask::IHaskDrawTargetC& m_draw;
    int m_menu = HaskMenus::NONE;
    int m_page = 0;
    bool m_modeMenuOpen = false;
    int m_returnMenu = HaskMenus::LIVE;
    int m_returnPage = 0;
    HaskCommandLineStateC m_line;
    std::string m_inputMessage;
    bool m_blinkPhase = false;
    int m_blinkTicks = 0;
    int m_battery = 0;
    int m_batteryAnimation = 11;
    std::string m_channelLine, m_typeLine, m_levelText, m_parkedText, m_pendingCue, m_currentCue, m_cueNumber,
        m_startAddress, m_endAddress;
    bool m_fixtureControl = false;
    std::vector<unsigned char> m_selected;  // index = channel number
    QImage m_screen;
    QFont m_font9;
    QFont m_font11;
    QImage m_completeIcon;
    const int m_userId;
    int m_lastKey = -1;
    std::array<int, HaskMenus::KEY_COUNT> m_keyMap;
    std::vector<std::unique_ptr<FixtureControlEntryC>> m_controls;
    int m_selectedControl = 0;
    int m_modeHold = 0;
    bool m_modeArmed = false;
    bool m_menuChosen = true;
    bool m_screenAbsent;
    bool m_listening = false;
};
