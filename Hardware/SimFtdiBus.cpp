/*
 * Simulates a bus of FTDI-attached modules in memory. Writes are logged per device and then go
 * either to Answer, which queues timed replies to identity and description requests, or, after a
 * jump to firmware update, byte by byte to a small bootloader. Replies wait in pending until their
 * due time, and Release moves them to input, where Read finds them. One mutex guards the devices,
 * and the private helpers that take a DeviceC expect it to be held. Wake-ups are signalled after
 * the mutex is released.
 */
#include "Hardware/SimFtdiBus.h"

#include "Hardware/BootloaderMessage.h"
#include "Hardware/ModuleTypes.h"

using Platform::FtStatus;

namespace {

// A write needs at least 20 bytes before its type byte may be read.
constexpr std::size_t FRAME_TYPE_OFFSET = 19;
constexpr std::size_t SIM_DESCRIPTION_CHUNKS = 8;
constexpr std::size_t SIM_CHUNK = 16;
constexpr std::uint8_t SIM_LAST_CHUNK_BIT = 0x80;

} // namespace

// A null clock selects the system clock. An injected clock must outlive the bus, since reply times
// are read from it on later calls.
SimFtdiBus::SimFtdiBus(Platform::IClockC* clock)
    : m_clock(clock != nullptr ? clock : &Platform::SystemClockC::Instance())
{
}

// Returns the index that the other calls take without a range check. The port handle of the same
// device is that index plus one.
int SimFtdiBus::AddModule(ModuleC module)
{
    if (module.vendorId == 0)
        module.vendorId = ModuleTypes::MODULE_VENDOR_ID;
    // The last serial byte is the checksum of the bytes before it. Inverting all its bits
    // guarantees a mismatch when an invalid one is wanted. This precedes the chip serial default,
    // which is made from the finished serial.
    const std::uint8_t crc = ModuleFrame::Crc8(module.moduleSerial.data(), ModuleFrame::SERIAL_SIZE - 1);
    module.moduleSerial[ModuleFrame::SERIAL_SIZE - 1] = module.validCrc ? crc : static_cast<std::uint8_t>(crc ^ 0xFF);
    if (module.chipSerial.empty())
        module.chipSerial = ModuleFrame::SerialText(module.moduleSerial);
    std::lock_guard<std::mutex> guard(m_lock);
    m_devices.push_back({});
    m_devices.back().module = std::move(module);
    return static_cast<int>(m_devices.size()) - 1;
}

// Leaves the device open, so the holder of the handle learns of the loss through IO_ERROR and
// still has to call Close. The signal gets a waiting thread to look.
void SimFtdiBus::Unplug(int index)
{
    Platform::WakeUpC* wake = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_devices[index].plugged = false;
        wake = m_devices[index].wake;
    }
    // Signalled without the lock, so the woken thread can call back into the bus at once.
    if (wake != nullptr)
        wake->Signal();
}

void SimFtdiBus::PlugIn(int index)
{
    std::lock_guard<std::mutex> guard(m_lock);
    DeviceC& device = m_devices[index];
    device.plugged = true;
    // Bytes and replies from before the unplugging are dropped, while the write log and the
    // bootloader state survive.
    device.input.clear();
    device.pending.clear();
}

void SimFtdiBus::SetLibraryMissing(bool missing)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_libraryMissing = missing;
}

void SimFtdiBus::SetReplyDelay(int index, std::uint32_t delayMs)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Applies to replies queued from now on; those already pending keep their due time.
    m_devices[index].module.replyDelayMs = delayMs;
}

void SimFtdiBus::Queue(DeviceC& device, std::uint8_t type, const std::vector<std::uint8_t>& payload, std::uint32_t due)
{
    device.pending.push_back(
        {due, ModuleFrame::Build(device.module.moduleSerial, type, payload.data(), payload.size())});
}

void SimFtdiBus::InjectFrame(int index, std::uint8_t type, const std::vector<std::uint8_t>& payload)
{
    // Serial and InjectBytes each take m_lock, which is not recursive, so it must not be held
    // here.
    const ModuleFrame::SerialC serial = Serial(index);
    InjectBytes(index, ModuleFrame::Build(serial, type, payload.data(), payload.size()));
}

