#pragma once
#include <cstdint>

namespace Platform {

// The calling thread's system-wide id (never 0), as the logs print it.
uint32_t GetCurrentThreadIdentifier();

} // namespace Platform
