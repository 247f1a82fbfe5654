#pragma once
// The central information area (CIA): the strip at the bottom of the
// primary monitor with the message line, the command line, the option and
// soft-key label rows and one page at a time (browser, about, setup, patch,
// effect, curve and print pages, key help, the advisory, keyboards, ...).
// It builds every page once through the display factory (a type without its
// class yet gets a StandInDisplayC), shows one page on request with a
// 22 ms slide-in at 3 pixels a millisecond, remembers a page to return to,
// and fills the advisory page's soft keys and change table (data kind 44).
//
// Geometry (pixels): message line (0, 0) and command line (0, 32), each the
// CIA's width x 32; pages at y 64, 289 high (325 for a tall page); a wide
// page spans the width, a narrow one sits right of the 533-wide side page
// (the button strip); the label rows are 36 high at y 353 (y 64 closed), the
// soft-key labels the right 456 pixels. Height 389 open, 100 closed.
//
// It is the input processor's and the soft keys' ICIAManagerC. The slide
// clock is injected (milliseconds, monotonic) so tests step it.
// GUI thread only; the change table is gathered by the host under the
// context lock.

#include "Console/Core/DataObserverC.h"
#include "Console/Displays/Base/CIARequestC.h"
#include "Console/Input/ICIAManagerC.h"
#include "Console/Workspace/CiaLayout.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class CIATextPanelC;
class DisplayFactoryC;
class ICIAHostC;
class IDisplayC;
class IWorkspaceAreaC;

class CIAManagerC : public QWidget, public DataObserverC, public ICIAManagerC {
public:
    static constexpr int MESSAGE_LINE_HEIGHT = CIA_MESSAGE_LINE_HEIGHT;
    static constexpr int COMMAND_LINE_HEIGHT = CIA_COMMAND_LINE_HEIGHT;
    static constexpr int PAGE_TOP = MESSAGE_LINE_HEIGHT + COMMAND_LINE_HEIGHT;
    static constexpr int PAGE_HEIGHT = CIA_PAGE_HEIGHT;
    static constexpr int LABEL_ROW_HEIGHT = CIA_LABEL_ROW_HEIGHT;
    static constexpr int TALL_PAGE_HEIGHT = PAGE_HEIGHT + LABEL_ROW_HEIGHT;
    static constexpr int SIDE_PAGE_WIDTH = CIA_SIDE_PAGE_WIDTH;
    static constexpr int SOFT_KEY_LABEL_WIDTH = CIA_SOFT_KEY_ROW_WIDTH;
    static constexpr int OPTION_LABEL_START_WIDTH = SIDE_PAGE_WIDTH - 1;
    static constexpr int HEIGHT_OPEN = CIA_HEIGHT_LARGE;
    static constexpr int HEIGHT_CLOSED = CIA_HEIGHT_SMALL;
    static constexpr int SLIDE_INTERVAL_MS = 22;
    static constexpr int SLIDE_PIXELS_PER_MS = 3;
    static constexpr int KIND_ADVISORY = 44;
    static constexpr int DEFAULT_TYPE = 14;
    static constexpr int REFRESH_DIVIDER = 4;
    // The two advisory kinds with soft keys.
    static constexpr int ADVISORY_SNAPSHOT = 46;
    static constexpr int ADVISORY_UPDATE = 26;
    // The change table panel's place on the advisory page.
    static constexpr int PANEL_LEFT = 10;
    static constexpr int PANEL_TOP = 10;
    static constexpr int PANEL_RIGHT = 909;
    static constexpr int PANEL_BOTTOM = 259;

    // The area is the primary workspace area (null: none); the factory makes
    // the pages (null: every page a stand-in).
    CIAManagerC(QWidget* parent, IWorkspaceAreaC* area, DisplayFactoryC* factory, ICIAHostC& host,
                std::function<std::int64_t()> clock = {});
    ~CIAManagerC() override;
    CIAManagerC(const CIAManagerC&) = delete;
    CIAManagerC& operator=(const CIAManagerC&) = delete;

    // ---- requests ----------------------------------------------------------------------------
    void ShowDisplay(int type, bool remember, int argument, bool force, bool keepFocus, const QString& text,
                     int flag1, const std::vector<std::int32_t>& list1, const std::vector<std::int32_t>& list2,
                     int flag2);
    void ShowDefaultPage();
    void ShowRememberedPage() override;
    void SetEffectStatusMode(bool on, int argument);
    void HandlePageKey(int key) override;
    bool HandleCategoryKey(int category) override;
    void LayoutShownPage();
    void LayoutPages();

