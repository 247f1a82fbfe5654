/*
 * Keeps a channel list per flexi mode in step with the show by marking the wanted channels in a
 * bit set and editing the list to match. DoRefresh takes changed show and patch channels into two
 * cached lists, and the pass kind runs UpdateFlexiLists. That marks through MarkModeChannels,
 * edits through ApplyBits and tells the owner once the lock is released. The bit set is scratch
 * space shared by these steps, so it holds meaning only within one update.
 */
#include "Console/Core/FlexiChannelInfoC.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/DataNotifierC.h"
#include "Console/Core/IFlexiChannelSourceC.h"
#include "Console/Core/IFlexiOwnerC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr int kFlexiIntensity = 1;
constexpr int kFlexiLastPass = FlexiChannelInfoC::PASSES - 1;

} // namespace

FlexiChannelInfoC::FlexiChannelInfoC(IFlexiChannelSourceC* source, IFlexiOwnerC* owner, DataNotifierC* notifier)
    : DataObserverC(1)
    , m_ShowChannels(std::make_unique<ChannelLevelListC>())
    , m_PatchedChannels(std::make_unique<ChannelLevelListC>())
    , m_ReferenceList(std::make_unique<ChannelLevelListC>())
    , m_Source(source)
    , m_Owner(owner)
{
    for (int mode = FIRST_LIST_MODE; mode <= LAST_LIST_MODE; ++mode)
        m_Lists[static_cast<std::size_t>(mode)] = std::make_unique<ChannelLevelListC>();
    if (notifier != nullptr) {
        // All three are keyed registrations, which add up; registering for EVERY_PASS instead of
        // the pass kind would drop the other two.
        notifier->Register(this, KIND_SHOW);
        notifier->Register(this, KIND_PATCH);
        notifier->Register(this, KIND_PASS);
    }
    // Without this first reading both caches would stay empty until kind 0 or 18 is next reported.
    TakeShowChannels();
    TakePatchedChannels();
}

// The observer base unregisters from the notifier.
FlexiChannelInfoC::~FlexiChannelInfoC() = default;

ChannelLevelListC* FlexiChannelInfoC::GetFlexiList(int mode) const
{
    if (mode < FIRST_LIST_MODE || mode > LAST_LIST_MODE)
        return nullptr;
    return m_Lists[static_cast<std::size_t>(mode)].get();
}

void FlexiChannelInfoC::SetFlexiMode(int mode)
{
    if (mode < MODE_ALL || mode > LAST_MODE || mode == m_Mode)
        return;
    // The mode is stored first because the update picks its list and its marks by m_Mode.
    m_Mode = mode;
    UpdateFlexiLists(true);
}

void FlexiChannelInfoC::DoRefresh()
{
    for (int kind : m_changedKinds) {
        switch (kind) {
        case KIND_SHOW:
            TakeShowChannels();
            break;
        case KIND_PATCH:
            TakePatchedChannels();
            break;
        case KIND_PASS:
            // While the owner is hidden neither the lists nor the pass count move on, so the cycle
            // resumes where it stopped.
            if (m_Owner != nullptr && m_Owner->IsFlexiOwnerVisible())
                UpdateFlexiLists(false);
            break;
        default:
            break;
        }
    }
}

void FlexiChannelInfoC::TakeShowChannels()
{
    if (m_Source == nullptr)
        return;
    ScopedTrackedLockC lock(m_Source->Lock(), "FlexiChannelInfoC TakeShowChannels");
    const int count = std::min(m_Source->ChannelCount(), MAX_CHANNELS);
    m_Source->ForEachCueListChannel([this, count](int channel) {
        // A channel can be reported more than once, so it is looked up before it is created.
        // Channels from earlier readings stay even if the channel count has dropped since;
        // MarkChannels leaves those out.
        if (channel >= 1 && channel <= count && m_ShowChannels->FindChannel(channel) == nullptr)
            m_ShowChannels->FindChannel(channel, true);
    });
    m_ShowChannels->Reorder(nullptr);
}

void FlexiChannelInfoC::TakePatchedChannels()
{
    // Cleared before the source is checked, so without a source the list ends up empty. Starting
    // afresh is also what drops channels that are no longer patched.
    m_PatchedChannels->Clear();
    if (m_Source == nullptr)
        return;
    ScopedTrackedLockC lock(m_Source->Lock(), "FlexiChannelInfoC TakePatchedChannels");
    const int count = std::min(m_Source->ChannelCount(), MAX_CHANNELS);
    for (int channel = 1; channel <= count; ++channel) {
        if (m_Source->IsPatched(channel))
            m_PatchedChannels->FindChannel(channel, true);
    }
}

// A null list marks nothing. Channel n uses bit n - 1, so channel 5000 takes the last bit, 4999;
// the count must not exceed MAX_CHANNELS, or set would throw.
void FlexiChannelInfoC::MarkChannels(const ChannelLevelListC* list, int count)
{
    if (list == nullptr)
        return;
    for (const ChannelLevelC* record = list->FirstRecord(); record != nullptr; record = record->Next()) {
        const int channel = record->GetChannel();
        if (channel >= 1 && channel <= count)
            m_Bits.set(static_cast<std::size_t>(channel - 1));
    }
}

