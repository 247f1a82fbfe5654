/*
 * Runs a panel of pages of which one is current, with a message line, a command line and two label
 * rows around it. The constructor makes the pages up front; requests end in the long ShowDisplay,
 * which retires the current page, has ChoosePage prepare the next and PlacePage put it at the
 * right edge. A timer then drives SlideStep until FinishSlide hides the retired pages. m_shown,
 * m_lastRequest and m_rememberedType carry the state between requests, and LayoutPages places
 * everything without a slide on opening, closing and resizing. DoRefresh fills the advisory page's
 * keys and change table.
 */
#include "Console/Workspace/CIAManagerC.h"

#include "Console/Core/ContextWrapperC.h"
#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/ICIAPageC.h"
#include "Console/Displays/Base/IDisplayC.h"
#include "Console/Input/DisplayType.h"
#include "Console/Workspace/CIATextPanelC.h"
#include "Console/Workspace/DisplayFactoryC.h"
#include "Console/Workspace/ICIAHostC.h"
#include "Console/Workspace/IWorkspaceAreaC.h"
#include "Console/Workspace/StandInDisplayC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"

#include <QElapsedTimer>
#include <QTimerEvent>

#include <algorithm>
#include <array>

namespace {

// The context kind of effects, and that of cues.
constexpr int kKindEffects = 10;
constexpr int kKindCues = 1;
// The setup group: the request type, the setup page's sub-page.
struct SetupRequestC {
    int type;
    int subPage;
};
// These five request types share one setup page: GetPage maps them to DT_SETUP, and ChoosePage
// selects the sub-page.
constexpr std::array<SetupRequestC, 5> kSetupRequests = {{{53, 0}, {54, 1}, {55, 2}, {84, 3}, {85, 4}}};
// The keys that open the setup: Preview, Setup, Enter.
constexpr std::array<int, 3> kSetupKeys = {45, 48, 38};
constexpr int kResetKey = -1;
constexpr int kInputTypedCommand = 6;
// The page keys of the patch and setup pages.
constexpr int kPatchModeKey = 439;
constexpr int kDatabaseModeKey = 441;
constexpr int kFixturesKey = 802;
constexpr int kFixturesCharacter = '$';
// Consecutive codes, so HandlePageKey gets the sub-page by subtraction: 454 - 452 gives 2.
constexpr int kFirstSetupKey = 452;
constexpr int kLastSetupKey = 456;
constexpr int kSoftKeys46 = 5;
// The order of creation after the four rows.
constexpr std::array<int, 18> kPageOrder = {
    DT_BROWSER,      DT_KEYBOARD,       StandInDisplayC::TYPE_BUTTON_ARRAY, DT_ABOUT,      DT_CIA_PATCH,
    DT_EFFECT_EDITOR, DT_COLOR_PICKER,  DT_SETUP,                            62,            63,
    DT_EFFECT_STATUS, DT_QUERY,         74,                                  DT_KEY_HELP,   DT_ADVISORY,
    DT_LAMP_CONTROLS, 78,               DT_CURVE_EDITOR,
};

std::int64_t SteadyMs()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

int SetupSubPage(int type)
{
    for (const SetupRequestC& row : kSetupRequests) {
        if (row.type == type)
            return row.subPage;
    }
    return -1;
}

std::vector<std::int32_t> ToList(const std::list<int>& values) { return {values.begin(), values.end()}; }

} // namespace

