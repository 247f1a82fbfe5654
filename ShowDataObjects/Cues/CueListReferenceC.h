#pragma once
// One list reference of a cue list: keyed (its number) by the number of
// another cue list, it holds the identity of a cue of this list together with
// that other list's number. The cue about page lists, under a cue, "List"
// and the number of each reference that names the cue. Setters report only
// on a change. No lock: used under the context lock.

#include "ShowDataObjects/Core/ShowObjectC.h"
#include "ShowDataObjects/Core/TObjectId.h"

class TambFile;

class CueListReferenceC : public ShowObjectC {
public:
    CueListReferenceC() = default;

    const TObjectId& GetIdentity() const { return m_identity; }
    // Reports when it changed.
    void SetIdentity(const TObjectId& identity);

    // The identity's object (its three doubles); loading reports nothing.
    void Serialize(TambFile& archive);

private:
    TObjectId m_identity;
};
