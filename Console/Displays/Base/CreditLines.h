#pragma once
// The lines of the credits dialog, drawn in order one per line; the first
// line and every line after an empty line are headings.

constexpr int CREDIT_LINE_COUNT = 59;

extern const char* const CREDIT_LINES[CREDIT_LINE_COUNT];
