/*
 * Runs effects on channel parameters and mixes them into output values. Starting an effect loads
 * its definition into an instance in m_instances and spreads it over channels; Advance then moves
 * the instances on in time, and ApplyTo or TakeOffset lays what they drive on one output. Those
 * two search m_drivers, a sorted list of raw pointers to the instances' values that is rebuilt on
 * demand after InvalidateDrivers. Finished values stay in place when Advance reports them, until
 * DropFinished removes them and brings the effect output list and the store into line.
 */
#include "Engine/Live/EffectPlayerC.h"

#include <algorithm>
#include <map>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "Engine/Live/EffectInstanceC.h"
#include "Engine/Live/LiveChangeKinds.h"
#include "Engine/Live/ParameterStoreC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/Core/ArchiveCounts.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Cues/TargetEffectC.h"
#include "ShowDataObjects/Cues/TargetEffectListC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectListC.h"
#include "ShowDataObjects/Objects/EffectPlaybackC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"
#include "ShowDataObjects/Objects/StepListC.h"
#include "ShowDataObjects/Objects/StepPointC.h"

namespace {

// Packs both numbers into one integer that sorts by channel, then by parameter: channel 3,
// parameter 5 gives 3 x 4294967296 + 5 = 12884901893. Without the unsigned cast a negative
// parameter would set all upper bits and wipe out the channel.
std::int64_t DriverKey(int channel, int parameter)
{
    return (static_cast<std::int64_t>(channel) << 32) | static_cast<std::uint32_t>(parameter);
}

// The smallest stored instance: its object header, three flags and
// numbers, and the headers of its attribute values, values list and
// definitions.
constexpr std::uint64_t MIN_INSTANCE_BYTES = 32;

constexpr std::size_t DRIVERS_AHEAD = 24;
constexpr std::size_t CACHE_LINE = 64;

} // namespace

// The store may be null; StageTwoLevel then answers 0.0 and UpdateEffectEntry does nothing. The
// output list is kept by address, so it has to outlive the player's use of it.
EffectPlayerC::EffectPlayerC(ParameterStoreC* store, ChannelLevelListC& output)
    : m_store(store)
    , m_output(&output)
{
}

EffectPlayerC::~EffectPlayerC() = default;

void EffectPlayerC::SetChanceClock(Platform::IClockC* clock)
{
    m_factory = EffectPlaybackFactoryC(clock);
}

IShowDataC* EffectPlayerC::GetShowRoot() const
{
    if (m_showRoot != nullptr)
        return m_showRoot;
    RuntimeDataC* root = m_store != nullptr ? m_store->GetRoot() : nullptr;
    return root != nullptr ? root->GetShowRoot() : nullptr;
}

double EffectPlayerC::StageTwoLevel(int channel, int parameter) const
{
    if (m_store == nullptr)
        return 0.0;
    const ParamValueC* output = m_store->GetStageOutput(channel, parameter, 2);
    return output != nullptr ? output->CurrentOutput() : 0.0;
}

// ---- starting and updating ------------------------------------------------------------------

EffectInstanceC* EffectPlayerC::StartEffect(const EffectC& definition, const TargetEffectC* attributes, int key,
                                            int time, const ChannelLevelListC& channels)
{
    EffectInstanceC* instance = FindByKeyAndNumber(key, definition.GetNumber());
    if (instance == nullptr) {
        m_instances.push_back(std::make_unique<EffectInstanceC>(*this));
        instance = m_instances.back().get();
        InvalidateDrivers();
        // Only a new instance takes the attributes here, at once (0 ms). A reused one keeps its
        // own, which StartEffectsOfTarget has by then sent fading over attributeTime.
        if (attributes != nullptr)
            instance->SetAttributes(*attributes, 0);
    }
    instance->SetKey(key);
    instance->Load(definition, channels);
    instance->Apply(time, channels);
    return instance;
}

