/*
 * Changing the identity stores it before notifying the owner; loading writes the member directly,
 * bypassing that notification.
 */
#include "ShowDataObjects/Cues/CueListReferenceC.h"

void CueListReferenceC::SetIdentity(const TObjectId& identity)
{
    if (identity == m_identity)
        return;
    m_identity = identity;
    NotifyOwner();
}

void CueListReferenceC::Serialize(TambFile& archive)
{
    m_identity.Serialize(archive);
}
