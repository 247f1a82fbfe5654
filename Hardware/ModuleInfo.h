#pragma once
// One module slot of the module manager (16 of them, handle = index + 1): the
// chip's EEPROM data, what the module told about itself in the handshake, the
// port, the senders of every console message, and the hand-off of commands
// from the command thread to the module's thread (a queue, filled in ring
// order, awaited together with the port's receive notification).
//
// Every slot log line starts with "%04x:%04x:%s:%02x " (the chip's vendor and
// product ids, its serial text, the low byte of the location code).
//
// Threads: the manager thread claims, reports and frees the slot; the port and
// the senders belong to the thread that owns the port (the manager thread in
// the handshake, the module thread afterwards). The flags the module thread
// changes on a link loss, stopRequested and the command queue are safe from
// any thread (atomics, m_commandLock).

#include "Hardware/HardwareEvent.h"
#include "Hardware/ModulePort.h"
#include "Hardware/PortHandOverC.h"
#include "Platform/Usb/FtdiBackend.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ModuleLogC;

class ModuleInfo {
public:
    enum LinkStateE { LINK_CONNECTED = 1, LINK_DISCONNECTED = 2 };
    static constexpr std::size_t DESCRIPTION_SIZE = 128;
    static constexpr std::size_t DESCRIPTION_CHUNK = 16;
    static constexpr std::size_t DEVICE_FILE_NAME_MAX = 15;
    static constexpr int LOCATION_NONE = 255;
    static constexpr std::int32_t LOCATION_UNTIL_IDENTIFIED = 4;
    static constexpr std::size_t MAX_REGISTER_VALUES = 14;
    static constexpr std::uint8_t COUNT_RESET_REGISTERS = 0x80;
    static constexpr std::uint8_t COUNT_TRANSFER_REGISTERS = 0x40;
    static constexpr std::uint8_t REGISTER_WRITE_BIT = 0x80;
    static constexpr std::size_t MAX_BITMAP_BYTES = 576 / 8 * 90;

    explicit ModuleInfo(int index, ModuleLogC* log);

    // The slot's log prefix and a line with it.
    std::string Prefix() const;
    void Log(const std::string& text);
    void LogFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // The handshake: handles the complete frame of the port (identity reply,
    // echo, description chunks, clock), then resets the receive machine.
    void process_payload();
    // A device-file name the identity reply may carry: 1 to 15 of
    // [A-Za-z0-9_-].
    static bool IsPlainDeviceFileName(const std::string& name);

    // Senders; each builds its payload and writes one frame.
    void sendIdentRequest();
    void sendAllFadersRequest();
    void sendAllSwitchesRequest();
    void sendJumpToFirmwareUpdate();
    void sendEncoderResolutionsRequest();
    // The first ledCount / 2 bytes of the image, 16 bytes a frame (32, 64 or
    // 128 LEDs).
    void sendSetLeds(const std::uint8_t* image, int ledCount);
    void sendSetFaderPositions(const std::uint8_t* positions16);
    void sendSetLcdBacklightBrightness(int brightness, int display);
    void sendSetLcdContrast(int contrast, int display);
    void sendSetLcdGraphicsPage(int page, int display);
    void sendSetLcdGraphicsFill(int page, int x, int y, int width, int height, int fill, int display);
    // False when too large (logged) or not all bytes went.
    bool sendSetLcdGraphicsWriteBitmap(int page, int x, int y, int width, int height, const std::uint8_t* bitmap,
                                       int display);
    void sendSetLcdTextWrite(const std::uint8_t* fields4, const std::uint8_t* text14);
    void sendSetLcdTextClear(int display, int x, int y, int width, int height);
    void sendDrawLogo();
    void sendLedClockTimeSet(std::uint32_t milliseconds);
    void sendLedClockTimeGet();
    // More than 14 values are cut to 14 (logged).
    void sendHapticRegisterReadWriteRequest(int encoder, bool write, int address, std::uint8_t count,
                                            const std::uint8_t* values);
    void sendHapticLongWriteRequest(int encoder, bool write, int startRegister, int length,
                                    const std::uint8_t* values);

    // The command hand-off (any thread).
    void PushCommand(const HardwareEvent& command);
    bool PopCommand(HardwareEvent* command);
    bool HasCommands();
    void ClearCommands();

    // Fields.
    const int index;
    const std::int32_t handle;
    std::atomic<bool> inUse{false};
    std::atomic<bool> reportPending{false};
    std::atomic<int> linkState{LINK_DISCONNECTED};
    std::atomic<bool> descriptionComplete{false};
    std::uint16_t usbVendorId = 0;
    std::uint16_t usbProductId = 0;
    std::string usbSerial;
    std::string usbDescription;
    std::array<char, DESCRIPTION_SIZE + 1> moduleDescription{};
    int moduleType = 0;
    int firmwareMajor = 0;
    int firmwareMinor = 0;
    std::uint16_t moduleVendorId = 0;
    std::uint16_t moduleProductId = 0;
    std::int32_t locationCode = LOCATION_UNTIL_IDENTIFIED;
    std::string deviceFileName;
    std::thread moduleThread;
    std::atomic<bool> moduleThreadRunning{false};
    // The firmware request (set and taken under the manager's firmware lock):
    // the file as a path of this machine and the digest its bytes must have.
    bool firmwareUpdateRequested = false;
    std::string firmwareFileName;
    std::string firmwareDigest;
    // Lends the port to the firmware-update thread.
    PortHandOverC handOver;
    std::atomic<bool> stopRequested{false};
    bool clockResyncDue = false;
    std::uint32_t lastClockSetTime = 0;
    std::uint32_t identRequestTime = 0; // seconds
    ModulePort port;
    std::int64_t switchPollTime = -1;
    bool switchPollDue = false;
    Platform::WakeUpC wake;
    // The chip vendor id the modules carry (identity reply check).
    std::uint16_t expectedVendorId = 0;

private:
    void HandleIdentityReply();
    void SendPayload(std::uint8_t type, const std::uint8_t* payload, std::size_t size);
    // A request without payload, logged as "<sender>() sending <name>".
    void SendRequest(const char* sender, std::uint8_t type);

    ModuleLogC* m_log;
    std::mutex m_commandLock;
    std::deque<HardwareEvent> m_commands; // guarded by m_commandLock
};
