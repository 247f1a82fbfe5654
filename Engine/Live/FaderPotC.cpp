#include "Engine/Live/FaderPotC.h"

#include <algorithm>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "Engine/Live/LiveChangeKinds.h"
#include "ShowDataObjects/ChannelData/IRuntimeDataC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"

FaderPotC::FaderPotC(int kind, std::int32_t level)
    : m_level(level)
    , m_pickUp(false)
    , m_independent(false)
    , m_levels(nullptr)
    , m_rate(NO_RATE)
    , m_timingDisabled(false)
    , m_kind(kind)
    , m_root(nullptr)
{
}

FaderPotC::~FaderPotC() = default;

void FaderPotC::Bind(std::int32_t number, ChannelLevelListC* levels, IRuntimeDataC* root)
{
    SetNumber(static_cast<double>(number));
    m_levels = levels;
    m_root = root;
    NoteChange();
}

void FaderPotC::SetLevel(std::int32_t level, bool notify)
{
    // Clamped before the comparison: a level beyond the range against the
    // stored end of the range is no change.
    level = std::clamp(level, MIN_LEVEL, MAX_LEVEL);
    if (level == m_level)
        return;
    m_level = level;
    NoteChange();
    if (notify)
        CallBack(GetNumber(), level);
    if (m_kind == LiveKind::SUBMASTER)
        NotifyOwner();
}

std::int32_t FaderPotC::GetValue() const
{
    return m_level;
}

void FaderPotC::CallBack(double number, std::int32_t level) const
{
    if (m_root == nullptr)
        return;
    if (IContextC::IContextCallbackC* callback = m_root->GetInputCallback())
        callback->SetFaderLevel(m_kind, number, level);
}

// One object: the show-object fields, the level, and from archive version 5
// the extended-state bool followed, when it is set, by pick-up, independent,
// rate, timing disabled and the level list.
bool FaderPotC::Archive(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "FaderPotC");
    if (!scope.Began())
        return false;
    // The collection keys the pot by its number: a loaded record keeps it.
    const double number = GetNumber();
    ShowObjectC::Serialize(archive);
    if (!archive.IsStoring() && GetNumber() != number)
        SetNumber(number);
    std::int32_t level = m_level;
    archive.SerializeInt(level);
    const bool loading = !archive.IsStoring();
    if (loading && (archive.HasError() || level < MIN_LEVEL || level > MAX_LEVEL))
        return false;
    if (archive.GetVersion() >= TambFile::FIRST_VERSION_WITH_RUN_STATE) {
        bool extended = archive.GetRunStateFlag();
        archive.SerializeBool(extended);
        if (extended) {
            if (loading)
                SetLevel(level, true);
            std::int32_t rate = m_rate;
            archive.SerializeBool(m_pickUp).SerializeBool(m_independent).SerializeInt(rate);
            archive.SerializeBool(m_timingDisabled);
            if (loading && rate != NO_RATE && (rate < MIN_RATE || rate > MAX_RATE))
                return false;
            m_rate = rate;
            if (m_levels != nullptr) {
                m_levels->Serialize(archive);
            } else {
                // A pot without a list cannot take levels; they are read
                // past.
                ChannelLevelListC scratch(LEVEL_KIND_FADING);
                scratch.Serialize(archive);
            }
        }
    }
    m_level = level;
    if (loading)
        NoteChange();
    return !(loading && archive.HasError());
}
