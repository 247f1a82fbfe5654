#pragma once
// The show's macros: one command item list per macro number. Deferred
// dispatch, change code 13, reserved flag set. Copying a macro copies its
// items and label.

#include <cstdint>

#include "ShowDataObjects/Core/TypedShowObjectListC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"

class MacroListC : public TypedShowObjectListC<CommandItemListC> {
public:
    static constexpr int CHANGE_CODE = 13;

    MacroListC();

    // Each creates the macro when it is missing, then appends one item.
    // False when the number lies outside the list.
    bool AddKey(double number, int keyCode, bool extra);
    bool AddText(double number, const char* text, bool extra);
    bool AddNumber(double number, int value, bool extra);

protected:
    void CopyElement(CommandItemListC& to, const CommandItemListC& from) override;
};