    // ---- state -------------------------------------------------------------------------------
    bool IsOpen() const { return m_open; }
    // Opens or closes the CIA (the size switch); lays the rows out again.
    void SetOpen(bool open);
    int GetCIAHeight() const { return CIAHeightFor(m_open); }
    static int CIAHeightFor(bool open) { return open ? HEIGHT_OPEN : HEIGHT_CLOSED; }
    IDisplayC* GetShownPage() const { return m_shown; }
    int GetShownType() const;
    int GetRememberedType() const { return m_rememberedType; }
    bool GetEffectStatusMode() const { return m_effectStatusMode; }
    const CIARequestC& GetLastRequest() const { return m_lastRequest; }
    // The page of a type (the first for the setup group); null for none.
    IDisplayC* GetPage(int type) const;
    IDisplayC* GetSidePage() const { return m_sidePage; }
    QWidget* GetOptionLabels() const;
    QWidget* GetSoftKeyLabels() const;
    QWidget* GetMessageLine() const;
    QWidget* GetCommandLine() const;
    CIATextPanelC* GetChangeTablePanel() const { return m_changeTable; }
    bool IsSliding() const { return m_slideTimer != -1; }
    QWidget* GetShownEffectPageItem() const;
    QWidget* GetShownCurvePageItem() const;
    QWidget* GetShownPatchPageItem() const;
    // One slide step (the timer's); public for the tests' clock.
    void SlideStep();

    // ---- ICIAManagerC ----
    void ShowDisplay(int type) override;
    // The shown page again; over the advisory page, the page the question
    // was asked over (the remembered page, else the default page).
    void ShowCurrentPage() override;
    // The layout flag (effect status mode) flips and the effect page it
    // names now is shown: the status page, or the editor whatever mode the
    // command line is in; either way the soft keys are set again for it at
    // the next pass. The CIA stays as it is.
    void ToggleLayout() override;
    void ShowPage(int type, bool remember, int parameter, bool force, int option, const char* title,
                  const std::vector<int>* keyIds) override;
    int GetCurrentDisplayType() const override { return GetShownType(); }
    // The shown page (the About container) points its fader page at the target.
    void SetAboutTarget(int kind, int number) override;
    void ClearEffectStatusFlag() override { m_effectStatusMode = false; }
    void ShowAdvisory(const std::string& question, const std::list<int>& first, const std::list<int>& second) override;
    bool PressAdvisoryOk() override;
    // The browser's choice in the console's show file record, relative to
    // the show folder when it lies there (a master's file is relative
    // already; anything else is passed on as it is, for the file commands
    // to refuse).
    std::string GetChosenFile() const override;
    std::string GetChosenFolder() const override;

    // ---- observer ----
    // Data kind 44: RefreshAdvisory.
    void DoRefresh() override;
    // Fills the advisory page's soft keys and change table; hides the table
    // while another page is shown.
    void RefreshAdvisory();

protected:
    void timerEvent(QTimerEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    IDisplayC* MakePage(int type);
    IDisplayC* ChoosePage(int type, int argument, bool keepFocus, const QString& text, int flag1,
                          const std::vector<std::int32_t>& list1, const std::vector<std::int32_t>& list2,
                          int flag2, bool& browserTakesFocus);
    void PlacePage(IDisplayC* page, bool changed);
    void FinishSlide();
    void SetLabelRowsVisible(bool visible);
    static QWidget* WidgetOf(IDisplayC* display);

    IWorkspaceAreaC* m_area;
    DisplayFactoryC* m_factory;
    ICIAHostC& m_host;
    std::function<std::int64_t()> m_clock;
    IDisplayC* m_optionLabels = nullptr;
    IDisplayC* m_softKeyLabels = nullptr;
    IDisplayC* m_commandLine = nullptr;
    IDisplayC* m_messageLine = nullptr;
    // The pages in their order of creation (the side page first).
    std::vector<IDisplayC*> m_pages;
    IDisplayC* m_buttonArray = nullptr;
    IDisplayC* m_keyHelp = nullptr;
    IDisplayC* m_advisory = nullptr;
    IDisplayC* m_shown = nullptr;
    IDisplayC* m_sidePage = nullptr;
    int m_defaultType = DEFAULT_TYPE;
    int m_rememberedType = CIARequestC::NONE;
    bool m_open = false;
    bool m_effectStatusMode = true;
    // Set while ToggleLayout asks for the editor itself.
    bool m_editorChosen = false;
    std::vector<IDisplayC*> m_pendingHides;
    int m_slideTimer = -1;
    std::int64_t m_lastStep = 0;
    CIATextPanelC* m_changeTable = nullptr;
    CIARequestC m_lastRequest;
};
