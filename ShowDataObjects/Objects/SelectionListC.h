#pragma once
// A set of target numbers: an ordered list of plain numbered show objects,
// one per number, with the numbering rules and change reports of the
// numbered show-object list. The grammar builds one for every number list a
// command names (a range, numbers joined by plus), the command context and
// the parsed command keep their target sets in one, and the console's
// watchers keep copies to see changes. It holds numbers only; what they
// stand for is the owner's business. Among them are the MIDI Show Control
// receive ids of the system settings.
//
// Defaults: numbers 1.0 to 99,999,900.0 (GetMinimum, GetMaximum), list
// number -1.0 (the owner's number in every change report), change code 0,
// immediate dispatch, no gap filling, no copy of the number below. Stored in
// the full list layout, each element as its show-object fields.
// No lock: used under the context lock.

#include <cstddef>

#include "ShowDataObjects/Core/ShowObjectC.h"
#include "ShowDataObjects/Core/TypedShowObjectListC.h"

class TambFile;

class SelectionListC : public TypedShowObjectListC<ShowObjectC> {
public:
    static constexpr int CHANGE_CODE = 0;

    SelectionListC();
    // A copy of the other's numbers and range (observers are not copied).
    SelectionListC(const SelectionListC& other);
    SelectionListC& operator=(const SelectionListC& other);

    // The item of the number; with create a new one when missing (created,
    // when given, tells whether it was made). Nothing for a number outside
    // GetMinimum .. GetMaximum, or when missing and not created. With the
    // fill-gaps flag (and suppressFollowUps false) every missing whole
    // number from GetMinimum up to the new one is created as well.
    ShowObjectC* GetOrCreate(double number, bool create, bool* created = nullptr, bool suppressFollowUps = false);
    // Moves the item of oldNumber to newNumber. Nothing (null) when the new
    // number is outside the range or equal to the old one, the old one is
    // not held, or the new one is held and replace is false; with replace
    // the item there is deleted first. Both numbers are reported changed.
    ShowObjectC* Renumber(double oldNumber, double newNumber, bool replace);
    // Becomes a copy of the other's range and numbers; a null other leaves
    // the list empty with its range unchanged.
    void Assign(const SelectionListC* other);
    // The same count and every number of the other held here.
    bool Equals(const SelectionListC& other) const;
    // Whether the number is held.
    bool Contains(double number) const { return Objects().count(number) != 0; }

    double GetMinimum() const { return GetFirstNumberLimit(); }
    double GetMaximum() const { return GetHighestNumberLimit(); }
    void SetMinimum(double number) { SetFirstNumber(number); }
    void SetMaximum(double number) { SetHighestNumber(number); }
    void SetRange(double minimum, double maximum)
    {
        SetFirstNumber(minimum);
        SetHighestNumber(maximum);
    }
    void SetFillGaps(bool on) { SetAutoFill(on); }

    // The full layout. A stored list header may widen the number range (never
    // narrow it); the list's own settings (list number, change code, no
    // auto-fill, no copy-previous) are kept whatever the header says.
    void Serialize(TambFile& archive);

protected:
    // Label and index.
    void CopyElement(ShowObjectC& to, const ShowObjectC& from) override;
};
