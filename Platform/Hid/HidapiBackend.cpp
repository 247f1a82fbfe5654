/*
 * Finds and opens HID devices through the hidapi C library. The constructor initialises hidapi and
 * records the outcome; without success Enumerate returns an empty list and Open null. A path from
 * Enumerate goes to Open, which wraps the C handle in a HidapiDevice. That object alone carries
 * the reports and keeps no link to the backend.
 */
#include "Platform/Hid/HidapiBackend.h"

#include <hidapi/hidapi.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace Platform {

namespace {

std::mutex& InitLock()
{
    // Shared by every backend object, so two constructors cannot be inside hid_init at once.
    static std::mutex lock;
    return lock;
}

class HidapiDevice final : public HidDevice {
public:
    explicit HidapiDevice(hid_device* handle) : m_handle(handle) {}
    // The device owns the handle from construction, so copying is deleted to prevent a second
    // hid_close.
    ~HidapiDevice() override { hid_close(m_handle); }
    HidapiDevice(const HidapiDevice&) = delete;
    HidapiDevice& operator=(const HidapiDevice&) = delete;

    bool WriteOutputReport(const std::uint8_t* report, std::size_t length, std::chrono::milliseconds) override
    {
        const int written = hid_write(m_handle, report, length);
        // The sign is tested first because the error result -1 would turn into a huge std::size_t.
        return written >= 0 && static_cast<std::size_t>(written) == length;
    }

    int ReadInputReport(std::uint8_t* buffer, std::size_t capacity, std::chrono::milliseconds limit) override
    {
        // One byte goes to the report id, so at least one more is needed for data. A 64-byte
        // report read into 65 bytes returns 65.
        if (capacity < 2)
            return READ_FAILED;
        // hidraw hands the data without the report id of unnumbered reports.
        const int got = hid_read_timeout(m_handle, buffer + 1, capacity - 1, static_cast<int>(limit.count()));
        if (got < 0)
            return READ_FAILED;
        if (got == 0)
            return READ_TIMED_OUT;
        buffer[0] = 0;
        return got + 1;
    }

    bool SendFeatureReport(const std::uint8_t* report, std::size_t length) override
    {
        return hid_send_feature_report(m_handle, report, length) >= 0;
    }

private:
    hid_device* m_handle;
};

} // namespace

HidapiBackend::HidapiBackend()
{
    std::lock_guard<std::mutex> guard(InitLock());
    m_ready = hid_init() == 0;
}

std::vector<HidDeviceInfo> HidapiBackend::Enumerate()
{
    std::vector<HidDeviceInfo> found;
    if (!m_ready)
        return found;
    hid_device_info* list = hid_enumerate(0, 0);
    for (hid_device_info* entry = list; entry; entry = entry->next) {
        if (!entry->path)
            continue;
        // The path is copied into a std::string here, since hid_free_enumeration releases the
        // entry's own text.
        found.push_back({entry->path, entry->vendor_id, entry->product_id});
    }
    hid_free_enumeration(list);
    return found;
}

std::unique_ptr<HidDevice> HidapiBackend::Open(const std::string& path)
{
    if (!m_ready)
        return nullptr;
    hid_device* handle = hid_open_path(path.c_str());
    if (!handle)
        return nullptr;
    return std::make_unique<HidapiDevice>(handle);
}

} // namespace Platform
