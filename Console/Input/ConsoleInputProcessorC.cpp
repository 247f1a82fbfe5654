// The input processor: construction, the queue and its drain, the local key
// stages' order, command text, auto-repeat, the face-panel buttons, undo and
// the snapshot layouts.

#include "Console/Input/ConsoleInputProcessorC.h"

#include "CommandLine/KeyNames/KeyNameTable.h"
#include "Common/NamedLocks.h"
#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/AppObserverList.h"
#include "Console/Core/ContextCommand.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Input/IConsoleDialogsC.h"
#include "Console/Input/IEncoderManagerC.h"
#include "Console/Input/ICIAManagerC.h"
#include "Console/Input/IDeskSettingsC.h"
#include "Console/Input/IFocusKeySinkC.h"
#include "Console/Input/IKeyboardModifiersC.h"
#include "Console/Input/IMacroManagerC.h"
#include "Console/Input/IMessageLineC.h"
#include "BrenixFramework/Interface/IMultiConsoleC.h"
#include "Console/Input/ISoftkeyManagerC.h"
#include "Console/Input/ISurfaceCommandsC.h"
#include "Console/Input/IWorkspaceManagerC.h"
#include "Console/Core/SingletonHolder.h"
#include "Engine/Live/RuntimeDataC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "PersistentStorage/UndoFilesBlockC.h"
#include "Platform/Clock.h"
#include "Platform/PrivateProfile.h"
#include "ShowDataObjects/Objects/CommandHistory.h"

#include <algorithm>
#include <string>

namespace {

SingletonHolder<ConsoleInputProcessorC> s_inputProcessor("ConsoleInputProcessorC");

// The plain defaults of the seams (every operation does nothing).
IWorkspaceManagerC s_noWorkspace;
ICIAManagerC s_noCia;
ISoftkeyManagerC s_noSoftkeys;
IMacroManagerC s_noMacros;
IDeskSettingsC s_startDeskSettings;
IKeyboardModifiersC s_noModifiers;
IFocusKeySinkC s_noFocusKeys;
IMessageLineC s_noMessageLine;
ISurfaceCommandsC s_noSurface;
IConsoleDialogsC s_noDialogs;
IEncoderManagerC s_noEncoders;

template <class T>
T& Or(T* given, T& plain)
{
    return given != nullptr ? *given : plain;
}

constexpr int KEY_ENTER = 38;
constexpr int KEY_POINT = 39;
constexpr int KEY_MINUS = 40;
constexpr int KEY_CLEAR = 36;
constexpr int KEY_NEXT = 76;
constexpr int KEY_LAST = 77;
constexpr int KEY_ARROW_LEFT = 58;
constexpr int KEY_ARROW_DOWN = 61;
constexpr int KEY_HELP = 78;
constexpr int KEY_MACRO = 102;
constexpr int KEY_SELECT = 213;
constexpr int KEY_RESET_COMMAND = 552;
constexpr int KEY_DRAVO_FIRST = 645;
constexpr int KEY_FILTER_FIRST = 686;
constexpr int KEY_FILTER_LAST = 699;

// A double tap of the key opens its preview.
struct PreviewRowC {
    int key;
    int preview;
};
constexpr PreviewRowC kPreviewRows[] = {
    {26, 412}, {119, 413}, {114, 414}, {115, 415}, {116, 416}, {117, 417},
    {28, 418}, {16, 419},  {20, 420},  {118, 421}, {103, 581}, {102, 673},
};

int PreviewKeyOf(int key)
{
    for (const PreviewRowC& row : kPreviewRows) {
        if (row.key == key) {
            return row.preview;
        }
    }
    return -1;
}

bool IsRepeatingKey(int key)
{
    return key == KEY_CLEAR || (key >= KEY_ARROW_LEFT && key <= KEY_ARROW_DOWN) || key == KEY_NEXT ||
           key == KEY_LAST;
}

bool IsKeyItem(const CommandItemC& item) { return item.GetKind() == CommandItemC::KIND_KEY; }

} // namespace

