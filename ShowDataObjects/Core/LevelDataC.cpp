#include "ShowDataObjects/Core/LevelDataC.h"

#include <cstdint>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"

// A new level has no owner yet: there is nobody to tell.
LevelDataC::LevelDataC() : m_mode(0), m_level(0.0), m_refKind(REF_PLAIN), m_flag(true)
{
}

LevelDataC::~LevelDataC() = default;

void LevelDataC::Reset()
{
    m_level = 0.0;
    m_mode = 0;
    m_refKind = REF_PLAIN;
    m_source.Clear();
    m_flag = true;
    NotifyOwner();
}

void LevelDataC::SetLevel(double level, int mode)
{
    bool changed = false;
    if (m_refKind != REF_PLAIN) {
        m_refKind = REF_PLAIN;
        changed = true;
    }
    if (!m_source.IsUnset()) {
        m_source.Clear();
        changed = true;
    }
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
    if (m_refKind == refKind && m_source == source)
        return;
    m_refKind = refKind;
    m_source = source;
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
    if (m_refKind == refKind)
        return;
    m_refKind = refKind;
    NotifyOwner();
}

void LevelDataC::SetSourceId(const TObjectId& source)
{
    if (m_source == source)
        return;
    m_source = source;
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
    if (m_refKind != other->m_refKind || !(m_source == other->m_source) || m_flag != other->m_flag)
        return false;
    return m_refKind != REF_PLAIN || m_level == other->m_level;
}

bool LevelDataC::IsPlainLevel(double x) const
{
    return m_level == x && m_refKind == REF_PLAIN && m_mode == 0;
}

void LevelDataC::CopyFrom(const LevelDataC* other)
{
    if (other == nullptr || other == this || Equals(*other))
        return;
    m_level = other->m_level;
    m_mode = other->m_mode;
    m_refKind = other->m_refKind;
    m_source = other->m_source;
    m_flag = other->m_flag;
    NotifyOwner();
}

void LevelDataC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "LevelDataC");
    if (!scope.Began())
        return;
    std::int32_t mode = m_mode;
    std::int32_t refKind = m_refKind;
    archive.SerializeDouble(m_level).SerializeInt(mode).SerializeInt(refKind).SerializeBool(m_flag);
    if (!archive.IsStoring()) {
        m_mode = 0;
        m_refKind = refKind;
    }
    m_source.Serialize(archive);
}