// Works in two passes: instances of the request's key first take what they already drive out of
// the copied lists, then the rest is started. Say the table lists (1,7) and (2,7) for effect 5,
// whose instance drives (1,7) and (3,7), all running. (1,7) plays on, (3,7) fades out if endOthers
// is set, and (2,7) is left for StartEffect, which finds the same instance again.
void EffectPlayerC::StartEffectsOfTarget(const EffectStartRequestC& request)
{
    // The channel lists of the table, which running instances take their
    // channel parameters out of (the request's table stays as it is).
    std::map<double, std::unique_ptr<ChannelLevelListC>> lists;
    if (request.table != nullptr)
        for (const auto& item : request.table->Objects()) {
            auto list = std::make_unique<ChannelLevelListC>();
            list->AddFrom(static_cast<const TargetEffectC*>(item.second)->GetChannels());
            lists[item.first] = std::move(list);
        }

    for (const auto& owned : m_instances) {
        EffectInstanceC& instance = *owned;
        if (instance.GetKey() != request.key)
            continue;
        const TargetEffectC* entry = nullptr;
        ChannelLevelListC* listed = nullptr;
        if (request.table != nullptr) {
            auto found = lists.find(instance.GetEffectNumber());
            if (found != lists.end()) {
                entry = static_cast<const TargetEffectC*>(request.table->Objects().at(found->first));
                listed = found->second.get();
            }
        }
        if (entry != nullptr)
            instance.SetAttributes(*entry, request.attributeTime);
        for (const auto& [channel, parameter] : instance.DrivenParameters()) {
            EffectPlaybackC* value = instance.ValueOf(channel, parameter);
            const int state = value->GetState();
            // With takeOverOnlyRunning, the channel parameter of a stopped or fading value stays
            // in the list, so the second pass ends it and starts it anew.
            const bool running = state != EffectPlaybackC::STATE_STOPPED && state != EffectPlaybackC::STATE_FADING_OUT;
            if (listed != nullptr && listed->HasEntry(channel, parameter)) {
                if (!request.takeOverOnlyRunning || running) {
                    instance.SetFrozen(false);
                    if (ChannelLevelC* record = listed->FindChannel(channel, false)) {
                        record->RemoveEntry(parameter);
                        if (record->EntryCount() == 0)
                            listed->RemoveChannel(channel);
                    }
                }
            } else if (request.endOthers && (running || value->GetFadeOutMode() == EffectPlaybackC::MODE_HOLD)) {
                // A value whose fade-out mode is hold is ended too, even when it no longer counts
                // as running. The request's time is used just for an instance with an entry time;
                // otherwise the fade takes 0 ms.
                value->StartFadeOut(instance.HasEntryTime() ? request.time : 0, false);
            }
        }
    }

    for (const auto& [number, list] : lists) {
        if (list->IsEmpty())
            continue;
        // Values on the remaining channel parameters are ended at 0 ms before the effect goes onto
        // them. This comes before the look-up, so it happens even when request.effects lacks the
        // number and nothing is started.
        ExitEffects(-1, list.get(), 0);
        const EffectC* effect = nullptr;
        if (request.effects != nullptr) {
            auto found = request.effects->Objects().find(number);
            if (found != request.effects->Objects().end())
                effect = static_cast<const EffectC*>(found->second);
        }
        if (effect == nullptr)
            continue;
        const auto* entry = static_cast<const TargetEffectC*>(request.table->Objects().at(number));
        StartEffect(*effect, entry, request.key, effect->GetEntryTime() > 0 ? request.time : 0, *list);
    }
}

void EffectPlayerC::UpdateEffect(const EffectC& definition, bool reapply, bool held, bool keepDefinition)
{
    EffectInstanceC* instance = FindByNumber(definition.GetNumber());
    if (instance == nullptr)
        return;
    instance->SetHeld(held);
    ChannelLevelListC own;
    // Noted before Load, which drops the values of steps the new definition has lost; Load and
    // Apply then work on the same channels.
    own.AddFrom(instance->Values());
    if (!keepDefinition)
        instance->Load(definition, own);
    // Giving the instance its own settings again with time 0 puts the attribute values onto them
    // directly, cutting short a fade still under way.
    instance->SetAttributes(*instance->GetAttributePart(), 0);
    if (reapply)
        instance->Apply(0, own);
    else
        instance->Retime();
}

namespace {

// Whether a point of the effect's steps takes its on or off levels from a
// palette or a preset.
bool RefersToPaletteOrPreset(const EffectC& effect)
{
    const auto refers = [](int kind) { return kind == LevelDataC::REF_PALETTE || kind == LevelDataC::REF_PRESET; };
    for (const auto& step : effect.Steps().Objects()) {
        for (const auto& item : static_cast<const EffectStepC*>(step.second)->Pattern().Points().Objects()) {
            const auto* point = static_cast<const StepPointC*>(item.second);
            if (refers(point->GetOnKind()) || refers(point->GetOffKind()))
                return true;
        }
    }
    return false;
}

} // namespace

