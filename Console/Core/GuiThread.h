#pragma once
// The identity of the GUI thread, for the assertions that guard code which
// may run only on it. CaptureGuiThread is called once, first thing in main,
// before any other thread exists; afterwards the id is only read.

#include <cstdint>

// Stores the calling thread's id as the GUI thread's and returns it.
std::uint32_t CaptureGuiThread();

namespace ThreadDebug {
// True on the captured thread; false everywhere before CaptureGuiThread.
bool AmITheGuiThread();
} // namespace ThreadDebug
