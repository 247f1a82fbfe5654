// The action executor's two steps and its item dispatch.

#include "Engine/Commands/ActionExecutorC.h"

#include <cmath>

#include "Engine/Context/CommandTokenListC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/LevelItemKind.h"
#include "Engine/Context/LevelScalerC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/SelectionSetC.h"
#include "Engine/Context/TokenItemC.h"
#include "Engine/Context/UserC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/ChannelData/TargetStepping.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Objects/SelectionListC.h"

ActionExecutorC::ActionExecutorC(ContextC& context, RuntimeDataC* runtime)
    : m_context(&context)
    , m_runtime(runtime)
    , m_stepEnd(-1.0)
    , m_workList(std::make_unique<ChannelLevelListC>(LEVEL_KIND_STORED))
{
}

ActionExecutorC::~ActionExecutorC() = default;

IShowDataC* ActionExecutorC::Show() const
{
    return m_context->GetShowData();
}

void ActionExecutorC::EnterTarget(double n, TObjectId& identity, SelectionListC& list)
{
    if (identity.part > 0.0) {
        identity.part = n;
        return;
    }
    const bool byPart = m_context->GetCurrentTarget().part != -1.0;
    m_context->SetCurrentNumber(byPart ? std::trunc(n) : n);
    identity.number = n;
    m_stepEnd = TargetRunEnd(identity, m_context->GetKind(), &list, Show());
}

void ActionExecutorC::ReturnToFirstTarget(SelectionListC& list)
{
    const ShowObjectC* first = list.First();
    if (first == nullptr)
        return;
    const bool byPart = m_context->GetCurrentTarget().part != -1.0;
    m_context->SetCurrentNumber(byPart ? std::trunc(first->GetNumber()) : first->GetNumber());
}

std::int32_t ActionExecutorC::ExecuteTokens(ParsedCommandC& command)
{
    CommandTokenListC& tokens = command.Tokens();
    const CommandTokenListC::OptionsC& given = tokens.Options();
    SelectionSetC& selectionSet = command.Selection();
    const TokenItemC* currentItem = tokens.GetCurrentItem();
    const std::int32_t currentKind = currentItem != nullptr ? currentItem->GetKind() : LEVEL_EMPTY;

    if (currentKind != LEVEL_EMPTY) {
        if (LevelScalerC* scaler = m_context->GetUserScaler())
            scaler->Rearm();
    }

    LevelOptions options;
    options.time = given.sneakTime;
    options.cueOnly = tokens.IsCueOnly();
    options.trace = given.trace;
    options.continuation = false;
    options.storeMode = given.park != 0 ? LevelOptions::STORE_PARK : LevelOptions::STORE_NORMAL;
    if (m_context->GetKind() == TargetType::PARK)
        options.storeMode = LevelOptions::STORE_PARK;

    ChannelLevelListC* selection = m_context->GetUserSelection(false);
    TObjectId identity = m_context->GetCurrentTarget();
    SelectionListC& list = *m_context->GetCurrentList();
    const std::set<std::int32_t>& selectionTypes = selectionSet.parameterTypes;

    const ShowObjectC* element = list.First();
    const bool walk = element != nullptr;
    while (element != nullptr) {
        const double n = element->GetNumber();
        EnterTarget(n, identity, list);
        selection = m_context->GetUserSelection(false);

        UserC* user = m_context->GetUser();
        if ((given.check || given.remainderDim) && user != nullptr && m_runtime != nullptr &&
            m_runtime->GetManualList() != nullptr)
            CopyListWithFlags(user->GetSavedManualLevels(), *m_runtime->GetManualList());

        bool skip = false;
        if (std::int32_t result = MatchReplaceLevels(command)) {
            if (list.Count() < 2)
                return result;
            skip = true;
        }
        if (!skip) {
            for (std::int32_t i = given.replaceWith ? 1 : 0; i < tokens.GetCount(); ++i) {
                TokenItemC* item = tokens.GetItem(i);
                if (item == nullptr)
                    continue;
                if (item->ParameterTypes().empty() && &item->ParameterTypes() != &selectionTypes)
                    item->ParameterTypes() = selectionTypes;
                if (std::int32_t result = ApplyItem(*item, options, &command))
                    return result;
            }
            ApplyChannelList(m_workList.get(), &options);
            m_workList->Clear();

            if (given.remainderDim) {
                if (std::int32_t result = ApplyRemainderDim(selection))
                    return result;
            }
            std::int32_t captured = 0;
            if (given.captureSelection != -1)
                captured = CaptureSelection(selection, selectionTypes);
            if (given.captureToggle && m_runtime != nullptr)
                m_runtime->SetRestoring(!m_runtime->IsRestoring());
            if (captured != 0)
                return captured;

            std::int32_t result = 0;
            if (currentKind == 5)
                result = Sneak(selection, selectionTypes, given.sneakTime);
            else if (currentKind == 10)
                result = MakeManualSelection(selection, selectionTypes);
            else if (given.makeAbsolute)
                result = MakeAbsolute(selection, selectionTypes, options);
            else if (currentKind == 21)
                ApplyAddressLevels(command);
            if (result != 0)
                return result;

            if ((result = ApplyParameterAttributes(command)) != 0)
                return result;
            if ((result = ApplyEffect(command)) != 0)
                return result;
        }

        options.trace = false;
        options.continuation = true;
        if (m_stepEnd == m_context->GetCurrentTarget().number) {
            options.trace = given.trace;
            options.continuation = false;
        }
        element = list.FindAfter(n);
    }
    if (walk)
        ReturnToFirstTarget(list);

    if (std::int32_t result = ApplyRecordModes(command))
        return result;
    if (std::int32_t result = ApplyChannelOrder(command))
        return result;
    if (given.park != 0 && currentKind == LEVEL_EMPTY) {
        if (std::int32_t result = ToggleParkSelection(m_context->GetUserSelection(false), selectionTypes))
            return result;
    }
    if (std::int32_t result = ApplyPatchCommand(command))
        return result;
    if (std::int32_t result = ApplyCurveItem(tokens.GetItem(0)))
        return result;
    return SendFixtureCommand(command);
}

std::int32_t ActionExecutorC::ApplyItem(TokenItemC& item, LevelOptions& options, ParsedCommandC* command)
{
    switch (item.GetKind()) {
    case LEVEL_ABSOLUTE:
    case LEVEL_PLUS:
    case LEVEL_MINUS:
    case LEVEL_PROPORTIONAL:
    case LEVEL_WHEEL:
    case LEVEL_FINE_WHEEL:
    case LEVEL_FULL:
    case LEVEL_OUT:
    case LEVEL_NEXT_SLOT:
    case LEVEL_LAST_SLOT:
    case LEVEL_MIN:
        return ApplyLevelItem(item, options, command);
    case LEVEL_STORED_TARGET:
    case LEVEL_SOURCE:
    case LEVEL_TARGET_NEXT:
    case LEVEL_TARGET_LAST:
        return ApplySourceItem(item, options, command);
    case LEVEL_MAKE_NULL:
        if (m_context->GetKind() == TargetType::CURVE)
            return ApplyCurveItem(&item);
        return ApplyMakeNull(m_context->GetUserSelection(false), item, options);
    case LEVEL_FLIP:
        return ApplyFlip(m_context->GetUserSelection(false), options);
    case LEVEL_HOME:
        return ApplyHomeRelease(item, options, command);
    default:
        return 0;
    }
}

