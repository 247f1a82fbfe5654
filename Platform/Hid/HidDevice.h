#pragma once
// One open HID device. Reports are laid out as the receivers' driver sees
// them: byte 0 is the report id (0 for devices without numbered reports),
// the report's data follows.
//
// Threads: one thread reads and writes a device at a time (its reader
// thread); Close may come from any thread and makes a blocked call return.

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace Platform {

class HidDevice {
public:
    // What ReadInputReport returns besides a byte count.
    static constexpr int READ_TIMED_OUT = 0;
    static constexpr int READ_FAILED = -1;

    virtual ~HidDevice() = default;

    // Writes one output report; true only when every byte went out within
    // the limit.
    virtual bool WriteOutputReport(const std::uint8_t* report, std::size_t length,
                                   std::chrono::milliseconds limit) = 0;
    // Reads one input report of at most capacity bytes, waiting at most the
    // limit: the byte count, READ_TIMED_OUT or READ_FAILED (device gone).
    virtual int ReadInputReport(std::uint8_t* buffer, std::size_t capacity, std::chrono::milliseconds limit) = 0;
    // Sends one feature report; true when it was taken.
    virtual bool SendFeatureReport(const std::uint8_t* report, std::size_t length) = 0;
};

} // namespace Platform