void FlexiChannelInfoC::MarkModeChannels(int count)
{
    // Marks only accumulate, so a selected channel stays in the list even when the mode's own test
    // below would leave it out.
    if (m_Mode != MODE_PARKED)
        MarkChannels(m_Source->Selection(), count);
    switch (m_Mode) {
    case MODE_SHOW:
        MarkChannels(m_ShowChannels.get(), count);
        MarkChannels(m_Source->TargetLevels(true), count);
        break;
    case MODE_ACTIVE:
        if (const ChannelLevelListC* target = m_Source->TargetLevels(true)) {
            for (const ChannelLevelC* record = target->FirstRecord(); record != nullptr; record = record->Next()) {
                // A target channel without an intensity entry does not count as active, whatever
                // other entries it has.
                const ParamLevelC* intensity = record->FindEntry(kFlexiIntensity);
                const int channel = record->GetChannel();
                if (intensity != nullptr && channel >= 1 && channel <= count && m_Source->IsActiveIntensity(*intensity))
                    m_Bits.set(static_cast<std::size_t>(channel - 1));
            }
        }
        break;
    case MODE_MOVED:
        if (const ChannelLevelListC* target = m_Source->TargetLevels(false)) {
            for (const ChannelLevelC* record = target->FirstRecord(); record != nullptr; record = record->Next()) {
                const int channel = record->GetChannel();
                if (channel < 1 || channel > count)
                    continue;
                for (const ParamLevelC* entry = record->FirstEntry(); entry != nullptr; entry = entry->Next()) {
                    if (m_Source->IsMovedEntry(*entry)) {
                        m_Bits.set(static_cast<std::size_t>(channel - 1));
                        // One moved entry is enough; this leaves the entry loop only, and the walk
                        // goes on with the next channel.
                        break;
                    }
                }
            }
        }
        break;
    case MODE_PARKED:
        MarkChannels(m_Source->RuntimeList(CHANGE_KIND_PARK), count);
        MarkChannels(m_Source->RuntimeList(CHANGE_KIND_SCALED_PARK), count);
        break;
    case MODE_PATCHED:
        MarkChannels(m_PatchedChannels.get(), count);
        break;
    default:
        break;
    }
}

// With a list of 3, 5, 9 and marks for 3, 9, 12, the first walk removes 5, then the count of 2
// differs from the 3 marks and the second loop adds 12. After the removals the list holds marked
// channels only, each once, so equal counts mean equal contents and the second loop can be
// skipped.
bool FlexiChannelInfoC::ApplyBits(ChannelLevelListC& list, int count)
{
    bool changed = false;
    // Removals first: a record not wanted (or out of range) goes.
    for (ChannelLevelC* record = list.FirstRecord(); record != nullptr;) {
        ChannelLevelC* next = record->Next(); // stays linked when record goes
        const int channel = record->GetChannel();
        if (channel < 1 || channel > count || !m_Bits.test(static_cast<std::size_t>(channel - 1))) {
            list.RemoveChannel(channel);
            changed = true;
        }
        record = next;
    }
    // Additions: every wanted channel the list lacks.
    if (list.Count() != static_cast<int>(m_Bits.count())) {
        for (int channel = 1; channel <= count; ++channel) {
            if (m_Bits.test(static_cast<std::size_t>(channel - 1)) && list.FindChannel(channel) == nullptr) {
                list.FindChannel(channel, true);
                changed = true;
            }
        }
    }
    if (changed)
        list.Reorder(nullptr);
    return changed;
}

void FlexiChannelInfoC::UpdateFlexiLists(bool force)
{
    bool notify = false;
    {
        ScopedTrackedLockC lock(m_Source != nullptr ? m_Source->Lock() : nullptr,
                                "FlexiChannelInfoC UpdateFlexiLists");
        // The pass count starts at 0 and is due at 3, so the fourth update is the first unforced
        // one that rebuilds. Forced updates advance the count as well and do not restart the
        // cycle.
        const bool due = force || m_PassCount == kFlexiLastPass;
        ChannelLevelListC* list = GetFlexiList(m_Mode);
        bool rebuild = false;
        switch (m_Mode) {
        case MODE_SHOW:
        case MODE_ACTIVE:
        case MODE_MOVED:
        case MODE_PARKED:
        case MODE_PATCHED:
            rebuild = due && list != nullptr;
            break;
        case MODE_SELECTED: {
            // There is no test of due here, so the list follows the selection on every update. An
            // empty selection skips the rebuild, which would otherwise mark nothing and empty the
            // list.
            const ChannelLevelListC* selection = m_Source != nullptr ? m_Source->Selection() : nullptr;
            rebuild = list != nullptr && selection != nullptr && !selection->IsEmpty();
            break;
        }
        case MODE_ADDRESS_FILTER:
            // With no list to compare, the owner is told on every due update while these
            // conditions hold, not only when something changed.
            notify = due && m_Source != nullptr && m_Source->ContextKind() == CONTEXT_PATCH_BY_ADDRESS &&
                     m_Source->CommandLineHoldsChannels() && m_ReferenceList->IsEmpty();
            break;
        default:
            break;
        }
        if (rebuild && m_Source != nullptr) {
            // The cap keeps every marked channel within the bit set.
            const int count = std::min(m_Source->ChannelCount(), MAX_CHANNELS);
            // Marks left from the previous rebuild, perhaps of another mode, would otherwise end
            // up in this list.
            m_Bits.reset();
            MarkModeChannels(count);
            notify = ApplyBits(*list, count);
        }
        m_PassCount = (m_PassCount + 1) % PASSES;
    }
    // The owner is told outside the lock: it refreshes, which takes it again.
    if (notify && m_Owner != nullptr)
        m_Owner->OnFlexiListsChanged();
}
