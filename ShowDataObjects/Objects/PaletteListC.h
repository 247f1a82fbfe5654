#pragma once
// The show's palettes: one palette list (PaletteKindListC) per palette kind
// (0 or above; 1 intensity, 2 focus, 3 colour, 4 beam), made on demand. A
// change set with deferred dispatch and change code 16: the creation of a
// kind's list is recorded under the kind. Owns its lists; each list's list
// number is its kind. No lock: used under the context lock.

#include <map>

#include "ShowDataObjects/Core/ChangeSetC.h"
#include "ShowDataObjects/Objects/PaletteKindListC.h"

class PaletteListC : public ChangeSetC {
public:
    static constexpr int CHANGE_CODE = 16;

    PaletteListC();
    // Detaches and deletes every palette list without reporting.
    ~PaletteListC() override;
    PaletteListC(const PaletteListC&) = delete;
    PaletteListC& operator=(const PaletteListC&) = delete;

    // The list of the kind's palette list, as its notifier.
    ChangeNotifierC* Find(double kind) override;
    int GetChangeCode() const override { return CHANGE_CODE; }

    // The palette list of the kind; with create, a new one when missing (the
    // kind is reported as changed). Null for a kind below 0 or not a number,
    // and when missing and not created.
    PaletteKindListC* FindOrCreate(double kind, bool create);
    // The palette of the kind and number (created with create), or null.
    PaletteC* FindPalette(double kind, double number, bool create);

    // The list of the lowest kind, null when there is none.
    PaletteKindListC* First() const;
    // The list of the next higher kind; null when there is none or when no
    // list of exactly kind exists.
    PaletteKindListC* Next(double kind) const;
    std::size_t Count() const { return m_lists.size(); }

private:
    std::map<double, PaletteKindListC*> m_lists;
};
