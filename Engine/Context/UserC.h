#pragma once
// The record of one console user: the current and pending channel
// selections, the excluded entries and record filter that the record
// commands respect, the manual levels saved for Check and RemDim, the
// proportional level scaler, the last target used of each type, and the
// user's command context (which owns the user's command line). Its number
// is the user number. A user is journalled as show object type 23.
//
// Locking: used under the context lock.

#include <array>
#include <cstdint>
#include <memory>
#include <set>

#include "ShowDataObjects/ChannelData/IUserC.h"
#include "ShowDataObjects/Core/ChangeSetC.h"
#include "ShowDataObjects/Core/ShowObjectC.h"
#include "ShowDataObjects/Core/TObjectId.h"

class ChannelLevelListC;
class ChannelRuntimeDataC;
class ContextC;
class IShowDataC;
class LevelScalerC;
class TambFile;
class UserListC;

class UserC : public ShowObjectC, public IUserC, public ChangeSetC::ChangeObserverC {
public:
    // Slots of the last targets, in their archive order.
    static constexpr std::size_t LAST_TARGET_COUNT = 10;

    UserC();
    ~UserC() override;

    // Makes the context (once), the level scaler (once) and watches the
    // context's current, working part and working lists.
    void EnsureContext(IShowDataC* showRoot, ChannelRuntimeDataC* runtime, UserListC* users);

    // Remembers the identity as the last target of its type (a number of 0
    // or less counts as -1.0). A cue without a number replaces the cue only
    // with force or for another cue list. Types without a slot and palettes
    // of a class outside 1..4 store nothing.
    void SetLastTarget(std::int32_t type, const TObjectId& identity, bool force);
    // The last target of the type (palettes: of the class); unset otherwise.
    TObjectId GetLastTarget(std::int32_t type, double list) const;
    // Moves a remembered target that no longer exists to the previous one of
    // its type, else the next, else unset.
    void RevalidateLastTarget(std::int32_t type, double list);
    // Empties selections, filters, scaler and last targets; clears the
    // command line and the current target.
    void Reset();
    void ClearPendingSelection();

    // The user record (object type 23). Loading fails (false) for a filter
    // count that the record cannot hold; nothing after it is read.
    bool Archive(TambFile& archive);
    void Serialize(TambFile& archive) { Archive(archive); }

    // A change of a watched context list marks the user changed.
    void OnDataChanged(double number, double listNumber, int changeCode) override;

    // ---- what the channel data reads ---------------------------------------------
    const ChannelLevelListC* GetFilterList() const override { return m_excluded.get(); }
    const std::set<int>& GetParameterTypeFilter() const override { return m_filterTypes; }

    ChannelLevelListC& GetCurrentSelection() { return *m_current; }
    ChannelLevelListC& GetPendingSelection() { return *m_pending; }
    ChannelLevelListC& GetExcludedEntries() { return *m_excluded; }
    ChannelLevelListC& GetSavedManualLevels() { return *m_savedManual; }
    std::set<int>& RecordFilterTypes() { return m_filterTypes; }
    std::set<int>& RecordFilterCategories() { return m_filterCategories; }
    LevelScalerC* GetScaler() { return m_scaler.get(); }
    ContextC* GetContext() { return m_context.get(); }

private:
    // The slot of a type (and palette class); -1 for none.
    static int SlotOf(std::int32_t type, double list);

    std::unique_ptr<ChannelLevelListC> m_current;
    std::unique_ptr<ChannelLevelListC> m_pending;
    std::unique_ptr<ChannelLevelListC> m_excluded;
    std::set<int> m_filterTypes;
    std::set<int> m_filterCategories;
    std::unique_ptr<ChannelLevelListC> m_savedManual;
    std::unique_ptr<LevelScalerC> m_scaler;
    std::array<TObjectId, LAST_TARGET_COUNT> m_lastTargets;
    std::unique_ptr<ContextC> m_context;
    IShowDataC* m_showRoot;
};