// An empty clock falls back to SteadyMs. The four rows stay out of m_pages, so GetPage does not
// search them; the other pages go in hidden.
CIAManagerC::CIAManagerC(QWidget* parent, IWorkspaceAreaC* area, DisplayFactoryC* factory, ICIAHostC& host,
                         std::function<std::int64_t()> clock)
    : QWidget(parent), DataObserverC(REFRESH_DIVIDER), m_area(area), m_factory(factory), m_host(host),
      m_clock(clock ? std::move(clock) : std::function<std::int64_t()>(SteadyMs))
{
    m_messageLine = MakePage(StandInDisplayC::TYPE_MESSAGE_LINE);
    m_commandLine = MakePage(StandInDisplayC::TYPE_COMMAND_LINE);
    m_softKeyLabels = MakePage(StandInDisplayC::TYPE_SOFT_KEY_LABELS);
    m_optionLabels = MakePage(StandInDisplayC::TYPE_OPTION_LABELS);
    for (int type : kPageOrder) {
        IDisplayC* page = MakePage(type);
        m_pages.push_back(page);
        if (QWidget* widget = WidgetOf(page))
            widget->hide();
        if (type == StandInDisplayC::TYPE_BUTTON_ARRAY)
            m_buttonArray = page;
        else if (type == DT_KEY_HELP)
            m_keyHelp = page;
        else if (type == DT_ADVISORY)
            m_advisory = page;
    }
    m_pages.push_back(MakePage(DT_COMMAND_HISTORY));
    WidgetOf(m_pages.back())->hide();
    const int w = width();
    WidgetOf(m_messageLine)->setGeometry(0, 0, w, MESSAGE_LINE_HEIGHT);
    WidgetOf(m_commandLine)->setGeometry(0, MESSAGE_LINE_HEIGHT, w, COMMAND_LINE_HEIGHT);
    WidgetOf(m_softKeyLabels)->setGeometry(w - SOFT_KEY_LABEL_WIDTH, PAGE_TOP, SOFT_KEY_LABEL_WIDTH, LABEL_ROW_HEIGHT);
    WidgetOf(m_optionLabels)->setGeometry(0, PAGE_TOP, OPTION_LABEL_START_WIDTH, LABEL_ROW_HEIGHT);
    // Needs m_advisory, so it comes after the loop that makes the pages.
    m_changeTable = new CIATextPanelC(WidgetOf(m_advisory));
    m_changeTable->hide();
}

CIAManagerC::~CIAManagerC()
{
    if (m_slideTimer != -1)
        killTimer(m_slideTimer);
    if (RegisteredWith() != nullptr)
        RegisteredWith()->Unregister(this);
}

QWidget* CIAManagerC::WidgetOf(IDisplayC* display) { return display != nullptr ? display->GetWidget() : nullptr; }

IDisplayC* CIAManagerC::MakePage(int type)
{
    IDisplayC* page = nullptr;
    if (m_factory != nullptr && m_factory->HasMaker(type)) {
        QString title;
        int number = 0;
        page = m_factory->CreateDisplay(type, this, title, number, true);
    }
    if (page == nullptr || page->GetWidget() == nullptr)
        page = new StandInDisplayC(type, this, StandInDisplayC::ShapeOf(type));
    if (m_area != nullptr)
        m_area->AddDisplay(page);
    m_host.RegisterPage(page);
    return page;
}

// ---- state ---------------------------------------------------------------------------------------

int CIAManagerC::GetShownType() const { return m_shown != nullptr ? m_shown->GetDisplayType() : -1; }

IDisplayC* CIAManagerC::GetPage(int type) const
{
    // A setup request looks for the page of type DT_SETUP: 84 has sub-page 3, so it finds the same
    // page as 53.
    const int wanted = SetupSubPage(type) >= 0 ? DT_SETUP : type;
    const auto it = std::find_if(m_pages.begin(), m_pages.end(),
                                 [wanted](IDisplayC* page) { return page->GetDisplayType() == wanted; });
    return it == m_pages.end() ? nullptr : *it;
}

QWidget* CIAManagerC::GetOptionLabels() const { return WidgetOf(m_optionLabels); }
QWidget* CIAManagerC::GetSoftKeyLabels() const { return WidgetOf(m_softKeyLabels); }
QWidget* CIAManagerC::GetMessageLine() const { return WidgetOf(m_messageLine); }
QWidget* CIAManagerC::GetCommandLine() const { return WidgetOf(m_commandLine); }

void CIAManagerC::SetOpen(bool open)
{
    // Set first, because LayoutPages chooses its layout by this flag.
    m_open = open;
    LayoutPages();
}

