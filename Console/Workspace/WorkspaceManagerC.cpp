/*
 * Builds the console core and the services that displays use, then keeps the workspace's shared
 * state: its areas, open displays, active area, CIA focus and modal count. Data changes arrive as
 * notification kinds and are handed to the open displays in DoRefresh. Focus moves between the
 * areas and the CIA through SetActiveArea and FocusCIA, while dialogs run between paired
 * SetModalMode calls. Show files and reports pass through here to the context wrapper, the
 * multi-console link or the report service. The constructor must have run before windows can be
 * created, and Teardown takes everything down in the reverse direction, windows before singletons.
 */
#include "Console/Workspace/WorkspaceManagerC.h"

#include "Console/Displays/Base/IMacroEditorC.h"

#include "BrenixFramework/Interface/IMultiConsoleC.h"
#include "Common/AssertHandler.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Core/MagicSheetListC.h"
#include "Console/Core/MessageLogWrapper.h"
#include "Console/Core/ShowFilter.h"
#include "Console/Displays/Base/ContextDisplayShowC.h"
#include "Console/Displays/Base/ICIAPageC.h"
#include "Console/Displays/Base/IDisplayC.h"
#include "Console/Displays/MagicSheets/DisplayMagicSheetEditorC.h"
#include "Console/Displays/MagicSheets/MagicSheetServicesC.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Workspace/AreaGroupC.h"
#include "Console/Workspace/CIAManagerC.h"
#include "Console/Workspace/DisplayFactoryC.h"
#include "Console/Workspace/IShowReportsC.h"
#include "Console/Workspace/ISoundThreadC.h"
#include "Console/Workspace/IWorkspaceAreaC.h"
#include "Console/Workspace/IWorkspaceFilesC.h"
#include "Console/Workspace/MultiConsoleDialogsC.h"
#include "Console/Workspace/ProcessorAreaInputC.h"
#include "Console/Workspace/WorkspaceAreaC.h"
#include "Console/Workspace/WorkspaceGroupHostC.h"
#include "Platform/PrivateProfile.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

constexpr const char* INI_FILE = "vek.ini";
constexpr const char* INI_SECTION = "VEK";
constexpr const char* KEY_HIGH_CONTRAST = "HighContrast";
constexpr const char* KEY_SHOW_REF_STRING = "ShowRefString";
constexpr const char* KEY_GROUP_BY_5 = "GroupBy5";
constexpr const char* KEY_CONFIRM_QUIT = "ConfirmQuit";
constexpr int REFRESH_DIVIDER = 1;
constexpr const char* QUIT_QUESTION = "Close the console application? Please confirm ...";
constexpr const char* CONVERT_QUESTION =
    "Are you sure you want to convert show data to use existing fixtures? Please confirm ...";
constexpr const char* UNMATCHED_UNSET = "m_ModalMode>0 && \"Unmatched unset modal mode\"";
[[maybe_unused]] constexpr const char* ASSERT_FILE = "Console\\WorkspaceManager";
// The typed-command input kind of the input processor's queue.
constexpr int INPUT_TYPED_COMMAND = 6;
constexpr int OWN_USER = -1;

// The default applies when the key cannot be found; any number other than 0 counts as on.
bool ReadFlag(const char* key, int defaultValue)
{
    return Platform::GetPrivateProfileInt(INI_SECTION, key, defaultValue, INI_FILE) != 0;
}

void WriteFlag(const char* key, bool on) { Platform::WritePrivateProfileString(INI_SECTION, key, on ? "1" : "0", INI_FILE); }

bool AskWithMessageBox(QWidget* parent, const QString& title, const QString& text)
{
    // Yes is the default button, so the Enter key confirms. No, Cancel and closing the box all
    // count as a refusal.
    return QMessageBox::warning(parent, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                QMessageBox::Yes) == QMessageBox::Yes;
}

} // namespace

