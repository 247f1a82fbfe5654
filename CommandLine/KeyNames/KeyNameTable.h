#pragma once
// The names of the console keys.
//
// Every console key id from -1 to 804 (keys, fader, wheel and encoder
// events, parameter keys) has a name: the command keyword it stands for, in
// the language loaded at start-up, so that pressing the key puts the same
// word on the command line as typing it; or a fixed English identifier for
// keys without a command meaning ("Page_Up", "Fader_1", ...). The input
// processor builds command text from the names; command items and the macro
// editor keep the token form, in which every blank is "__" so that a name is
// one word. The shell links the same table.
//
// The table is filled once, by the first look-up of either kind, from the
// command keyword buffers (Text/CommandKeywords.h), which must be filled
// before; afterwards it is only read. The fill is thread-safe (any thread may
// make the first look-up); look-ups take no lock.

#include <string>

// Fills the table when it is not filled yet (the look-ups call it).
void FillKeyNames();

// The name of the key id; the empty text for an id without a name (below -1,
// above 804, and the few gaps). The pointer stays valid for the life of the
// process.
const char* GetKeyName(int keyId);

// The name with every blank replaced by "__"; empty for an id without a name.
std::string GetKeyNameToken(int keyId);
