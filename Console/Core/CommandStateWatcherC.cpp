/*
 * Compares the given values with those kept from the last change and reports only a difference.
 */
#include "Console/Core/CommandStateWatcherC.h"

CommandStateWatcherC::CommandStateWatcherC()
    : ChangeSetC(false, true)
{
}

void CommandStateWatcherC::Update(int kind, const TObjectId& target, const SelectionListC* targetList,
                                  bool condition)
{
    // Lets a null list go through the same comparison and assignment as a real one.
    static const SelectionListC empty;
    const SelectionListC& list = targetList != nullptr ? *targetList : empty;
    if (kind == m_kind && target == m_target && condition == m_condition && list.Equals(m_targetList))
        return;
    m_kind = kind;
    m_target = target;
    m_targetList.Assign(&list);
    m_condition = condition;
    Touch(-1.0);
}