// The factory is built from FactorySources while the group and the core do not exist yet. This
// works because the sources hold pointers and callbacks that are looked at later, not values taken
// now.
WorkspaceManagerC::WorkspaceManagerC(WorkspaceServicesC services)
    : DataObserverC(REFRESH_DIVIDER),
      m_services(std::move(services)),
      m_singletons(m_services.singletonsAbove),
      m_monitors(m_services.monitors),
      m_factory(FactorySources())
{
    m_highContrast = ReadFlag(KEY_HIGH_CONTRAST, 0);
    m_showRefString = ReadFlag(KEY_SHOW_REF_STRING, 0);
    m_groupBy5 = ReadFlag(KEY_GROUP_BY_5, 1);
    m_confirmQuit = ReadFlag(KEY_CONFIRM_QUIT, 1);
    m_tabNumbers.fill(0);
    m_groupHost = std::make_unique<WorkspaceGroupHostC>(*this);
    // The group keeps working through the host, so the host is created first.
    m_group = std::make_unique<AreaGroupC>(*m_groupHost);

    // CreateSingletons and ContextWrapperC::Initialize.
    ConsoleCoreServicesC core = std::move(m_services.core);
    m_encoders = core.input.encoders;
    core.singletons = &m_singletons;
    m_multiConsoleDialogs = std::make_unique<MultiConsoleDialogsC>(this);
    // A service that the caller supplied is kept; the workspace fills in just the ones left null.
    // This has to happen before the core is built from them.
    if (core.wrapper.multiConsoleDialogs == nullptr)
        core.wrapper.multiConsoleDialogs = m_multiConsoleDialogs.get();
    if (core.input.workspace == nullptr)
        core.input.workspace = this;
    if (core.input.cia == nullptr)
        core.input.cia = &m_ciaLink;
    m_core = std::make_unique<ConsoleCoreC>(std::move(core));

    DataNotifierC& notifier = m_core->GetNotifier();
    // These are the kinds that DoRefresh handles. A new case there needs its kind in this list, or
    // it is not delivered.
    for (int kind : {KIND_MODE, KIND_PATCH, KIND_MONITOR_OFFSETS, KIND_SELECTION})
        notifier.Register(this, kind);
    m_displayServices.notifier = &notifier;
    m_displayServices.workspace = this;
    // The settings are given out as callbacks, so a display reads the present value when it asks
    // and not the one from start-up.
    m_displayServices.highContrast = [this] { return m_highContrast; };
    m_displayServices.showRefString = [this] { return m_showRefString; };
    m_displayServices.groupBy5 = [this] { return m_groupBy5; };
    m_displayContext = std::make_unique<ConsoleDisplayContextC>(m_core->GetWrapper());
    m_displayContext->linkedDisplayChanged = [this](IDisplayC* display) { UpdateLinkedDisplay(display); };
    m_displayContext->linkedDisplaysZoomed = [this](IDisplayC* display) { RefreshGroupFor(display); };
    m_displayContext->linkedDisplaysSynced = [this](IDisplayC* display) { DeferLinkedSync(display); };
    m_displayServices.context = m_displayContext.get();
    // Without a context wrapper the console runs with no show access and no magic sheets, and both
    // service pointers keep their defaults.
    if (ContextWrapperC* wrapper = m_core->GetWrapper()) {
        m_displayShow = std::make_unique<ContextDisplayShowC>(*wrapper);
        m_displayServices.show = m_displayShow.get();
        InstallMagicSheets(*wrapper);
    }
    // The services are installed for the displays once they are filled in. Teardown removes them
    // after the windows are gone.
    m_installedDisplayServices = std::make_unique<ScopedDisplayServicesC>(&m_displayServices);

    if (m_services.makeSoundThread) {
        m_soundThread = m_services.makeSoundThread(m_core->GetDeskSettings());
        if (m_soundThread != nullptr)
            m_soundThread->Start();
    }
}

void WorkspaceManagerC::SetLineMakers(LineMakerC messageLine, LineMakerC commandLine)
{
    m_makeMessageLine = std::move(messageLine);
    m_makeCommandLine = std::move(commandLine);
    // Displays get the command-line maker from the services, while areas copy both makers in
    // CreateWindows. Call this before the windows are created.
    m_displayServices.makeCommandLine = m_makeCommandLine;
}

