#pragma once
// Command-line names of console key codes.
//
// GetKeyNameToken is the one look-up through which show data turns a key code
// into command text. The key name table it reads belongs to the command line;
// until the command line's grammar tables are in place the table starts empty
// (every code answers "") and names can be installed one by one.

#include <string>

// The name of the key code with every blank replaced by "__"; "" when the
// code has no name. Takes the table's lock.
std::string GetKeyNameToken(int keyCode);

// Installs (or, with a null or empty name, removes) the name of one key code.
// Takes the table's lock.
void InstallKeyName(int keyCode, const char* name);

// Forgets every installed name. Takes the table's lock.
void ClearKeyNames();
