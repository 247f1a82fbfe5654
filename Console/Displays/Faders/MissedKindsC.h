#pragma once
// The data kinds a display missed while it was hidden: each kept once, in
// the order they changed, and routed on the first pass it is shown again,
// before that pass's own kinds. The owed-refresh mark is never kept (it
// routes nothing). GUI thread only.

#include <vector>

class MissedKindsC {
public:
    // owedMark: the changed kind of an owed refresh.
    explicit MissedKindsC(int owedMark) : m_OwedMark(owedMark) {}

    // A pass while hidden: keeps the pass's kinds not kept yet.
    void Keep(const std::vector<int>& changed);
    // A pass while shown: the kinds to route, those missed first and then
    // the pass's own not among them (the pass's own as they are when none
    // was missed); nothing is kept after.
    std::vector<int> Take(const std::vector<int>& changed);
    bool Empty() const { return m_Kinds.empty(); }

private:
    void Add(std::vector<int>& kinds, int kind) const;

    int m_OwedMark;
    std::vector<int> m_Kinds;
};
