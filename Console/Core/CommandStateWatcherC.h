#pragma once
// The command context's current target kind, target identity, target list
// and condition flag as of the last pass; a change of any reports data kind
// 23. The parameter keys read the identity's list number, the patch editor
// the kind. GUI thread only, called outside the context lock.

#include "ShowDataObjects/Core/ChangeSetC.h"
#include "ShowDataObjects/Core/TObjectId.h"
#include "ShowDataObjects/Objects/SelectionListC.h"

class CommandStateWatcherC : public ChangeSetC {
public:
    CommandStateWatcherC();

    // A null list counts as empty.
    void Update(int kind, const TObjectId& target, const SelectionListC* targetList, bool condition);

    int GetKind() const { return m_kind; }
    const TObjectId& GetTarget() const { return m_target; }
    const SelectionListC& GetTargetList() const { return m_targetList; }
    bool GetCondition() const { return m_condition; }

private:
    int m_kind = 6;
    TObjectId m_target{0.0, 0.0, -1.0};
    SelectionListC m_targetList;
    bool m_condition = false;
};