QWidget* CIAManagerC::GetShownEffectPageItem() const
{
    const int type = GetShownType();
    // The type test also guards the pointer: with no page shown the type is -1 and m_shown is not
    // touched. The two getters below rely on the same order.
    return type == DT_EFFECT_EDITOR && m_shown->GetCIAPage() != nullptr ? m_shown->GetCIAPage()->GetEditingItem()
                                                                         : nullptr;
}

QWidget* CIAManagerC::GetShownCurvePageItem() const
{
    const int type = GetShownType();
    return type == DT_CURVE_EDITOR && m_shown->GetCIAPage() != nullptr ? m_shown->GetCIAPage()->GetEditingItem()
                                                                       : nullptr;
}

QWidget* CIAManagerC::GetShownPatchPageItem() const
{
    const int type = GetShownType();
    return type == DT_CIA_PATCH && m_shown->GetCIAPage() != nullptr ? m_shown->GetCIAPage()->GetEditingItem()
                                                                    : nullptr;
}

// ---- requests ------------------------------------------------------------------------------------

void CIAManagerC::ShowDisplay(int type, bool remember, int argument, bool force, bool keepFocus,
                              const QString& text, int flag1, const std::vector<std::int32_t>& list1,
                              const std::vector<std::int32_t>& list2, int flag2)
{
    const int shownType = GetShownType();
    if (type == DT_EFFECT_EDITOR) {
        m_host.ReapplySoftkeyMode();
        const int kind = m_host.GetContextKind();
        // Outside the effects kind, an editor request becomes a status request when the kind is
        // cues or the status mode is on. Kind 10 keeps the editor, kind 1 gets the status page in
        // either mode, and m_editorChosen overrides both. This precedes the comparison with the
        // shown type, which then uses the final type.
        if (kind != kKindEffects && (kind == kKindCues || m_effectStatusMode) && !m_editorChosen)
            type = DT_EFFECT_STATUS;
    }
    const bool changed = type != shownType;
    // While help is held its page stays: other requests are dropped, without being remembered or
    // recorded, except those for help itself and the browser.
    if (m_shown != nullptr && m_shown == m_keyHelp && m_host.IsHelpHeld() && type != DT_KEY_HELP &&
        type != DT_BROWSER)
        return;

    // An unforced request for the page already shown does not move it or replace m_lastRequest; it
    // just hands on the argument, or the focus in the browser's case.
    if (!changed && !force) {
        ICIAPageC* page = m_shown != nullptr ? m_shown->GetCIAPage() : nullptr;
        if ((type == DT_CIA_PATCH || type == DT_EFFECT_EDITOR) && page != nullptr)
            page->HandleArgument(argument);
        else if (type == DT_COMMAND_HISTORY && page != nullptr)
            page->SetEffectHistory(argument == DT_EFFECT_EDITOR);
        else if (type == DT_BROWSER && !m_host.IsModal() && !keepFocus)
            m_host.FocusCIA();
        return;
    }

    if (remember) {
        // Only the first page of a chain is kept: going from A to B to C with remember set leaves
        // A, until ShowRememberedPage clears it. Key help is not a page to return to.
        if (m_shown != nullptr && m_rememberedType == CIARequestC::NONE && shownType != DT_KEY_HELP)
            m_rememberedType = shownType;
        // Done before m_lastRequest is overwritten below, so help receives the request that came
        // before it.
        if (type == DT_KEY_HELP && m_keyHelp != nullptr && m_keyHelp->GetCIAPage() != nullptr)
            m_keyHelp->GetCIAPage()->SetReturnRequest(m_lastRequest);
    }
    if (m_shown != nullptr) {
        // The outgoing page hides when the slide ends; a page shown again
        // (forced) stays where it is.
        if (changed && std::find(m_pendingHides.begin(), m_pendingHides.end(), m_shown) == m_pendingHides.end())
            m_pendingHides.push_back(m_shown);
        m_shown = nullptr;
    }
    // A request that gets this far while closed leaves m_shown null, and LayoutPages falls back to
    // the browser on the next opening.
    if (!m_open)
        return;

    bool browserTakesFocus = false;
    IDisplayC* page =
        ChoosePage(type, argument, keepFocus, text, flag1, list1, list2, flag2, browserTakesFocus);
    // No page comes from the slider configuration, which opens a dialog instead, or from an
    // unknown type; no slide is started then.
    if (page == nullptr) {
        m_lastRequest.Clear();
        return;
    }
    m_lastRequest.type = type;
    m_lastRequest.remember = remember ? 1 : 0;
    m_lastRequest.argument = argument;
    m_lastRequest.force = force;
    m_lastRequest.keepFocus = keepFocus;
    m_lastRequest.text = text;
    m_lastRequest.flag1 = flag1;
    m_lastRequest.list1 = list1;
    m_lastRequest.list2 = list2;
    m_lastRequest.flag2 = flag2;
    m_shown = page;
    // A page coming back before the slide that hid it ended stays shown.
    m_pendingHides.erase(std::remove(m_pendingHides.begin(), m_pendingHides.end(), page), m_pendingHides.end());
    PlacePage(page, changed);
    // The browser answers WantsFocus so that the focus can move into it,
    // but it takes the focus only when the caller lets it: a browser shown
    // again (a question answered, the home page) leaves the keys where they
    // went.
    const bool takesFocus = type == DT_BROWSER ? browserTakesFocus : page->WantsFocus();
    if (takesFocus)
        m_host.FocusCIA();
    else
        m_host.ReactivateCurrentArea();
    if (changed) {
        // The clock restarts here, so the first step does not count time from before the request.
        // A timer still running from an earlier slide is used again, not doubled.
        m_lastStep = m_clock();
        if (m_slideTimer == -1)
            m_slideTimer = startTimer(SLIDE_INTERVAL_MS);
    }
}