// The magic sheets reach the displays through their services: the channel
// display's view of the active sheets, and the editor (type 52) that
// OpenMagicSheet opens on a sheet of the wrapper's list. GUI thread.
void WorkspaceManagerC::InstallMagicSheets(ContextWrapperC& wrapper)
{
    MagicSheetListC* list = wrapper.GetMagicSheets();
    if (list == nullptr)
        return;
    m_magicSheets = std::make_unique<MagicSheetServicesC>(*list);
    m_magicSheets->Install(m_displayServices);
    // The maker captures a plain pointer, so m_magicSheets has to stay alive as long as the
    // factory can be asked for an editor.
    MagicSheetServicesC* sheets = m_magicSheets.get();
    m_factory.RegisterMaker(TYPE_MAGIC_SHEET_EDITOR,
                            [sheets](const DisplayMakeArgsC& args) -> IDisplayC* { return sheets->MakeEditor(args.parent); });
}

WorkspaceManagerC::~WorkspaceManagerC() { Teardown(); }

void WorkspaceManagerC::Teardown()
{
    // Teardown may be called ahead of the destructor, which calls it again; the second call
    // returns here. The flag also silences the displayTypeChanged callback, which would otherwise
    // use the CIA while its window is being deleted.
    if (m_tornDown)
        return;
    m_tornDown = true;
    if (m_soundThread != nullptr) {
        // The thread is stopped before its object is deleted and before the core, whose desk
        // settings it was made with, goes away.
        m_soundThread->Stop();
        m_soundThread.reset();
    }
    // Ends the notifications before the lists that DoRefresh walks are emptied.
    if (m_core->GetWrapper() != nullptr && RegisteredWith() != nullptr)
        RegisteredWith()->Unregister(this);
    // The areas are the windows' (the area code deletes them with their
    // displays); the manager forgets them.
    m_activeArea = nullptr;
    m_modalOwner = nullptr;
    m_areas.clear();
    // The windows this manager opened go with their displays, before the
    // singletons those displays read.
    m_ciaLink.SetTarget(nullptr);
    // Deleting the areas deletes their child widgets too, the CIA among them. The plain pointers
    // to such widgets are therefore cleared below without a delete.
    m_ownAreas.clear();
    m_displays.clear();
    m_installedDisplayServices.reset();
    m_ciaPage = nullptr;
    m_cia = nullptr;
    m_faderStatus = nullptr;
    m_encoderDisplay = nullptr;
    m_slots.fill(nullptr);
    m_module100 = nullptr;
    m_faderModule = nullptr;
    m_multiConsoleDialogs->Close();
    m_core->DestroySingletons();
}

// ---- start-up ------------------------------------------------------------------------------------

WorkspaceAreaC* WorkspaceManagerC::GetOwnArea(int index) const
{
    // An index out of range gives null, so callers can count upwards until they meet it.
    return index >= 0 && index < static_cast<int>(m_ownAreas.size()) ? m_ownAreas[static_cast<std::size_t>(index)].get()
                                                                      : nullptr;
}

// ---- areas and displays ----------------------------------------------------------------------

void WorkspaceManagerC::AddArea(IWorkspaceAreaC* area)
{
    // Null and repeated areas are ignored. The order of adding matters: the first area is the
    // parent of the dialogs and is treated apart in modal mode.
    if (area != nullptr && std::find(m_areas.begin(), m_areas.end(), area) == m_areas.end())
        m_areas.push_back(area);
}

