/*
 * Drives the chips through function pointers looked up in libftdi1 at run time. Open lists the
 * devices, opens the one asked for and starts a thread that keeps moving received bytes into the
 * device's buffer; Read and GetQueueStatus work on that buffer alone, while Write, Purge and
 * EeRead call the library on the caller's thread. Load must succeed before Open can, and Close
 * ends the thread before it releases the libftdi context. Handles lead to their devices through a
 * table under m_lock, and no library call is made while that lock is held.
 */
#include "Platform/Usb/LibFtdiBackend.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <string>
#include <thread>

namespace Platform {

// libftdi1's context and device list as this file sees them (the context
// stays opaque). Outside the anonymous namespace: the backend's own records
// hold them.
struct FtdiContext;
// Overlays memory that libftdi allocates, so field order and types must match its own list struct.
struct FtdiDeviceList {
    FtdiDeviceList* next;
    void* dev;
};

namespace {

// Positions in libftdi's enumeration of EEPROM values, repeated here because its header is not
// included.
constexpr int EEPROM_VENDOR_ID = 0;
constexpr int EEPROM_PRODUCT_ID = 1;
constexpr int TEXT_SIZE = 128;
constexpr int READ_CHUNK = 64;
constexpr std::uint32_t IDLE_POLL_MS = 2;

} // namespace

// The library's entry points. dlsym checks no types, so each signature must agree with libftdi's C
// prototype by hand.
struct LibFtdiBackend::ApiC {
    void* library = nullptr;
    FtdiContext* (*ftdiNew)() = nullptr;
    void (*ftdiFree)(FtdiContext*) = nullptr;
    int (*findAll)(FtdiContext*, FtdiDeviceList**, int, int) = nullptr;
    void (*listFree)(FtdiDeviceList**) = nullptr;
    int (*openDev)(FtdiContext*, void*) = nullptr;
    int (*usbClose)(FtdiContext*) = nullptr;
    int (*readEeprom)(FtdiContext*) = nullptr;
    int (*eepromDecode)(FtdiContext*, int) = nullptr;
    int (*eepromValue)(FtdiContext*, int, int*) = nullptr;
    int (*eepromStrings)(FtdiContext*, char*, int, char*, int, char*, int) = nullptr;
    int (*writeData)(FtdiContext*, const unsigned char*, int) = nullptr;
    int (*readData)(FtdiContext*, unsigned char*, int) = nullptr;
    int (*purgeRx)(FtdiContext*) = nullptr;
    int (*purgeTx)(FtdiContext*) = nullptr;
};

// One open chip. The read-ahead thread holds a plain pointer to this record, so it must be joined
// before the record goes away.
struct LibFtdiBackend::DeviceC {
    FtdiContext* context = nullptr;
    std::mutex lock;
    std::condition_variable arrived;
    std::deque<std::uint8_t> received; // guarded by lock
    WakeUpC* wake = nullptr;           // guarded by lock
    // Set once by the read-ahead thread as it ends; bytes received before that can still be read.
    bool failed = false;               // guarded by lock
    std::uint32_t readTimeoutMs = 500;
    std::atomic<bool> stop{false};
    std::thread readAhead;
};

LibFtdiBackend::LibFtdiBackend() : LibFtdiBackend(OptionsC{}) {}

// m_bus is built from m_options, not from the moved-from parameter, which relies on m_options
// being declared first in the class.
LibFtdiBackend::LibFtdiBackend(OptionsC options)
    : m_options(std::move(options)), m_bus(m_options.usbDevicesFolder)
{
}

LibFtdiBackend::~LibFtdiBackend() { Unload(); }

bool LibFtdiBackend::Load()
{
    if (m_api)
        return true;
    void* library = dlopen(m_options.libraryName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return false;
    auto api = std::make_unique<ApiC>();
    api->library = library;
    bool complete = true;
    // Casts each symbol to the type of the pointer it fills; one missing name leaves complete
    // false for good.
    auto resolve = [&](auto& entry, const char* name) {
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(library, name));
        complete = complete && entry != nullptr;
    };
    resolve(api->ftdiNew, "ftdi_new");
    resolve(api->ftdiFree, "ftdi_free");
    resolve(api->findAll, "ftdi_usb_find_all");
    resolve(api->listFree, "ftdi_list_free");
    resolve(api->openDev, "ftdi_usb_open_dev");
    resolve(api->usbClose, "ftdi_usb_close");
    resolve(api->readEeprom, "ftdi_read_eeprom");
    resolve(api->eepromDecode, "ftdi_eeprom_decode");
    resolve(api->eepromValue, "ftdi_get_eeprom_value");
    resolve(api->eepromStrings, "ftdi_eeprom_get_strings");
    resolve(api->writeData, "ftdi_write_data");
    resolve(api->readData, "ftdi_read_data");
    resolve(api->purgeRx, "ftdi_usb_purge_rx_buffer");
    resolve(api->purgeTx, "ftdi_usb_purge_tx_buffer");
    if (!complete) {
        dlclose(library);
        return false;
    }
    // Stored only when every entry was found, so a non-null m_api means all its pointers can be
    // called.
    m_api = std::move(api);
    return true;
}

void LibFtdiBackend::Unload()
{
    // Handles are copied out first because Close takes m_lock itself and erases from the map being
    // walked.
    std::vector<FtHandle> open;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (const auto& [handle, device] : m_devices)
            open.push_back(handle);
    }
    for (FtHandle handle : open)
        Close(handle);
    if (m_api) {
        // Last, since Close still calls into the library and the read-ahead threads run its code.
        dlclose(m_api->library);
        m_api.reset();
    }
}

