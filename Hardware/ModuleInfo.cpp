/*
 * Translates between one module's frames and its state: process_payload reads the frame held by
 * the port's receiver, and the send functions pack their arguments into payloads for the port. An
 * identity reply fills in type, firmware, location and key-table name, hands serial and location
 * to the port and then asks for the description, which arrives in chunks. Payloads with fields
 * start with the five-byte head, whose first four bytes are sent as 0. Commands from other threads
 * wait in a queue with its own mutex, and each push signals wake.
 */
#include "Hardware/ModuleInfo.h"

#include "Hardware/ModuleLogC.h"
#include "Hardware/ModuleTypes.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <strings.h>

namespace {

// The flag byte of a description reply: 0x82 means chunk 2 and the last one, 0x02 the same chunk
// with more to follow.
constexpr std::uint8_t CHUNK_MASK = 0x07;
constexpr std::uint8_t LAST_CHUNK_BIT = 0x80;
constexpr int LAST_CHUNK = 7;
constexpr std::size_t IDENT_NAME_OFFSET = 8;

// Low byte first: payload bytes 0x34, 0x12 give 0x1234.
std::uint16_t Word(const FrameReceiverC& frame, std::size_t at)
{
    return static_cast<std::uint16_t>(frame.Payload(at) | (frame.Payload(at + 1) << 8));
}

} // namespace

// Handles start at 1 because 0 stands for "no module" in look-ups by location.
ModuleInfo::ModuleInfo(int slotIndex, ModuleLogC* log) : index(slotIndex), handle(slotIndex + 1), m_log(log) {}

std::string ModuleInfo::Prefix() const
{
    char prefix[96];
    // The mask keeps the location at two digits; a negative code would otherwise print as eight. A
    // long USB serial is cut to what fits in the buffer.
    std::snprintf(prefix, sizeof(prefix), "%04x:%04x:%s:%02x ", usbVendorId, usbProductId, usbSerial.c_str(),
                  static_cast<unsigned>(locationCode & 0xFF));
    return prefix;
}

void ModuleInfo::Log(const std::string& text)
{
    // Without a log the text is dropped, so callers need no check of their own.
    if (m_log != nullptr)
        m_log->Line(Prefix() + text);
}

void ModuleInfo::LogFormat(const char* format, ...)
{
    // Longer text is cut to 511 characters by vsnprintf.
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    Log(text);
}

// SendPacket's result is not passed on, so callers of this function do not learn whether the
// packet went out. The bitmap sender calls the port directly because it has to know.
void ModuleInfo::SendPayload(std::uint8_t type, const std::uint8_t* payload, std::size_t size)
{
    port.SendPacket(type, payload, size);
}

bool ModuleInfo::IsPlainDeviceFileName(const std::string& name)
{
    if (name.empty() || name.size() > DEVICE_FILE_NAME_MAX)
        return false;
    // Dots and slashes fail the test, so an accepted name stays a single path component when
    // ".dev" is added to it. The cast is required because isalnum takes unsigned char values.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
}

// Expects a complete frame in the receiver. Types without a case of their own are logged by name
// and have no other effect.
void ModuleInfo::process_payload()
{
    FrameReceiverC& frame = port.Receiver();
    switch (frame.Type()) {
    case ModuleFrame::MSG_IDENT_REPLY:
        Log("process_payload() received MSG_IDENT_REPLY");
        HandleIdentityReply();
        break;
    case ModuleFrame::MSG_ECHO_REPLY:
        Log("process_payload() received MSG_ECHO_REPLY");
        break;
    case ModuleFrame::MSG_DESCRIPTION_REPLY: {
        const std::uint8_t flags = frame.Payload(4);
        const int chunk = flags & CHUNK_MASK;
        LogFormat("process_payload() received MSG_DESCRIPTION_REPLY chunk %d", chunk);
        // Chunk 0 starts a new description; clearing keeps the tail of a longer earlier text from
        // showing behind a shorter one.
        if (chunk == 0)
            moduleDescription.fill(0);
        // Chunk n lands at n times DESCRIPTION_CHUNK. The mask limits n to 7, so the array must
        // have room for eight chunks.
        for (std::size_t i = 0; i < DESCRIPTION_CHUNK; ++i)
            moduleDescription[DESCRIPTION_CHUNK * chunk + i] = static_cast<char>(frame.Payload(ModuleFrame::PAYLOAD_HEAD + i));
        // A short description ends early through the flag bit; a full one ends at chunk 7 even
        // without it.
        if (chunk == LAST_CHUNK || (flags & LAST_CHUNK_BIT))
            descriptionComplete = true;
        break;
    }
    case ModuleFrame::MSG_LED_MS_CLOCK:
        LogFormat("process_payload() received MSG_LED_MS_CLOCK: %d", Word(frame, ModuleFrame::PAYLOAD_HEAD));
        break;
    default:
        LogFormat("process_payload() received %s", ModuleFrame::MessageName(frame.Type()));
        break;
    }
    // Must stay after the switch: the handlers read type, serial and payload straight from the
    // receiver, which is released for the next frame here.
    port.Reset();
}