// Prepares the page for a request and returns it, or null when there is nothing to slide in. Its
// side effects are queued setup commands, the status mode flag and the call that passes the
// arguments to the page.
IDisplayC* CIAManagerC::ChoosePage(int type, int argument, bool keepFocus, const QString& text, int flag1,
                                   const std::vector<std::int32_t>& list1, const std::vector<std::int32_t>& list2,
                                   int flag2, bool& browserTakesFocus)
{
    if (type == DT_SLIDER_CONFIG) {
        // A modal dialog must not run inside the main pass that asked for it.
        m_host.ScheduleSliderDialog();
        return nullptr;
    }
    const int subPage = SetupSubPage(type);
    if (subPage >= 0) {
        // The reset is a command of its own, queued ahead of the one that holds the three setup
        // keys; request 55 then selects sub-page 2.
        m_host.QueueCommand(CommandItemListC(kResetKey, false, 1), kInputTypedCommand);
        CommandItemListC keys;
        for (int key : kSetupKeys)
            keys.AddKey(key, false, 1);
        m_host.QueueCommand(keys, kInputTypedCommand);
    }
    // Asking for the status page directly also turns the mode on, so later editor requests outside
    // the effects kind lead back to it.
    if (type == DT_EFFECT_STATUS)
        m_effectStatusMode = true;
    // The button array is made with the other pages but is absent here: it is the side page, and a
    // request for it gives null.
    const bool known = subPage >= 0 || type == DT_BROWSER || type == DT_COLOR_PICKER || type == DT_KEYBOARD ||
                       type == DT_CIA_PATCH || type == DT_EFFECT_EDITOR || type == DT_SETUP || type == 62 ||
                       type == 63 || type == DT_ABOUT || type == DT_EFFECT_STATUS || type == 74 ||
                       type == DT_KEY_HELP || type == 78 || type == DT_QUERY || type == DT_ADVISORY ||
                       type == DT_LAMP_CONTROLS || type == DT_CURVE_EDITOR || type == DT_COMMAND_HISTORY;
    IDisplayC* page = known ? GetPage(type) : nullptr;
    ICIAPageC* operations = page != nullptr ? page->GetCIAPage() : nullptr;
    if (operations == nullptr)
        return page;
    if (subPage >= 0)
        operations->SelectSubPage(subPage);
    else if (type == DT_CIA_PATCH || type == DT_EFFECT_EDITOR)
        operations->HandleArgument(argument);
    else if (type == DT_ADVISORY)
        operations->SetAdvisory(argument, text, flag1, list1, list2, flag2);
    else if (type == DT_COMMAND_HISTORY)
        operations->SetEffectHistory(argument == DT_EFFECT_EDITOR);
    else if (type == DT_BROWSER)
        browserTakesFocus = !keepFocus;
    return page;
}

