#pragma once
// The show's groups. Deferred dispatch, change code 5, numbers 1.0 to
// 99,999,900, no auto-fill, no copy-previous, reserved flag set. Copying an
// element is the element's CopyFrom. No lock: used under the context lock.

#include "ShowDataObjects/Core/TypedShowObjectListC.h"
#include "ShowDataObjects/Objects/GroupC.h"

class GroupListC : public TypedShowObjectListC<GroupC> {
public:
    static constexpr int CHANGE_CODE = 5;

    GroupListC();

protected:
    void CopyElement(GroupC& to, const GroupC& from) override { to.CopyFrom(from); }
};
