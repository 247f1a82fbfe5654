/*
 * Chooses which one of ten child pages is visible and hands that page the object it should
 * describe. Control comes in two ways: DoRefresh reads the last command from the data source and
 * maps its target type to a page, while ShowAboutFor takes a page code and numbers from a caller.
 * Both set the target on the page first and then go through ShowPage, which hides the other pages
 * and records the code in m_CurrentPage. Several codes share one widget, so the current code says
 * more than the visible page does.
 */
#include "Console/Displays/Cia/DisplayCIAAboutC.h"

#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Cia/IAboutDataC.h"


namespace {
constexpr int ABOUT_REFRESH_DIVIDER = 4;
// The page kind of a palette of lists 1 to 4 (intensity, focus, colour,
// beam), and the preset page's kind.
constexpr std::array<int, 4> ABOUT_PALETTE_KINDS = {2, 3, 1, 4};
constexpr int ABOUT_PRESET_KIND = 0;
constexpr double ABOUT_FIRST_PALETTE_LIST = 1.0;
constexpr double ABOUT_LAST_PALETTE_LIST = 4.0;
} // namespace

DisplayCIAAboutC::DisplayCIAAboutC(QWidget* parent, IAboutDataC* data)
    : DisplayC(parent)
    , DataObserverC(ABOUT_REFRESH_DIVIDER)
    , m_Data(data != nullptr ? data : &IAboutDataC::Plain())
    , m_ChannelPage(this, m_Data)
    , m_SystemPage(this, m_Data)
    , m_CuePage(this, m_Data)
    , m_PalettePage(this)
    , m_PresetPage(this)
    , m_SubPage(this, m_Data)
    , m_MacroPage(this)
    , m_EffectPage(this)
    , m_FixturePage(this, m_Data)
    , m_ShowPage(this)
{
    // Forced, because m_CurrentPage already starts as PAGE_SYSTEM: an unforced call would return
    // at once and leave the other nine pages unhidden.
    ShowPage(PAGE_SYSTEM, true);
    if (DataNotifierC* notifier = DisplayServicesC::Current().notifier)
        notifier->Register(this, KIND_COMMAND_LINE);
}

DisplayCIAAboutC::~DisplayCIAAboutC()
{
    if (DataNotifierC* notifier = RegisteredWith())
        notifier->Unregister(this);
}

std::array<DisplayC*, DisplayCIAAboutC::PAGE_COUNT> DisplayCIAAboutC::AllPages()
{
    return {&m_ChannelPage, &m_SystemPage, &m_CuePage,   &m_PalettePage, &m_PresetPage,
            &m_SubPage,     &m_MacroPage,  &m_EffectPage, &m_FixturePage, &m_ShowPage};
}

// Maps a code to its widget. The four palette codes 5 to 8 share one page and the three fader
// codes 10 to 12 share another, so what such a page shows depends on the kind and target set on it
// before.
DisplayC* DisplayCIAAboutC::Page(int code)
{
    switch (code) {
    case PAGE_CHANNEL:
        return &m_ChannelPage;
    case PAGE_FIXTURE:
        return &m_FixturePage;
    case PAGE_SHOW:
        return &m_ShowPage;
    case PAGE_CUE:
        return &m_CuePage;
    case PAGE_PALETTE_1:
    case PAGE_PALETTE_1 + 1:
    case PAGE_PALETTE_1 + 2:
    case PAGE_PALETTE_4:
        return &m_PalettePage;
    case PAGE_PRESET:
        return &m_PresetPage;
    case PAGE_SUBMASTER:
    case PAGE_PLAYBACK:
    case PAGE_GRANDMASTER:
        return &m_SubPage;
    case PAGE_EFFECT:
        return &m_EffectPage;
    case PAGE_MACRO:
        return &m_MacroPage;
    default:
        return &m_SystemPage;
    }
}

// Compares codes, not widgets: going from palette code 5 to 6 passes the check although the widget
// stays the same. The other pages are hidden before the chosen one is shown, so two pages that
// fill the same area are not visible together.
void DisplayCIAAboutC::ShowPage(int code, bool force)
{
    if (code == m_CurrentPage && !force)
        return;
    m_CurrentPage = code;
    DisplayC* shown = Page(code);
    for (DisplayC* page : AllPages())
        if (page != shown)
            page->hide();
    shown->show();
}

bool DisplayCIAAboutC::ShowPalette(const TObjectId& target)
{
    // The list is a double, so it must lie in 1 to 4 and also be whole; 2.5 is refused. This check
    // keeps the offset below within the four entries of the kind table.
    if (target.list < ABOUT_FIRST_PALETTE_LIST || target.list > ABOUT_LAST_PALETTE_LIST ||
        target.list != static_cast<double>(static_cast<int>(target.list)))
        return false;
    // List 3 gives offset 2, which picks kind 1 and page code 7.
    const int offset = static_cast<int>(target.list) - 1;
    m_PalettePage.SetTarget(target);
    m_PalettePage.SetKind(ABOUT_PALETTE_KINDS[static_cast<std::size_t>(offset)]);
    ShowPage(PAGE_PALETTE_1 + offset, false);
    return true;
}

