/*
 * Keeps the show's cue lists in a map sorted by number, which owns them. FindOrCreate makes new
 * lists and gives them number, show root and change owner; copying goes through it as well.
 * Deleting and moving take a list out of the map first and report the number afterwards, so
 * observers find the map already changed.
 */
#include "ShowDataObjects/Cues/CueListsC.h"

CueListsC::CueListsC() : ChangeSetC(true, false), m_root(nullptr)
{
}

CueListsC::~CueListsC()
{
    SetOwner(nullptr, false);
    DropObservers();
    ListMap lists;
    // The member map is emptied before the lists go, so a lookup during their destruction finds
    // none. They are destroyed when the local map leaves scope.
    lists.swap(m_lists);
    for (auto& entry : lists)
        entry.second->SetOwner(nullptr, false);
}

void CueListsC::SetShowRoot(ICueListRootC* root)
{
    m_root = root;
    for (auto& entry : m_lists)
        entry.second->SetShowRoot(root);
}

CueListC* CueListsC::FindOrCreate(double number, bool create)
{
    // Numbers above 0 up to 99 (a NaN is neither).
    if (!(number > 0.0 && number <= HIGHEST_LIST))
        return nullptr;
    auto it = m_lists.find(number);
    if (it != m_lists.end())
        return it->second.get();
    if (!create)
        return nullptr;
    auto list = std::make_unique<CueListC>();
    list->SetCueListNumber(number);
    list->SetShowRoot(m_root);
    CueListC* made = list.get();
    m_lists.emplace(number, std::move(list));
    made->SetOwner(this, IsDeferred());
    made->SetReported(true);
    Report(number);
    return made;
}

CueListC* CueListsC::First() const
{
    return m_lists.empty() ? nullptr : m_lists.begin()->second.get();
}

void CueListsC::DeleteList(double number)
{
    auto it = m_lists.find(number);
    if (it == m_lists.end())
        return;
    std::unique_ptr<CueListC> list = std::move(it->second);
    m_lists.erase(it);
    // Without an owner the list cannot report through this collection while it is destroyed.
    list->SetOwner(nullptr, false);
    list.reset();
    Report(number);
}

void CueListsC::DeleteAll()
{
    while (!m_lists.empty())
        DeleteList(m_lists.begin()->first);
}

CueListC* CueListsC::MoveList(double from, double to, bool overwrite)
{
    if (!(to > 0.0 && to <= HIGHEST_LIST))
        return nullptr;
    auto source = m_lists.find(from);
    if (source == m_lists.end())
        return nullptr;
    // Must precede the occupant test, or the list would be destroyed as its own occupant.
    if (from == to)
        return source->second.get();
    auto occupant = m_lists.find(to);
    if (occupant != m_lists.end()) {
        if (!overwrite)
            return nullptr;
        std::unique_ptr<CueListC> old = std::move(occupant->second);
        m_lists.erase(occupant);
        old->SetOwner(nullptr, false);
    }
    source = m_lists.find(from);
    std::unique_ptr<CueListC> list = std::move(source->second);
    m_lists.erase(source);
    Report(from);
    list->SetCueListNumber(to);
    CueListC* moved = list.get();
    m_lists.emplace(to, std::move(list));
    Report(to);
    return moved;
}

CueListC* CueListsC::CopyOrMoveList(double from, double to, bool move)
{
    if (move)
        return MoveList(from, to, true);
    CueListC* source = FindOrCreate(from, false);
    if (source == nullptr)
        return nullptr;
    CueListC* target = FindOrCreate(to, true);
    // An existing target takes the source's content and keeps its identity; copying a list onto
    // itself changes nothing.
    if (target != nullptr && target != source)
        target->Assign(source);
    return target;
}