DisplayFactorySourcesC WorkspaceManagerC::FactorySources()
{
    // The factory gets addresses of the manager's own lists, so it sees later changes, and those
    // members must outlive it.
    DisplayFactorySourcesC sources;
    sources.displays = &m_displays;
    sources.tabNumbers = &m_tabNumbers;
    sources.areas = &m_areas;
    sources.monitors = &m_monitors;
    sources.highContrast = [this] { return m_highContrast; };
    sources.activateDisplay = [this](IWorkspaceAreaC* area) { ActivateDisplay(area, true); };
    sources.groupFirstArea = [this](IWorkspaceAreaC* area) -> IWorkspaceAreaC* {
        // Null when the area is outside the group. The test of m_group covers calls made before
        // the constructor has created it.
        return m_group != nullptr && m_group->IsGroupedArea(area) ? m_group->GetFirstArea() : nullptr;
    };
    sources.log = [this](const QString& text) { LogFailure(text); };
    // The browser marks the items of the display types that are open.
    sources.displayTypeChanged = [this](int type) {
        if (m_tornDown)
            return;
        IDisplayC* browser = m_cia != nullptr ? m_cia->GetPage(DisplayFactoryC::TYPE_BROWSER) : nullptr;
        if (browser != nullptr && browser->GetCIAPage() != nullptr)
            browser->GetCIAPage()->OnDisplayTypeChanged(type);
    };
    return sources;
}

IDisplayC* WorkspaceManagerC::GetWheelTarget() const
{
    // The wheel follows the focus: to the CIA's page while the CIA has it, else to the active
    // display.
    return m_ciaFocused ? CiaPage() : GetActiveDisplay();
}

IDisplayC* WorkspaceManagerC::CiaPage() const
{
    // The CIA manager's shown page goes first; m_ciaPage counts while there is no CIA manager.
    return m_cia != nullptr ? m_cia->GetShownPage() : m_ciaPage;
}

void WorkspaceManagerC::SetFaderModule(IDisplayC* module, QWidget* widget)
{
    m_faderModule = module;
    m_faderModuleWidget = widget;
}

MonitorInfoC* WorkspaceManagerC::FindMonitor(int number)
{
    // The result points into m_monitors, so it must not be kept across a change to that list.
    for (MonitorInfoC& monitor : m_monitors) {
        if (monitor.number == number)
            return &monitor;
    }
    return nullptr;
}

// ---- settings ---------------------------------------------------------------------------------

void WorkspaceManagerC::SetHighContrast(bool on)
{
    // Stores the setting, writes it to the ini file at once and passes it to the displays that are
    // open. Displays opened later get it through the services' callback. The two setters below
    // work the same way.
    m_highContrast = on;
    WriteFlag(KEY_HIGH_CONTRAST, on);
    for (IDisplayC* display : m_displays)
        display->SetHighContrast(on);
}

void WorkspaceManagerC::SetShowRefString(bool on)
{
    m_showRefString = on;
    WriteFlag(KEY_SHOW_REF_STRING, on);
    for (IDisplayC* display : m_displays)
        display->SetShowRefString(on);
}

void WorkspaceManagerC::SetGroupBy5(bool on)
{
    m_groupBy5 = on;
    WriteFlag(KEY_GROUP_BY_5, on);
    for (IDisplayC* display : m_displays)
        display->SetGroupBy5(on);
}

void WorkspaceManagerC::SetGlobalToggle(bool value, bool apply)
{
    m_globalToggle = value;
    // With apply set, the displays are told to carry out the toggle and are not handed the value.
    // This state is not written to the ini file.
    for (IDisplayC* display : m_displays) {
        if (apply)
            display->ApplyGlobalToggle();
        else
            display->SetGlobalToggle(value);
    }
}

// ---- modal mode --------------------------------------------------------------------------------

