/*
 * Holds the target part of one command while it is parsed and carried out. Parsers fill the
 * identities, number lists and plain fields; an attribute sub-parser fills a record of its own,
 * which Adopt merges into the main one. Reset values double as the mark for "not given", and the
 * merge relies on that. For an update, PrepareUpdate has the target executor fill the update
 * groups kept here, and SyncUserSetting settles the update mode between the command and the user.
 */
#include "Engine/Context/CommandActionC.h"

#include "Engine/Context/ContextC.h"
#include "Engine/Context/ITargetExecutorC.h"
#include "Engine/Context/NumberLists.h"
#include "Engine/Context/UpdateGroupListC.h"
#include "Engine/Context/WorkingListC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "ShowDataObjects/Cues/TargetRefC.h"

CommandActionC::CommandActionC(ContextC* context)
    : m_context(context)
    , m_targetNumbers(std::make_unique<SelectionListC>())
    , m_destination(std::make_unique<ChannelLevelListC>())
    , m_secondNumbers(std::make_unique<SelectionListC>())
    , m_follow(std::make_unique<TargetRefC>())
    , m_partTiming(std::make_unique<PartTimingC>())
    , m_workingList(std::make_unique<WorkingListC>())
    , m_secondTargetNumbers(std::make_unique<SelectionListC>())
    , m_updateGroups(std::make_unique<UpdateGroupListC>())
{
    // Submaster 0 in the second numbers stands for every submaster.
    m_secondNumbers->SetFirstNumber(0.0);
    // Reset reaches through the owned pointers, so it can run only after all of them have been
    // made.
    Reset();
}

CommandActionC::~CommandActionC() = default;

void CommandActionC::Reset()
{
    m_fields = FieldsC{};
    m_target.Clear();
    m_targetNumbers->Clear();
    m_destination->Clear();
    m_secondNumbers->Clear();
    m_label.clear();
    m_follow->Reset();
    m_link.Clear();
    m_secondIdentity.Clear();
    m_partTiming->ResetAll();
    m_workingList->Clear();
    m_secondTarget.Clear();
    m_secondTargetNumbers->Clear();
    m_updateGroups->Clear();
}

// Cue 5 part 2 adds 2 to the numbers, while cue 5 without a part adds 5. A second call replaces
// the identity but leaves the earlier numbers in the list.
std::int32_t CommandActionC::SetTarget(const TObjectId& identity)
{
    m_target = identity;
    NumberLists::Add(*m_targetNumbers, identity.part > 0.0 ? identity.part : identity.number);
    return 0;
}

std::int32_t CommandActionC::SetSecondTarget(const TObjectId& identity)
{
    m_secondTarget = identity;
    return 0;
}

std::int32_t CommandActionC::SetLinkIdentity(const TObjectId& identity)
{
    m_link = identity;
    return 0;
}

std::int32_t CommandActionC::SetSecondIdentity(const TObjectId& identity)
{
    m_secondIdentity = identity;
    return 0;
}

std::int32_t CommandActionC::SetLabel(const char* text)
{
    if (text == nullptr)
        return 1;
    m_label.assign(text);
    // One place of LABEL_LENGTH is held back, so a text of 250 is cut to 199.
    if (m_label.size() >= LABEL_LENGTH)
        m_label.resize(LABEL_LENGTH - 1);
    return 0;
}

WorkingEntryC* CommandActionC::GetWorkingEntry(double number)
{
    // A new entry starts with both values at -1 (WorkingEntryC's defaults).
    return m_workingList->FindOrCreate(number, true);
}

bool CommandActionC::IsCueOnly() const
{
    return ContextC::IsCueOnly(m_context, m_fields.tracking);
}

// Works in both directions: a command without a mode takes the user's, and a command with one
// changes the user's setting for later commands. Without a context the field comes back as it is,
// which can be -1.
std::int32_t CommandActionC::SyncUserSetting()
{
    if (m_context == nullptr)
        return m_fields.updateMode;
    if (m_fields.updateMode == UPDATE_MODE_DEFAULT)
        return m_context->GetUserUpdateMode();
    m_context->SetUserUpdateMode(m_fields.updateMode);
    return m_fields.updateMode;
}

// Without a context the answer is 0 and the groups stay as they were.
std::int32_t CommandActionC::PrepareUpdate()
{
    return m_context != nullptr ? m_context->GetTargetExecutor().BuildUpdateGroups(*this) : 0;
}

namespace {

// Takes a field that the sub-parser set (it differs from the reset value).
template <class T>
void TakeIfSet(T& to, const T& from, const T& resetValue)
{
    // A record's rate of -1 leaves a rate of 50 here alone, while a rate of 80 replaces it.
    if (from != resetValue)
        to = from;
}

} // namespace

// Merges in two ways: the main target fields are overwritten even when the record left them unset,
// while optional fields are taken only when set. A record must therefore carry the right operation
// and target before it is adopted.
void CommandActionC::Adopt(const CommandActionC& record)
{
    if (&record == this)
        return;
    // A fresh FieldsC supplies the values to compare with, so a changed default in the struct is
    // followed here without further edits.
    const FieldsC unset;
    const FieldsC& from = record.m_fields;
    m_fields.operation = from.operation;
    NumberLists::Assign(*m_targetNumbers, record.m_targetNumbers.get());
    m_fields.tracking = from.tracking;
    m_fields.targetType = from.targetType;
    m_target = record.m_target;
    // Type, identity and numbers of the second target move together, so they cannot end up mixed
    // from two records.
    if (from.secondTargetType != 0) {
        m_fields.secondTargetType = from.secondTargetType;
        m_secondTarget = record.m_secondTarget;
        NumberLists::Assign(*m_secondTargetNumbers, record.m_secondTargetNumbers.get());
    }
    m_partTiming->CopyFrom(*record.m_partTiming);
    if (!record.m_link.IsUnset())
        m_link = record.m_link;
    if (!record.m_secondIdentity.IsUnset())
        m_secondIdentity = record.m_secondIdentity;

    TakeIfSet(m_fields.rate, from.rate, unset.rate);
    TakeIfSet(m_fields.loop, from.loop, unset.loop);
    TakeIfSet(m_fields.allfade, from.allfade, unset.allfade);
    TakeIfSet(m_fields.htp, from.htp, unset.htp);
    TakeIfSet(m_fields.hold, from.hold, unset.hold);
    TakeIfSet(m_fields.blockMode, from.blockMode, unset.blockMode);
    TakeIfSet(m_fields.trace, from.trace, unset.trace);
    TakeIfSet(m_fields.markMode, from.markMode, unset.markMode);
    TakeIfSet(m_fields.timeValue, from.timeValue, unset.timeValue);
    TakeIfSet(m_fields.secondTimeValue, from.secondTimeValue, unset.secondTimeValue);
    TakeIfSet(m_fields.thirdTimeValue, from.thirdTimeValue, unset.thirdTimeValue);
    TakeIfSet(m_fields.independent, from.independent, unset.independent);
    TakeIfSet(m_fields.additive, from.additive, unset.additive);
    TakeIfSet(m_fields.labelKind, from.labelKind, unset.labelKind);
    // The test looks at the record's label kind, not the merged one, so a label kind already held
    // here does not cause its text to be overwritten.
    if (from.labelKind == LABEL_KIND_SUB_PARSER)
        m_label = record.m_label;
}
