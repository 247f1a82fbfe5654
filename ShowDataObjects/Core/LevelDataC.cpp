/*
 * Keeps a level together with its optional reference and reports changes to the owner. The
 * single-field setters compare first, then store, then notify, so the owner is told once the new
 * state is in place. ClearLevelData, StoreLevelData and StoreReference change state silently and
 * leave the report to their callers.
 */
#include "ShowDataObjects/Core/LevelDataC.h"

#include <cstdint>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"

// A new level has no owner yet: there is nobody to tell.
LevelDataC::LevelDataC() : m_flag(true), m_mode(0), m_level(0.0)
{
}

LevelDataC::~LevelDataC() = default;

const TObjectId& LevelDataC::UnsetSource()
{
    static const TObjectId unset;
    return unset;
}

LevelDataC::ReferenceS& LevelDataC::Reference()
{
    if (m_reference == nullptr)
        m_reference = std::make_unique<ReferenceS>();
    return *m_reference;
}

void LevelDataC::StoreReference(int refKind, const TObjectId& source)
{
    // Keeps the rule SetLevel relies on: a held reference is never plain with an unset source. A
    // plain kind with a set source still holds one, as after SetRefKind(REF_PLAIN) on a preset
    // reference.
    if (refKind == REF_PLAIN && source.IsUnset()) {
        m_reference.reset();
        return;
    }
    // The source argument may be the held reference's own field, as SetRefKind passes it;
    // Reference() keeps an existing object, so the argument stays valid.
    ReferenceS& reference = Reference();
    reference.refKind = refKind;
    reference.source = source;
}

void LevelDataC::ClearLevelData()
{
    m_level = 0.0;
    m_mode = 0;
    m_reference.reset();
    m_flag = true;
}

bool LevelDataC::StoreLevelData(const LevelDataC& other)
{
    if (&other == this || Equals(other))
        return false;
    m_level = other.m_level;
    m_mode = other.m_mode;
    StoreReference(other.GetRefKind(), other.GetSource());
    m_flag = other.m_flag;
    return true;
}

void LevelDataC::Reset()
{
    ClearLevelData();
    NotifyOwner();
}

void LevelDataC::SetLevel(double level, int mode)
{
    // A reference always differs from the plain level without a source.
    bool changed = m_reference != nullptr;
    m_reference.reset();
    if (m_level != level) {
        m_level = level;
        changed = true;
    }
    if (m_mode != mode) {
        m_mode = mode;
        changed = true;
    }
    if (changed)
        NotifyOwner();
}

void LevelDataC::SetValue(double level)
{
    if (m_level == level)
        return;
    m_level = level;
    NotifyOwner();
}

void LevelDataC::SetSource(int refKind, const TObjectId& source)
{
    if (GetRefKind() == refKind && GetSource() == source)
        return;
    StoreReference(refKind, source);
    NotifyOwner();
}

void LevelDataC::SetMode(int mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    NotifyOwner();
}

void LevelDataC::SetRefKind(int refKind)
{
    if (GetRefKind() == refKind)
        return;
    StoreReference(refKind, GetSource());
    NotifyOwner();
}

void LevelDataC::SetSourceId(const TObjectId& source)
{
    if (GetSource() == source)
        return;
    StoreReference(GetRefKind(), source);
    NotifyOwner();
}

void LevelDataC::SetFlag(bool flag)
{
    if (m_flag == flag)
        return;
    m_flag = flag;
    NotifyOwner();
}

bool LevelDataC::Matches(const LevelDataC* other) const
{
    if (other == nullptr)
        return false;
    if (!SameReference(*other) || m_flag != other->m_flag)
        return false;
    // The kinds are equal by now, so this one decides for both: references to one preset match at
    // levels 50 and 80, plain levels do not. The mode plays no part.
    return GetRefKind() != REF_PLAIN || m_level == other->m_level;
}

bool LevelDataC::IsPlainLevel(double x) const
{
    return m_level == x && GetRefKind() == REF_PLAIN && m_mode == 0;
}

void LevelDataC::CopyFrom(const LevelDataC* other)
{
    if (other != nullptr && StoreLevelData(*other))
        NotifyOwner();
}

void LevelDataC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "LevelDataC");
    if (!scope.Began())
        return;
    std::int32_t mode = m_mode;
    std::int32_t refKind = GetRefKind();
    // One chain serves both directions, so its order is the stored layout. Level and flag are read
    // straight into the fields, mode and kind into locals.
    archive.SerializeDouble(m_level).SerializeInt(mode).SerializeInt(refKind).SerializeBool(m_flag);
    TObjectId source = GetSource(); // a damaged source leaves the one held
    source.Serialize(archive);
    if (archive.IsStoring())
        return;
    m_mode = 0;
    // Going through StoreReference lets a loaded plain level without a source hold no reference.
    StoreReference(refKind, source);
}