void CIAManagerC::PlacePage(IDisplayC* page, bool changed)
{
    QWidget* widget = WidgetOf(page);
    const int w = width();
    const bool wide = page->IsWidePage();
    const int height = page->IsTallPage() ? TALL_PAGE_HEIGHT : PAGE_HEIGHT;
    const int pageWidth = wide ? w : w - SIDE_PAGE_WIDTH;
    // A new page starts with one pixel inside the right edge and slides in from there; a page
    // shown again goes straight to its final place, 0 if wide, else right of the side page.
    const int x = changed ? w - 1 : (wide ? 0 : SIDE_PAGE_WIDTH);
    widget->setGeometry(x, PAGE_TOP, pageWidth, height);
    widget->show();
    widget->update();
}

void CIAManagerC::ShowDefaultPage() { ShowDisplay(m_defaultType, false, 0, false, true, QString(), 1, {}, {}, 1); }

void CIAManagerC::ShowRememberedPage()
{
    if (m_rememberedType != CIARequestC::NONE)
        ShowDisplay(m_rememberedType, false, 0, false, true, QString(), 1, {}, {}, 1);
    m_rememberedType = CIARequestC::NONE;
}

void CIAManagerC::SetEffectStatusMode(bool on, int argument)
{
    if (on == m_effectStatusMode)
        return;
    // Set before the request, which reads the mode to choose between editor and status page.
    m_effectStatusMode = on;
    ShowDisplay(DT_EFFECT_EDITOR, true, argument, true, false, QString(), 1, {}, {}, 1);
}

void CIAManagerC::HandlePageKey(int key)
{
    const int type = GetShownType();
    ICIAPageC* page = m_shown != nullptr ? m_shown->GetCIAPage() : nullptr;
    if (page == nullptr)
        return;
    if (type == DT_CIA_PATCH && page->GetKeyBlock() == 0) {
        if (key >= kPatchModeKey && key <= kDatabaseModeKey)
            page->HandleModeKey(key);
        else if (key == kFixturesKey)
            page->HandleArgument(kFixturesCharacter);
        else
            return;
    } else if (type == DT_SETUP && key >= kFirstSetupKey && key <= kLastSetupKey) {
        page->SelectSubPage(key - kFirstSetupKey);
    } else {
        return;
    }
    m_shown->GetWidget()->update();
}

bool CIAManagerC::HandleCategoryKey(int category)
{
    QWidget* labels = GetOptionLabels();
    // False leaves the key to the caller while the option labels are on screen. Otherwise the key
    // counts as handled, even when no page takes it.
    if (labels != nullptr && labels->isVisible())
        return false;
    const int type = GetShownType();
    if ((type == DT_CIA_PATCH || type == DT_EFFECT_EDITOR || type == DT_CURVE_EDITOR) &&
        m_shown->GetCIAPage() != nullptr)
        m_shown->GetCIAPage()->HandleCategory(category);
    return true;
}

bool CIAManagerC::PressAdvisoryOk()
{
    if (m_shown == nullptr || m_shown != m_advisory || m_advisory->GetCIAPage() == nullptr)
        return false;
    m_advisory->GetCIAPage()->PressOk();
    return true;
}

// ---- ICIAManagerC ----------------------------------------------------------------------------------

void CIAManagerC::ShowDisplay(int type) { ShowDisplay(type, false, 0, false, false, QString(), 1, {}, {}, 1); }

