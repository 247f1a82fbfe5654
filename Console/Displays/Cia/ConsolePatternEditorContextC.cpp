/*
 * Gives the pattern editor its view of the effect being edited: the target, the chosen steps and
 * actions, the names to show and the command text. Each query starts again from the wrapper and
 * its own context, and answers with null, -1 or an empty value when one of them is missing. Step
 * and action selections count only while the context is in effect mode. Two calls go the other
 * way, telling the wrapper to refresh a running effect or to send a step.
 */
#include "Console/Displays/Cia/ConsolePatternEditorContextC.h"

#include "Console/Core/ContextWrapperC.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ICommandLineC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "ShowDataObjects/ChannelData/ChannelTexts.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "ShowDataObjects/Objects/StepPointC.h"

#include <vector>

namespace {
constexpr int kSendEffectStep = 0;

// Copies the entry numbers out, so the result stays valid after the context's list changes. A null
// list gives an empty selection.
PatternSelectionC SelectionOf(const SelectionListC* list)
{
    PatternSelectionC selection;
    if (list != nullptr) {
        for (const auto& entry : list->Objects()) {
            selection.numbers.insert(entry.first);
        }
    }
    return selection;
}
} // namespace

ContextWrapperC* ConsolePatternEditorContextC::Wrapper() const
{
    return m_wrapper != nullptr ? m_wrapper : ContextWrapperC::Existing();
}

ContextC* ConsolePatternEditorContextC::Context() const
{
    ContextWrapperC* wrapper = Wrapper();
    return wrapper != nullptr ? wrapper->GetOwnContext() : nullptr;
}

TrackedMutexC* ConsolePatternEditorContextC::Lock()
{
    ContextWrapperC* wrapper = Wrapper();
    return wrapper != nullptr ? wrapper->GetLock() : nullptr;
}

EffectC* ConsolePatternEditorContextC::CurrentEffect()
{
    ContextC* context = Context();
    return context != nullptr ? context->ResolveType10Target() : nullptr;
}

// Without a context the result is an identity of three -1 values, not an exception or a null.
TObjectId ConsolePatternEditorContextC::CurrentTarget()
{
    ContextC* context = Context();
    if (context == nullptr) {
        return TObjectId(-1.0, -1.0, -1.0);
    }
    return context->ResolveTarget(TARGET_EFFECT, -1.0, false, true);
}

// In any other mode the working part list does not describe steps of an effect, so the selection
// is reported as empty.
PatternSelectionC ConsolePatternEditorContextC::SelectedSteps()
{
    ContextC* context = Context();
    if (context == nullptr || context->GetKind() != TARGET_EFFECT) {
        return {};
    }
    return SelectionOf(context->GetWorkingPartList());
}

PatternSelectionC ConsolePatternEditorContextC::SelectedActions()
{
    // The actions an effect command chose with "Action" (its step records),
    // else those of the last command.
    ContextC* context = Context();
    if (context == nullptr || context->GetKind() != TARGET_EFFECT) {
        return {};
    }
    return SelectionOf(context->GetWorkingList());
}

// Folds each negative key into -1, so callers need to test for one value only.
int ConsolePatternEditorContextC::CurrentAttribute()
{
    ContextC* context = Context();
    ICommandLineC* line = context != nullptr ? context->GetCommandLine() : nullptr;
    const int key = line != nullptr ? line->GetCurrentAttribute() : -1;
    return key >= 0 ? key : -1;
}

int ConsolePatternEditorContextC::ContextMode()
{
    ContextC* context = Context();
    return context != nullptr ? context->GetKind() : -1;
}

