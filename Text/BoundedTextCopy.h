#pragma once
// Bounded copies of a text into a caller's fixed buffer of n units: at most
// n - 1 units are copied, the copy stops after a terminating zero of the
// source, and unit n - 1 is always set to zero. A cut never splits a
// character: a UTF-8 sequence or a UTF-16 surrogate pair that does not fit
// whole is left out. n must be at least 1.
//
// Both return the address of the unit at which copying stopped (the copied
// terminator, or the terminator written after the cut).

#include <cstddef>

char* CopyUtf8Bounded(char* destination, const char* source, std::size_t sourceLength, int n);
char16_t* CopyUtf16Bounded(char16_t* destination, const char16_t* source, std::size_t sourceLength, int n);
