#pragma once
// One module's link: the chip handle, the receive machine and the transmit
// side. ReceiveByte is one step of the receive machine over the driver: it
// asks how many bytes wait (an error closes the link: LINK_LOST), reads one
// byte (a failed or short read closes the link too) and feeds it to the
// receiver; a complete frame waits in Receiver() until Reset.
//
// The port's own log lines start with "%04x:%04x:%s:%02x " (the chip's
// vendor and product ids, the module serial as hex, empty before the
// identity reply, and the low byte of the location code); read errors have
// "module error: " in front.
//
// Threads: one thread at a time owns a port (the manager thread during the
// handshake, the module thread afterwards).

#include "Hardware/FrameReceiverC.h"
#include "Hardware/ModuleFrame.h"
#include "Platform/Usb/FtdiBackend.h"

#include <cstdint>
#include <string>

class ModuleLogC;

class ModulePort {
public:
    enum ReceiveE { LINK_LOST = -1, NOTHING_WAITING = 0, BYTE_CONSUMED = 1 };
    static constexpr std::uint32_t PORT_TIMEOUT_MS = 500;

    void Attach(Platform::FtdiBackend* backend, Platform::FtHandle handle, ModuleLogC* log);
    void SetIdentity(std::uint16_t vendorId, std::uint16_t productId, std::int32_t locationCode);
    void SetSerial(const ModuleFrame::SerialC& serial);
    const ModuleFrame::SerialC& Serial() const { return m_serial; }
    const std::string& SerialText() const { return m_serialText; }

    int ReceiveByte();
    // Bytes waiting, -1 on a driver error.
    int QueueStatus();
    void Reset() { m_receiver.Reset(); }
    bool PacketComplete() const { return m_receiver.IsComplete(); }
    FrameReceiverC& Receiver() { return m_receiver; }

    // Builds the frame (the port's serial in its head) and writes it with one
    // call; a short write is logged with typeName. False when not all went.
    bool SendPacket(std::uint8_t type, const std::uint8_t* payload, std::size_t payloadSize);
    // Writes raw bytes after a frame (bitmaps); the status is returned.
    Platform::FtStatus WriteRaw(const std::uint8_t* data, std::uint32_t length, std::uint32_t* written);
    // Reads raw bytes (the bootloader's answers); the status is returned.
    Platform::FtStatus ReadRaw(std::uint8_t* data, std::uint32_t length, std::uint32_t* read);
    Platform::FtStatus SetEventNotification(Platform::WakeUpC* wake);

    bool IsOpen() const { return m_handle != 0; }
    // FT_Close; the handle is forgotten. Harmless when closed.
    void CloseLink();
    std::string Prefix() const;

private:
    void LogError(const std::string& text);

    Platform::FtdiBackend* m_backend = nullptr;
    Platform::FtHandle m_handle = 0;
    ModuleLogC* m_log = nullptr;
    Platform::FtStatus m_lastStatus = Platform::FtStatus::OK;
    FrameReceiverC m_receiver;
    std::uint16_t m_vendorId = 0;
    std::uint16_t m_productId = 0;
    std::int32_t m_locationCode = 0;
    ModuleFrame::SerialC m_serial{};
    std::string m_serialText;
};
