/*
 * Keeps the fields of one reference. Each setter compares first and reports only a real change,
 * while Reset reports in any case. Loading bypasses the setters, so the owner hears nothing and
 * whoever loads a record must judge its content afterwards.
 */
#include "ShowDataObjects/Cues/TargetRefC.h"

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"

TargetRefC::TargetRefC() : TargetRefC(0)
{
}

TargetRefC::TargetRefC(int key) : m_key(key), m_value(0), m_flag(false), m_kind(KIND_NONE), m_source(0)
{
}

void TargetRefC::Reset()
{
    m_value = 0;
    m_kind = KIND_NONE;
    m_flag = false;
    m_identity.Clear();
    m_source = 0;
    NotifyOwner();
}

void TargetRefC::SetValue(int value)
{
    if (value == m_value)
        return;
    m_value = value;
    NotifyOwner();
}

void TargetRefC::SetFlag(bool flag)
{
    if (flag == m_flag)
        return;
    m_flag = flag;
    NotifyOwner();
}

void TargetRefC::SetKind(int kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    NotifyOwner();
}

void TargetRefC::SetSource(int source)
{
    if (source == m_source)
        return;
    m_source = source;
    NotifyOwner();
}

void TargetRefC::SetIdentity(const TObjectId& identity)
{
    if (identity == m_identity)
        return;
    m_identity = identity;
    NotifyOwner();
}

bool TargetRefC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "TargetRefC");
    if (!scope.Began())
        return false;
    // A copy, so that loading reads past the stored key without touching m_key, under which the
    // list's map files the record.
    std::int32_t key = m_key;
    // A value of -3 is stored as 4294967293 and turns back into -3 on loading.
    std::uint32_t value = static_cast<std::uint32_t>(m_value);
    archive.SerializeInt(key).SerializeUInt(value).SerializeBool(m_flag).SerializeInt(m_kind).SerializeInt(
        m_source);
    if (!archive.IsStoring()) {
        m_value = static_cast<std::int32_t>(value);
        // Older archives kept no source with a follow or hang.
        if (m_kind == KIND_FOLLOW_HANG && archive.GetVersion() < 1)
            m_source = 0;
    }
    m_identity.Serialize(archive);
    return true;
}