void CIAManagerC::ShowCurrentPage()
{
    if (m_shown != nullptr && m_shown == m_advisory) {
        // The question is answered or declined: it leaves, and the page it
        // was asked over comes back (the default page when none was).
        if (m_rememberedType != CIARequestC::NONE)
            ShowRememberedPage();
        else
            ShowDefaultPage();
        return;
    }
    // The text and lists passed are references into m_lastRequest itself, so ShowDisplay must not
    // clear or change that record before ChoosePage has used them. The request is forced because
    // its type is the one already shown.
    if (m_shown != nullptr)
        ShowDisplay(GetShownType(), false, m_lastRequest.argument, true, true, m_lastRequest.text,
                    m_lastRequest.flag1, m_lastRequest.list1, m_lastRequest.list2, m_lastRequest.flag2);
}

void CIAManagerC::ToggleLayout()
{
    m_effectStatusMode = !m_effectStatusMode;
    const int argument = m_host.SoftkeyMode();
    if (m_effectStatusMode) {
        // As for an effect editor request: the soft keys are set again for
        // the page now shown (the status page's Rate, Size, ... keys).
        m_host.ReapplySoftkeyMode();
        ShowDisplay(DT_EFFECT_STATUS, true, argument, true, false, QString(), 1, {}, {}, 1);
        return;
    }
    // Holds off the switch to the status page for this one call, which would otherwise happen when
    // the context kind is cues.
    m_editorChosen = true;
    ShowDisplay(DT_EFFECT_EDITOR, true, argument, true, false, QString(), 1, {}, {}, 1);
    m_editorChosen = false;
}

void CIAManagerC::ShowPage(int type, bool remember, int parameter, bool force, int option, const char* title,
                           const std::vector<int>* keyIds)
{
    std::vector<std::int32_t> keys;
    if (keyIds != nullptr)
        keys.assign(keyIds->begin(), keyIds->end());
    ShowDisplay(type, remember, parameter, force, false, QString::fromLatin1(title != nullptr ? title : ""),
                option != 0 ? 1 : 0, keys, {}, 1);
}

void CIAManagerC::ShowAdvisory(const std::string& question, const std::list<int>& first,
                               const std::list<int>& second)
{
    // Remembered, so the page underneath can come back after the answer; forced, so a second
    // question replaces one still showing.
    ShowDisplay(DT_ADVISORY, true, 0, true, false, QString::fromStdString(question), 1, ToList(first),
                ToList(second), 1);
}

// ---- slide and layout --------------------------------------------------------------------------------

void CIAManagerC::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_slideTimer)
        SlideStep();
    else
        QWidget::timerEvent(event);
}

void CIAManagerC::SlideStep()
{
    // The timer keeps ticking while closed and m_lastStep stays behind, so the first step after
    // opening covers the whole gap, unless a new request resets it.
    if (!m_open || m_shown == nullptr)
        return;
    QWidget* widget = WidgetOf(m_shown);
    const std::int64_t now = m_clock();
    const std::int64_t elapsed = now - m_lastStep;
    m_lastStep = now;
    const int target = m_shown->IsWidePage() ? 0 : SIDE_PAGE_WIDTH;
    // The distance follows the time passed, not the number of ticks: two ticks of 10 ms move as
    // far as one of 20. The clamp below stops a late tick from overshooting, so x lands on the
    // target exactly, which ends the slide.
    const std::int64_t moved = static_cast<std::int64_t>(widget->x()) - SLIDE_PIXELS_PER_MS * elapsed;
    const int x = static_cast<int>(std::max<std::int64_t>(moved, target));
    // The outgoing page is still visible until the end, so the incoming one has to lie above it.
    widget->raise();
    widget->move(x, widget->y());
    if (x == target)
        FinishSlide();
}

