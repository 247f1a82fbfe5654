#pragma once
// The state a local key handler keeps for its own key (one entry per
// console key id 0 to 804 in the input processor). GUI thread.

struct KeyStateC {
    bool down = false;    // the key is held (held-key handlers)
    bool toggled = false; // a digit was typed while it was held
    bool used = false;    // it was combined with another key while held
    int number = -1;      // a number typed while it was held
    int accumulator = 0;
};
