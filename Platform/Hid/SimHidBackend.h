#pragma once
// Simulated HID receivers for tests: plug and unplug them, inject input
// reports, and read back every output and feature report a device was sent.
//
// A receiver is known by the id AddReceiver returns; its path is
// "sim-hid:<id>". An unplugged receiver leaves the enumeration and every
// open device of it fails from then on (reads return READ_FAILED). Input
// reports wait in a queue until a device of the receiver reads them.
//
// Threads: every call is safe from any thread (one lock for the whole
// simulation); WaitForOutputs lets a test meet a reader thread without
// sleeping.

#include "Platform/Hid/HidBackend.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace Platform {

class SimHidBackend final : public HidBackend {
public:
    using Report = std::vector<std::uint8_t>;

    // Plugs a receiver in; returns its id.
    int AddReceiver(std::uint16_t vendorId, std::uint16_t productId);
    // Takes the receiver out of the enumeration; its open devices fail.
    void Unplug(int receiver);
    // Opening the receiver fails while set (device busy).
    void SetOpenFails(int receiver, bool fails);
    void InjectInput(int receiver, Report report);

    std::vector<Report> Outputs(int receiver) const;
    std::vector<Report> Features(int receiver) const;
    int OpenCount(int receiver) const;
    // Waits until the receiver has been sent at least count output reports
    // or the limit passed; true when they are there.
    bool WaitForOutputs(int receiver, std::size_t count, std::chrono::milliseconds limit) const;

    std::vector<HidDeviceInfo> Enumerate() override;
    std::unique_ptr<HidDevice> Open(const std::string& path) override;

private:
    class SimDevice;
    struct Receiver {
        HidDeviceInfo info;
        bool plugged = true;
        bool openFails = false;
        int openCount = 0;
        std::deque<Report> input;
        std::vector<Report> outputs;
        std::vector<Report> features;
    };

    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::map<int, Receiver> m_receivers;
    int m_nextId = 1;
};

} // namespace Platform