void SimFtdiBus::InjectBytes(int index, const std::vector<std::uint8_t>& bytes)
{
    Platform::WakeUpC* wake = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        DeviceC& device = m_devices[index];
        // Goes straight to the input, past the pending replies and their delay. The device need
        // not be open, but the next Open discards whatever is there.
        device.input.insert(device.input.end(), bytes.begin(), bytes.end());
        wake = device.wake;
    }
    if (wake != nullptr)
        wake->Signal();
}

std::vector<std::vector<std::uint8_t>> SimFtdiBus::Written(int index)
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_devices[index].written;
}

std::vector<std::vector<std::uint8_t>> SimFtdiBus::Frames(int index, std::uint8_t type)
{
    std::vector<std::vector<std::uint8_t>> frames;
    // Each Write call counts as one entry, so only a frame at the very start of a write is
    // recognised; bootloader traffic and short writes are passed over.
    for (auto& write : Written(index))
        if (write.size() > FRAME_TYPE_OFFSET && std::equal(write.begin(), write.begin() + ModuleFrame::MAGIC_SIZE,
                                                            ModuleFrame::MAGIC) &&
            write[FRAME_TYPE_OFFSET] == type)
            frames.push_back(write);
    return frames;
}

void SimFtdiBus::ClearWritten(int index)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_devices[index].written.clear();
}

bool SimFtdiBus::IsOpen(int index)
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_devices[index].open;
}

int SimFtdiBus::OpenCount(int index)
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_devices[index].opens;
}

ModuleFrame::SerialC SimFtdiBus::Serial(int index)
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_devices[index].module.moduleSerial;
}

bool SimFtdiBus::Load()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return !m_libraryMissing;
}

SimFtdiBus::DeviceC* SimFtdiBus::ByHandle(Platform::FtHandle handle)
{
    // Handle 0 is never valid, and handle 1 is device 0. A closed device yields null too, so a
    // handle kept after Close is refused until the device is opened again.
    if (handle == 0 || handle > m_devices.size())
        return nullptr;
    DeviceC& device = m_devices[handle - 1];
    return device.open ? &device : nullptr;
}

FtStatus SimFtdiBus::Open(int deviceIndex, Platform::FtHandle* handle)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (deviceIndex < 0 || deviceIndex >= static_cast<int>(m_devices.size()))
        return FtStatus::DEVICE_NOT_FOUND;
    DeviceC& device = m_devices[deviceIndex];
    if (!device.plugged)
        return FtStatus::DEVICE_NOT_FOUND;
    // One opener at a time: a second Open fails until Close, even if the device was unplugged and
    // plugged in again in between.
    if (device.open)
        return FtStatus::DEVICE_NOT_OPENED;
    device.open = true;
    ++device.opens;
    // A new session must not see bytes or late replies meant for the previous one.
    device.input.clear();
    device.pending.clear();
    *handle = static_cast<Platform::FtHandle>(deviceIndex + 1);
    return FtStatus::OK;
}

FtStatus SimFtdiBus::EeRead(Platform::FtHandle handle, Platform::FtEepromC* data)
{
    std::lock_guard<std::mutex> guard(m_lock);
    DeviceC* device = ByHandle(handle);
    if (device == nullptr)
        return FtStatus::INVALID_HANDLE;
    data->vendorId = device->module.vendorId;
    data->productId = device->module.productId;
    data->manufacturer = "Sim";
    data->description = device->module.description;
    data->serialNumber = device->module.chipSerial;
    return FtStatus::OK;
}

FtStatus SimFtdiBus::Close(Platform::FtHandle handle)
{
    std::lock_guard<std::mutex> guard(m_lock);
    DeviceC* device = ByHandle(handle);
    if (device == nullptr)
        return FtStatus::INVALID_HANDLE;
    device->open = false;
    // Forgets the caller's wake-up object, so a later InjectBytes or Unplug does not signal one
    // that may be gone.
    device->wake = nullptr;
    return FtStatus::OK;
}

