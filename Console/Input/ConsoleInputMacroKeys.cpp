// The learn stage: learning a macro from the keys typed, running a macro by
// its number or by a direct macro key. A state machine over the learning
// flag, the macro number being typed or learned, the Macro word typed
// after Learn and a macro call recorded while learning; Learn's and
// Macro's key states mark the two number entries. Macros are numbered 1 to
// 1000; a larger number cancels its entry. While learning, every item is
// recorded with the record's feed mode, and every item but the ones that
// end learning is also executed. GUI thread, inside the drain.

#include "Common/ScopedTrackedLockC.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Input/IMacroManagerC.h"
#include "Console/Input/IMessageLineC.h"
#include "Console/Input/IWorkspaceManagerC.h"
#include "Console/Core/MessageLogWrapper.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ICommandLineC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "ShowDataObjects/Cues/TargetRefC.h"
#include "Text/TextCatalogueC.h"

#include <QString>

namespace {

constexpr int MK_LEARN = 21;
constexpr int MK_ENTER = 38;
constexpr int MK_MACRO_1 = 94;
constexpr int MK_MACRO_8 = 101;
constexpr int MK_MACRO = 102;
constexpr int MK_MACRO_LIMIT = 1000;
constexpr int MK_MACRO_MODE = 13;
constexpr int MK_SHOW_CONTROL_MODE = 27;
constexpr int MK_TEXTS = 19;
constexpr int MK_LEARNING = 1;
constexpr int MK_RUNNING = 2;
constexpr int MK_WORD_MACRO = 3;
constexpr int MK_LOG_TEXTS = 18;
constexpr int MK_LOG_START = 30;
constexpr int MK_LOG_END = 31;

std::string MacroText(int category, int index) { return GetText(category, index).toStdString(); }

// "Learning Macro 12", "Running Macro 4".
std::string StateText(int state, int number)
{
    return MacroText(MK_TEXTS, state) + " " + MacroText(MK_TEXTS, MK_WORD_MACRO) + " " + std::to_string(number);
}


bool IsDigitKey(const CommandItemC& item)
{
    return item.GetKind() == CommandItemC::KIND_KEY && item.GetNumber() >= 0 && item.GetNumber() <= 9;
}

int OwnMode(ContextWrapperC* context)
{
    const ContextC* own = context != nullptr ? context->GetOwnContext() : nullptr;
    return own != nullptr ? own->GetKind() : -1;
}

// The command being typed on the console user's command line names what
// it executes (its executed record names an object: a kind other than none
// and follow/hang).
bool ExecutesTarget(ContextWrapperC* context)
{
    if (context == nullptr) {
        return false;
    }
    ScopedTrackedLockC guard(context->GetLock(), "ConsoleInputProcessorC HandleMacroKey");
    ContextC* own = context->GetOwnContext();
    ICommandLineC* line = own != nullptr ? own->GetCommandLine() : nullptr;
    ParsedCommandC* command = line != nullptr && !line->IsFinished() ? line->GetCommandInProgress() : nullptr;
    if (command == nullptr) {
        return false;
    }
    const int kind = command->Action().FollowEntry().GetKind();
    return kind != TargetRefC::KIND_NONE && kind != TargetRefC::KIND_FOLLOW_HANG;
}

} // namespace

void ConsoleInputProcessorC::LogMacro(int index, const char* code)
{
    MessageLogWrapper* log = m_services.log != nullptr ? m_services.log : MessageLogWrapper::Instance();
    log->LogEvent(GetText(MK_LOG_TEXTS, index), QString::fromLatin1(code));
}

void ConsoleInputProcessorC::ShowMacroMessage(const std::string& text, bool blink)
{
    m_messageLine.ShowText(m_lastUser, text);
    m_messageLine.Blink(m_lastUser, blink);
}

void ConsoleInputProcessorC::EndLearning()
{
    m_macroCallPending = false;
    m_learning = false;
    m_macroNumber = 0;
    ShowMacroMessage("", false);
}

void ConsoleInputProcessorC::StartLearning(int number)
{
    m_macroNumber = number;
    LogMacro(MK_LOG_START, "501");
    m_learning = true;
    State(MK_LEARN).toggled = false;
    m_macros.DeleteMacro(number);
    ShowMacroMessage(StateText(MK_LEARNING, number), true);
}

bool ConsoleInputProcessorC::RunMacro(int number)
{
    // A macro started by show control or by a macro cannot be learned by
    // an event list.
    const bool learnable = m_lastSource != SOURCE_SHOW_CONTROL && m_lastSource != SOURCE_MACRO;
    m_macros.NotifyMacroStarted(number, learnable);
    if (!m_macros.StartMacro(number, m_lastUser)) {
        return false;
    }
    ShowMacroMessage(StateText(MK_RUNNING, number), true);
    return true;
}

int ConsoleInputProcessorC::HandleMacroKey(ItemsC&, CommandItemC&, int edge)
{
    if (edge == EDGE_DOWN) {
        return 0;
    }
    // In show-control event commands ("Macro" names what an event fires),
    // in macro mode ("Macro" selects macros) and after "Execute" in a
    // command being typed ("Cue 5 Execute Macro 3") the key is a word of
    // the command; the learn stage leaves it alone.
    const int mode = OwnMode(Context());
    return mode == MK_SHOW_CONTROL_MODE || mode == MK_MACRO_MODE || ExecutesTarget(Context()) ? WORK_DONE : 0;
}

