#pragma once
// A numbered list of plain show objects (number, label, index): the
// console's selection lists, among them the MIDI Show Control receive ids
// of the system settings. Change code 0, list number -1.0, numbers 1.0 to
// 99,999,900, immediate dispatch, no auto-fill, no copy-previous; stored in
// the full list layout, each element as its show-object fields.
// No lock: used under the context lock.

#include "ShowDataObjects/Core/ShowObjectC.h"
#include "ShowDataObjects/Core/TypedShowObjectListC.h"

class TambFile;

class SelectionListC : public TypedShowObjectListC<ShowObjectC> {
public:
    static constexpr int CHANGE_CODE = 0;

    SelectionListC();

    // The full layout. A stored list header may widen the number range (never
    // narrow it); the list's own settings (list number, change code, no
    // auto-fill, no copy-previous) are kept whatever the header says.
    void Serialize(TambFile& archive);

protected:
    // Label and index.
    void CopyElement(ShowObjectC& to, const ShowObjectC& from) override;
};
