#pragma once
// One unnamed, unowned mutex handle, held only for a few steps (the lock
// thread table's guard and the mutex log's queue guard).

#include "Platform/OsMutexC.h"

#include <cstdint>
#include <memory>

class SimpleMutexC {
public:
    enum WaitResultE { WAIT_OK = 0, WAIT_TIMEOUT = 1, WAIT_ERROR = 2 };

    SimpleMutexC() = default;
    ~SimpleMutexC() = default;
    SimpleMutexC(const SimpleMutexC&) = delete;
    SimpleMutexC& operator=(const SimpleMutexC&) = delete;

    // Creates the handle when there is none; true when one exists after.
    bool Create();
    // WAIT_OK acquired (also when a previous owner thread ended holding it),
    // WAIT_TIMEOUT, or WAIT_ERROR for any other result or no handle.
    int Wait(uint32_t milliseconds);
    // True when released.
    bool Release();
    // True when acquired; false without a handle or on any other result.
    bool WaitForever();
    // Acquires without limit, then closes the handle and clears it; false
    // when there was no handle.
    bool Close();

private:
    std::unique_ptr<Platform::OsMutexC> m_handle;
};