ConsoleInputProcessorC::ConsoleInputProcessorC(ConsoleInputServicesC services)
    : m_services(services),
      m_clock(Or<Platform::IClockC>(services.clock, Platform::SystemClockC::Instance())),
      m_workspace(Or(services.workspace, s_noWorkspace)),
      m_cia(Or(services.cia, s_noCia)),
      m_softkeys(Or(services.softkeys, s_noSoftkeys)),
      m_macros(Or(services.macros, s_noMacros)),
      m_deskSettings(Or(services.deskSettings, s_startDeskSettings)),
      m_modifiers(Or(services.modifiers, s_noModifiers)),
      m_focusKeys(Or(services.focusKeys, s_noFocusKeys)),
      m_messageLine(Or(services.messageLine, s_noMessageLine)),
      m_surface(Or(services.surface, s_noSurface)),
      m_dialogs(Or(services.dialogs, s_noDialogs)),
      m_encoders(Or(services.encoders, s_noEncoders)),
      m_queueLock(GetNamedLock(NamedLock::ConsoleInputProcessorCommands))
{
    State(KEY_HELP).used = true;
    State(KEY_HELP).accumulator = -2;
    for (int key = KEY_FILTER_FIRST; key <= KEY_FILTER_LAST; ++key) {
        m_filterKeys[0].push_back(key);
        m_filterKeys[2].push_back(key);
    }
    // Each face-panel button runs a console key (value > 0), a macro
    // (value < 0) or, unset or 0, the macro of its own index. A value that
    // is not a number reads as 0.
    for (int i = 0; i < FACE_BUTTON_COUNT; ++i) {
        CommandItemListC& list = m_faceButtons[static_cast<std::size_t>(i)];
        list.Clear();
        const std::string key = "Button" + std::to_string(i);
        const int value = Platform::GetPrivateProfileInt("DRAVO", key, 0, "vek.ini");
        if (value > 0) {
            list.AddKey(value, false, 0);
        } else {
            list.AddKey(KEY_MACRO, false, 0);
            // -INT_MIN does not exist; such a value names no macro anyway.
            list.AddNumber(value < 0 ? (value == INT32_MIN ? 0 : -value) : i, false, 0);
            list.AddKey(KEY_ENTER, false, 0);
        }
    }
}

ConsoleInputProcessorC::~ConsoleInputProcessorC() = default;

ConsoleInputProcessorC* ConsoleInputProcessorC::Instance() { return s_inputProcessor.Instance(); }

ConsoleInputProcessorC* ConsoleInputProcessorC::Existing() { return s_inputProcessor.Existing(); }

ConsoleInputProcessorC* ConsoleInputProcessorC::Create(ConsoleInputServicesC services) { return s_inputProcessor.Create(services); }

void ConsoleInputProcessorC::Shutdown() { s_inputProcessor.Shutdown(); }

ContextWrapperC* ConsoleInputProcessorC::Context()
{
    return m_services.context != nullptr ? m_services.context : ContextWrapperC::Instance();
}

void ConsoleInputProcessorC::StopMacro(int user) { m_macros.StopMacro(user); }

void ConsoleInputProcessorC::ReportChange() { Touch(0.0); }

int ConsoleInputProcessorC::FilterDoubleTap(int key) { return PreviewKeyOf(key) != -1 ? EDGE_DOUBLE_TAP : EDGE_DOWN; }

// ---- the queue -----------------------------------------------------------------------------

void ConsoleInputProcessorC::QueueCommands(const CommandItemListC& items, int source, int edge, int feedMode,
                                           int user, bool stopsMacro)
{
    if (items.IsEmpty()) {
        return;
    }
    auto record = std::make_unique<QueuedCommandC>();
    record->items.Assign(items);
    record->source = source;
    record->edge = edge;
    record->feedMode = feedMode;
    record->user = user;
    record->stopsMacro = stopsMacro;
    if (source == SOURCE_SHOW_CONTROL) {
        // Only a console that runs the show executes show-control triggers.
        ContextWrapperC* context = Context();
        const IMultiConsoleC* multi = context != nullptr ? context->GetMultiConsole() : nullptr;
        if (multi != nullptr && !multi->isOffline() && !multi->isInControl()) {
            return;
        }
        record->source = SOURCE_CIA_AREA;
        record->user = 0;
    }
    ScopedTrackedLockC guard(&m_queueLock, "QueueCommands");
    m_queue.push_back(std::move(record));
}

