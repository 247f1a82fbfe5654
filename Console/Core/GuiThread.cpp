#include "Console/Core/GuiThread.h"

#include "Platform/ThreadId.h"

#include <atomic>

namespace {
// All bits set: no thread has that id.
std::atomic<std::uint32_t> s_guiThreadId{0xFFFFFFFFu};
} // namespace

std::uint32_t CaptureGuiThread()
{
    const std::uint32_t id = Platform::GetCurrentThreadIdentifier();
    s_guiThreadId.store(id);
    return id;
}

bool ThreadDebug::AmITheGuiThread() { return Platform::GetCurrentThreadIdentifier() == s_guiThreadId.load(); }
