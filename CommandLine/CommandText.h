#pragma once
// Small text helpers of the command line: bounded copies, case-blind word
// comparison, the parameter-category words and turning shown clock times
// back into typed digits. Pure functions; no lock.

#include <cstddef>
#include <cstdint>
#include <string>

constexpr std::size_t COMMAND_WORD_SIZE = 128;  // a token, pending word or keyword, terminator included
constexpr std::size_t COMMAND_TEXT_SIZE = 4096; // a command text, terminator included

// Copies at most size - 1 characters and terminates (size > 0).
void CopyCommandText(char* destination, std::size_t size, const char* source);

// Equal ignoring the case of ASCII letters; null counts as empty.
bool SameWord(const char* a, const char* b);

// Not empty and digits and points only (a number as the tokenizer cuts it).
bool IsNumericWord(const char* word);
// Not empty and digits only.
bool IsDigitsWord(const char* word);
// The value of a word of digits and points (at most one point, digits on
// at least one side of it); false for anything else and for a value beyond
// a double. Any number of digits is read without overflow.
bool ReadNumber(const char* word, double& value);
// The number of points in a word.
std::size_t CountPoints(const char* word);

// The category a word names: "Focus" 2, "Color" 3, "Image" 4, "Form" 5,
// "ShutterCat" 6, "Control" 7, "Beam" 8, "AllNPs" 9 (the keyword texts,
// ignoring case); 0 for any other word.
std::int32_t ParameterCategoryOfWord(const char* word);
// The keyword text of a category 2 to 9; empty for any other number.
const char* ParameterCategoryWord(std::int32_t category);

// Turns every clock time the value entry shows ("1:30", "10:00", "0:05")
// back into the digits that were typed ("130", "1000", "5"): for each ":"
// right after a digit, the digits before it lose their leading zeros and
// the ":" goes; when those digits are all zeros, they, the ":" and the
// zeros after it go. A ":" after a blank (the selection separator) stays.
void ClockTimesToDigits(std::string& text);

// Appends the word and one blank to the label held in a buffer of the size
// (terminator included). False, and the label as it was, when they would
// not fit.
bool AppendLabelWord(char* label, std::size_t size, const char* word);