// The identity reply; its device-file name becomes a file name, so only a
// plain name is taken.
void ModuleInfo::HandleIdentityReply()
{
    const FrameReceiverC& frame = port.Receiver();
    // Taken before the location, because a module that reports no location gets the default that
    // belongs to its type.
    moduleType = frame.Payload(1);
    const int location = frame.Payload(0);
    locationCode = location == LOCATION_NONE ? ModuleTypes::Lookup(moduleType).locationIfNone : location;
    firmwareMajor = frame.Payload(2);
    firmwareMinor = frame.Payload(3);
    LogFormat("firmware version %d.%d", firmwareMajor, firmwareMinor);
    const ModuleFrame::SerialC serial = frame.Serial();
    std::string name;
    // The name ends at a zero byte, at the end of the payload or at the maximum length, whichever
    // comes first, so the module need not send a terminator. The longest payload, 23 bytes, leaves
    // 15 characters from offset 8.
    for (std::size_t i = IDENT_NAME_OFFSET; i < IDENT_NAME_OFFSET + DEVICE_FILE_NAME_MAX; ++i) {
        const std::uint8_t c = frame.Payload(i);
        if (c == 0 || i >= frame.PayloadSize())
            break;
        name += static_cast<char>(c);
    }
    if (IsPlainDeviceFileName(name)) {
        deviceFileName = name;
    } else {
        // Clearing drops a name from an earlier reply, which would otherwise go on translating
        // keys. An empty name takes this path too.
        deviceFileName.clear();
        Log("device file name refused, the module's keys stay untranslated");
    }
    moduleVendorId = Word(frame, 4);
    moduleProductId = Word(frame, 6);
    // These comparisons produce log lines and nothing more: the module is accepted in each case.
    // They stop at the first difference in vendor or product, so the serial is examined when both
    // ids agree.
    if (moduleVendorId != usbVendorId) {
        LogFormat("mismatch between interface USB VID %04x and module USB VID %04x", usbVendorId, moduleVendorId);
    } else if (moduleProductId != usbProductId) {
        LogFormat("mismatch between interface USB PID %04x and module USB PID %04x", usbProductId, moduleProductId);
    } else {
        // The CRC covers the first seven serial bytes and is compared with the eighth.
        const std::uint8_t crc = ModuleFrame::Crc8(serial.data(), serial.size() - 1);
        if (crc != serial[serial.size() - 1])
            LogFormat("invalid serial number, last byte should be 0x%02x, but is 0x%02x", crc,
                      serial[serial.size() - 1]);
        const std::string text = ModuleFrame::SerialText(serial);
        // Case is ignored because SerialText writes lower-case digits while the interface's string
        // may use upper case.
        if (strcasecmp(usbSerial.c_str(), text.c_str()) != 0)
            LogFormat("mismatch between interface USB serial number %s and module USB serial number %s",
                      usbSerial.c_str(), text.c_str());
    }
    LogFormat("module location code: 0x%02x", static_cast<unsigned>(locationCode & 0xFF));
    // The port gets the ids of the USB interface, not those the module reported. Serial and
    // identity are set before the request below, since frames carry a zero serial until the
    // identity reply.
    port.SetIdentity(usbVendorId, usbProductId, locationCode);
    port.SetSerial(serial);
    SendRequest("sendDescriptionRequest", ModuleFrame::MSG_DESCRIPTION_REQUEST);
}