void CIAManagerC::FinishSlide()
{
    for (IDisplayC* page : m_pendingHides) {
        if (QWidget* widget = WidgetOf(page))
            widget->hide();
    }
    m_pendingHides.clear();
    QWidget* side = WidgetOf(m_sidePage);
    // A wide page covers the side page; the label rows go only when it is tall as well.
    if (m_shown->IsWidePage()) {
        if (side != nullptr)
            side->hide();
        SetLabelRowsVisible(!m_shown->IsTallPage());
    } else {
        SetLabelRowsVisible(true);
        if (side != nullptr)
            side->show();
    }
    // Comes after the hiding above, so the current page ends up visible even if it was on the
    // list.
    WidgetOf(m_shown)->show();
    if (m_slideTimer != -1)
        killTimer(m_slideTimer);
    m_slideTimer = -1;
}

// HandleCategoryKey looks at the option row's visibility, so this switch also decides whether
// category keys reach the page.
void CIAManagerC::SetLabelRowsVisible(bool visible)
{
    GetOptionLabels()->setVisible(visible);
    GetSoftKeyLabels()->setVisible(visible);
}

// Puts the page at its final place at once. A slide still running finds x at the target on its
// next step and finishes normally.
void CIAManagerC::LayoutShownPage()
{
    if (!m_open || m_shown == nullptr)
        return;
    QWidget* widget = WidgetOf(m_shown);
    QWidget* side = WidgetOf(m_sidePage);
    const int w = width();
    if (m_shown->IsWidePage()) {
        const bool tall = m_shown->IsTallPage();
        widget->setGeometry(0, PAGE_TOP, w, tall ? TALL_PAGE_HEIGHT : PAGE_HEIGHT);
        SetLabelRowsVisible(!tall);
        if (side != nullptr)
            side->hide();
    } else {
        widget->setGeometry(SIDE_PAGE_WIDTH, PAGE_TOP, w - SIDE_PAGE_WIDTH, PAGE_HEIGHT);
        SetLabelRowsVisible(true);
        if (side != nullptr)
            side->show();
    }
}

void CIAManagerC::LayoutPages()
{
    const int w = width();
    QWidget* options = GetOptionLabels();
    QWidget* softKeys = GetSoftKeyLabels();
    GetMessageLine()->setGeometry(0, 0, w, MESSAGE_LINE_HEIGHT);
    GetMessageLine()->show();
    GetCommandLine()->setGeometry(0, MESSAGE_LINE_HEIGHT, w, COMMAND_LINE_HEIGHT);
    GetCommandLine()->show();
    if (m_open) {
        // On a first opening, or after a request made while closed, there is no page yet, so the
        // browser fills in.
        if (m_shown == nullptr)
            m_shown = GetPage(DT_BROWSER);
        if (m_sidePage == nullptr)
            m_sidePage = m_buttonArray;
        const int labelTop = PAGE_TOP + PAGE_HEIGHT;
        options->setGeometry(0, labelTop, w - SOFT_KEY_LABEL_WIDTH, LABEL_ROW_HEIGHT);
        softKeys->setGeometry(w - SOFT_KEY_LABEL_WIDTH, labelTop, SOFT_KEY_LABEL_WIDTH, LABEL_ROW_HEIGHT);
        if (m_sidePage != nullptr)
            WidgetOf(m_sidePage)->setGeometry(0, PAGE_TOP, SIDE_PAGE_WIDTH, PAGE_HEIGHT);
        if (m_shown != nullptr) {
            WidgetOf(m_shown)->show();
            LayoutShownPage();
        }
        return;
    }
    // Hidden but not forgotten: m_shown stays set, so the next opening brings the same page back.
    if (m_shown != nullptr)
        WidgetOf(m_shown)->hide();
    if (m_sidePage != nullptr)
        WidgetOf(m_sidePage)->hide();
    // With the pages hidden, the label rows move up to where the pages began.
    options->setGeometry(0, PAGE_TOP, w - SOFT_KEY_LABEL_WIDTH, LABEL_ROW_HEIGHT);
    softKeys->setGeometry(w - SOFT_KEY_LABEL_WIDTH, PAGE_TOP, SOFT_KEY_LABEL_WIDTH, LABEL_ROW_HEIGHT);
    SetLabelRowsVisible(true);
}

void CIAManagerC::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutPages();
}

// ---- the advisory ---------------------------------------------------------------------------------------

