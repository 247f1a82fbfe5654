#pragma once
// The USB serial chips of the control-surface modules as the module manager
// reaches them: the calls of the chip maker's D2XX library that the manager
// makes (open by index, EEPROM read, close, time-outs, purge, write, read,
// queue status, receive notification), with the D2XX status numbers.
// Implementations: LibFtdiBackend (libftdi1, loaded at run time) and, for
// tests, Hardware's SimFtdiBus.
//
// Threads: one thread uses one open handle at a time (the module manager hands
// a port from its manager thread to the module's own thread); Open, EeRead
// and Close may run while other handles are in use, so implementations guard
// their handle tables. WakeUpC may be signalled from any thread.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

namespace Platform {

// D2XX status values.
enum class FtStatus : std::uint32_t {
    OK = 0,
    INVALID_HANDLE = 1,
    DEVICE_NOT_FOUND = 2,
    DEVICE_NOT_OPENED = 3,
    IO_ERROR = 4,
    INSUFFICIENT_RESOURCES = 5,
    INVALID_PARAMETER = 6,
    INVALID_BAUD_RATE = 7,
    DEVICE_NOT_OPENED_FOR_ERASE = 8,
    DEVICE_NOT_OPENED_FOR_WRITE = 9,
    FAILED_TO_WRITE_DEVICE = 10,
    EEPROM_READ_FAILED = 11,
    EEPROM_WRITE_FAILED = 12,
    EEPROM_ERASE_FAILED = 13,
    EEPROM_NOT_PRESENT = 14,
    EEPROM_NOT_PROGRAMMED = 15,
    INVALID_ARGS = 16,
    NOT_SUPPORTED = 17,
    OTHER_ERROR = 18,
};

// The status's name without the "FT_" prefix; "UNKNOWN" for 17 and values
// beyond 18.
const char* FtStatusName(std::uint32_t status);

// Purge masks.
enum FtPurge : std::uint32_t { FT_PURGE_RX = 1, FT_PURGE_TX = 2 };

using FtHandle = std::uint32_t; // 0 = none

// What FT_EE_Read fills.
struct FtEepromC {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::string manufacturer;
    std::string manufacturerId;
    std::string description;
    std::string serialNumber;
};

// An auto-reset wake-up: Signal wakes one Wait (or the next one).
class WakeUpC {
public:
    void Signal();
    // True when signalled within timeoutMs (the flag is then cleared).
    bool Wait(std::uint32_t timeoutMs);

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_signalled = false; // guarded by m_lock
};

class FtdiBackend {
public:
    virtual ~FtdiBackend() = default;
    // Loads the library; false when it or one of its entry points is missing.
    virtual bool Load() = 0;
    // Frees the library; every handle must be closed first.
    virtual void Unload() = 0;
    virtual FtStatus Open(int deviceIndex, FtHandle* handle) = 0;
    virtual FtStatus EeRead(FtHandle handle, FtEepromC* data) = 0;
    virtual FtStatus Close(FtHandle handle) = 0;
    virtual FtStatus SetTimeouts(FtHandle handle, std::uint32_t readMs, std::uint32_t writeMs) = 0;
    virtual FtStatus Purge(FtHandle handle, std::uint32_t mask) = 0;
    virtual FtStatus Write(FtHandle handle, const std::uint8_t* data, std::uint32_t length,
                           std::uint32_t* written) = 0;
    virtual FtStatus Read(FtHandle handle, std::uint8_t* data, std::uint32_t length, std::uint32_t* read) = 0;
    virtual FtStatus GetQueueStatus(FtHandle handle, std::uint32_t* waiting) = 0;
    // Receive notification: wake is signalled whenever bytes arrive (null
    // stops the notification). The handle's owner keeps wake alive until it
    // clears the notification or closes the handle.
    virtual FtStatus SetEventNotification(FtHandle handle, WakeUpC* wake) = 0;
};

} // namespace Platform