// The sender's name serves the log line alone. These requests have no payload at all, not even the
// five-byte head.
void ModuleInfo::SendRequest(const char* sender, std::uint8_t type)
{
    LogFormat("%s() sending %s", sender, ModuleFrame::MessageName(type));
    SendPayload(type, nullptr, 0);
}

void ModuleInfo::sendIdentRequest() { SendRequest("sendIdentRequest", ModuleFrame::MSG_IDENT_REQUEST); }

void ModuleInfo::sendAllFadersRequest() { SendRequest("sendAllFadersRequest", ModuleFrame::MSG_SEND_ALL_FADERS); }

void ModuleInfo::sendAllSwitchesRequest()
{
    SendRequest("sendAllSwitchesRequest", ModuleFrame::MSG_SEND_ALL_SWITCHES);
}

void ModuleInfo::sendJumpToFirmwareUpdate()
{
    SendRequest("sendJumpToFirmwareUpdate", ModuleFrame::MSG_JUMP_TO_FIRMWARE_UPDATE);
}

void ModuleInfo::sendEncoderResolutionsRequest()
{
    SendRequest("sendEncoderResolutionsRequest", ModuleFrame::MSG_GET_ENCODER_RESOLUTION8);
}

void ModuleInfo::sendSetLeds(const std::uint8_t* image, int ledCount)
{
    // Two LEDs share a byte, four bits each: 32 LEDs take 16 bytes, 128 take 64.
    const int bytes = ledCount / 2;
    std::string hex = "sendSetLeds" + std::to_string(ledCount) + "(0x";
    char digits[3];
    for (int i = 0; i < bytes; ++i) {
        std::snprintf(digits, sizeof(digits), "%02x", image[i]);
        hex += digits;
    }
    Log(hex + ")");
    const char* suffix = ledCount == 32 ? "" : ledCount == 64 ? " x 2" : " x 4";
    LogFormat("sendSetLeds%d() sending MSG_SET_LED_INFO32%s", ledCount, suffix);
    std::uint8_t payload[ModuleFrame::PAYLOAD_HEAD + DESCRIPTION_CHUNK] = {};
    for (int chunk = 0; chunk * static_cast<int>(DESCRIPTION_CHUNK) < bytes; ++chunk) {
        payload[4] = static_cast<std::uint8_t>(chunk);
        // Copies a whole chunk each time, so the image must be readable up to a multiple of
        // DESCRIPTION_CHUNK; p4 tells the module which part of the image this is.
        std::memcpy(payload + ModuleFrame::PAYLOAD_HEAD, image + chunk * DESCRIPTION_CHUNK, DESCRIPTION_CHUNK);
        SendPayload(ModuleFrame::MSG_SET_LED_INFO32, payload, sizeof(payload));
    }
}

void ModuleInfo::sendSetFaderPositions(const std::uint8_t* p)
{
    LogFormat("sendSetFaderPositions(%d, %d, %d, %d, %d, %d, %d, %d, %d, %d, [%d, %d])", p[0], p[1], p[2], p[3],
              p[4], p[5], p[6], p[7], p[8], p[9], p[10], p[11]);
    Log("sendSetFaderPositions() sending MSG_SET_FADER_POSITIONS");
    std::uint8_t payload[ModuleFrame::PAYLOAD_HEAD + 16] = {};
    // Sixteen bytes are sent although the log line shows twelve, so p must point to at least 16.
    std::memcpy(payload + ModuleFrame::PAYLOAD_HEAD, p, 16);
    SendPayload(ModuleFrame::MSG_SET_FADER_POSITIONS, payload, sizeof(payload));
}

void ModuleInfo::sendSetLcdBacklightBrightness(int brightness, int display)
{
    LogFormat("sendSetLcdBacklightBrightness(%d) sending MSG_SET_LCD_BACKLIGHT", brightness);
    // p4 selects the display and p5 carries the value; the contrast and page messages use the same
    // layout.
    const std::uint8_t payload[] = {0, 0, 0, 0, static_cast<std::uint8_t>(display),
                                    static_cast<std::uint8_t>(brightness)};
    SendPayload(ModuleFrame::MSG_SET_LCD_BACKLIGHT, payload, sizeof(payload));
}

