/*
 * Moves framed packets and raw bytes over one driver handle; 0 stands for a closed link, and each
 * driver call is guarded by that check. Attach must come first, since it supplies the backend,
 * handle and log, and SetSerial follows once the serial is known, changing both the frames sent
 * and the log prefix. A caller repeats ReceiveByte until PacketComplete is true, takes the frame
 * from Receiver and calls Reset before reading on. A receive failure closes the link, while a
 * failed send only returns false.
 */
#include "Hardware/ModulePort.h"

#include "Hardware/ModuleLogC.h"

#include <cstdio>

using Platform::FtStatus;

// Drops the serial and any half-received frame, so that a new link does not inherit them. A handle
// that is still open must go through CloseLink first, because it is overwritten here.
void ModulePort::Attach(Platform::FtdiBackend* backend, Platform::FtHandle handle, ModuleLogC* log)
{
    m_backend = backend;
    m_handle = handle;
    m_log = log;
    m_serial = {};
    m_serialText.clear();
    m_receiver.Reset();
}

void ModulePort::SetIdentity(std::uint16_t vendorId, std::uint16_t productId, std::int32_t locationCode)
{
    m_vendorId = vendorId;
    m_productId = productId;
    m_locationCode = locationCode;
}

void ModulePort::SetSerial(const ModuleFrame::SerialC& serial)
{
    m_serial = serial;
    m_serialText = ModuleFrame::SerialText(serial);
}

std::string ModulePort::Prefix() const
{
    char prefix[64];
    std::snprintf(prefix, sizeof(prefix), "%04x:%04x:%s:%02x ", m_vendorId, m_productId, m_serialText.c_str(),
                  static_cast<unsigned>(m_locationCode & 0xFF));
    return prefix;
}

void ModulePort::LogError(const std::string& text)
{
    if (m_log != nullptr)
        m_log->Line("module error: " + Prefix() + text);
}

int ModulePort::QueueStatus()
{
    if (m_handle == 0)
        return -1;
    std::uint32_t waiting = 0;
    // The status is kept because the return value -1 cannot carry it; ReceiveByte takes it from
    // m_lastStatus for its log line.
    m_lastStatus = m_backend->GetQueueStatus(m_handle, &waiting);
    return m_lastStatus == FtStatus::OK ? static_cast<int>(waiting) : -1;
}

int ModulePort::ReceiveByte()
{
    if (m_handle == 0)
        return LINK_LOST;
    const int waiting = QueueStatus();
    char text[160];
    if (waiting < 0) {
        const auto status = static_cast<std::uint32_t>(m_lastStatus);
        std::snprintf(text, sizeof(text), "module unplugged? error from ftDll->GetQueueStatus(), %u, %s", status,
                      Platform::FtStatusName(status));
        if (m_log != nullptr)
            m_log->Line(Prefix() + text);
        CloseLink();
        return LINK_LOST;
    }
    if (waiting == 0)
        return NOTHING_WAITING;
    std::uint8_t byte = 0;
    std::uint32_t read = 0;
    m_lastStatus = m_backend->Read(m_handle, &byte, 1, &read);
    if (m_lastStatus != FtStatus::OK || read != 1) {
        const auto status = static_cast<std::uint32_t>(m_lastStatus);
        std::snprintf(text, sizeof(text), "usb_read() error from ftDll->Read(), %u, %s", status,
                      Platform::FtStatusName(status));
        LogError(text);
        CloseLink();
        return LINK_LOST;
    }
    // A bad frame is only logged: the byte still counts as consumed and the link stays open, so
    // the caller goes on reading.
    switch (m_receiver.Feed(byte)) {
    case FrameReceiverC::ResultE::BAD_CHECKSUM:
        LogError("bad packet checksum");
        break;
    case FrameReceiverC::ResultE::BAD_VERSION:
        LogError("packet header format incorrect");
        break;
    default:
        break;
    }
    return BYTE_CONSUMED;
}

bool ModulePort::SendPacket(std::uint8_t type, const std::uint8_t* payload, std::size_t payloadSize)
{
    if (m_handle == 0)
        return false;
    const std::vector<std::uint8_t> frame = ModuleFrame::Build(m_serial, type, payload, payloadSize);
    std::uint32_t written = 0;
    m_lastStatus = m_backend->Write(m_handle, frame.data(), static_cast<std::uint32_t>(frame.size()), &written);
    // Success is judged by the byte count alone; the driver's status only goes into m_lastStatus.
    if (written < frame.size()) {
        if (m_log != nullptr)
            m_log->Format("%ssendPkt(%s) failed to write %zu bytes, Wrote %u bytes.\n", Prefix().c_str(),
                          ModuleFrame::MessageName(type), frame.size(), written);
        return false;
    }
    return true;
}

Platform::FtStatus ModulePort::WriteRaw(const std::uint8_t* data, std::uint32_t length, std::uint32_t* written)
{
    *written = 0;
    if (m_handle == 0)
        return FtStatus::INVALID_HANDLE;
    return m_backend->Write(m_handle, data, length, written);
}

Platform::FtStatus ModulePort::ReadRaw(std::uint8_t* data, std::uint32_t length, std::uint32_t* read)
{
    *read = 0;
    if (m_handle == 0)
        return FtStatus::INVALID_HANDLE;
    return m_backend->Read(m_handle, data, length, read);
}

Platform::FtStatus ModulePort::SetEventNotification(Platform::WakeUpC* wake)
{
    if (m_handle == 0)
        return FtStatus::INVALID_HANDLE;
    return m_backend->SetEventNotification(m_handle, wake);
}

void ModulePort::CloseLink()
{
    if (m_handle == 0)
        return;
    // The wake-up is detached while the handle is still valid. Clearing the handle last makes a
    // second call return at once.
    m_backend->SetEventNotification(m_handle, nullptr);
    m_backend->Close(m_handle);
    m_handle = 0;
}
