#pragma once
// Assertions that log and let the caller take its safe path:
//
//     if (!VEK_ASSERT(offset < size))
//         return false;
//
// A failed condition appends one time-stamped line
// "EXP(<condition>), FILE(<file>), LINE(<n>)" to "VekAsserts.txt" in the log
// directory; the program goes on.

// Logs the failed condition and returns false.
bool AssertHandler(const char* condition, const char* file, int line);

// Logs the line only (for sites that then take their failure path anyway).
void AssertLog(const char* condition, const char* file, int line);

// True when cond holds; otherwise logs it and yields false.
#define VEK_ASSERT(cond) (static_cast<bool>(cond) || AssertHandler(#cond, __FILE__, __LINE__))

// The same with a text of the site's own in place of the condition.
#define VEK_ASSERT_TEXT(cond, text) (static_cast<bool>(cond) || AssertHandler((text), __FILE__, __LINE__))