void ModuleInfo::sendSetLcdContrast(int contrast, int display)
{
    Log("sendSetLcdContrast() sending MSG_SET_LCD_CONTRAST");
    const std::uint8_t payload[] = {0, 0, 0, 0, static_cast<std::uint8_t>(display),
                                    static_cast<std::uint8_t>(contrast)};
    SendPayload(ModuleFrame::MSG_SET_LCD_CONTRAST, payload, sizeof(payload));
}

void ModuleInfo::sendSetLcdGraphicsPage(int page, int display)
{
    const std::uint8_t payload[] = {0, 0, 0, 0, static_cast<std::uint8_t>(display), static_cast<std::uint8_t>(page)};
    SendPayload(ModuleFrame::MSG_LCD_GRAPHICS_PAGE, payload, sizeof(payload));
}

void ModuleInfo::sendSetLcdGraphicsFill(int page, int x, int y, int width, int height, int fill, int display)
{
    // Horizontal values travel in units of 8 pixels, rounded down: x = 20 is sent as 2, and a
    // width of 576 as 72, which fits in a byte. Vertical values stay in pixels.
    const std::uint8_t payload[] = {0,
                                    0,
                                    0,
                                    0,
                                    static_cast<std::uint8_t>(display & 1),
                                    static_cast<std::uint8_t>(page),
                                    static_cast<std::uint8_t>(x / 8),
                                    static_cast<std::uint8_t>(y),
                                    static_cast<std::uint8_t>(width / 8),
                                    static_cast<std::uint8_t>(height),
                                    static_cast<std::uint8_t>(fill)};
    SendPayload(ModuleFrame::MSG_LCD_GRAPHICS_FILL, payload, sizeof(payload));
}

bool ModuleInfo::sendSetLcdGraphicsWriteBitmap(int page, int x, int y, int width, int height,
                                               const std::uint8_t* bitmap, int display)
{
    // Negative sizes are tested first, as the conversion to size_t would turn them into huge
    // numbers. By the formula in the message, the limit is 72 bytes times 90 rows, 6480 bytes.
    if (width < 0 || height < 0 || static_cast<std::size_t>(height) * static_cast<std::size_t>(width / 8) > MAX_BITMAP_BYTES) {
        Log("sendSetLcdGraphicsWriteBitmap() bitmap too large - max of (576/8 * 90)");
        return false;
    }
    const std::uint8_t payload[] = {0,
                                    0,
                                    0,
                                    0,
                                    static_cast<std::uint8_t>(display & 1),
                                    static_cast<std::uint8_t>(page),
                                    static_cast<std::uint8_t>(x / 8),
                                    static_cast<std::uint8_t>(y),
                                    static_cast<std::uint8_t>(width / 8),
                                    static_cast<std::uint8_t>(height)};
    // The header announces the bitmap, whose bytes follow raw and unframed. If it cannot be sent,
    // the bitmap is held back, as the module would have nothing to tell it what those bytes are.
    if (!port.SendPacket(ModuleFrame::MSG_LCD_GRAPHICS_WRITE_BITMAP, payload, sizeof(payload)))
        return false;
    const auto bytes = static_cast<std::uint32_t>(height * (width / 8));
    std::uint32_t written = 0;
    const Platform::FtStatus status = port.WriteRaw(bitmap, bytes, &written);
    // A partial write counts as failure and is not resumed; the bytes already written have left
    // the port by then.
    if (written < bytes) {
        LogFormat("sendSetLcdGraphicsWriteBitmap() failed to write %u bytes, Wrote %u bytes, Status %u\n", bytes,
                  written, static_cast<unsigned>(status));
        return false;
    }
    return true;
}