void ConsoleInputProcessorC::QueueCommands(const CommandItemListC& items, InputOrigin origin)
{
    if (origin == InputOrigin::ShowControl) {
        QueueCommands(items, SOURCE_SHOW_CONTROL, EDGE_NONE_GIVEN, 2, 0, false);
    } else {
        QueueCommands(items, SOURCE_CIA_AREA, EDGE_NONE_GIVEN, 0, 0, false);
    }
}

std::size_t ConsoleInputProcessorC::QueueLength()
{
    ScopedTrackedLockC guard(&m_queueLock, "QueueLength");
    return m_queue.size();
}

std::vector<QueuedCommandC> ConsoleInputProcessorC::QueuedCommands()
{
    ScopedTrackedLockC guard(&m_queueLock, "QueuedCommands");
    std::vector<QueuedCommandC> copies;
    copies.reserve(m_queue.size());
    for (const auto& record : m_queue) {
        copies.push_back(*record);
    }
    return copies;
}

void ConsoleInputProcessorC::ClearQueue()
{
    for (;;) {
        std::unique_ptr<QueuedCommandC> record;
        {
            // The test for an empty queue is made under the lock: producers
            // append from other threads.
            ScopedTrackedLockC guard(&m_queueLock, "ClearQueue");
            if (m_queue.empty()) {
                break;
            }
            record = std::move(m_queue.front());
            m_queue.pop_front();
        }
        ProcessCommandItems(record->items, record->source, record->edge, record->feedMode, record->user,
                            record->stopsMacro);
    }
    AutoRepeatStep();
}

void ConsoleInputProcessorC::QueueResetCommand(int user)
{
    const CommandItemListC list(KEY_RESET_COMMAND, false, 0);
    QueueCommands(list, SOURCE_CIA_AREA, EDGE_NONE_GIVEN, 0, user, true);
}

// ---- one record ------------------------------------------------------------------------------

bool ConsoleInputProcessorC::ProcessCommandItems(const CommandItemListC& list, int source, int edge, int feedMode,
                                                 int user, bool stopsMacro)
{
    m_lastUser = user;
    m_lastSource = source;
    if (source != SOURCE_MACRO && edge != EDGE_UP && stopsMacro) {
        StopMacro(user);
    }
    ItemsC items(list.Items().begin(), list.Items().end());
    if ((HandleLocalKey(items, source, feedMode, edge) & HANDLED) != 0) {
        return true;
    }
    const std::string text = BuildCommandText(items);
    if (text.empty()) {
        // Nothing to say (an empty list, keys without a name, items of an
        // unknown kind): the command line and the last text stay as they are.
        return false;
    }
    m_lastCommandText = text;
    ReportChange();
    ContextWrapperC* context = Context();
    return context != nullptr && context->SendTextCommand(text.c_str(), feedMode, user);
}

std::string ConsoleInputProcessorC::BuildCommandText(const ItemsC& items) const
{
    std::string text;
    for (const CommandItemC& item : items) {
        const char* word = nullptr;
        bool joins = false;
        switch (item.GetKind()) {
        case CommandItemC::KIND_KEY: {
            const int key = item.GetNumber();
            word = GetKeyName(key);
            // Digits and the point join the text before them.
            joins = (key >= 0 && key <= 9) || key == KEY_POINT;
            break;
        }
        case CommandItemC::KIND_TEXT:
        case CommandItemC::KIND_NUMBER:
            word = item.GetText();
            break;
        default:
            break;
        }
        if (word == nullptr || word[0] == '\0') {
            continue;
        }
        if (text.empty() || joins) {
            text += word;
        } else {
            text += ' ';
            text += word;
            text += ' ';
        }
    }
    return text;
}