void WorkspaceManagerC::SetModalMode(bool set, bool useFirstArea, QWidget* widget)
{
    // Modal mode is counted, so dialogs can nest. Set, set, unset, unset takes the count through
    // 1, 2, 1, 0, and just the first and the last call change the workspace. The area choice and
    // widget of an inner call are therefore ignored.
    const bool wasOn = m_modalCount > 0;
    if (set) {
        ++m_modalCount;
    } else {
        VEK_ASSERT_TEXT(m_modalCount > 0, UNMATCHED_UNSET);
        // An unset too many leaves the count at 0. A negative count would swallow the next set
        // call.
        if (m_modalCount > 0)
            --m_modalCount;
    }
    const bool isOn = m_modalCount > 0;
    if (isOn == wasOn)
        return;

    if (isOn) {
        IWorkspaceAreaC* first = m_areas.empty() ? nullptr : m_areas.front();
        // A dialog with a widget, or one asking for the first area, belongs to area 0, which
        // SetWorkspaceEnabled keeps enabled as a window. Otherwise the active area owns it.
        m_modalOwner = (useFirstArea || widget != nullptr) ? first : m_activeArea;
        if (m_modalOwner != nullptr)
            m_modalOwner->ActivateWindow(false);
        m_modalWidget = widget;
        // The workspace is disabled just for dialogs that bring their own widget; a null widget
        // leaves the areas enabled.
        if (widget != nullptr) {
            widget->setFocus(Qt::OtherFocusReason);
            SetWorkspaceEnabled(false);
        }
        return;
    }
    // The widget remembered from the set call decides, not the arguments of the unset call, so
    // what was disabled is enabled again whatever the caller passes.
    if (m_modalWidget != nullptr)
        SetWorkspaceEnabled(true);
    m_modalOwner = nullptr;
    if (m_activeArea != nullptr)
        m_activeArea->ActivateWindow(true);
    m_modalWidget = nullptr;
}

void WorkspaceManagerC::SetModalMode(bool on, bool disableAreas, int focusWidget)
{
    // The input processor's modal bracket carries no widget.
    (void)focusWidget;
    SetModalMode(on, disableAreas, static_cast<QWidget*>(nullptr));
}

void WorkspaceManagerC::SetWorkspaceEnabled(bool enabled)
{
    if (m_faderModuleWidget != nullptr)
        m_faderModuleWidget->setEnabled(enabled);
    for (std::size_t i = 0; i < m_areas.size(); ++i) {
        IWorkspaceAreaC* area = m_areas[i];
        if (i == 0) {
            // Area 0 stays enabled: the dialog's parent.
            if (area->IsVisible())
                area->SetTabControlEnabled(enabled);
        } else {
            // Areas after the first are switched off as a whole; the first one loses just its tab
            // control.
            area->SetAreaEnabled(enabled);
        }
    }
}

// ---- focus -------------------------------------------------------------------------------------

void WorkspaceManagerC::SetActiveArea(IWorkspaceAreaC* area, bool activate)
{
    if (m_ciaFocused) {
        // The old area is switched off before the new one is switched on. When both are the same
        // area, as in ReactivateCurrentArea, its tabs therefore end up active again after FocusCIA
        // had switched them off.
        if (m_activeArea != nullptr)
            m_activeArea->SetTabControlActive(false);
        if (area != nullptr)
            area->SetTabControlActive(true);
        if (IDisplayC* page = CiaPage())
            page->SetFocused(false);
        if (activate && area != nullptr)
            area->ActivateWindow(true);
        m_ciaFocused = false;
        return;
    }
    // The area is already active, so its window is not activated again, even with activate set.
    // The CIA page is still told that it has no focus.
    if (area == m_activeArea) {
        if (IDisplayC* page = CiaPage())
            page->SetFocused(false);
        return;
    }
    if (m_activeArea != nullptr)
        m_activeArea->SetTabControlActive(false);
    if (area != nullptr)
        area->SetTabControlActive(true);
    m_activeArea = area;
    if (activate && area != nullptr)
        area->ActivateWindow(true);
}

bool WorkspaceManagerC::IsBrowserOpen() const
{
    // The browser has to be the page the CIA shows and its widget visible; a browser kept on a
    // page behind another does not count.
    IDisplayC* page = m_cia != nullptr ? m_cia->GetShownPage() : nullptr;
    return page != nullptr && page->GetDisplayType() == DisplayFactoryC::TYPE_BROWSER &&
           page->GetWidget() != nullptr && page->GetWidget()->isVisible();
}

