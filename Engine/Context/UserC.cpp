/*
 * Holds what belongs to one user: selections, parameter filter, last targets, level scaler and
 * context. EnsureContext creates the context and the scaler, and code that can run before it
 * checks for them. Changes in the watched context lists arrive at OnDataChanged and go on to the
 * owner. Last targets live in a fixed array indexed by SlotOf, which setting, reading and
 * archiving share.
 */
#include "Engine/Context/UserC.h"

#include <vector>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ICommandLineC.h"
#include "Engine/Context/LevelScalerC.h"
#include "ShowDataObjects/ChannelData/TargetLookup.h"
#include "ShowDataObjects/ChannelData/TargetStepping.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Objects/SelectionListC.h"

namespace {

// Every stored filter value takes the 8 bytes of an archive number.
constexpr std::uint64_t FILTER_VALUE_BYTES = 8;

} // namespace

UserC::UserC()
    : m_current(std::make_unique<ChannelLevelListC>())
    , m_pending(std::make_unique<ChannelLevelListC>())
    , m_excluded(std::make_unique<ChannelLevelListC>())
    , m_savedManual(std::make_unique<ChannelLevelListC>(LEVEL_KIND_FADING))
    , m_showRoot(nullptr)
{
}

UserC::~UserC()
{
    // The context's lists are watched by this record; they go first.
    m_context.reset();
}

void UserC::EnsureContext(IShowDataC* showRoot, ChannelRuntimeDataC* runtime, UserListC* users)
{
    // The runtime, the users and this record's number are used only when the context is first
    // made.
    if (!m_context)
        m_context = std::make_unique<ContextC>(static_cast<std::int32_t>(GetNumber()), runtime, showRoot, users);
    m_showRoot = showRoot;
    if (!m_scaler)
        m_scaler = std::make_unique<LevelScalerC>(showRoot);
    m_context->GetCurrentList()->AddObserver(this);
    m_context->GetWorkingPartList()->AddObserver(this);
    m_context->GetWorkingList()->AddObserver(this);
}

// The reported range is dropped: a change in a watched list counts as a change of the whole user
// record.
void UserC::OnDataChanged(double, double, int)
{
    NotifyOwner();
}

// The array is archived in slot order, so renumbering slots would change the meaning of stored
// records. Palette slots do not follow the list numbers: list 2 is slot 2, but list 1 is slot 3
// and list 3 is slot 5. A result of -1 means the target is not remembered.
int UserC::SlotOf(std::int32_t type, double list)
{
    switch (type) {
    case TargetType::CUE:
        return 0;
    case TargetType::PRESET:
        return 1;
    case TargetType::PALETTE:
        if (list == 2.0)
            return 2;
        if (list == 1.0)
            return 3;
        if (list == 4.0)
            return 4;
        if (list == 3.0)
            return 5;
        return -1;
    case TargetType::SUBMASTER:
        return 6;
    case TargetType::GROUP:
        return 7;
    case TargetType::EFFECT:
        return 8;
    case TargetType::CHASE:
        return 9;
    default:
        return -1;
    }
}

void UserC::SetLastTarget(std::int32_t type, const TObjectId& identity, bool force)
{
    TObjectId stored = identity;
    // Written as a negated test so that zero, negative numbers and NaN all become -1, the value
    // the test for a bare cue list looks for.
    if (!(stored.number > 0.0))
        stored.number = -1.0;
    const int slot = SlotOf(type, stored.list);
    if (slot >= 0) {
        // A bare cue list of the remembered cue's list keeps the cue.
        const bool keep = type == TargetType::CUE && !force && stored.number == -1.0 &&
                          stored.list == m_lastTargets[0].list;
        if (!keep)
            m_lastTargets[static_cast<std::size_t>(slot)] = stored;
    }
    // Refreshed even when nothing was stored.
    if (m_context)
        m_context->GetCommandLine()->Refresh();
}

TObjectId UserC::GetLastTarget(std::int32_t type, double list) const
{
    const int slot = SlotOf(type, list);
    return slot >= 0 ? m_lastTargets[static_cast<std::size_t>(slot)] : TObjectId();
}