// Only checks the handle; Read never blocks here, so the times have no effect.
FtStatus SimFtdiBus::SetTimeouts(Platform::FtHandle handle, std::uint32_t, std::uint32_t)
{
    std::lock_guard<std::mutex> guard(m_lock);
    return ByHandle(handle) != nullptr ? FtStatus::OK : FtStatus::INVALID_HANDLE;
}

FtStatus SimFtdiBus::Purge(Platform::FtHandle handle, std::uint32_t mask)
{
    std::lock_guard<std::mutex> guard(m_lock);
    DeviceC* device = ByHandle(handle);
    if (device == nullptr)
        return FtStatus::INVALID_HANDLE;
    // Clears only what has already arrived. Replies still pending come in later, and other mask
    // bits are accepted without effect.
    if (mask & Platform::FT_PURGE_RX)
        device->input.clear();
    return FtStatus::OK;
}

void SimFtdiBus::Answer(DeviceC& device, const std::vector<std::uint8_t>& frame)
{
    // A module set not to answer ignores the jump to the bootloader as well as the requests.
    if (frame.size() <= FRAME_TYPE_OFFSET || !device.module.answers)
        return;
    const ModuleC& m = device.module;
    const std::uint32_t due = m_clock->Milliseconds() + m.replyDelayMs;
    if (frame[FRAME_TYPE_OFFSET] == ModuleFrame::MSG_JUMP_TO_FIRMWARE_UPDATE) {
        // No reply is sent. The message count and log start afresh for each update, while the
        // flash contents and scripted answers are kept.
        device.bootloader = true;
        device.bootState = 0;
        device.dataMessages = 0;
        device.bootMessages.clear();
    } else if (frame[FRAME_TYPE_OFFSET] == ModuleFrame::MSG_IDENT_REQUEST) {
        // The 16-bit ids go low byte first: vendor id 0x1C8B becomes 0x8B, 0x1C. With the 15 file
        // name bytes, cut or zero-padded, the payload is 23 bytes.
        std::vector<std::uint8_t> payload = {static_cast<std::uint8_t>(m.locationCode),
                                             static_cast<std::uint8_t>(m.moduleType),
                                             static_cast<std::uint8_t>(m.firmwareMajor),
                                             static_cast<std::uint8_t>(m.firmwareMinor),
                                             static_cast<std::uint8_t>(m.vendorId & 0xFF),
                                             static_cast<std::uint8_t>(m.vendorId >> 8),
                                             static_cast<std::uint8_t>(m.productId & 0xFF),
                                             static_cast<std::uint8_t>(m.productId >> 8)};
        for (std::size_t i = 0; i < 15; ++i)
            payload.push_back(i < m.deviceFileName.size() ? static_cast<std::uint8_t>(m.deviceFileName[i]) : 0);
        Queue(device, ModuleFrame::MSG_IDENT_REPLY, payload, due);
    } else if (frame[FRAME_TYPE_OFFSET] == ModuleFrame::MSG_DESCRIPTION_REQUEST) {
        // Always sends 8 chunks of 16 characters, so text beyond 128 is cut and shorter text is
        // padded with zeros. Byte 4 is the chunk number, with the top bit set on the last: 7
        // becomes 0x87. All chunks share one due time and keep their order.
        for (std::size_t chunk = 0; chunk < SIM_DESCRIPTION_CHUNKS; ++chunk) {
            std::vector<std::uint8_t> payload = {0, 0, 0, 0, static_cast<std::uint8_t>(chunk)};
            if (chunk + 1 == SIM_DESCRIPTION_CHUNKS)
                payload[4] |= SIM_LAST_CHUNK_BIT;
            for (std::size_t i = 0; i < SIM_CHUNK; ++i) {
                const std::size_t at = chunk * SIM_CHUNK + i;
                payload.push_back(at < m.moduleDescription.size() ? static_cast<std::uint8_t>(m.moduleDescription[at])
                                                                  : 0);
            }
            Queue(device, ModuleFrame::MSG_DESCRIPTION_REPLY, payload, due);
        }
    }
}