void WorkspaceManagerC::BrowserKey(int key)
{
    constexpr int kDeleteKey = 37;
    constexpr int kEnterKey = 38;
    constexpr int kFirstWithdrawing = 39;
    constexpr int kLastWithdrawing = 57;
    constexpr int kLastKeypadKey = 120;
    // IsBrowserOpen has already made sure that m_cia is set, so it can be used here without a
    // test.
    IDisplayC* page = IsBrowserOpen() ? m_cia->GetShownPage() : nullptr;
    if (page == nullptr)
        return;
    // The escape flag tells that the page has a prompt waiting, which some other keys withdraw.
    const bool prompt = page->GetCIAPage() != nullptr && page->GetCIAPage()->GetEscapeFlag();
    if (key == kDeleteKey)
        page->HandleKey(Qt::Key_Delete);
    else if (key == kEnterKey)
        page->HandleKey(Qt::Key_Return);
    else if (prompt && ((key >= kFirstWithdrawing && key <= kLastWithdrawing) || key > kLastKeypadKey))
        page->HandleKey(Qt::Key_Escape);
}

bool WorkspaceManagerC::FocusCIA()
{
    IDisplayC* page = CiaPage();
    // The focus stays where it was when there is no page or the page does not want it, as with
    // pages that just show something.
    if (page == nullptr || !page->WantsFocus())
        return false;
    // While a modal widget is open the window is not activated, since that would pull the focus
    // away from the dialog.
    if (m_modalWidget == nullptr && !m_areas.empty())
        m_areas.front()->ActivateWindow(true);
    page->SetFocused(true);
    m_ciaFocused = true;
    // The active area is just dimmed, not forgotten: m_activeArea stays set so that the focus can
    // return to it.
    if (m_activeArea != nullptr && m_activeArea->IsVisible())
        m_activeArea->SetTabControlActive(false);
    return true;
}

IDisplayC* WorkspaceManagerC::GetActiveDisplay(IWorkspaceAreaC** area) const
{
    // The area is reported even when the method returns null for a hidden one, and it can be null
    // itself.
    if (area != nullptr)
        *area = m_activeArea;
    if (m_activeArea == nullptr || !m_activeArea->IsVisible())
        return nullptr;
    return m_activeArea->GetCurrentPage();
}

IDisplayC* WorkspaceManagerC::GetActiveMacroEditor() const
{
    IDisplayC* display = GetActiveDisplay();
    // The editor takes keys just in cursor mode. HasActiveMacroEditor leaves that condition out
    // and tells whether the editor is the active display at all.
    if (display == nullptr || display->GetDisplayType() != DISPLAY_MACRO_EDITOR || !display->IsCursorMode())
        return nullptr;
    return display;
}

bool WorkspaceManagerC::HasActiveMacroEditor() const
{
    const IDisplayC* display = GetActiveDisplay();
    return display != nullptr && display->GetDisplayType() == DISPLAY_MACRO_EDITOR;
}

void WorkspaceManagerC::MacroEditorKey(int key, char character)
{
    IDisplayC* display = GetActiveMacroEditor();
    IMacroEditorC* editor = display != nullptr ? display->GetMacroEditor() : nullptr;
    if (editor != nullptr)
        editor->RecordKey(key, character);
}

void WorkspaceManagerC::MacroEditorQtKey(int qtKey)
{
    if (IDisplayC* display = GetActiveMacroEditor())
        display->HandleKey(qtKey);
}

// ---- data notifications -------------------------------------------------------------------------

void WorkspaceManagerC::DoRefresh()
{
    // Several kinds may have gathered since the last refresh; they are handled one after the
    // other, and a kind without a case is ignored.
    for (int kind : m_changedKinds) {
        switch (kind) {
        case KIND_PATCH:
            for (IDisplayC* display : m_displays)
                display->ReloadPatch();
            break;
        case KIND_MODE: OnModeChanged(); break;
        case KIND_MONITOR_OFFSETS:
            ApplyMonitorOffsets();
            break;
        case KIND_SELECTION:
            RefreshGroupOnSelection();
            // The strip shows the active display's parameters, which may differ for the new
            // selection, so it is filled again while it follows.
            if (m_buttonArrayFollows)
                SetButtonArrayFlag(true);
            break;
        default: break;
        }
    }
}

void WorkspaceManagerC::ApplyMonitorOffsets()
{
    for (IWorkspaceAreaC* area : m_areas) {
        const MonitorInfoC* monitor = FindMonitor(area->GetMonitorNumber());
        // An area on a monitor that is no longer listed keeps the offset it has.
        if (monitor == nullptr)
            continue;
        const QPoint shift = monitor->GetOffsetCorrection();
        for (IDisplayC* page : area->GetPages())
            page->SetChildOffset(shift.x(), shift.y());
    }
}