void ModuleInfo::sendSetLcdTextWrite(const std::uint8_t* fields4, const std::uint8_t* text14)
{
    // 5 + 4 + 14 = 23 bytes, exactly the longest payload a frame may carry. The text is copied as
    // 14 raw bytes, so a shorter one must be padded by the caller.
    std::uint8_t payload[ModuleFrame::PAYLOAD_HEAD + 4 + 14] = {};
    std::memcpy(payload + ModuleFrame::PAYLOAD_HEAD, fields4, 4);
    std::memcpy(payload + ModuleFrame::PAYLOAD_HEAD + 4, text14, 14);
    SendPayload(ModuleFrame::MSG_LCD_TEXT_WRITE, payload, sizeof(payload));
}

void ModuleInfo::sendSetLcdTextClear(int display, int x, int y, int width, int height)
{
    LogFormat("sendSetLcdTextClear(%d, %d, %d, %d, %d) sending MSG_LCD_TEXT_CLEAR", display, x, y, width, height);
    // The display number goes into p5 here and p4 stays 0, unlike in the graphics and backlight
    // messages.
    const std::uint8_t payload[] = {0,
                                    0,
                                    0,
                                    0,
                                    0,
                                    static_cast<std::uint8_t>(display),
                                    static_cast<std::uint8_t>(x),
                                    static_cast<std::uint8_t>(y),
                                    static_cast<std::uint8_t>(width),
                                    static_cast<std::uint8_t>(height)};
    SendPayload(ModuleFrame::MSG_LCD_TEXT_CLEAR, payload, sizeof(payload));
}

void ModuleInfo::sendDrawLogo()
{
    Log("sendDrawLogo() sending MSG_DRAW_LOGO");
    SendPayload(ModuleFrame::MSG_DRAW_LOGO, nullptr, 0);
}

void ModuleInfo::sendLedClockTimeSet(std::uint32_t milliseconds)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Twelve-hour form for the log line: hour 0 shows as 12 and 13 as 1. The wall clock is not
    // sent to the module.
    const int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    char clock[16];
    std::snprintf(clock, sizeof(clock), "%02d:%02d:%02d", hour, local.tm_min, local.tm_sec);
    // The module's clock value has 16 bits, so it wraps every 65536 ms: 70000 becomes 4464, sent
    // as 0x70, 0x11.
    const auto value = static_cast<std::uint16_t>(milliseconds & 0xFFFF);
    LogFormat("[%.8s %s] sendLedClockTimeSet(%d) sending MSG_LED_MS_CLOCK", clock, local.tm_hour < 12 ? "AM" : "PM",
              value);
    const std::uint8_t payload[] = {0, 0, 0, 0, 0, static_cast<std::uint8_t>(value & 0xFF),
                                    static_cast<std::uint8_t>(value >> 8)};
    SendPayload(ModuleFrame::MSG_LED_MS_CLOCK, payload, sizeof(payload));
}

void ModuleInfo::sendLedClockTimeGet()
{
    Log("sendLedClockTimeGet() sending MSG_LED_MS_CLOCK");
    // A 1 in p4 asks for the clock, where the set message has 0. The answer comes back under the
    // same message type and process_payload logs it.
    const std::uint8_t payload[] = {0, 0, 0, 0, 1, 0, 0};
    SendPayload(ModuleFrame::MSG_LED_MS_CLOCK, payload, sizeof(payload));
}

