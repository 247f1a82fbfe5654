#pragma once
// The process-wide log directory: where "VekAsserts.txt" and
// "VekThreads.txt" are written. It comes from vek.ini section "VEK" key
// "Log" (the message log's own file path, default "D:\"), cut to its
// directory part. Empty until ReadLogDirectory runs.

#include <cstddef>
#include <string>
#include <string_view>

// Size of the log directory buffer, terminator included.
constexpr std::size_t LOG_DIRECTORY_SIZE = 260;

// Reads vek.ini (Windows directory) section "VEK" key "Log", default "D:\",
// and keeps its directory part. Takes the log directory's own guard.
void ReadLogDirectory();

// A copy of the current log directory ("" before ReadLogDirectory). Takes the
// log directory's own guard; safe from any thread.
std::string GetLogDirectory();

// The directory part of an ini value: up to and including its last
// backslash; without one, up to and including its first forward slash;
// with neither the value stays whole. Carriage returns and line feeds are
// dropped and the result is at most LOG_DIRECTORY_SIZE - 1 characters.
std::string LogDirectoryFromValue(std::string_view value);
