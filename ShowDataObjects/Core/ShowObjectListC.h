#pragma once
// The numbered list that every kind of show object lives in.
//
// The list owns its objects and keys each by an exact double number within
// first number .. highest number. It creates objects on demand (optionally
// filling every missing whole number below and copying the values of the
// object below), finds the objects around a number, moves, swaps, copies,
// inserts, deletes and compacts them, and stores and loads them in one of two
// archive layouts. As the change owner of its objects it is a change set:
// each changed number is recorded for its observers, together with the
// list's number and change code.
//
// Element classes derive from ShowObjectC. A list class supplies how an
// element is made, copied and archived (NewElement, CopyValues,
// SerializeElement); TypedShowObjectListC does most of that for an element
// type. Lists take no lock: they are used under the context lock.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>

#include "ShowDataObjects/Core/ChangeSetC.h"
#include "ShowDataObjects/Core/OrderedListC.h"
#include "ShowDataObjects/Core/ShowObjectC.h"

class TambFile;

class ShowObjectListC : public ChangeSetC, public OrderedListC {
public:
    using ObjectMap = std::map<double, ShowObjectC*>;

    static constexpr double DEFAULT_FIRST_NUMBER = 1.0;
    static constexpr double DEFAULT_HIGHEST_NUMBER = 99999900.0;

    ShowObjectListC(int changeCode, bool deferred);
    // Detaches from the owner and forgets the observers, then deletes every
    // element without reporting (nobody is told about a list going away).
    ~ShowObjectListC() override;

    // ---- change set -------------------------------------------------------
    // The element with exactly that number, as its notifier; null if none.
    ChangeNotifierC* Find(double number) override;
    int GetChangeCode() const override { return m_changeCode; }
    // The list's number is its key and the list number of its reports.
    double GetKey() const override { return m_listNumber; }
    double GetListNumber() const override { return m_listNumber; }

    // ---- list operations ----------------------------------------------------
    // The element at exactly n, or, with create, a new one (see the .cpp);
    // null for a number outside first .. highest or when not found and not
    // created. created (may be null) tells whether it was made; noFill keeps
    // auto-fill and copy-previous out.
    virtual ShowObjectC* FindOrCreate(double n, bool create, bool* created = nullptr, bool noFill = false);
    // Called for each element FindOrCreate made; nothing here.
    virtual void OnCreated(ShowObjectC* element);
    // Deletes the elements numbered from .. to (a to at or below the first
    // number deletes from alone); compacts afterwards with auto-fill.
    virtual void DeleteRange(double from, double to);
    // Renumbers the elements first number, first number + 1, ... in order.
    virtual void Compact();
    // Moves the element at from to to (an occupant is deleted only with
    // overwrite); null when nothing moved.
    virtual ShowObjectC* Move(double from, double to, bool overwrite);
    // Copies the values of from into to (created when missing) or moves
    // from onto to; see the .cpp.
    virtual ShowObjectC* CopyOrMove(double from, double to, bool move);
    // Opens the place n by moving n and every element above it up by 1.0,
    // then creates the new element at n; null when that cannot be done.
    virtual ShowObjectC* InsertAt(double n);

    // ---- ordering -----------------------------------------------------------
    void Swap(double a, double b) override;
    int Compare(double a, double b) override;
    double PreviousNumber(double n) override;
    double NextNumber(double n) override;

    // ---- look-ups -------------------------------------------------------------
    ShowObjectC* FindBefore(double n) const;
    ShowObjectC* FindAfter(double n) const;
    ShowObjectC* FindNextOfExisting(double n) const;
    ShowObjectC* PreviousOf(const ShowObjectC* element) const;
    ShowObjectC* First() const;
    // The lowest / highest number held, -1.0 when empty.
    double FirstNumber() const;
    double LastNumber() const;
    std::size_t Count() const { return m_objects.size(); }
    bool IsEmpty() const { return m_objects.empty(); }
    // Ascending order, lowest number first.
    const ObjectMap& Objects() const { return m_objects; }

    // Deletes every element (DeleteRange over the whole list; anything it
    // cannot address, such as an element at -1.0, is removed as well).
    void Clear();
    void DeleteAll() { Clear(); }

    // FindOrCreate without fill; a created element is attached to the list
    // again with once-mode off, so that it reports every change.
    ShowObjectC* GetOrCreateLinked(double number, bool create);
    // The element of a whole number (a user, a fader pot), made with create
    // through FindOrCreate (fill and copy-previous applying); null when
    // absent and not made.
    ShowObjectC* GetOrCreateNumbered(std::int32_t number, bool create)
    {
        return FindOrCreate(static_cast<double>(number), create);
    }

    // ---- archive layouts --------------------------------------------------------
    // One object: the count, then per element its number and its object.
    // Loading creates (auto-fill and copy-previous applying) and loads each.
    void SerializeSimple(TambFile& archive);
    // One object: the count, the list's header when the archive version is
    // above 0, then per element its number and its object. Loading widens the
    // bounds to every stored number and creates without fill.
    void SerializeFull(TambFile& archive);
    // SerializeFull for a list whose header the show must not change: a
    // loaded header can only widen the number range the list had; the list
    // number stays, the change code becomes changeCode, auto-fill and
    // copy-previous stay off.
    void SerializeFullKeepingHeader(TambFile& archive, int changeCode);

    // ---- settings -------------------------------------------------------------
    void SetListNumber(double number) { m_listNumber = number; }
    void SetChangeCode(int code) { m_changeCode = code; }
    void SetAutoFill(bool on) { m_autoFill = on; }
    void SetCopyPrevious(bool on) { m_copyPrevious = on; }
    void SetReservedFlag(bool on) { m_reserved = on; }
    void SetFirstNumber(double number) { m_first = number; }
    void SetHighestNumber(double number) { m_highest = number; }
    // A list whose class bounds its numbers (pattern points, effect steps,
    // show events) sets the bound here as well: a stored list header cannot
    // raise the highest number above it (stored elements still widen the
    // range to their own numbers, so that nothing stored is lost).
    void SetHighestNumberCeiling(double number) { m_ceiling = number; }
    bool IsAutoFill() const { return m_autoFill; }
    bool IsCopyPrevious() const { return m_copyPrevious; }
    bool GetReservedFlag() const { return m_reserved; }
    double GetFirstNumberLimit() const { return m_first; }
    double GetHighestNumberLimit() const { return m_highest; }

protected:
    // A new element of the list's class (not yet numbered or attached).
    virtual ShowObjectC* NewElement() = 0;
    // Copies the values of from into to (copy and copy-previous).
    virtual void CopyValues(ShowObjectC& to, const ShowObjectC& from) = 0;
    // Stores or loads the element's own object.
    virtual void SerializeElement(ShowObjectC& element, TambFile& archive) = 0;

    // Reports a change of number n through the list's own on-change.
    void Report(double n) { OnChange(n, m_listNumber, m_changeCode); }

private:
    bool InRange(double n) const { return n >= m_first && n <= m_highest; }
    // Deletes the elements numbered from .. to and reports each number.
    void RemoveElements(double from, double to);
    // Loads the elements of either layout after the count (and header).
    void LoadElements(TambFile& archive, std::int32_t count, bool fullLayout);
    // Reads and throws away one element object the list cannot hold.
    void SkipElement(TambFile& archive);

    ObjectMap m_objects;
    double m_listNumber;
    int m_changeCode;
    bool m_autoFill;
    bool m_copyPrevious;
    bool m_reserved;
    double m_highest;
    double m_first;
    double m_ceiling = std::numeric_limits<double>::infinity();
};