int ConsoleInputProcessorC::HandleLocalKey(ItemsC& items, int source, int feedMode, int edge)
{
    if (HandleKeyHelp(items, edge)) {
        return HANDLED;
    }
    int r = 0;
    int learnBits = 0;
    bool learnTook = false;
    bool pendingTook = false;
    for (CommandItemC& item : items) {
        const bool isKey = IsKeyItem(item);
        if (isKey && source != SOURCE_AUTO_REPEAT) {
            StartAutoRepeat(item.GetNumber(), edge);
        }
        // A face-panel button's own list never runs another button (a
        // button set to a face-panel key would run itself for ever).
        if (isKey && source != SOURCE_FACE_BUTTON && FaceButtonStage(item.GetNumber(), edge)) {
            return HANDLED;
        }
        if ((r & STOP_ITEMS) != 0) {
            return r;
        }
        if (isKey && edge == EDGE_DOUBLE_TAP) {
            const int preview = PreviewKeyOf(item.GetNumber());
            if (preview != -1) {
                m_doubleTapKey = item.GetNumber();
                item = CommandItemC(preview, 0);
            }
        } else if (edge == EDGE_UP) {
            if (isKey && item.GetNumber() != -1 && item.GetNumber() == m_doubleTapKey) {
                // The release of a double-tapped key does nothing more.
                m_doubleTapKey = -1;
                return HANDLED | WORK_DONE;
            }
            m_doubleTapKey = -1;
        }
        const int key = item.GetNumber();
        if (isKey && key >= 0 && key < KEY_COUNT) {
            if (TextEntryStage(items, item, edge) == 0 || MacroEditorStage(items, item, edge) == 0) {
                return HANDLED;
            }
            if (HandlePendingCommand(key, edge)) {
                // A question's answer comes as one list (the options, the
                // chosen parts, the confirmation): the stage takes its keys
                // one after another, and a taken key builds no text.
                const bool press = edge == EDGE_DOWN || edge == EDGE_DOUBLE_TAP;
                if (!press) {
                    learnBits |= HandleMacroLearn(item, feedMode);
                }
                item = CommandItemC();
                pendingTook = true;
                continue;
            }
            if (HandleDisplaySelect(items, item, edge) == 0) {
                m_workspace.CheckCursorModeExit(true);
                return HANDLED;
            }
            if (const HandlerRowC* row = FindHandler(key)) {
                r = (this->*(row->handler))(items, item, edge);
            }
            if ((r & WORK_DONE) == 0 && MacroEditorStage(items, item, edge) == 0) {
                m_workspace.CheckCursorModeExit(true);
                return HANDLED;
            }
            if (item.GetNumber() == KEY_MINUS && m_workspace.PatchChooserDigit(edge, KEY_MINUS)) {
                return HANDLED;
            }
        }
        if (edge == EDGE_UP) {
            const int now = item.GetNumber();
            const bool arrowOrSelect = isKey && ((now >= KEY_ARROW_LEFT && now <= KEY_ARROW_DOWN) || now == KEY_SELECT);
            if (!arrowOrSelect && m_workspace.CheckCursorModeExit(edge == EDGE_UP)) {
                return HANDLED;
            }
        } else if (edge == EDGE_DOWN) {
            // A key's press never builds text; its release does.
            return HANDLED;
        }
        if (isKey && ServiceCodeStage(item)) {
            return HANDLED;
        }
        // A pending keyboard-command error goes with the Clear key.
        if (isKey && item.GetNumber() == KEY_CLEAR) {
            AppObserverList::Instance()->ClearMessage();
        }
        // The learn stage; a handler that finished its key skips it. An
        // item taken here builds no text; the next item goes on.
        if ((r & WORK_DONE) == 0 && HandleMacroLearn(item, feedMode) != 0) {
            item = CommandItemC();
            learnTook = true;
            continue;
        }
    }
    if ((learnTook || pendingTook) && BuildCommandText(items).empty()) {
        return r | learnBits | HANDLED;
    }
    return r;
}

// ---- face-panel buttons ----------------------------------------------------------------------

bool ConsoleInputProcessorC::FaceButtonStage(int key, int edge)
{
    const int index = key - KEY_DRAVO_FIRST;
    if (index < 0 || index >= FACE_BUTTON_COUNT) {
        return false;
    }
    ProcessCommandItems(m_faceButtons[static_cast<std::size_t>(index)], SOURCE_FACE_BUTTON, edge, 0, m_lastUser,
                        true);
    return true;
}

