/*
 * Simulates HID receivers in memory behind the same interface as real hardware. The backend owns
 * the receiver records, and a SimDevice holds only a backend reference and a receiver id, looking
 * the record up again on each call. The backend must therefore outlive the devices it opened. Test
 * calls and device calls meet in those records under m_lock, and m_changed wakes readers and
 * WaitForOutputs when a report arrives or a receiver is unplugged. Records are never erased, so
 * the sent reports can still be read after an unplug.
 */
#include "Platform/Hid/SimHidBackend.h"

#include <algorithm>
#include <string>

namespace Platform {

namespace {
constexpr const char* PATH_PREFIX = "sim-hid:";
}

class SimHidBackend::SimDevice final : public HidDevice {
public:
    SimDevice(SimHidBackend& sim, int receiver) : m_sim(sim), m_receiver(receiver) {}

    bool WriteOutputReport(const std::uint8_t* report, std::size_t length, std::chrono::milliseconds) override
    {
        std::lock_guard<std::mutex> guard(m_sim.m_lock);
        Receiver* receiver = Live();
        if (!receiver)
            return false;
        receiver->outputs.emplace_back(report, report + length);
        // Readers and WaitForOutputs callers share this one condition variable, so all are woken;
        // notify_one could pick a waiter whose condition is still false.
        m_sim.m_changed.notify_all();
        return true;
    }

    int ReadInputReport(std::uint8_t* buffer, std::size_t capacity, std::chrono::milliseconds limit) override
    {
        std::unique_lock<std::mutex> guard(m_sim.m_lock);
        // The condition is tested before any waiting, so a limit of 0 polls the queue. A missing
        // or unplugged receiver also ends the wait, which lets Unplug release a blocked reader at
        // once.
        const bool ready = m_sim.m_changed.wait_for(guard, limit, [this] {
            const Receiver* receiver = Live();
            return !receiver || !receiver->input.empty();
        });
        // Looked up again after the wait, because the lock was released meanwhile. The unplugged
        // case is tested before the timeout and before the queue, so reports still queued at an
        // unplug are not delivered.
        Receiver* receiver = Live();
        if (!receiver)
            return READ_FAILED;
        if (!ready)
            return READ_TIMED_OUT;
        // The report leaves the queue whole: with a capacity of 8, a 65-byte report returns 8 and
        // its other 57 bytes are dropped. Devices open on the same receiver share the queue, so
        // each report reaches just one of them.
        Report report = std::move(receiver->input.front());
        receiver->input.pop_front();
        const std::size_t count = std::min(capacity, report.size());
        std::copy_n(report.begin(), count, buffer);
        return static_cast<int>(count);
    }

    bool SendFeatureReport(const std::uint8_t* report, std::size_t length) override
    {
        std::lock_guard<std::mutex> guard(m_sim.m_lock);
        Receiver* receiver = Live();
        if (!receiver)
            return false;
        receiver->features.emplace_back(report, report + length);
        m_sim.m_changed.notify_all();
        return true;
    }

private:
    // Needs m_sim.m_lock held.
    Receiver* Live() const
    {
        // The pointer refers into m_receivers and plugged may change, so use it only while the
        // lock is held.
        const auto found = m_sim.m_receivers.find(m_receiver);
        return found == m_sim.m_receivers.end() || !found->second.plugged ? nullptr : &found->second;
    }

    SimHidBackend& m_sim;
    int m_receiver;
};

int SimHidBackend::AddReceiver(std::uint16_t vendorId, std::uint16_t productId)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Ids count up from 1 and are not reused, so a device of an unplugged receiver cannot come to
    // life on a later one. The first path is "sim-hid:1".
    const int id = m_nextId++;
    Receiver& receiver = m_receivers[id];
    receiver.info = {PATH_PREFIX + std::to_string(id), vendorId, productId};
    return id;
}

void SimHidBackend::Unplug(int receiver)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_receivers.find(receiver);
    if (found != m_receivers.end())
        found->second.plugged = false;
    m_changed.notify_all();
}

void SimHidBackend::SetOpenFails(int receiver, bool fails)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_receivers.find(receiver);
    // Affects later Open calls only; devices already open keep working and the receiver stays in
    // the enumeration.
    if (found != m_receivers.end())
        found->second.openFails = fails;
}

void SimHidBackend::InjectInput(int receiver, Report report)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_receivers.find(receiver);
    if (found != m_receivers.end())
        found->second.input.push_back(std::move(report));
    // Wakes a reader blocked in ReadInputReport. An unknown id queues nothing.
    m_changed.notify_all();
}

std::vector<SimHidBackend::Report> SimHidBackend::Outputs(int receiver) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_receivers.find(receiver);
    return found == m_receivers.end() ? std::vector<Report>{} : found->second.outputs;
}

std::vector<SimHidBackend::Report> SimHidBackend::Features(int receiver) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_receivers.find(receiver);
    return found == m_receivers.end() ? std::vector<Report>{} : found->second.features;
}

// Counts successful opens over the receiver's whole life; closing a device does not lower it.
int SimHidBackend::OpenCount(int receiver) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_receivers.find(receiver);
    return found == m_receivers.end() ? 0 : found->second.openCount;
}

bool SimHidBackend::WaitForOutputs(int receiver, std::size_t count, std::chrono::milliseconds limit) const
{
    std::unique_lock<std::mutex> guard(m_lock);
    // The count covers all outputs since the receiver was added, not since this call: after
    // waiting for 1, the next report needs a count of 2. An unknown id runs to the limit and gives
    // false.
    return m_changed.wait_for(guard, limit, [&] {
        const auto found = m_receivers.find(receiver);
        return found != m_receivers.end() && found->second.outputs.size() >= count;
    });
}

std::vector<HidDeviceInfo> SimHidBackend::Enumerate()
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<HidDeviceInfo> present;
    for (const auto& [id, receiver] : m_receivers)
        if (receiver.plugged)
            present.push_back(receiver.info);
    return present;
}

std::unique_ptr<HidDevice> SimHidBackend::Open(const std::string& path)
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto& [id, receiver] : m_receivers) {
        if (receiver.info.path != path)
            continue;
        // A refused open returns before the count is raised.
        if (!receiver.plugged || receiver.openFails)
            return nullptr;
        ++receiver.openCount;
        return std::make_unique<SimDevice>(*this, id);
    }
    return nullptr;
}

} // namespace Platform