void UserC::RevalidateLastTarget(std::int32_t type, double list)
{
    const TObjectId remembered = GetLastTarget(type, list);
    // Nothing remembered stays nothing remembered.
    if (remembered.IsUnset() || TargetExists(m_showRoot, type, remembered, false))
        return;
    // The previous target is preferred and the next one is tried only when there is none: if cue 5
    // is gone, cue 3 wins over cue 8. With neither, the memory is cleared.
    TObjectId found = PreviousTargetIdentity(m_showRoot, type, remembered, false);
    if (!(found.number > 0.0))
        found = NextTargetIdentity(m_showRoot, type, remembered, false, false);
    if (!(found.number > 0.0))
        found.Clear();
    // Forced, so that the bare-list rule cannot hold on to the missing cue.
    if (found != remembered)
        SetLastTarget(type, found, true);
}

// Empties the contents but keeps the context and scaler objects, so the observers set up by
// EnsureContext stay in place.
void UserC::Reset()
{
    m_current->Clear();
    m_pending->Clear();
    m_excluded->Clear();
    m_filterTypes.clear();
    m_filterCategories.clear();
    if (m_scaler)
        m_scaler->Reset();
    m_savedManual->Clear();
    if (m_context) {
        m_context->GetCommandLine()->Clear();
        m_context->GetCurrentList()->Clear();
        m_context->SetCurrentIdentity(TObjectId(), nullptr);
    }
    for (TObjectId& target : m_lastTargets)
        target.Clear();
}

void UserC::ClearPendingSelection()
{
    m_pending->Clear();
}

// Storing and loading share one sequence, so the order of the calls is the record's format. Both
// filter counts come before the values because loading needs them to check the size.
bool UserC::Archive(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "UserC");
    if (!scope.Began())
        return false;
    // The list keys the user by its number: a loaded record keeps it.
    const double number = GetNumber();
    ShowObjectC::Serialize(archive);
    if (!archive.IsStoring() && GetNumber() != number)
        SetNumber(number);
    std::int32_t typeCount = static_cast<std::int32_t>(m_filterTypes.size());
    std::int32_t categoryCount = static_cast<std::int32_t>(m_filterCategories.size());
    archive.SerializeInt(typeCount).SerializeInt(categoryCount);
    if (archive.IsStoring()) {
        for (int type : m_filterTypes)
            archive.StoreUInt(static_cast<std::uint32_t>(type));
        for (int category : m_filterCategories)
            archive.StoreInt(category);
    } else {
        // A count the record cannot hold fails the load before anything of
        // the filters is taken.
        if (archive.HasError() || typeCount < 0 || categoryCount < 0)
            return false;
        // Widened to 64 bits before adding, so two large counts cannot overflow; 3 types and 2
        // categories need 40 bytes. Negative counts are refused earlier, as the cast would turn
        // them into huge ones.
        const std::uint64_t needed =
            (static_cast<std::uint64_t>(typeCount) + static_cast<std::uint64_t>(categoryCount)) *
            FILTER_VALUE_BYTES;
        if (needed > archive.GetBytesLeft())
            return false;
        for (std::int32_t i = 0; i < typeCount; ++i) {
            std::uint32_t type = 0;
            archive.SerializeUInt(type);
            m_filterTypes.insert(static_cast<int>(type));
        }
        for (std::int32_t i = 0; i < categoryCount; ++i) {
            std::int32_t category = 0;
            archive.SerializeInt(category);
            m_filterCategories.insert(category);
        }
    }
    m_savedManual->Serialize(archive);
    if (m_scaler)
        m_scaler->Serialize(archive);
    else
        LevelScalerC(m_showRoot).Serialize(archive);
    m_current->Serialize(archive);
    m_pending->Serialize(archive);
    m_excluded->Serialize(archive);
    for (TObjectId& target : m_lastTargets)
        target.Serialize(archive);
    if (m_context)
        m_context->Serialize(archive);
    return !archive.HasError();
}
