#pragma once
// Filter and formatter of the ACN log lines. Callers test ACNLogWanted before
// they gather arguments, so a quiet log costs no formatting.

#include "Acn/CACNLog.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>

// Levels the libraries use.
constexpr int32_t ACN_LOG_LEVEL_FAILURE = 1;    // start-up, SDT and DMP failures, DMP dumps
constexpr int32_t ACN_LOG_LEVEL_DISCOVERY = 2;  // discovery events
constexpr int32_t ACN_LOG_LEVEL_PACKET = 3;     // allocator failures, malformed packets, internal SDT events
constexpr int32_t ACN_LOG_LEVEL_RETRY = 4;      // connection retry delays
constexpr int32_t ACN_LOG_LEVEL_VERBOSE = 5;    // started/stopped, raw discovery replies

// Category bits.
constexpr uint32_t ACN_LOG_CATEGORY_CONNECT_RETRY = 1;  // the connection manager's retry-delay line
constexpr uint32_t ACN_LOG_CATEGORY_LIBRARY = 4;        // every other library line

// Kind bits.
constexpr uint32_t ACN_LOG_KIND_FAILURE = 1;
constexpr uint32_t ACN_LOG_KIND_LOST_LEADER = 2;
constexpr uint32_t ACN_LOG_KIND_PROGRESS = 4;

// Longest line handed to CACNLog::Write, without its terminating zero.
constexpr size_t ACN_LOG_LINE_MAX = 256;

// True when sink is set and enabled, its level is at least level, and the
// category and kind bits each share a bit with the sink's masks.
bool ACNLogWanted(const CACNLog* sink, int32_t level, uint32_t categoryBits, uint32_t kindBits);

// When ACNLogWanted holds, formats the line (cut at ACN_LOG_LINE_MAX
// characters) and passes it to sink->Write with context.
void ACNLogMessage(CACNLog* sink, void* context, int32_t level, uint32_t categoryBits, uint32_t kindBits,
                   const char* format, ...) __attribute__((format(printf, 6, 7)));
// The same with the arguments of a caller's own variadic function.
void ACNLogMessageV(CACNLog* sink, void* context, int32_t level, uint32_t categoryBits, uint32_t kindBits,
                    const char* format, va_list arguments) __attribute__((format(printf, 6, 0)));
