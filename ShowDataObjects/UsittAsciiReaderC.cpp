/*
 * Keeps the process-wide reader factory in one atomic slot, starting at null.
 */
#include "ShowDataObjects/UsittAsciiReaderC.h"

#include <atomic>

namespace {

std::atomic<UsittAsciiReaderFactory>& Factory()
{
    static std::atomic<UsittAsciiReaderFactory> factory{nullptr};
    return factory;
}

} // namespace

std::unique_ptr<UsittAsciiReaderC> CreateUsittAsciiReader()
{
    // Loaded once, so the null test and the call use the same pointer even if another thread swaps
    // it.
    const UsittAsciiReaderFactory factory = Factory().load();
    return factory == nullptr ? nullptr : factory();
}

UsittAsciiReaderFactory SetUsittAsciiReaderFactory(UsittAsciiReaderFactory factory)
{
    return Factory().exchange(factory);
}
