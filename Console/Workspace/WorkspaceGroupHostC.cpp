/*
 * Answers the area group's questions and carries out its requests, mostly by passing them to the
 * workspace manager. Commands are packed into item lists and go through the manager's QueueCommand
 * to the input processor. Readings of the current channel, target, parser state and address come
 * from the console's context and are taken under the context lock, so they fit together. Two
 * function members, when set, replace the current object and the command-line text before the
 * console is looked at. Missing services, wrappers or command lines lead to neutral results such
 * as -1, false or an empty string.
 */
#include "Console/Workspace/WorkspaceGroupHostC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Displays/Base/IDisplayContextC.h"
#include "Console/Displays/Base/IDisplayShowC.h"
#include "Console/Workspace/IWorkspaceAreaC.h"
#include "Console/Workspace/WorkspaceManagerC.h"
#include "Engine/Context/CommandTokenListC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ICommandLineC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"

namespace {
constexpr int TYPE_EXPAND = 28;
constexpr int RESET_KEY = -1;
// Queued as a typed command of the console's own user.
constexpr int INPUT_KIND = 6;
constexpr int TEXT_ITEM_KIND = 1;
constexpr int TEXT_ITEM_VALUE = 0;
constexpr int ENTRY_VALUE = 1;
} // namespace

IWorkspaceAreaC* WorkspaceGroupHostC::GetActiveArea() const { return m_workspace.GetActiveArea(); }

IDisplayC* WorkspaceGroupHostC::CreateLinkedDisplay(IWorkspaceAreaC* area)
{
    // CreateDisplay wants somewhere to put a title and a number; the group has no use for either,
    // so both are dropped here.
    QString title;
    int number = 0;
    return m_workspace.GetDisplayFactory().CreateDisplay(TYPE_EXPAND, area->GetWindow(), title, number,
                                                         area->IsPrimary());
}

void WorkspaceGroupHostC::RegisterDisplay(IDisplayC* display) { m_workspace.RegisterDisplay(display); }

void WorkspaceGroupHostC::UnregisterDisplay(IDisplayC* display) { m_workspace.UnregisterDisplay(display); }

bool WorkspaceGroupHostC::ShowDisplayByNumber(int number) { return m_workspace.ShowDisplayByNumber(number); }

void WorkspaceGroupHostC::QueueResetKey()
{
    // The list must hold this key alone. QueueCommand recognises a single key item of -1 and
    // queues a reset command in its place; with a second item it would go out as ordinary keys.
    m_workspace.QueueCommand(CommandItemListC(RESET_KEY, false, ENTRY_VALUE), INPUT_KIND);
}

void WorkspaceGroupHostC::QueueText(const QString& text)
{
    CommandItemListC items;
    // The text travels as Latin-1, so characters outside that set do not survive. The converted
    // bytes are a temporary that lives until the end of this statement.
    items.AddText(text.toLatin1().constData(), TEXT_ITEM_KIND, false, TEXT_ITEM_VALUE);
    m_workspace.QueueCommand(items, INPUT_KIND);
}

GroupCurrentObjectC WorkspaceGroupHostC::CurrentObject() const
{
    if (currentObject)
        return currentObject();
    // The view kind and category belong to the workspace and are filled in without the context
    // lock. Without a display context the channel and target keep the defaults of
    // GroupCurrentObjectC.
    GroupCurrentObjectC current;
    current.channelViewKind = m_workspace.GetChannelDisplayMode();
    current.channelViewTarget = m_workspace.GetChannelDisplayCategory();
    IDisplayContextC* context = m_workspace.GetDisplayServices().context;
    if (context == nullptr)
        return current;
    // Channel and target are read under one lock, so another thread cannot change the selection
    // between the two.
    ScopedTrackedLockC lock(context->Lock(), "WorkspaceManagerC CurrentObject");
    current.channel = context->SelectionChannel();
    current.target = context->CurrentTarget();
    return current;
}

// Callers see 0 both for a parameter without a category and for a console without show data, so
// they need not know NO_CATEGORY.
int WorkspaceGroupHostC::ParameterKind(int parameter) const
{
    const IDisplayShowC* show = m_workspace.GetDisplayServices().show;
    const int category = show != nullptr ? show->ParameterCategory(parameter) : IDisplayShowC::NO_CATEGORY;
    return category == IDisplayShowC::NO_CATEGORY ? 0 : category;
}

QString WorkspaceGroupHostC::CommandLineText() const
{
    if (commandLineText)
        return commandLineText();
    ContextWrapperC* wrapper = ContextWrapperC::Existing();
    ICommandLineC* line = wrapper != nullptr ? wrapper->GetOwnCommandLine() : nullptr;
    const char* text = line != nullptr ? line->GetEditText() : nullptr;
    return text != nullptr ? QString::fromLatin1(text) : QString();
}

ICommandLineC* WorkspaceGroupHostC::OwnCommandLine()
{
    ContextWrapperC* wrapper = ContextWrapperC::Existing();
    return wrapper != nullptr ? wrapper->GetOwnCommandLine() : nullptr;
}

bool WorkspaceGroupHostC::IsAddressState() const
{
    // The lock is taken before the command line is looked up, because OwnCommandLine needs it
    // held, and it stays held until the parser state has been read.
    IDisplayContextC* context = m_workspace.GetDisplayServices().context;
    ScopedTrackedLockC lock(context != nullptr ? context->Lock() : nullptr, "WorkspaceManagerC IsAddressState");
    const ICommandLineC* line = OwnCommandLine();
    return line != nullptr && line->GetParserState() == PARSER_STATE_ADDRESS;
}

int WorkspaceGroupHostC::LastAddress() const
{
    IDisplayContextC* context = m_workspace.GetDisplayServices().context;
    // One lock covers the parser state, the command in progress and the context's target. Taking
    // it separately for each would let the command finish between the steps.
    ScopedTrackedLockC lock(context != nullptr ? context->Lock() : nullptr, "WorkspaceManagerC LastAddress");
    ICommandLineC* line = OwnCommandLine();
    if (line == nullptr || line->GetParserState() != PARSER_STATE_ADDRESS)
        return -1;
    // The addresses of the command in progress, else the address the last
    // address command made the context's current target.
    if (ParsedCommandC* command = line->GetCommandInProgress()) {
        const auto& addresses = command->Tokens().PatchList().Objects();
        // The list is ordered by address, not by the order of typing, so its last entry is the
        // highest. After addresses 5, 300 and 12 the result is 300.
        if (!addresses.empty())
            return static_cast<int>(addresses.rbegin()->first);
    }
    ContextWrapperC* wrapper = ContextWrapperC::Existing();
    const ContextC* own = wrapper != nullptr ? wrapper->GetOwnContext() : nullptr;
    // The context's target number is an address just while the context's kind is ADDRESS; for
    // another kind the number would mean something else.
    if (own == nullptr || own->GetKind() != TargetType::ADDRESS)
        return -1;
    const double address = own->GetCurrentTarget().number;
    // The target number is a double and is cut to a whole address: 12.7 gives 12. Values below 1,
    // such as 0, count as no address.
    return address >= 1.0 ? static_cast<int>(address) : -1;
}