// ---- ending the application ------------------------------------------------------------------------

QWidget* WorkspaceManagerC::FirstAreaWindow() const { return m_areas.empty() ? nullptr : m_areas.front()->GetWindow(); }

bool WorkspaceManagerC::AskQuit()
{
    // The modal bracket covers both the question and the saving, and it is closed again on every
    // path.
    SetModalMode(true, true, static_cast<QWidget*>(nullptr));
    // With the confirmation switched off in the settings the answer counts as yes and no box
    // appears.
    bool yes = true;
    if (m_confirmQuit) {
        const QString title = QString::fromLatin1(DIALOG_TITLE);
        const QString text = QString::fromLatin1(QUIT_QUESTION);
        yes = m_services.confirm ? m_services.confirm(FirstAreaWindow(), title, text)
                                 : AskWithMessageBox(FirstAreaWindow(), title, text);
    }
    // A refusal skips SaveAndExit, so the files are written just when the console really ends.
    const bool quitting = yes && SaveAndExit(false);
    SetModalMode(false, false, static_cast<QWidget*>(nullptr));
    return quitting;
}

bool WorkspaceManagerC::SaveAndExit(bool powerOff)
{
    // A second request, such as a power-off during a quit, counts as done. The files are not
    // written twice, and the exit code of the first request stands.
    if (m_exitStarted)
        return true;
    m_exitStarted = true;
    // The manager writes its own files unless a replacement was supplied. Both files are tried,
    // whatever becomes of the first.
    IWorkspaceFilesC& files = m_services.files != nullptr ? *m_services.files : *this;
    if (!files.SaveWorkspaceLayout(LAYOUT_FILE))
        LogFailure(QStringLiteral("The workspace layout could not be saved; exiting anyway"));
    // A monitor file that cannot be written must not keep the console
    // from quitting or powering off.
    if (!files.WriteMonitorConfiguration())
        LogFailure(QStringLiteral("The monitor configuration could not be saved; exiting anyway"));
    const int code = powerOff ? EXIT_POWER_OFF : EXIT_NORMAL;
    if (m_services.exit)
        m_services.exit(code);
    else
        QCoreApplication::exit(code);
    return true;
}

void WorkspaceManagerC::LogFailure(const QString& text)
{
    if (MessageLogWrapper* log = MessageLogWrapper::Existing())
        log->LogError(text, QStringLiteral("Workspace"));
}

bool WorkspaceManagerC::ConfirmConvertShow()
{
    SetModalMode(true, true, static_cast<QWidget*>(nullptr));
    const QString title = QString::fromLatin1(DIALOG_TITLE);
    const QString text = QString::fromLatin1(CONVERT_QUESTION);
    const bool yes = m_services.confirm ? m_services.confirm(FirstAreaWindow(), title, text)
                                        : AskWithMessageBox(FirstAreaWindow(), title, text);
    // On a yes the displays read the patch again while modal mode is still on. The conversion
    // itself is left to the caller, who gets the answer.
    if (yes) {
        for (IDisplayC* display : m_displays)
            display->ReloadPatch();
    }
    SetModalMode(false, false, static_cast<QWidget*>(nullptr));
    return yes;
}

void WorkspaceManagerC::RunSystemSettingsDialog()
{
    if (!m_services.runSystemSettings)
        return;
    SetModalMode(true, true, static_cast<QWidget*>(nullptr));
    m_services.runSystemSettings(FirstAreaWindow());
    SetModalMode(false, false, static_cast<QWidget*>(nullptr));
}

void WorkspaceManagerC::ScheduleMultiConsoleDialog()
{
    if (ContextWrapperC* wrapper = m_core->GetWrapper())
        wrapper->ScheduleConnectionDialog();
}

