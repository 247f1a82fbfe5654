#pragma once
// The show's cue lists, numbered 1 to 99: a change set (change code 15,
// deferred dispatch) that owns each list and is its change owner. Lists are
// made on demand, moved, copied and deleted here; each takes the
// collection's show root when it is made.
//
// No lock of its own: every operation needs the context lock held by the
// caller.

#include <map>
#include <memory>

#include "ShowDataObjects/Core/ChangeSetC.h"
#include "ShowDataObjects/Cues/CueListC.h"

class ICueListRootC;

class CueListsC : public ChangeSetC {
public:
    static constexpr int CHANGE_CODE = 15;
    static constexpr double LOWEST_LIST = 1.0;
    static constexpr double HIGHEST_LIST = 99.0;

    using ListMap = std::map<double, std::unique_ptr<CueListC>>;

    CueListsC();
    // Detaches, then destroys every list without reporting.
    ~CueListsC() override;
    CueListsC(const CueListsC&) = delete;
    CueListsC& operator=(const CueListsC&) = delete;

    // The root and every list it holds take it (null: the plain defaults).
    void SetShowRoot(ICueListRootC* root);
    ICueListRootC* GetShowRoot() const { return m_root; }

    ChangeNotifierC* Find(double number) override { return FindOrCreate(number, false); }
    int GetChangeCode() const override { return CHANGE_CODE; }

    // Null for a number not above 0 or above 99; the list held under the
    // number; else, with create, a new list (reported).
    CueListC* FindOrCreate(double number, bool create);
    // The list with the lowest number, or null.
    CueListC* First() const;
    // Destroys the list (reported); nothing when there is none.
    void DeleteList(double number);
    void DeleteAll();
    // Null (and nothing changed) for a target out of range, a missing source
    // or an occupied target without overwrite (an overwritten list is
    // destroyed).
    CueListC* MoveList(double from, double to, bool overwrite);
    // A move, or a copy of list from onto list to (created).
    CueListC* CopyOrMoveList(double from, double to, bool move);

    const ListMap& Lists() const { return m_lists; }
    std::size_t Count() const { return m_lists.size(); }

private:
    static bool InRange(double number) { return number >= LOWEST_LIST && number <= HIGHEST_LIST; }
    void Report(double number) { OnChange(number, -1.0, CHANGE_CODE); }

    ICueListRootC* m_root;
    ListMap m_lists;
};
