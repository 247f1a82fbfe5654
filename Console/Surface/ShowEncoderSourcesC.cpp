/*
 * Answers the encoders' questions about the show: the parameter types in use, the mode parameters
 * among the patched channels, the selected channels, and the value and ranges of a channel's
 * parameter. Each answer is built anew from the context wrapper; nothing is cached between calls.
 * The list queries take the context lock for their own length, while ChannelValue and EffectState
 * rely on the caller holding it through LockContext. Without a wrapper or a show the queries
 * return empty results, false or 0.
 */
#include "Console/Surface/ShowEncoderSourcesC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Input/ISurfaceEventTargetsC.h"
#include "Engine/Context/ContextC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IntMapC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Fixtures/FixtureSlotC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Patch/ParameterDataFunctions.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"

#include <algorithm>

namespace {

// The message log's id of an event line.
constexpr const char* EVENT_ID = "101";
// Two output offsets make a 16-bit slot.
constexpr std::uint32_t SIXTEEN_BIT_OFFSETS = 2;

// Building a std::string from a null pointer is undefined behaviour, so a missing text becomes an
// empty one.
std::string TextOf(const char* text) { return text != nullptr ? text : ""; }

// Turns a slot list into rows in list order, numbered from 1; a null list gives no rows.
std::vector<EncoderRangeRowC> RowsOf(const FixtureSlotList* slots)
{
    std::vector<EncoderRangeRowC> rows;
    if (slots == nullptr)
        return rows;
    rows.reserve(slots->size());
    int number = 1;
    for (const FixtureSlotC& slot : *slots) {
        EncoderRangeRowC row;
        row.name = TextOf(slot.GetName());
        row.number = number++;
        row.low = slot.m_userMinimum;
        row.high = slot.m_userMaximum;
        // One output offset makes an 8-bit row; two or more mark it as 16-bit.
        row.sixteenBit = slot.m_offsetCount >= SIXTEEN_BIT_OFFSETS;
        // The description stays empty when the slot has no reference or a null one.
        if (const CUUID* reference = slot.GetUuidReference(); reference != nullptr && !reference->IsNull()) {
            char text[CUUID::TEXT_SIZE];
            row.description = reference->ToString(text);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

// With no wrapper there is nothing to lock, so this reports success and the caller goes on to get
// the answers of a console without show. After true, UnlockContext must follow.
bool ShowEncoderSourcesC::LockContext(const char* ownerLabel)
{
    return m_wrapper == nullptr || m_wrapper->GetLock()->Lock(ownerLabel);
}

void ShowEncoderSourcesC::UnlockContext()
{
    if (m_wrapper != nullptr)
        m_wrapper->GetLock()->Unlock();
}

// Type table and patch must both be there. The methods below test this first and then use the
// wrapper and the document without further null checks.
bool ShowEncoderSourcesC::HasShow()
{
    ShowDocumentC* show = m_wrapper != nullptr ? m_wrapper->GetShowDocument() : nullptr;
    return show != nullptr && show->GetParameterTypeTable() != nullptr && show->GetPatch() != nullptr;
}

std::vector<EncoderParameterTypeC> ShowEncoderSourcesC::ParameterTypes()
{
    std::vector<EncoderParameterTypeC> types;
    if (!HasShow())
        return types;
    ScopedTrackedLockC guard(m_wrapper->GetLock(), "ShowEncoderSourcesC ParameterTypes");
    // The map is owned here and declared after the guard, so it is destroyed before the lock is
    // let go. Names are copied out of it through TextOf.
    const std::unique_ptr<IntMapC> inUse = ParameterTypesInUse(nullptr, m_wrapper->GetShowDocument());
    if (inUse == nullptr)
        return types;
    types.reserve(inUse->Count());
    for (const auto& [id, record] : inUse->Records()) {
        EncoderParameterTypeC type;
        type.number = id;
        type.name = TextOf(record.GetName());
        type.shortName = TextOf(record.GetShortName());
        type.category = record.GetCategory();
        // The type's value is its place on the encoders.
        type.position = record.GetValue();
        types.push_back(std::move(type));
    }
    return types;
}

// Returns 0 when the parameter is its own master: master 30 for parameter 12 gives 30, master 12
// gives 0. Uses the wrapper unchecked, so callers need HasShow first.
int ShowEncoderSourcesC::ModeParameter(int channel, int parameter)
{
    const int master = ParameterMasterType(m_wrapper->GetShowDocument(), channel, parameter);
    return master != parameter ? master : 0;
}

std::vector<int> ShowEncoderSourcesC::ModeParameters()
{
    std::vector<int> modes;
    if (!HasShow())
        return modes;
    ScopedTrackedLockC guard(m_wrapper->GetLock(), "ShowEncoderSourcesC ModeParameters");
    ShowDocumentC* show = m_wrapper->GetShowDocument();
    const std::unique_ptr<IntMapC> inUse = ParameterTypesInUse(nullptr, show);
    if (inUse == nullptr)
        return modes;
    // Skips further patch entries of the channel just handled; -1 means none yet. Entries of one
    // channel that are not adjacent cost a repeated search but add no duplicates, because the find
    // below keeps each mode once, in order of first appearance.
    int lastChannel = -1;
    for (const auto& node : show->GetPatch()->ByChannel()) {
        const int channel = static_cast<int>(node.first);
        if (channel == lastChannel)
            continue;
        lastChannel = channel;
        for (const auto& type : inUse->Records()) {
            const int mode = ModeParameter(channel, type.first);
            if (mode != 0 && std::find(modes.begin(), modes.end(), mode) == modes.end())
                modes.push_back(mode);
        }
    }
    return modes;
}

bool ShowEncoderSourcesC::HasParameterGroups() { return HasShow(); }

// Needs only the wrapper, not a show.
std::vector<int> ShowEncoderSourcesC::Selection()
{
    std::vector<int> channels;
    if (m_wrapper == nullptr)
        return channels;
    ScopedTrackedLockC guard(m_wrapper->GetLock(), "ShowEncoderSourcesC Selection");
    const ChannelLevelListC* selection = m_wrapper->GetLastSelection();
    // The last selection wins while it holds something; a missing or empty one falls back to the
    // current selection.
    if (selection == nullptr || selection->IsEmpty())
        selection = m_wrapper->GetSelection();
    if (selection == nullptr)
        return channels;
    for (const ChannelLevelC* record = selection->FirstRecord(); record != nullptr; record = record->Next())
        if (record->GetChannel() > 0)
            channels.push_back(record->GetChannel());
    return channels;
}

// Call with the context lock held: the live record and its entries are read through raw pointers.
EncoderChannelValueC ShowEncoderSourcesC::ChannelValue(int channel, int parameter, RowsE rows)
{
    EncoderChannelValueC result;
    if (!HasShow())
        return result;
    ShowDocumentC* show = m_wrapper->GetShowDocument();
    PatchDefC* entry = nullptr;
    // Serves as the test that the channel has this parameter and also fills in the patch entry. If
    // it finds nothing, has stays false and the other fields keep their defaults.
    if (FindChannelFunction(show, channel, parameter, nullptr, &entry) == nullptr)
        return result;
    result.has = true;
    ChannelLevelListC* live = m_wrapper->GetLiveChannels();
    const ChannelLevelC* record = live != nullptr ? live->FindChannel(channel) : nullptr;
    const ParamLevelC* level = record != nullptr ? record->FindEntry(parameter) : nullptr;
    // A parameter without a live entry reports its home value. The record may be null here, when
    // the channel has no live levels at all.
    result.value = level != nullptr ? level->GetCurrentLevel() : GetParameterHome(show, record, channel, parameter);
    result.modeParameter = ModeParameter(channel, parameter);
    if (result.modeParameter != 0) {
        const ParamLevelC* mode = record != nullptr ? record->FindEntry(result.modeParameter) : nullptr;
        // Set even when the mode has no live entry, since the home value then stands in for it.
        result.hasModeValue = true;
        result.modeValue = mode != nullptr ? mode->GetCurrentLevel()
                                           : GetParameterHome(show, record, channel, result.modeParameter);
    }
    // The fixture type stands for the description the parameter's ranges
    // come from: channels of one type share them.
    if (entry != nullptr) {
        char text[CUUID::TEXT_SIZE];
        result.description = entry->GetFixtureType().ToString(text);
    }
    // The range lists are built on request only, so a caller that wants just the value does not
    // pay for copying them.
    if (rows == RowsE::WITH_ROWS) {
        result.ranges = RowsOf(GetParameterSlotList(show, record, channel, parameter));
        if (result.modeParameter != 0)
            result.modeRanges = RowsOf(GetParameterSlotList(show, record, channel, result.modeParameter));
    }
    return result;
}

// Gives 0 when the wrapper, the own context or the targeted effect is missing. Needs the caller's
// context lock.
int ShowEncoderSourcesC::EffectState()
{
    ContextC* own = m_wrapper != nullptr ? m_wrapper->GetOwnContext() : nullptr;
    const EffectC* effect = own != nullptr ? own->ResolveType10Target() : nullptr;
    // The effect's type is its state code.
    return effect != nullptr ? effect->GetType() : 0;
}

void ShowEncoderSourcesC::LogError(const std::string& text, const char* id)
{
    if (m_log != nullptr)
        m_log->LogMessage(text, id);
}

void ShowEncoderSourcesC::LogEvent(const std::string& text)
{
    if (m_log != nullptr)
        m_log->LogMessage(text, EVENT_ID);
}