FtStatus SimFtdiBus::Write(Platform::FtHandle handle, const std::uint8_t* data, std::uint32_t length,
                           std::uint32_t* written)
{
    std::lock_guard<std::mutex> guard(m_lock);
    *written = 0;
    DeviceC* device = ByHandle(handle);
    if (device == nullptr || !device->plugged)
        return FtStatus::IO_ERROR;
    device->written.emplace_back(data, data + length);
    // The mode is chosen once per write: bytes behind a jump frame in the same write do not reach
    // the bootloader.
    if (device->bootloader)
        for (std::uint32_t i = 0; i < length; ++i)
            BootloaderByte(*device, data[i]);
    else
        Answer(*device, device->written.back());
    *written = length;
    return FtStatus::OK;
}

// Moves the replies that are due into the input.
void SimFtdiBus::Release(DeviceC& device)
{
    const std::uint32_t now = m_clock->Milliseconds();
    auto it = device.pending.begin();
    while (it != device.pending.end()) {
        // The signed difference keeps the test right when the millisecond counter wraps: due
        // 0xFFFFFFFB and now 5 give 10, so the reply is released. It holds for distances below
        // 2^31 ms.
        if (static_cast<std::int32_t>(now - it->due) >= 0) {
            device.input.insert(device.input.end(), it->bytes.begin(), it->bytes.end());
            // Erasing in place keeps the remaining order, but a reply queued later with a shorter
            // delay can overtake an earlier one.
            it = device.pending.erase(it);
        } else {
            ++it;
        }
    }
}

FtStatus SimFtdiBus::Read(Platform::FtHandle handle, std::uint8_t* data, std::uint32_t length, std::uint32_t* read)
{
    std::lock_guard<std::mutex> guard(m_lock);
    *read = 0;
    DeviceC* device = ByHandle(handle);
    if (device == nullptr)
        return FtStatus::INVALID_HANDLE;
    if (!device->plugged)
        return FtStatus::IO_ERROR;
    // Nothing signals a wake-up when a reply falls due; it reaches the input only through this
    // call, GetQueueStatus or SetEventNotification.
    Release(*device);
    // Returns at once with what there is, so OK with zero bytes read is a normal result.
    while (*read < length && !device->input.empty()) {
        data[(*read)++] = device->input.front();
        device->input.pop_front();
    }
    return FtStatus::OK;
}

FtStatus SimFtdiBus::GetQueueStatus(Platform::FtHandle handle, std::uint32_t* waiting)
{
    std::lock_guard<std::mutex> guard(m_lock);
    DeviceC* device = ByHandle(handle);
    if (device == nullptr)
        return FtStatus::INVALID_HANDLE;
    if (!device->plugged)
        return FtStatus::IO_ERROR;
    Release(*device);
    *waiting = static_cast<std::uint32_t>(device->input.size());
    return FtStatus::OK;
}

FtStatus SimFtdiBus::SetEventNotification(Platform::FtHandle handle, Platform::WakeUpC* wake)
{
    bool signal = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        DeviceC* device = ByHandle(handle);
        if (device == nullptr)
            return FtStatus::INVALID_HANDLE;
        device->wake = wake;
        Release(*device);
        // Data that arrived, or an unplugging that happened, before the registration raised no
        // signal for this object, so it is made up for here. A null wake only unregisters.
        signal = wake != nullptr && (!device->input.empty() || !device->plugged);
    }
    if (signal)
        wake->Signal();
    return FtStatus::OK;
}

// Ordinals count from 1 and restart with each jump to the bootloader. An answer is not used up, so
// it applies again in the next update.
void SimFtdiBus::ScriptMessageAnswer(int index, int ordinal, std::uint8_t answer)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_devices[index].messageAnswers[ordinal] = answer;
}

void SimFtdiBus::ScriptCommandAnswer(int index, char command, std::uint8_t answer)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_devices[index].commandAnswers[command] = answer;
}

void SimFtdiBus::SetFirmwareAfterUpdate(int index, int major, int minor)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Takes effect only when the run command is acknowledged; identity replies then carry the new
    // version.
    m_devices[index].firmwareAfterUpdate = std::make_pair(major, minor);
}

bool SimFtdiBus::InBootloader(int index)
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_devices[index].bootloader;
}

std::map<std::uint32_t, std::uint8_t> SimFtdiBus::Flash(int index)
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_devices[index].flash;
}