// ---- auto-repeat -------------------------------------------------------------------------------

void ConsoleInputProcessorC::StartAutoRepeat(int key, int edge)
{
    if (!IsRepeatingKey(key)) {
        return;
    }
    if (edge == EDGE_DOWN && key != m_repeatKey) {
        m_repeatKey = key;
        m_firstRepeatPending = true;
        m_repeatTimer = m_holdTimer = m_clock.Milliseconds();
    } else if (edge == EDGE_UP) {
        m_repeatKey = -1;
    }
}

void ConsoleInputProcessorC::RepeatOnce()
{
    const CommandItemListC list(m_repeatKey, false, 0);
    ProcessCommandItems(list, SOURCE_AUTO_REPEAT, EDGE_UP, 0, m_lastUser, true);
    ProcessCommandItems(list, SOURCE_AUTO_REPEAT, EDGE_DOWN, 0, m_lastUser, true);
}

void ConsoleInputProcessorC::AutoRepeatStep()
{
    if (m_repeatKey == -1) {
        return;
    }
    const std::uint32_t now = m_clock.Milliseconds();
    const std::uint32_t sinceRepeat = Platform::ElapsedMs(m_repeatTimer, now);
    if (Platform::ElapsedMs(m_holdTimer, now) > REPEAT_HOLD_LIMIT_MS) {
        m_firstRepeatPending = false;
        RepeatOnce();
        m_repeatKey = -1;
    } else if (m_firstRepeatPending && sinceRepeat > static_cast<std::uint32_t>(m_deskSettings.AutoRepeatDelay())) {
        RepeatOnce();
        m_firstRepeatPending = false;
        m_repeatTimer = now;
    } else if (!m_firstRepeatPending && sinceRepeat > static_cast<std::uint32_t>(m_deskSettings.AutoRepeatSpeed())) {
        RepeatOnce();
        m_repeatTimer = now;
    }
}

// ---- undo and snapshots -----------------------------------------------------------------------

void ConsoleInputProcessorC::UndoToPosition(int position)
{
    CommandHistory* history = CommandHistory::InstanceIfAny();
    std::int32_t step = 0;
    bool takeBack = false;
    if (history != nullptr) {
        if (position == -1) {
            step = history->UndoLast();
        } else if (position == 0) {
            step = history->PopUndo();
            takeBack = true;
        } else if (position >= 1 && static_cast<std::size_t>(position - 1) < history->Count()) {
            step = history->UndoToIndex(static_cast<std::size_t>(position - 1));
        }
    }
    ContextWrapperC* context = Context();
    ShowDocumentC* document = context != nullptr ? context->GetShowDocument() : nullptr;
    if (step == 0 || document == nullptr) {
        return;
    }
    IMultiConsoleC* multi = context->GetMultiConsole();
    if (multi != nullptr && !multi->isOffline() && !multi->isInControl()) {
        return;
    }
    const bool connected = multi != nullptr && multi->hasConnections();
    std::unique_ptr<UndoFilesBlockC> block = document->Undo(step, connected, takeBack ? 1 : 0);
    // The live levels the undo brought back are read without their run
    // state and finish their fade on the next tick. That tick runs here, as
    // a level command settles the levels it writes: their reports join the
    // undo's own changes in its undo step. Left to the fade thread, they
    // could come after the step closed, as a change without a command whose
    // new step drops the undone records (the next Undo would undo only that).
    if (RuntimeDataC* runtime = context->GetRuntime()) {
        runtime->Tick(0);
    }
    if (block != nullptr && block->GetBlock() != nullptr && block->GetSize() > 0) {
        ContextCommand command;
        command.SetUndoFile(block->GetBlock(), static_cast<int>(block->GetSize()));
        context->SendCommand(command.Data(), command.Length(), false);
    }
}

void ConsoleInputProcessorC::RecordSnapshotLayout(double number) { m_workspace.SnapshotRecord(number); }

void ConsoleInputProcessorC::RecallSnapshotLayout(double number) { m_workspace.SnapshotRecall(number); }