std::shared_ptr<LibFtdiBackend::DeviceC> LibFtdiBackend::Find(FtHandle handle)
{
    // The returned pointer keeps the record alive after the lock is released, but not its libftdi
    // context, which Close frees.
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_devices.find(handle);
    return found == m_devices.end() ? nullptr : found->second;
}

FtStatus LibFtdiBackend::Open(int deviceIndex, FtHandle* handle)
{
    if (!m_api)
        return FtStatus::INVALID_HANDLE;
    // Discovery asks for every index in turn: beyond what the listing of
    // index 0 found there is nothing to list again.
    if (deviceIndex > 0 && deviceIndex >= m_listed.load())
        return FtStatus::DEVICE_NOT_FOUND;
    // This check also reads the device folder, and NoteEmptyListing below remembers that reading.
    // As it is taken before the listing, a chip plugged in meanwhile makes the folder differ and
    // the next call lists again.
    if (deviceIndex == 0) {
        if (m_bus.UnchangedSinceEmptyListing())
            return FtStatus::DEVICE_NOT_FOUND;
        m_bus.Forget();
    }
    FtdiContext* context = m_api->ftdiNew();
    if (context == nullptr)
        return FtStatus::INSUFFICIENT_RESOURCES;
    // The pair 0, 0 makes libftdi look for its default ids.
    std::vector<std::pair<int, int>> ids{{0, 0}};
    ids.insert(ids.end(), m_options.extraIds.begin(), m_options.extraIds.end());
    int index = deviceIndex;
    int listed = 0;
    bool opened = false;
    for (const auto& [vendor, product] : ids) {
        FtdiDeviceList* list = nullptr;
        const int count = m_api->findAll(context, &list, vendor, product);
        FtdiDeviceList* entry = list;
        for (int i = 0; entry != nullptr && i < count; ++i, entry = entry->next) {
            ++listed;
            // Counts down across all the id lists: with deviceIndex 2, one default chip and two
            // extra ones, index is 2, 1, then 0 at the second extra chip. Afterwards it goes
            // negative, so no second device is opened, while listed still counts the rest.
            if (index-- == 0)
                opened = m_api->openDev(context, entry->dev) == 0;
        }
        m_api->listFree(&list);
    }
    if (deviceIndex == 0) {
        m_listed = listed;
        if (listed == 0)
            m_bus.NoteEmptyListing();
    }
    if (!opened) {
        m_api->ftdiFree(context);
        return FtStatus::DEVICE_NOT_FOUND;
    }
    auto device = std::make_shared<DeviceC>();
    device->context = context;
    ApiC* api = m_api.get();
    // Started before the handle exists, so bytes that arrive early are already buffered for the
    // first Read.
    device->readAhead = std::thread([api, raw = device.get()] {
        unsigned char chunk[READ_CHUNK];
        while (!raw->stop.load()) {
            // Called without the buffer lock, so Read and GetQueueStatus need not wait for a USB
            // transfer.
            const int got = api->readData(raw->context, chunk, READ_CHUNK);
            if (got < 0) {
                std::lock_guard<std::mutex> guard(raw->lock);
                raw->failed = true;
                raw->arrived.notify_all();
                // Signalled under the lock that SetEventNotification takes, so once the owner has
                // cleared wake this thread no longer touches it.
                if (raw->wake != nullptr)
                    raw->wake->Signal();
                return;
            }
            // Nothing waiting: the pause keeps the loop from spinning, and stop is tested again
            // after it.
            if (got == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(IDLE_POLL_MS));
                continue;
            }
            std::lock_guard<std::mutex> guard(raw->lock);
            raw->received.insert(raw->received.end(), chunk, chunk + got);
            raw->arrived.notify_all();
            if (raw->wake != nullptr)
                raw->wake->Signal();
        }
    });
    std::lock_guard<std::mutex> guard(m_lock);
    *handle = m_nextHandle++;
    m_devices[*handle] = device;
    return FtStatus::OK;
}