void CIAManagerC::DoRefresh()
{
    if (std::find(m_changedKinds.begin(), m_changedKinds.end(), KIND_ADVISORY) != m_changedKinds.end())
        RefreshAdvisory();
}

void CIAManagerC::RefreshAdvisory()
{
    // A change of data may arrive while another page is shown; the table is hidden then and
    // nothing is read from the host.
    if (m_shown == nullptr || m_shown != m_advisory || m_advisory->GetCIAPage() == nullptr) {
        m_changeTable->hide();
        return;
    }
    ICIAPageC* page = m_advisory->GetCIAPage();
    const int kind = page->GetAdvisoryKind();
    if (kind == ADVISORY_SNAPSHOT) {
        const CIAAdvisoryDataC data = m_host.AdvisoryData(kind);
        std::vector<int> keys;
        // Stops at the shorter of five and the record's length, so an empty record gives no keys.
        // If entries 0 and 2 are offered, the page gets the codes of soft keys 0 and 2, in that
        // order.
        for (int k = 0; k < kSoftKeys46 && k < static_cast<int>(data.offered.size()); ++k) {
            if (data.offered[static_cast<std::size_t>(k)])
                keys.push_back(m_host.SoftKeyCode(ADVISORY_SNAPSHOT, k));
        }
        page->SetSoftKeys(keys);
        m_changeTable->hide();
        return;
    }
    if (kind != ADVISORY_UPDATE)
        return;
    const CIAAdvisoryDataC data = m_host.AdvisoryData(kind);
    constexpr int kSettingKey1 = 2;
    constexpr int kSettingKey2 = 4;
    // A setting of 2 gives soft key 1, 4 gives 2, and any other value gives 0.
    const int index = data.updateSetting == kSettingKey1 ? 1 : data.updateSetting == kSettingKey2 ? 2 : 0;
    page->SetSoftKeys({m_host.SoftKeyCode(ADVISORY_UPDATE, index)});
    m_changeTable->SetLines(CIAChangeTableC::Build(data.changes));
    m_changeTable->setGeometry(QRect(QPoint(PANEL_LEFT, PANEL_TOP), QPoint(PANEL_RIGHT, PANEL_BOTTOM)));
    m_changeTable->show();
    m_changeTable->update();
}

void CIAManagerC::SetAboutTarget(int kind, int number)
{
    if (ICIAPageC* page = m_shown != nullptr ? m_shown->GetCIAPage() : nullptr)
        page->ShowAboutFor(kind, static_cast<double>(number), -1.0);
}

// ---- the browser's file choice --------------------------------------------------------------------

namespace {

QString WithoutTrailingSeparators(QString path)
{
    // Stops at one character, so a root of / survives; shows// becomes shows.
    while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        path.chop(1);
    return path;
}

// The path relative to the show folder when it lies there, else as it is;
// the show folder itself is the empty text.
std::string ChosenRelative(bool folder)
{
    ContextWrapperC* context = ContextWrapperC::Existing();
    if (context == nullptr)
        return {};
    const ShowArchiveDirC& archive = context->GetShowArchiveDir();
    QString chosen = archive.GetBrowserPath();
    // Empty text thus has several meanings for callers: no context, nothing chosen or, for a
    // folder, the show folder itself.
    if (chosen.isEmpty())
        return {};
    if (folder) {
        chosen = WithoutTrailingSeparators(chosen);
        // Both sides lose their trailing separators first, and case is ignored: D:/Show/ matches
        // d:/show.
        if (chosen.compare(WithoutTrailingSeparators(archive.GetArchivePath()), Qt::CaseInsensitive) == 0)
            return {};
    }
    QString relative;
    // The relative text is used only when the test succeeds; a path elsewhere is returned whole.
    return archive.IsInShowArchive(chosen, &relative) ? relative.toStdString() : chosen.toStdString();
}

} // namespace

std::string CIAManagerC::GetChosenFile() const { return ChosenRelative(false); }

std::string CIAManagerC::GetChosenFolder() const { return ChosenRelative(true); }
