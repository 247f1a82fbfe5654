/*
 * Turns D2XX status numbers into names and implements the wake-up that a receiving thread sleeps
 * on. The wake-up is a flag under a mutex, so a signal sent before anyone waits is kept for the
 * next Wait.
 */
#include "Platform/Usb/FtdiBackend.h"

#include <chrono>

namespace Platform {

const char* FtStatusName(std::uint32_t status)
{
    // Indexed by the status number itself, so the order must follow FtStatus from 0 to 16; 17
    // falls through to "UNKNOWN" and 18 is matched separately below.
    static const char* const NAMES[] = {"OK",
                                        "INVALID_HANDLE",
                                        "DEVICE_NOT_FOUND",
                                        "DEVICE_NOT_OPENED",
                                        "IO_ERROR",
                                        "INSUFFICIENT_RESOURCES",
                                        "INVALID_PARAMETER",
                                        "INVALID_BAUD_RATE",
                                        "DEVICE_NOT_OPENED_FOR_ERASE",
                                        "DEVICE_NOT_OPENED_FOR_WRITE",
                                        "FAILED_TO_WRITE_DEVICE",
                                        "EEPROM_READ_FAILED",
                                        "EEPROM_WRITE_FAILED",
                                        "EEPROM_ERASE_FAILED",
                                        "EEPROM_NOT_PRESENT",
                                        "EEPROM_NOT_PROGRAMMED",
                                        "INVALID_ARGS"};
    if (status < sizeof(NAMES) / sizeof(NAMES[0]))
        return NAMES[status];
    if (status == static_cast<std::uint32_t>(FtStatus::OTHER_ERROR))
        return "OTHER_ERROR";
    return "UNKNOWN";
}

void WakeUpC::Signal()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Several signals before one Wait merge into a single wake-up.
        m_signalled = true;
    }
    // Notified after the lock is released, so the woken thread need not wait for it.
    m_changed.notify_one();
}

bool WakeUpC::Wait(std::uint32_t timeoutMs)
{
    std::unique_lock<std::mutex> guard(m_lock);
    const bool woken =
        m_changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] { return m_signalled; });
    // Cleared under the same lock that tested it, so no signal is lost between.
    m_signalled = false;
    return woken;
}

} // namespace Platform
