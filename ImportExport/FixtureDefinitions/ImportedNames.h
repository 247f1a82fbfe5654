#pragma once
// How imported texts are stored in the library: names with every blank as
// '_' (the library's rule for manufacturer, model and wheel names), texts of
// comma-separated record lines without commas, slot names as one word, and
// the keys of imported descriptions, made from their names so that the
// same definition keeps its keys from one import to the next.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace ImportedNames {

// The longest name the import writes into a short record line.
constexpr std::size_t MAX_NAME = 120;
// A slot name: at most 64 characters.
constexpr std::size_t MAX_SLOT_NAME = 64;

// The text in lower case (ASCII letters).
std::string Lower(std::string_view text);
// The library's stored form of a name (StoredLibraryName), at most
// MAX_NAME bytes.
std::string LibraryName(std::string_view text);
// As LibraryName, but with blanks kept and commas as ';' (filter and image
// lines split their fields at commas).
std::string FieldText(std::string_view text);
// A slot name word ('_' for blanks), "Range" when empty.
std::string SlotName(std::string_view text);
// A UUID text from the parts (FNV-1a over them, 128 bits).
std::string KeyText(std::initializer_list<std::string_view> parts);

} // namespace ImportedNames
