/*
 * Keeps the state of one command between parsing and execution. The constructor creates the parts
 * and then runs Reset, so a new command and a reused one start from the same values. Reset uses
 * the old command's options and target type to undo its effects in the context, and then empties
 * the parts. Execution itself is handed to the context.
 */
#include "Engine/Context/ParsedCommandC.h"

#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/CommandTokenListC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/IActionExecutorC.h"
#include "Engine/Context/NumberLists.h"
#include "Engine/Context/SelectionSetC.h"
#include "Engine/Context/TextEventRecordC.h"
#include "Engine/Context/UserC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"

ParsedCommandC::ParsedCommandC(ContextC* context)
    : m_confirmed(false)
    , m_inputFlag(true)
    , m_resultType(0)
    , m_resultNumbers(std::make_unique<SelectionListC>())
    , m_matchedParameters(std::make_unique<ChannelLevelListC>())
    , m_context(context)
    , m_selection(std::make_unique<SelectionSetC>(context))
    , m_tokens(std::make_unique<CommandTokenListC>(context))
    , m_action(std::make_unique<CommandActionC>(context))
    , m_targetRecord(std::make_unique<TextEventRecordC>(context))
{
    Reset();
}

ParsedCommandC::~ParsedCommandC() = default;

void ParsedCommandC::Reset()
{
    m_confirmed = false;
    m_inputFlag = true;
    m_creating = false;
    m_text.clear();
    m_matchedParameters->Clear();
    m_resultType = 0;
    m_resultIdentity.Clear();
    m_resultNumbers->Clear();
    if (m_context != nullptr) {
        // The check option and the target type have to be read before m_tokens and m_action are
        // reset below; afterwards they no longer describe the command being dropped.
        if (m_tokens->Options().check)
            m_context->GetActionExecutor().RestoreManualLevels();
        if (m_action->Fields().targetType == TargetType::ADDRESS)
            m_context->GetActionExecutor().RemoveUnconfirmedAddresses(*this);
        if (UserC* user = m_context->GetUser())
            user->ClearPendingSelection();
    }
    m_selection->Reset();
    m_tokens->Reset();
    m_action->Reset();
    m_targetRecord->Reset();
}

std::int32_t ParsedCommandC::Execute()
{
    if (m_context == nullptr)
        return 0;
    return m_context->Execute(*this);
}

void ParsedCommandC::SetText(const char* text)
{
    m_text.assign(text == nullptr ? "" : text);
    // TEXT_SIZE counts the terminator, so a text of 1000 or more characters is cut to 999.
    if (m_text.size() >= TEXT_SIZE)
        m_text.resize(TEXT_SIZE - 1);
}

void ParsedCommandC::SetResultTarget(const TObjectId& identity, const SelectionListC* numbers)
{
    m_resultIdentity = identity;
    NumberLists::Assign(*m_resultNumbers, numbers);
}
