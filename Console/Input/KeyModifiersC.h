#pragma once
// The modifiers held with one PC key, as its own key event carries them (the
// state of the keyboard when the key went down or up, not when the program
// got round to the event: a chord typed fast is released before its key is
// handled, and the next key may already be held).

struct KeyModifiersC {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;

    bool Any() const { return shift || ctrl || alt; }
};