FtStatus LibFtdiBackend::EeRead(FtHandle handle, FtEepromC* data)
{
    auto device = Find(handle);
    if (!device)
        return FtStatus::INVALID_HANDLE;
    // The order matters: this fetches the raw image into the context, decode parses it, and the
    // value calls below read the parsed result.
    if (m_api->readEeprom(device->context) < 0)
        return FtStatus::EEPROM_READ_FAILED;
    if (m_api->eepromDecode(device->context, 0) < 0)
        return FtStatus::EEPROM_NOT_PROGRAMMED;
    int vendor = 0, product = 0;
    m_api->eepromValue(device->context, EEPROM_VENDOR_ID, &vendor);
    m_api->eepromValue(device->context, EEPROM_PRODUCT_ID, &product);
    char manufacturer[TEXT_SIZE] = {}, description[TEXT_SIZE] = {}, serial[TEXT_SIZE] = {};
    // One byte less than each zeroed array, so the text stays terminated even when the library
    // fills all 127.
    m_api->eepromStrings(device->context, manufacturer, TEXT_SIZE - 1, description, TEXT_SIZE - 1, serial,
                         TEXT_SIZE - 1);
    data->vendorId = static_cast<std::uint16_t>(vendor);
    data->productId = static_cast<std::uint16_t>(product);
    data->manufacturer = manufacturer;
    data->description = description;
    data->serialNumber = serial;
    return FtStatus::OK;
}

FtStatus LibFtdiBackend::Close(FtHandle handle)
{
    std::shared_ptr<DeviceC> device;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto found = m_devices.find(handle);
        if (found == m_devices.end())
            return FtStatus::INVALID_HANDLE;
        device = found->second;
        // Removed first, so a second Close or a later lookup gets INVALID_HANDLE; the lock is then
        // dropped so that joining does not hold up other handles.
        m_devices.erase(found);
    }
    device->stop.store(true);
    // The thread uses the context, so it has to end before the context is closed and freed. After
    // a read failure it has already returned, and join comes back at once.
    if (device->readAhead.joinable())
        device->readAhead.join();
    m_api->usbClose(device->context);
    m_api->ftdiFree(device->context);
    return FtStatus::OK;
}

FtStatus LibFtdiBackend::SetTimeouts(FtHandle handle, std::uint32_t readMs, std::uint32_t writeMs)
{
    auto device = Find(handle);
    if (!device)
        return FtStatus::INVALID_HANDLE;
    std::lock_guard<std::mutex> guard(device->lock);
    device->readTimeoutMs = readMs;
    return FtStatus::OK;
}

FtStatus LibFtdiBackend::Purge(FtHandle handle, std::uint32_t mask)
{
    auto device = Find(handle);
    if (!device)
        return FtStatus::INVALID_HANDLE;
    if (mask & FT_PURGE_RX) {
        // Held over both steps, so the thread cannot append between emptying the buffer and
        // emptying the chip.
        std::lock_guard<std::mutex> guard(device->lock);
        device->received.clear();
        m_api->purgeRx(device->context);
    }
    if (mask & FT_PURGE_TX)
        m_api->purgeTx(device->context);
    return FtStatus::OK;
}

FtStatus LibFtdiBackend::Write(FtHandle handle, const std::uint8_t* data, std::uint32_t length,
                               std::uint32_t* written)
{
    *written = 0;
    auto device = Find(handle);
    if (!device)
        return FtStatus::INVALID_HANDLE;
    // A short count is still OK; the caller has to compare written with length.
    const int sent = m_api->writeData(device->context, data, static_cast<int>(length));
    if (sent < 0)
        return FtStatus::IO_ERROR;
    *written = static_cast<std::uint32_t>(sent);
    return FtStatus::OK;
}

FtStatus LibFtdiBackend::Read(FtHandle handle, std::uint8_t* data, std::uint32_t length, std::uint32_t* read)
{
    *read = 0;
    auto device = Find(handle);
    if (!device)
        return FtStatus::INVALID_HANDLE;
    std::unique_lock<std::mutex> guard(device->lock);
    // Waits for the full length, a failure or the time-out. If 10 bytes are wanted and 4 are there
    // when time runs out, Read returns those 4 with OK; with none it returns OK and a count of 0.
    device->arrived.wait_for(guard, std::chrono::milliseconds(device->readTimeoutMs),
                             [&] { return device->received.size() >= length || device->failed; });
    if (device->received.empty() && device->failed)
        return FtStatus::IO_ERROR;
    while (*read < length && !device->received.empty()) {
        data[(*read)++] = device->received.front();
        device->received.pop_front();
    }
    return FtStatus::OK;
}

FtStatus LibFtdiBackend::GetQueueStatus(FtHandle handle, std::uint32_t* waiting)
{
    auto device = Find(handle);
    if (!device)
        return FtStatus::INVALID_HANDLE;
    std::lock_guard<std::mutex> guard(device->lock);
    // Buffered bytes come before the error: a failed device reports IO_ERROR only once its buffer
    // is drained.
    if (device->failed && device->received.empty())
        return FtStatus::IO_ERROR;
    *waiting = static_cast<std::uint32_t>(device->received.size());
    return FtStatus::OK;
}

FtStatus LibFtdiBackend::SetEventNotification(FtHandle handle, WakeUpC* wake)
{
    auto device = Find(handle);
    if (!device)
        return FtStatus::INVALID_HANDLE;
    std::lock_guard<std::mutex> guard(device->lock);
    device->wake = wake;
    // The thread signals only on new arrivals, so bytes already buffered must be announced here or
    // the owner could sleep on them.
    if (wake != nullptr && !device->received.empty())
        wake->Signal();
    return FtStatus::OK;
}

} // namespace Platform