// Prepares the instances with palette or preset points again, on the channels they drive now, and
// leaves the others alone. The test reads the loaded copy because the running one has already been
// changed for playing.
void EffectPlayerC::FollowLevelReferences()
{
    for (const auto& instance : m_instances) {
        const EffectC* loaded = instance->GetLoadedDefinition();
        if (loaded == nullptr || !RefersToPaletteOrPreset(*loaded))
            continue;
        ChannelLevelListC own;
        own.AddFrom(instance->Values());
        // The definition passed in is the instance's own loaded copy, so Load must finish reading
        // it before replacing it.
        instance->Load(*loaded, own);
        if (TargetEffectC* attributes = instance->GetAttributePart())
            instance->SetAttributes(*attributes, 0);
        instance->Retime();
    }
}

// ---- look-ups -----------------------------------------------------------------------------------

EffectInstanceC* EffectPlayerC::FindByNumber(double effectNumber) const
{
    // Instances with different keys can share a number. The one added earliest is found, since new
    // ones go to the end and removal keeps the order.
    for (const auto& instance : m_instances)
        if (instance->GetEffectNumber() == effectNumber)
            return instance.get();
    return nullptr;
}

EffectInstanceC* EffectPlayerC::FindByKeyAndNumber(int key, double effectNumber) const
{
    for (const auto& instance : m_instances)
        if (instance->GetKey() == key && instance->GetEffectNumber() == effectNumber)
            return instance.get();
    return nullptr;
}

const EffectC* EffectPlayerC::GetLoadedDefinition(double effectNumber) const
{
    const EffectInstanceC* instance = FindByNumber(effectNumber);
    return instance != nullptr ? instance->GetLoadedDefinition() : nullptr;
}

TargetEffectC* EffectPlayerC::GetAttributePart(double effectNumber) const
{
    const EffectInstanceC* instance = FindByNumber(effectNumber);
    return instance != nullptr ? instance->GetAttributePart() : nullptr;
}

bool EffectPlayerC::IsDrivenByKey(int channel, int parameter, int key) const
{
    for (const auto& instance : m_instances)
        if (KeyMatches(key, instance->GetKey()) && instance->Drives(channel, parameter))
            return true;
    return false;
}

bool EffectPlayerC::IsDrivenByKey(const ParamLevelC& entry, int key) const
{
    return IsDrivenByKey(entry.GetChannel(), entry.GetParamNumber(), key);
}

EffectInstanceC* EffectPlayerC::FirstDriver(int channel, int parameter) const
{
    for (const auto& instance : m_instances)
        if (instance->Drives(channel, parameter))
            return instance.get();
    return nullptr;
}

// ---- stopping, freezing ------------------------------------------------------------------------

void EffectPlayerC::ExitEffects(int key, const ChannelLevelListC* channels, int time)
{
    for (const auto& instance : m_instances)
        if (KeyMatches(key, instance->GetKey()))
            instance->ExitValues(channels, time);
}

// Only sets a flag: the values stay and go on driving their outputs, while Advance steps the
// instance by 0 ms. StartEffectsOfTarget clears the flag when a channel parameter is taken over.
void EffectPlayerC::Freeze(int key)
{
    for (const auto& instance : m_instances)
        if (KeyMatches(key, instance->GetKey()))
            instance->SetFrozen(true);
}

void EffectPlayerC::Unfreeze(int key)
{
    for (const auto& instance : m_instances)
        if (KeyMatches(key, instance->GetKey()))
            instance->SetFrozen(false);
}

bool EffectPlayerC::IsFrozen(int key) const
{
    for (const auto& instance : m_instances)
        if (KeyMatches(key, instance->GetKey()) && instance->IsFrozen())
            return true;
    return false;
}

// ---- the fade step ------------------------------------------------------------------------------

bool EffectPlayerC::Advance(int ms)
{
    bool finished = false;
    for (auto it = m_instances.begin(); it != m_instances.end();) {
        EffectInstanceC& instance = **it;
        // The loop goes on after a finished value, because an instance left out would fall behind
        // in time.
        if (instance.Advance(ms))
            finished = true;
        if (instance.Values().IsEmpty()) {
            it = m_instances.erase(it);
            InvalidateDrivers();
        } else {
            ++it;
        }
    }
    return finished;
}