std::vector<std::vector<std::uint8_t>> SimFtdiBus::BootloaderMessages(int index)
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_devices[index].bootMessages;
}

// DLE STX, the body with every DLE doubled, DLE ETX; anything else before
// the start pair is ignored.
void SimFtdiBus::BootloaderByte(DeviceC& device, std::uint8_t byte)
{
    // The state lives in the device, so a message may be spread over several writes. WAIT_DLE is
    // 0, the value Answer sets on the jump.
    enum { WAIT_DLE, WAIT_STX, BODY, BODY_DLE };
    switch (device.bootState) {
    case WAIT_DLE:
        if (byte == BootloaderMessage::DLE)
            device.bootState = WAIT_STX;
        break;
    case WAIT_STX:
        device.bootState = byte == BootloaderMessage::STX ? BODY : WAIT_DLE;
        device.bootBody.clear();
        break;
    case BODY:
        if (byte == BootloaderMessage::DLE)
            device.bootState = BODY_DLE;
        else
            device.bootBody.push_back(byte);
        break;
    default:
        // Here a DLE has just been seen in the body: ETX ends the message, and any other byte is
        // taken as data. The body 01 DLE 02 thus arrives as DLE STX 01 DLE DLE 02 DLE ETX.
        if (byte == BootloaderMessage::ETX) {
            device.bootState = WAIT_DLE;
            HandleBootloaderMessage(device);
        } else {
            device.bootBody.push_back(byte);
            device.bootState = BODY;
        }
        break;
    }
}

void SimFtdiBus::HandleBootloaderMessage(DeviceC& device)
{
    const std::vector<std::uint8_t>& body = device.bootBody;
    device.bootMessages.push_back(body);
    std::uint8_t answer = BootloaderMessage::ACK;
    constexpr std::uint8_t BAD_CHECKSUM = 'f';
    constexpr std::uint8_t BAD_STATE = 'h';
    // Two bytes are a command and its repetition. A mismatch outranks a scripted answer, and a
    // scripted answer outranks the check for known commands.
    if (body.size() == 2) {
        const char command = static_cast<char>(body[0]);
        const auto scripted = device.commandAnswers.find(command);
        if (body[1] != body[0])
            answer = BAD_CHECKSUM;
        else if (scripted != device.commandAnswers.end())
            answer = scripted->second;
        else if (command != BootloaderMessage::START_COMMAND && command != BootloaderMessage::END_COMMAND &&
                 command != BootloaderMessage::RUN_COMMAND)
            answer = BAD_STATE;
        // A refused run command leaves the device in the bootloader, so its next writes are still
        // parsed as bootloader messages.
        if (answer == BootloaderMessage::ACK && command == BootloaderMessage::RUN_COMMAND) {
            device.bootloader = false;
            if (device.firmwareAfterUpdate) {
                device.module.firmwareMajor = device.firmwareAfterUpdate->first;
                device.module.firmwareMinor = device.firmwareAfterUpdate->second;
            }
        }
    } else if (body.size() >= 3) {
        // Counted before the check, so a message with a bad checksum uses up an ordinal and its
        // repetition gets the next one.
        ++device.dataMessages;
        std::uint8_t check = 0;
        for (std::size_t i = 0; i + 1 < body.size(); ++i)
            check ^= body[i];
        const auto scripted = device.messageAnswers.find(device.dataMessages);
        if (check != body.back())
            answer = BAD_CHECKSUM;
        else if (scripted != device.messageAnswers.end())
            answer = scripted->second;
        if (answer == BootloaderMessage::ACK) {
            // Address low byte, high byte, data, then the XOR of all before it. The body 10 00 AA
            // BB 01 (hex) checks out and stores AA at 0x10 and BB at 0x11. Refused messages leave
            // the flash unchanged.
            const std::uint32_t address = body[0] | body[1] << 8;
            for (std::size_t i = 2; i + 1 < body.size(); ++i)
                device.flash[address + static_cast<std::uint32_t>(i - 2)] = body[i];
        }
    } else {
        answer = BAD_STATE;
    }
    // The answer is one bare byte, without framing or reply delay.
    device.input.push_back(answer);
}
