/*
 * Holds the level and reference of one parked address; the setters call NotifyOwner only on a real
 * change, so copying an equal address reports nothing, while Serialize fills the fields without
 * any report.
 */
#include "Engine/Live/ParkedAddressC.h"

#include "Archive/TambFile.h"

void ParkedAddressC::SetLevel(double level)
{
    if (level == m_level)
        return;
    m_level = level;
    NotifyOwner();
}

void ParkedAddressC::SetReference(std::int32_t reference)
{
    if (reference == m_reference)
        return;
    m_reference = reference;
    NotifyOwner();
}

void ParkedAddressC::CopyFrom(const ParkedAddressC& other)
{
    SetLevel(other.m_level);
    SetReference(other.m_reference);
}

void ParkedAddressC::Serialize(TambFile& archive)
{
    archive.SerializeDouble(m_level).SerializeInt(m_reference);
}