// The stable sort keeps the values of one channel parameter in instance order, which is the order
// ApplyTo applies them in. The two remembered positions belong to the old list, so they go back to
// 0.
void EffectPlayerC::RebuildDrivers()
{
    m_drivers.clear();
    for (const auto& instance : m_instances)
        instance->Values().ForEachSlot([this](const PlaybackStateListC::SlotC& slot) {
            m_drivers.push_back({DriverKey(slot.entry->GetChannel(), slot.entry->GetParamNumber()), slot.playback});
        });
    std::stable_sort(m_drivers.begin(), m_drivers.end(),
                     [](const DriverC& a, const DriverC& b) { return a.key < b.key; });
    m_driverHint = 0;
    m_driverFirst = 0;
    m_driversValid = true;
}

// Answers the range from first up to but not including last; both are equal when nothing drives
// the channel parameter. Two positions save searches: the start of the last range serves a
// repeated question, its end the next key in order. With keys 10, 10, 12, 15, asking for 10 gives
// 0 to 2, and 12 is then found at 2 directly. Asking for 11 instead takes the binary search and
// gives the empty range 2 to 2.
void EffectPlayerC::FindDrivers(int channel, int parameter, std::size_t& first, std::size_t& last)
{
    if (!m_driversValid)
        RebuildDrivers();
    const std::int64_t key = DriverKey(channel, parameter);
    const std::size_t count = m_drivers.size();
    std::size_t at = m_driverHint;
    if (m_driverFirst < count && m_drivers[m_driverFirst].key == key)
        at = m_driverFirst;
    else if (at >= count || m_drivers[at].key != key) {
        // Stepping one entry on is right only if the next key is not below the wanted one; that
        // position is then what the binary search would give.
        if (at < count && m_drivers[at].key < key && (at + 1 >= count || m_drivers[at + 1].key >= key))
            ++at;
        else
            at = static_cast<std::size_t>(
                std::lower_bound(m_drivers.begin(), m_drivers.end(), key,
                                 [](const DriverC& driver, std::int64_t wanted) { return driver.key < wanted; })
                - m_drivers.begin());
    }
    first = at;
    m_driverFirst = at;
    while (at < count && m_drivers[at].key == key)
        ++at;
    last = at;
    m_driverHint = at;
    // The values of the channel parameters asked about next lie all over
    // the heap: they are fetched while this one is worked on.
    if (at + DRIVERS_AHEAD < count) {
        const auto* ahead = reinterpret_cast<const char*>(m_drivers[at + DRIVERS_AHEAD].value);
        for (std::size_t line = 0; line < sizeof(EffectPlaybackC); line += CACHE_LINE)
            __builtin_prefetch(ahead + line);
    }
}

bool EffectPlayerC::ApplyTo(int channel, int parameter, ParamValueC& value)
{
    std::size_t first = 0;
    std::size_t last = 0;
    FindDrivers(channel, parameter, first, last);
    if (first == last)
        return true;
    bool offsetOnly = true;
    for (std::size_t i = first; i < last; ++i)
        offsetOnly = offsetOnly && m_drivers[i].value->SetsOffsetOnly();
    m_drivers[first].value->ApplyTo(&value);
    if (last - first == 1)
        return offsetOnly;
    // Each value sets the offset to its own sum: the instances' sums add up.
    double offset = value.GetOffset();
    for (std::size_t i = first + 1; i < last; ++i) {
        m_drivers[i].value->ApplyTo(&value);
        offset += value.GetOffset();
    }
    // Without this the value would keep just the last instance's offset: sums of 10, -4 and 3
    // would leave 3 instead of 9.
    value.SetOffset(offset);
    return offsetOnly;
}

// Does the work of ApplyTo on a bare offset, for drivers that change nothing else. All drivers are
// checked before the first write, so on false the offset is untouched and the caller can turn to
// ApplyTo. Without drivers it answers true and changes nothing.
bool EffectPlayerC::TakeOffset(int channel, int parameter, double& offset)
{
    std::size_t first = 0;
    std::size_t last = 0;
    FindDrivers(channel, parameter, first, last);
    for (std::size_t i = first; i < last; ++i)
        if (!m_drivers[i].value->SetsOffsetOnly())
            return false;
    if (first == last)
        return true;
    // ApplyTo's steps on the offset alone: a value's SetOffset keeps the
    // bits it holds when the new offset compares equal (0.0 and -0.0).
    auto set = [&offset](double x) {
        if (offset != x)
            offset = x;
    };
    set(m_drivers[first].value->RelativeSum());
    if (last - first == 1)
        return true;
    // Adds up what offset holds after each set, not RelativeSum itself, just as ApplyTo reads each
    // offset back from the value. Sums of 10, -4 and 3 run 10, 6, 9.
    double sum = offset;
    for (std::size_t i = first + 1; i < last; ++i) {
        set(m_drivers[i].value->RelativeSum());
        sum += offset;
    }
    set(sum);
    return true;
}

