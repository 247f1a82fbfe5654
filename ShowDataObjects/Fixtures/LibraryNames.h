#pragma once
// The names of the fixture library that a command names: the manufacturer and
// model of a fixture type and the name of a wheel. The library stores each
// as a single word, every blank as '_', so that a chooser can type it into a
// command and an operator can type it too; screens show it with blanks.
//
// Every description the library adds goes through StoreLibraryNames (the
// library file, a show's own descriptions, the patch pages, an importer), so
// a name with a blank never reaches the library.

#include <string>

class GenericDescC;

// The stored form of a name: white space at either end dropped, every other
// blank or control character '_'. Null gives the empty text.
std::string StoredLibraryName(const char* text);

// The form a screen shows: every '_' a blank. Null gives the empty text.
std::string ShownLibraryName(const char* text);

// The stored name begins with the asked text, ignoring case; an empty or
// null text begins nothing.
bool LibraryNameBeginsWith(const char* stored, const char* asked);

// Puts the names of a fixture type (manufacturer, model) or of a wheel into
// their stored form; other descriptions, and names that are none, stay.
void StoreLibraryNames(GenericDescC& description);
