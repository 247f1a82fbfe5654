/*
 * Asks the kernel for the thread id once per thread and keeps it.
 */
#include "Platform/ThreadId.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace Platform {

uint32_t GetCurrentThreadIdentifier()
{
    thread_local const uint32_t id = static_cast<uint32_t>(::syscall(SYS_gettid));
    return id;
}

} // namespace Platform
