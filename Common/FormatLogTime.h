#pragma once
// The message log's time text: "yyyy m dd hh:mm:ss" of the local time (the
// month without a leading zero), 19 characters at most.

#include <cstddef>
#include <ctime>

// Writes the time text of now into buffer and returns 0 when length is more
// than 20; otherwise writes nothing and returns 21.
int FormatLogTime(char* buffer, std::size_t length);

// The same for a given local time.
int FormatLogTime(char* buffer, std::size_t length, const std::tm& localTime);