void ModuleInfo::sendHapticRegisterReadWriteRequest(int encoder, bool write, int address, std::uint8_t count,
                                                    const std::uint8_t* values)
{
    // The low six bits of count hold the number of values, the upper two are flags for the module.
    std::size_t n = count & 0x3F;
    if (n > MAX_REGISTER_VALUES) {
        LogFormat("sendHapticRegisterReadWriteRequest() attempted to write %zu bytes, max is %zu\n", n,
                  MAX_REGISTER_VALUES);
        n = MAX_REGISTER_VALUES;
        // Rewrites the number inside count so that it matches the shortened n, and keeps both flag
        // bits.
        count = static_cast<std::uint8_t>((count & 0xC0) | n);
    }
    LogFormat("sendHapticRegisterReadWriteRequest(%d, %d, 0x%02x, %zu, ...) sending MSG_HAPTIC_REGISTER_RW", encoder,
              write ? 1 : 0, static_cast<unsigned>(address), n);
    // The payload goes out at full size in each case; value bytes that are not used stay 0.
    std::uint8_t payload[ModuleFrame::PAYLOAD_HEAD + 3 + MAX_REGISTER_VALUES] = {};
    payload[ModuleFrame::PAYLOAD_HEAD] = static_cast<std::uint8_t>(encoder);
    payload[ModuleFrame::PAYLOAD_HEAD + 1] = static_cast<std::uint8_t>(address);
    payload[ModuleFrame::PAYLOAD_HEAD + 2] = count;
    if (write) {
        if (count & COUNT_RESET_REGISTERS)
            Log("RESET_REGISTERS bit set in count");
        if (count & COUNT_TRANSFER_REGISTERS)
            Log("PR1K_TRANSFER_REGISTERS bit set in count");
        std::string line = "reg vals to write: ";
        char value[8];
        for (std::size_t i = 0; i < n && values != nullptr; ++i) {
            std::snprintf(value, sizeof(value), "0x%02x ", values[i]);
            line += value;
        }
        Log(line);
        // The write bit in the address byte is what tells a write from a read. A read leaves the
        // address plain and copies no values.
        payload[ModuleFrame::PAYLOAD_HEAD + 1] = static_cast<std::uint8_t>(address | REGISTER_WRITE_BIT);
        if (values != nullptr)
            std::memcpy(payload + ModuleFrame::PAYLOAD_HEAD + 3, values, n);
    }
    SendPayload(ModuleFrame::MSG_HAPTIC_REGISTER_RW, payload, sizeof(payload));
}

void ModuleInfo::sendHapticLongWriteRequest(int encoder, bool write, int startRegister, int length,
                                            const std::uint8_t* values)
{
    LogFormat("sendHapticLongWriteRequest(%d, %d, 0x%02x, %d, ...)", encoder, write ? 1 : 0,
              static_cast<unsigned>(startRegister), length);
    if (write) {
        std::string line = "reg vals to write:";
        char value[8];
        // A write reads all length values here, so values must not be null when length is above 0.
        for (int i = 0; i < length; ++i) {
            std::snprintf(value, sizeof(value), " 0x%02x", values[i]);
            line += value;
        }
        Log(line);
    }
    const int step = static_cast<int>(MAX_REGISTER_VALUES);
    // Splits the range into pieces of at most MAX_REGISTER_VALUES. With one register more than
    // twice that maximum, three messages go out: the first has the reset flag, the middle one
    // neither, the last the transfer flag. A range that fits in one message carries both, and a
    // length of 0 sends nothing.
    for (int done = 0; done < length; done += step) {
        const int n = std::min(step, length - done);
        std::uint8_t count = static_cast<std::uint8_t>(n);
        if (done == 0)
            count |= COUNT_RESET_REGISTERS;
        if (done + n >= length)
            count |= COUNT_TRANSFER_REGISTERS;
        sendHapticRegisterReadWriteRequest(encoder, write, startRegister + done, count, values + done);
    }
}

void ModuleInfo::PushCommand(const HardwareEvent& command)
{
    {
        std::lock_guard<std::mutex> guard(m_commandLock);
        m_commands.push_back(command);
    }
    // Signalled after the push and outside the lock, so the woken thread finds the command and
    // does not block on the mutex.
    wake.Signal();
}

bool ModuleInfo::PopCommand(HardwareEvent* command)
{
    // Test and removal happen under one lock, so two callers cannot take the same command.
    // Commands leave in the order they were pushed; on an empty queue *command is left as it was.
    std::lock_guard<std::mutex> guard(m_commandLock);
    if (m_commands.empty())
        return false;
    *command = m_commands.front();
    m_commands.pop_front();
    return true;
}

bool ModuleInfo::HasCommands()
{
    // The answer may be out of date once the lock is released; PopCommand's own result decides
    // whether there is a command.
    std::lock_guard<std::mutex> guard(m_commandLock);
    return !m_commands.empty();
}

void ModuleInfo::ClearCommands()
{
    // A wake-up already signalled for a dropped command is not taken back, so the waiting thread
    // must cope with an empty queue.
    std::lock_guard<std::mutex> guard(m_commandLock);
    m_commands.clear();
}
