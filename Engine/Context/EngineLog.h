#pragma once
// One message of the engine to the show's message log (category 16, the
// local time of now); nothing without a log. The message log takes its own
// lock.

#include <cstdint>

class MessageLog;

void LogEngineMessage(MessageLog* log, std::uint32_t severity, const char* source, const char* object,
                      const char* text);