// Output entries are updated only after every instance has dropped its finished values.
// UpdateEffectEntry looks for a remaining driver, and a finished value not yet removed could pass
// for one.
void EffectPlayerC::DropFinished()
{
    std::vector<std::pair<int, int>> dropped;
    for (auto it = m_instances.begin(); it != m_instances.end();) {
        for (const auto& parameter : (*it)->RemoveFinished())
            dropped.push_back(parameter);
        if ((*it)->Values().IsEmpty()) {
            it = m_instances.erase(it);
            InvalidateDrivers();
        } else {
            ++it;
        }
    }
    for (const auto& [channel, parameter] : dropped) {
        const ParamLevelC* entry = m_output->FindEntry(channel, parameter, false);
        const ParamValueC* value = entry != nullptr ? entry->GetValue() : nullptr;
        // The entry's own precedence flag is handed back, so it survives when another effect takes
        // the channel parameter over; a missing entry counts as false.
        UpdateEffectEntry(channel, parameter, value != nullptr && value->GetFlagB(), false);
    }
}

// A channel parameter still driven gets an entry naming its first driver's effect, created if need
// be; one without a driver loses its entry. With onlyWhenMissing a driven one is left as it is and
// the store is not told.
void EffectPlayerC::UpdateEffectEntry(int channel, int parameter, bool precedence, bool onlyWhenMissing)
{
    if (m_store == nullptr)
        return;
    EffectInstanceC* first = FirstDriver(channel, parameter);
    if (first != nullptr) {
        if (onlyWhenMissing)
            return;
        ParamLevelC* entry = m_output->FindEntry(channel, parameter, true);
        if (ParamValueC* value = entry != nullptr ? entry->GetValue() : nullptr) {
            value->SetValueB(LiveKind::EFFECT);
            value->SetValueA(TruncateToInt32(first->GetEffectNumber()));
            value->SetFlagB(precedence);
            // The mark a manual level looks for when it takes the channel
            // parameter over.
            value->GetLevelData().SetFlag(true);
        }
    } else {
        if (const ParamLevelC* entry = m_output->FindEntry(channel, parameter, false))
            m_output->RemoveEntryLike(*entry);
    }
    RegisterEffectEntry(channel, parameter);
}

// Uses the store without a check: UpdateEffectEntry returns earlier when there is none, and Clear
// then has no channel parameters noted.
void EffectPlayerC::RegisterEffectEntry(int channel, int parameter)
{
    m_store->UpdateSource(LiveKind::EFFECT, 1, channel, parameter, nullptr);
}

// ---- state --------------------------------------------------------------------------------------

void EffectPlayerC::Clear()
{
    m_instances.clear();
    m_drivers.clear();
    m_driversValid = false;
    // The store lets go of the entries it holds before they go.
    std::vector<std::pair<int, int>> held;
    if (m_store != nullptr)
        for (const ParamLevelC* entry = m_output->FirstEntry(); entry != nullptr; entry = m_output->NextEntry(entry))
            held.emplace_back(entry->GetChannel(), entry->GetParamNumber());
    m_output->Clear();
    for (const auto& [channel, parameter] : held)
        RegisterEffectEntry(channel, parameter);
}

// Stores and loads in one order: output list, instance count, instances. Loading drops the old
// instances before the count is judged, and each failure after that empties both lists, so a bad
// archive leaves no half-loaded effects.
bool EffectPlayerC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "EffectPlayerC");
    if (!scope.Began())
        return false;
    m_output->Serialize(archive);
    std::int32_t count = static_cast<std::int32_t>(m_instances.size());
    archive.SerializeInt(count);
    if (archive.IsStoring()) {
        for (const auto& instance : m_instances)
            instance->Serialize(archive);
        return true;
    }
    m_instances.clear();
    InvalidateDrivers();
    // The count is tested before anything is created for it. At 32 bytes or more each, 100
    // instances need at least 3200 bytes of data.
    if (archive.HasError() || count < 0 || count > MAX_INSTANCES
        || !ArchiveCountFits(archive, count, MIN_INSTANCE_BYTES, "EffectPlayerC: instances beyond the data")) {
        m_output->Clear();
        return false;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        m_instances.push_back(std::make_unique<EffectInstanceC>(*this));
        if (!m_instances.back()->Serialize(archive)) {
            m_instances.clear();
            m_output->Clear();
            return false;
        }
    }
    return true;
}
