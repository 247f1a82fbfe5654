#pragma once
// The list references of a cue list (see CueListReferenceC), keyed by the
// number of the other cue list. Change code 0, immediate dispatch, numbers
// 1.0 to 99,999,900, no auto-fill and no copy-previous; stored in the full
// list layout, each record as its identity's object. No lock: used under the
// context lock.

#include "ShowDataObjects/Core/TypedShowObjectListC.h"
#include "ShowDataObjects/Cues/CueListReferenceC.h"

class TambFile;

class CueListReferenceListC : public TypedShowObjectListC<CueListReferenceC> {
public:
    static constexpr int CHANGE_CODE = 0;

    CueListReferenceListC();

    // Empties this list, then a record of each number of other with its
    // identity and label.
    void AssignFrom(const CueListReferenceListC& other);

    // The full layout. Loading empties the list first; a stored list header
    // may widen the number range but never changes the list's own settings
    // (list number, change code, no auto-fill, no copy-previous).
    void Serialize(TambFile& archive);

protected:
    void CopyElement(CueListReferenceC& to, const CueListReferenceC& from) override;
};