// An incomplete command leaves the present page standing, so the page does not jump while the
// operator is still typing. Targets are set on each pass even if their page is already current,
// since the unforced ShowPage then does nothing: going from cue 5 to cue 6 changes the view
// through SetTarget alone.
void DisplayCIAAboutC::DoRefresh()
{
    if (!isVisible())
        return;
    const AboutCommandC command = m_Data->LastCommand();
    if (!command.complete)
        return;
    const TObjectId& target = command.target;
    // Number and list both at -1 mean that the command has no target; the last selection then
    // decides.
    if (target.number == -1.0 && target.list == -1.0) {
        ShowPage(m_Data->LastSelectionChannel() == -1 ? PAGE_SYSTEM : PAGE_CHANNEL, false);
        return;
    }
    switch (command.targetType) {
    case TARGET_CUE:
        m_CuePage.SetTarget(target);
        ShowPage(PAGE_CUE, false);
        return;
    case TARGET_PALETTE:
        if (!ShowPalette(target))
            ShowPage(PAGE_SYSTEM, false);
        return;
    case TARGET_PRESET:
        m_PresetPage.SetKind(ABOUT_PRESET_KIND);
        m_PresetPage.SetTarget(target);
        ShowPage(PAGE_PRESET, false);
        return;
    case TARGET_EFFECT:
        m_EffectPage.SetEffectNumber(target.number);
        ShowPage(PAGE_EFFECT, false);
        return;
    case TARGET_ADDRESS:
        m_FixturePage.SetAddress(static_cast<int>(target.number));
        ShowPage(PAGE_FIXTURE, false);
        return;
    default:
        ShowPage(PAGE_SYSTEM, false);
        return;
    }
}

// The caller's number is read according to the code: an address, a fader number, an effect number
// or the number part of an object identity. Codes without a case here, such as PAGE_CHANNEL,
// become PAGE_SYSTEM before the page is shown.
void DisplayCIAAboutC::ShowAboutFor(int code, double number, double list)
{
    const TObjectId target(number, list, -1.0);
    switch (code) {
    case PAGE_FIXTURE:
        m_FixturePage.SetAddress(static_cast<int>(number));
        break;
    case PAGE_CUE:
        m_CuePage.SetTarget(target);
        break;
    case PAGE_PALETTE_1:
    case PAGE_PALETTE_1 + 1:
    case PAGE_PALETTE_1 + 2:
    case PAGE_PALETTE_4:
        m_PalettePage.SetTarget(target);
        // The case labels limit the code to 5 to 8, so the index is 0 to 3; code 6 gives index 1
        // and kind 3.
        m_PalettePage.SetKind(ABOUT_PALETTE_KINDS[static_cast<std::size_t>(code - PAGE_PALETTE_1)]);
        break;
    case PAGE_PRESET:
        m_PresetPage.SetKind(ABOUT_PRESET_KIND);
        m_PresetPage.SetTarget(target);
        break;
    case PAGE_SUBMASTER:
        m_SubPage.SetFader(DisplayCIASubAboutC::KIND_SUBMASTER, static_cast<int>(number));
        break;
    case PAGE_PLAYBACK:
        m_SubPage.SetFader(DisplayCIASubAboutC::KIND_PLAYBACK, static_cast<int>(number));
        break;
    case PAGE_GRANDMASTER:
        m_SubPage.SetFader(DisplayCIASubAboutC::KIND_GRANDMASTER, static_cast<int>(number));
        break;
    case PAGE_EFFECT:
        m_EffectPage.SetEffectNumber(number);
        break;
    default:
        code = PAGE_SYSTEM;
        break;
    }
    ShowPage(code, true);
}

void DisplayCIAAboutC::resizeEvent(QResizeEvent* event)
{
    DisplayC::resizeEvent(event);
    const QRect whole = rect();
    // Hidden pages are resized too, so a page already has the right size when ShowPage reveals it
    // later.
    for (DisplayC* page : AllPages())
        page->setGeometry(whole);
}

void DisplayCIAAboutC::showEvent(QShowEvent* event)
{
    DisplayC::showEvent(event);
    // DoRefresh does nothing while the page is hidden, so a command completed in that time was not
    // followed. Noting the command line as changed makes the next pass look again; if a change is
    // already pending, nothing needs adding.
    if (m_changedKinds.empty())
        m_changedKinds.push_back(KIND_COMMAND_LINE);
}
