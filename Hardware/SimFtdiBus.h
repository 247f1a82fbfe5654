#pragma once
// A bus of simulated control-surface modules behind the FtdiBackend seam, for
// tests and for trying the console without a surface. Each module sits at a
// device index with the EEPROM ids, serial and description of its chip; it
// answers the identity request (type, location, firmware, its serial, vendor
// and product ids, device-file name) and the description request (eight
// chunks), after a reply delay measured on the injected clock. Tests inject
// input frames, read the frames the console wrote, and unplug a module (its
// reads and queue status fail, it cannot be opened again until plugged in).
// After "MSG_JUMP_TO_FIRMWARE_UPDATE" a module speaks its bootloader: it
// reads DLE/STX messages, answers '*' or a scripted error letter, keeps the
// data it was sent by address, and after an acknowledged run command leaves
// the bootloader with the firmware version the test gave.
//
// Locking: m_lock guards everything; the wake-ups are signalled after it is
// released.

#include "Hardware/ModuleFrame.h"
#include "Platform/Clock.h"
#include "Platform/Usb/FtdiBackend.h"

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class SimFtdiBus final : public Platform::FtdiBackend {
public:
    struct ModuleC {
        std::uint16_t vendorId = 0;  // chip EEPROM (default: the modules' vendor id)
        std::uint16_t productId = 0x0001;
        std::string description = "Simulated module";
        ModuleFrame::SerialC moduleSerial{1, 2, 3, 4, 5, 6, 7, 0}; // byte 7: set to the CRC by AddModule
        bool validCrc = true;
        std::string chipSerial; // empty: the module serial's text
        int moduleType = 18;
        int locationCode = 255;
        int firmwareMajor = 1;
        int firmwareMinor = 2;
        std::string deviceFileName = "SimKeys";
        std::string moduleDescription = "Simulated module";
        bool answers = true;
        std::uint32_t replyDelayMs = 0;
    };

    // clock null: the system clock.
    explicit SimFtdiBus(Platform::IClockC* clock = nullptr);

    // The module at the first free index (returned).
    int AddModule(ModuleC module);
    void Unplug(int index);
    void PlugIn(int index);
    // Makes Load fail (a machine without the library).
    void SetLibraryMissing(bool missing);
    // A frame from the module, built with its serial, or raw bytes.
    void InjectFrame(int index, std::uint8_t type, const std::vector<std::uint8_t>& payload);
    void InjectBytes(int index, const std::vector<std::uint8_t>& bytes);
    void SetReplyDelay(int index, std::uint32_t delayMs);
    // Every write the console made to the module, one record per write.
    std::vector<std::vector<std::uint8_t>> Written(int index);
    // The console frames of that type written to the module.
    std::vector<std::vector<std::uint8_t>> Frames(int index, std::uint8_t type);
    void ClearWritten(int index);
    bool IsOpen(int index);
    int OpenCount(int index);
    ModuleFrame::SerialC Serial(int index);

    // The bootloader. The n-th data message (1-based) since the jump, or the
    // command, is answered with the letter instead of '*'.
    void ScriptMessageAnswer(int index, int ordinal, std::uint8_t answer);
    void ScriptCommandAnswer(int index, char command, std::uint8_t answer);
    // The firmware version after an acknowledged run command.
    void SetFirmwareAfterUpdate(int index, int major, int minor);
    bool InBootloader(int index);
    // The bytes the bootloader was sent, by address (of every update so far).
    std::map<std::uint32_t, std::uint8_t> Flash(int index);
    // The bootloader's messages since the jump, unstuffed (address, data and
    // check; a command is its two bytes).
    std::vector<std::vector<std::uint8_t>> BootloaderMessages(int index);

    bool Load() override;
    void Unload() override {}
    Platform::FtStatus Open(int deviceIndex, Platform::FtHandle* handle) override;
    Platform::FtStatus EeRead(Platform::FtHandle handle, Platform::FtEepromC* data) override;
    Platform::FtStatus Close(Platform::FtHandle handle) override;
    Platform::FtStatus SetTimeouts(Platform::FtHandle handle, std::uint32_t readMs, std::uint32_t writeMs) override;
    Platform::FtStatus Purge(Platform::FtHandle handle, std::uint32_t mask) override;
    Platform::FtStatus Write(Platform::FtHandle handle, const std::uint8_t* data, std::uint32_t length,
                             std::uint32_t* written) override;
    Platform::FtStatus Read(Platform::FtHandle handle, std::uint8_t* data, std::uint32_t length,
                            std::uint32_t* read) override;
    Platform::FtStatus GetQueueStatus(Platform::FtHandle handle, std::uint32_t* waiting) override;
    Platform::FtStatus SetEventNotification(Platform::FtHandle handle, Platform::WakeUpC* wake) override;

private:
    struct PendingC {
        std::uint32_t due;
        std::vector<std::uint8_t> bytes;
    };
    struct DeviceC {
        ModuleC module;
        bool plugged = true;
        bool open = false;
        int opens = 0;
        std::deque<std::uint8_t> input;
        std::vector<PendingC> pending;
        std::vector<std::vector<std::uint8_t>> written;
        Platform::WakeUpC* wake = nullptr;
        // The bootloader.
        bool bootloader = false;
        int bootState = 0;
        std::vector<std::uint8_t> bootBody;
        int dataMessages = 0;
        std::map<int, std::uint8_t> messageAnswers;
        std::map<char, std::uint8_t> commandAnswers;
        std::optional<std::pair<int, int>> firmwareAfterUpdate;
        std::map<std::uint32_t, std::uint8_t> flash;
        std::vector<std::vector<std::uint8_t>> bootMessages;
    };

    DeviceC* ByHandle(Platform::FtHandle handle); // needs m_lock
    void Answer(DeviceC& device, const std::vector<std::uint8_t>& frame); // needs m_lock
    void Release(DeviceC& device);                                    // needs m_lock
    void BootloaderByte(DeviceC& device, std::uint8_t byte);          // needs m_lock
    void HandleBootloaderMessage(DeviceC& device);                        // needs m_lock
    void Queue(DeviceC& device, std::uint8_t type, const std::vector<std::uint8_t>& payload, std::uint32_t due);

    Platform::IClockC* m_clock;
    std::mutex m_lock;
    std::vector<DeviceC> m_devices;
    bool m_libraryMissing = false;
};