void WorkspaceManagerC::ResetSystem()
{
    ConsoleInputProcessorC* processor = ConsoleInputProcessorC::Existing();
    if (processor == nullptr)
        return;
    CommandItemListC items;
    items.AddKey(RESET_SYSTEM_KEY, false, 0);
    processor->QueueCommands(items, INPUT_TYPED_COMMAND, -1, 0, OWN_USER, true);
}

void WorkspaceManagerC::Quit(bool powerOff) { SaveAndExit(powerOff); }

// ---- show files ----------------------------------------------------------------------------------

ShowFilter WorkspaceManagerC::MakeFilter(bool extra, const std::list<int>& keys) const
{
    // Turns the keys of a dialog or command into the filter that loading and reports share.
    // Reports pass false for the extra flag.
    ShowFilter filter;
    filter.m_OpenFlag = extra;
    filter.SetFlagsFromKeys(keys);
    return filter;
}

void WorkspaceManagerC::SaveShow(const QString& name)
{
    if (ContextWrapperC* wrapper = m_core->GetWrapper())
        wrapper->SaveShow(name.toLocal8Bit().constData(), 1, false, true);
}

// A load takes one of three ways: a request through the wrapper, a message from a client console,
// or a load on this console. Which one applies depends on the request flag and then on this
// console's part in the multi-console session.
void WorkspaceManagerC::LoadShow(const QString& name, bool extra, const std::list<int>& keys, bool request,
                                 int option)
{
    ContextWrapperC* wrapper = m_core->GetWrapper();
    const ShowFilter filter = MakeFilter(extra, keys);
    const QByteArray path = name.toLocal8Bit();
    // A supplied multi-console source goes before the wrapper's own, even when it returns null; a
    // null result leads to the local load.
    IMultiConsoleC* multiConsole = m_services.multiConsole    ? m_services.multiConsole()
                                   : wrapper != nullptr       ? wrapper->GetMultiConsole()
                                                              : nullptr;
    if (request) {
        if (wrapper != nullptr)
            wrapper->SendShowRequest(path.constData(), &filter);
    } else if (multiConsole != nullptr && !multiConsole->isMaster() && !multiConsole->isOffline() &&
               !multiConsole->isInControl()) {
        std::size_t size = 0;
        // The packed filter belongs to this scope and is freed when the branch ends, after the
        // call has returned.
        const std::unique_ptr<unsigned char[]> packed = filter.ToBytes(&size);
        multiConsole->clientLoadShow(path.constData(), packed.get(), static_cast<int>(size), option);
    } else if (wrapper != nullptr) {
        wrapper->LoadShow(path.constData(), false, true, &filter, option);
    }
    // The motorized sliders are positioned after each of the three ways, and also when no wrapper
    // was there to load anything.
    if (ConsoleInputProcessorC* processor = ConsoleInputProcessorC::Existing())
        processor->SetMotorizedSliderPositions();
}

bool WorkspaceManagerC::PrintReportToPdf(const QString& file, int option, const std::list<int>& keys)
{
    // Without a report service the result is false, and the filter is not built.
    return m_services.reports != nullptr &&
           m_services.reports->PrintShowReportToPdf(file.toLocal8Bit().toStdString(), option, MakeFilter(false, keys));
}

bool WorkspaceManagerC::PrintReport(const std::list<int>& filterKeys)
{
    return m_services.reports != nullptr && m_services.reports->PrintShowReport(MakeFilter(false, filterKeys));
}

bool WorkspaceManagerC::PrintReportToFile(const std::string& path, const std::list<int>& filterKeys)
{
    // Option 0 is passed for callers that have none to choose. The path turns into a QString here
    // and back into local 8-bit text in PrintReportToPdf.
    return PrintReportToPdf(QString::fromLocal8Bit(path.c_str()), 0, filterKeys);
}

bool WorkspaceManagerC::ExportShowToAscii(const std::string& path, const std::list<int>& filterKeys, std::string& why)
{
    (void)filterKeys; // the file holds the whole show
    // The reason is filled in here because there is no service to do it; otherwise the service
    // gets the string to write its own.
    if (m_services.reports == nullptr) {
        why = "the console has no show export";
        return false;
    }
    return m_services.reports->ExportShowToAscii(path, why);
}
