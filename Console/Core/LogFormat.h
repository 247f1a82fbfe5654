#pragma once
// printf-style formatting of one log line (cut at 511 characters).

#include <string>

std::string FormatLogText(const char* format, ...) __attribute__((format(printf, 1, 2)));