int ConsoleInputProcessorC::HandleMacroLearn(const CommandItemC& item, int feedMode)
{
    const int key = item.GetKind() == CommandItemC::KIND_KEY ? item.GetNumber() : -1;
    KeyStateC& learn = State(MK_LEARN);
    KeyStateC& macro = State(MK_MACRO);
    if (key == MK_LEARN) {
        if (OwnMode(Context()) == MK_MACRO_MODE) {
            m_workspace.DoReturn();
        } else if (learn.toggled) {
            m_messageLine.Clear(m_lastUser);
            learn.toggled = false;
            m_macroNumber = 0;
        } else if (m_learning) {
            m_macroNumber = 0;
            m_learning = false;
            LogMacro(MK_LOG_END, "502");
            ShowMacroMessage("", false);
        } else {
            ShowMacroMessage(MacroText(MK_TEXTS, MK_LEARNING), false);
            learn.toggled = true;
            m_macroWordAfterLearn = false;
            m_macroNumber = 0;
        }
        return HANDLED;
    }
    if (m_learning && m_macroCallPending) {
        if (item.GetKind() == CommandItemC::KIND_NUMBER) {
            m_macros.AppendNumber(m_macroNumber, item.GetNumber(), 0);
            return HANDLED;
        }
        if (IsDigitKey(item)) {
            m_macros.AppendKey(m_macroNumber, key, 0);
            return HANDLED;
        }
        if (key == MK_ENTER) {
            m_macros.AppendKey(m_macroNumber, MK_ENTER, feedMode);
            LogMacro(MK_LOG_END, "502");
        }
        EndLearning();
        return HANDLED;
    }
    if (m_learning) {
        if (key >= MK_MACRO_1 && key <= MK_MACRO_8) {
            m_macros.AppendKey(m_macroNumber, key, feedMode);
            LogMacro(MK_LOG_END, "502");
            EndLearning();
            return HANDLED;
        }
        if (key == MK_MACRO) {
            m_macros.AppendKey(m_macroNumber, key, feedMode);
            m_macroCallPending = true;
            return HANDLED;
        }
        if (item.GetKind() == CommandItemC::KIND_KEY) {
            m_macros.AppendKey(m_macroNumber, key, feedMode);
        } else if (item.GetKind() == CommandItemC::KIND_TEXT) {
            m_macros.AppendText(m_macroNumber, item.GetText(), item.GetKind(), feedMode);
        } else if (item.GetKind() == CommandItemC::KIND_NUMBER) {
            m_macros.AppendNumber(m_macroNumber, item.GetNumber(), feedMode);
        }
        return 0;
    }
    if (learn.toggled) {
        if (key == MK_MACRO) {
            if (m_macroWordAfterLearn || m_macroNumber != 0) {
                m_learning = false;
                learn.toggled = false;
                m_messageLine.Clear(m_lastUser);
                return HANDLED;
            }
            m_macroWordAfterLearn = true;
            m_macroNumber = 0;
            ShowMacroMessage(MacroText(MK_TEXTS, MK_LEARNING) + " " + MacroText(MK_TEXTS, MK_WORD_MACRO), false);
            return HANDLED;
        }
        if (IsDigitKey(item)) {
            m_macroNumber = m_macroNumber * 10 + key;
            ShowMacroMessage(StateText(MK_LEARNING, m_macroNumber), false);
            if (m_macroNumber > MK_MACRO_LIMIT) {
                m_learning = false;
                learn.toggled = false;
                m_macroNumber = 0;
                m_messageLine.Clear(m_lastUser);
            }
            return HANDLED;
        }
        if (key >= MK_MACRO_1 && key <= MK_MACRO_8) {
            if (m_macroNumber != 0) {
                // A number was typed: the direct key leaves the entry, and
                // the message line keeps its text.
                m_learning = false;
                learn.toggled = false;
                return HANDLED;
            }
            StartLearning(key - MK_MACRO_1 + 1);
            return HANDLED;
        }
        if (key == MK_ENTER && m_macroNumber != 0) {
            StartLearning(m_macroNumber);
            return HANDLED;
        }
        m_learning = false;
        learn.toggled = false;
        m_macroNumber = 0;
        m_messageLine.Clear(m_lastUser);
        return HANDLED;
    }
    if (key >= MK_MACRO_1 && key <= MK_MACRO_8) {
        RunMacro(key - MK_MACRO_1 + 1);
        return HANDLED;
    }
    if (key == MK_MACRO) {
        if (macro.toggled) {
            macro.toggled = false;
            m_messageLine.Clear(m_lastUser);
        } else {
            ShowMacroMessage(MacroText(MK_TEXTS, MK_WORD_MACRO), false);
            m_macroNumber = 0;
            macro.toggled = true;
        }
        return HANDLED;
    }
    if (macro.toggled) {
        if (item.GetKind() == CommandItemC::KIND_NUMBER || IsDigitKey(item)) {
            m_macroNumber = item.GetKind() == CommandItemC::KIND_NUMBER ? item.GetNumber() : m_macroNumber * 10 + key;
            ShowMacroMessage(MacroText(MK_TEXTS, MK_WORD_MACRO) + " " + std::to_string(m_macroNumber), false);
            if (m_macroNumber > MK_MACRO_LIMIT) {
                macro.toggled = false;
                m_macroNumber = 0;
                m_messageLine.Clear(m_lastUser);
            }
            return HANDLED;
        }
        macro.toggled = false;
        if (key == MK_ENTER && m_macroNumber != 0) {
            if (!RunMacro(m_macroNumber)) {
                ShowMacroMessage("", false);
            }
        } else {
            m_messageLine.Clear(m_lastUser);
        }
        m_macroNumber = 0;
        return HANDLED;
    }
    return 0;
}
