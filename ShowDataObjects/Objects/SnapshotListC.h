#pragma once
// The show's snapshots (show object type 29): deferred dispatch, change code
// 34, first number 1.0, reserved flag set. A new element holds the defaults
// of a new snapshot; copying one is SnapshotDataC::Assign. No lock: callers
// hold the context lock.

#include "ShowDataObjects/Core/TypedShowObjectListC.h"
#include "ShowDataObjects/Objects/SnapshotDataC.h"

class SnapshotListC : public TypedShowObjectListC<SnapshotDataC> {
public:
    static constexpr int CHANGE_CODE = 34;

    SnapshotListC();

protected:
    void CopyElement(SnapshotDataC& to, const SnapshotDataC& from) override;
};