// Returns a list that is never empty, or null. The pointer leads into the command or the context,
// which keep ownership, so it should be used at once and not stored.
SelectionListC* ConsolePatternEditorContextC::TargetList()
{
    ContextC* context = Context();
    if (context == nullptr) {
        return nullptr;
    }
    // The effects the command in progress names, else (editing effects) the
    // context's own.
    if (ParsedCommandC* command = context->GetCommandInProgress()) {
        CommandActionC& action = command->Action();
        // A command that aims at another kind of target, or that names no numbers yet, does not
        // end the search; the context's own list is tried next.
        if (action.Fields().targetType == TARGET_EFFECT && !action.TargetNumbers().IsEmpty()) {
            return &action.TargetNumbers();
        }
    }
    SelectionListC* own = context->GetKind() == TARGET_EFFECT ? context->GetTargetList() : nullptr;
    return own != nullptr && !own->IsEmpty() ? own : nullptr;
}

bool ConsolePatternEditorContextC::TargetListIsEmpty()
{
    // A null test is enough because TargetList() turns an empty list into null.
    return TargetList() == nullptr;
}

// Formats into a temporary buffer and returns the text up to its first zero byte. With maxLength
// 20 the buffer has 21 bytes, leaving room for 20 characters and the terminator.
std::string ConsolePatternEditorContextC::TargetCommandText(const TObjectId& identity, bool withTargetList,
                                                            int maxLength)
{
    ContextC* context = Context();
    // Lengths of zero or below must be caught before the cast to size_t, where a negative value
    // would become a huge buffer size.
    if (context == nullptr || maxLength <= 0) {
        return {};
    }
    std::vector<char> buffer(static_cast<std::size_t>(maxLength) + 1, '\0');
    ShowObjectListC* list = withTargetList ? TargetList() : nullptr;
    FormatTargetCommandText(buffer.data(), TARGET_EFFECT, identity, buffer.size(), list, context->GetShowData());
    return std::string(buffer.data());
}

QString ConsolePatternEditorContextC::ParameterName(int parameterType)
{
    ContextC* context = Context();
    IShowDataC* show = context != nullptr ? context->GetShowData() : nullptr;
    const ParameterTypeTableC* table = show != nullptr ? show->GetParameterTypeTable() : nullptr;
    const ParameterTypeC* type = table != nullptr ? table->Find(parameterType) : nullptr;
    return type != nullptr && type->GetName() != nullptr ? QString::fromUtf8(type->GetName()) : QString();
}

// Only actions that refer to a palette or a preset have a reference name; for other kinds the text
// is empty. The show and style come in as arguments, so no context is looked up here.
QString ConsolePatternEditorContextC::ActionReferenceName(const StepPointC& action, IShowDataC* show,
                                                         SourceNameStyle style)
{
    const int kind = action.GetOnKind();
    if (kind != LevelSourceKind::PALETTE && kind != LevelSourceKind::PRESET) {
        return {};
    }
    return QString::fromStdString(ShortTargetName(action.GetSource(), kind, show, style));
}

QString ConsolePatternEditorContextC::ReferenceName(const StepPointC& action)
{
    ContextC* context = Context();
    IShowDataC* show = context != nullptr ? context->GetShowData() : nullptr;
    // The setting is asked for on each call, so a change shows up at the next lookup. With no
    // function set, short names are used.
    const bool labels = m_showLabels && m_showLabels();
    return ActionReferenceName(action, show, labels ? SourceNameStyle::Label : SourceNameStyle::ShortName);
}

void ConsolePatternEditorContextC::RefreshLiveEffect(EffectC* effect)
{
    // Changed outside effect editing, the running copy is the user's own
    // and stays held.
    ContextWrapperC* wrapper = Wrapper();
    if (wrapper != nullptr && effect != nullptr) {
        // The second argument is true when the context is in a mode other than effect editing,
        // which is the case where the running copy is to be held.
        wrapper->RefreshRunningEffect(*effect, ContextMode() != TARGET_EFFECT);
    }
}

void ConsolePatternEditorContextC::SendEffectStep(int effectNumber, int stepNumber)
{
    if (ContextWrapperC* wrapper = Wrapper()) {
        wrapper->SendBlob(kSendEffectStep, effectNumber, stepNumber);
    }
}
