/*
 * Runs one module: turns its frames into events for the rest of the program and turns queued
 * commands into messages to it. Start sends the opening requests, then each Step lets Wait find
 * the next piece of work, runs queued commands or handles one complete frame, and finally applies
 * encoder mode changes. Handlers compare each frame with the last known switches, faders and
 * counters, so mostly changes are sent on. The LED image and the fader targets collect commands
 * until one carries its send bit. A lost link or a stop request ends the loop.
 */
#include "Hardware/ModuleThreadC.h"

#include "Hardware/BlockTableC.h"
#include "Hardware/ModuleInfo.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The program block covers registers 8 to 28 (8 + 21 - 1). Program writes it as a whole, so a
// register it does not set is written as 0.
constexpr int DETENT_PROGRAM_START = 8;
constexpr int DETENT_PROGRAM_LENGTH = 21;
constexpr int WIDTH_REGISTER = 16;
constexpr std::uint8_t READ_BACK_COUNT = 4;
// Registers 0 to 5; HandleRegisterReply takes the resolution from the last two and ignores an
// identity reply with fewer than six values.
constexpr std::uint8_t IDENTITY_READ_COUNT = 6;
constexpr int SEVENTH_ENCODER = 6;
constexpr int ACCUMULATOR_STEP = 5;
constexpr int TEXT_BYTES = 14;
constexpr int LOGO_WIDTH = 576;
constexpr int LOGO_HEIGHT = 90;
constexpr int WHOLE_AREA = 255;
constexpr std::uint8_t ACK_BIT = 0x40;
// LED states are packed two to a byte, so byte 19 holds LEDs 38 and 39.
constexpr int PAIRED_LED_BYTE = 19;

// Packs a signed movement into the low 16 bits and the steps per turn into the high part. The mask
// keeps a negative delta from disturbing the high part: delta -3 with 24 gives 65533 + 1572864 =
// 1638397.
std::int32_t Wheel(int delta, int high) { return static_cast<std::int32_t>((delta & 0xFFFF) + high * 65536); }

// The LED remaps of the remap bit, per type.
int Remap(int type, int m)
{
    struct PairC {
        int from, to;
    };
    static const PairC TYPE_21[] = {{0, 12}, {12, 0}, {32, 44}, {44, 32}};
    static const PairC TYPE_22[] = {{34, 42},   {42, 34},   {64, 74},  {74, 64},  {66, 68},
                                    {68, 66},   {106, 108}, {108, 106}, {114, 116}, {116, 114},
                                    {96, 112},  {112, 98},  {98, 96}};
    static const PairC TYPE_23[] = {{34, 42}, {42, 34}};
    // An index without an entry comes back unchanged, so only the listed LEDs move. The pairs are
    // mostly swaps, but type 22 also has a cycle of three: 96 to 112, 112 to 98 and 98 to 96.
    auto find = [m](const PairC* begin, const PairC* end) {
        for (const PairC* p = begin; p != end; ++p)
            if (p->from == m)
                return p->to;
        return m;
    };
    if (type == 21)
        return find(std::begin(TYPE_21), std::end(TYPE_21));
    if (type == 22)
        return find(std::begin(TYPE_22), std::end(TYPE_22));
    if (type == 23)
        return find(std::begin(TYPE_23), std::end(TYPE_23));
    return m;
}

} // namespace

// The module type fixes the parameters and the event location for the life of the object.
// SLOT_LOCATION in the type table means that events carry the slot's own location code instead of
// a fixed one.
ModuleThreadC::ModuleThreadC(ModuleInfo& slot, FormE form, ServicesC services)
    : m_slot(slot), m_form(form), m_services(std::move(services)), m_type(ModuleTypes::Lookup(slot.moduleType)),
      m_parameters(ModuleTypes::Parameters(slot.moduleType)),
      m_eventLocation(m_type.eventLocation == ModuleTypes::SLOT_LOCATION ? slot.locationCode : m_type.eventLocation)
{
    if (m_services.clock == nullptr)
        m_services.clock = &Platform::SystemClockC::Instance();
}

const char* ModuleThreadC::TypeName() const { return m_type.name; }

void ModuleThreadC::Send(std::int32_t kind, std::int32_t code, std::int32_t value)
{
    if (m_services.deliver)
        m_services.deliver({m_slot.handle, m_eventLocation, m_type.deviceKind, kind, code, value});
}

void ModuleThreadC::SetModuleClock()
{
    // One clock reading is both sent and remembered, so the resync interval in Wait counts from
    // the value the module was given.
    const std::uint32_t now = m_services.clock->Milliseconds();
    m_slot.sendLedClockTimeSet(now);
    m_slot.lastClockSetTime = now;
}

void ModuleThreadC::Run()
{
    Start();
    while (Step(true)) {
    }
    // Reached after a stop request or a lost link; in the second case the port is already closed
    // and this call only returns an error status. The running flag is cleared before the hand-over
    // is told that the thread ended, so it is already false for anyone that call releases.
    m_slot.port.SetEventNotification(nullptr);
    m_slot.moduleThreadRunning = false;
    m_slot.handOver.ThreadEnded();
}

void ModuleThreadC::Start()
{
    const std::uint32_t now = m_services.clock->Milliseconds();
    // A negative time switches the periodic switch refresh off; only types with switchRefresh turn
    // it on further down. The minimal form returns before it has sent anything.
    m_slot.switchPollTime = -1;
    m_slot.lastClockSetTime = now;
    m_lastPressTime = now;
    m_doubleTapPeriods.fill(DOUBLE_CLICK_MS);
    if (m_form == FormE::MINIMAL)
        return;
    SetModuleClock();
    m_slot.sendLedClockTimeGet();
    m_slot.sendSetLeds(m_ledImage.data(), m_parameters.startLeds);
    if (m_parameters.faders > 0)
        m_slot.sendAllFadersRequest();
    if (m_parameters.switchRefresh) {
        m_slot.sendAllSwitchesRequest();
        m_slot.switchPollTime = now;
    }
    // Asks each haptic encoder for its identity registers. The resolution in the reply is what a
    // later mode command divides by to get the detent width.
    for (int i = 0; i < m_parameters.haptics; ++i)
        m_slot.sendHapticRegisterReadWriteRequest(i, false, 0, IDENTITY_READ_COUNT, nullptr);
    if (!m_parameters.plainResolutions.empty()) {
        // The type's default resolutions are put in place before the request goes out, so wheel
        // events have a usable high part until HandleResolutions stores the module's own values.
        std::copy(m_parameters.plainResolutions.begin(), m_parameters.plainResolutions.end(),
                  m_plainResolutions.begin());
        m_slot.sendEncoderResolutionsRequest();
    }
    for (int i = 0; i < m_parameters.haptics; ++i) {
        m_haptics[i].magnitude = 0;
        Program(i);
        m_haptics[i].lastProgramTime = m_services.clock->Milliseconds();
    }
}

// Closes the port and marks the slot disconnected, but keeps it in use with a report pending:
// slots are reported and freed by the manager thread, not here. The caller must end the loop
// afterwards.
void ModuleThreadC::LinkLost()
{
    m_slot.port.CloseLink();
    m_slot.linkState = ModuleInfo::LINK_DISCONNECTED;
    m_slot.inUse = true;
    m_slot.reportPending = true;
    m_slot.Log(std::string("removed ") + m_slot.moduleDescription.data());
}

// Loops until there is something for Step to do. Incoming bytes go before commands: as long as
// bytes arrive, the loop reads on, and the command queue is looked at only when the chip has
// nothing waiting. Step passes false for resetReceiver, so a frame that is half received when
// commands interrupt is completed by later calls.
int ModuleThreadC::Wait(bool resetReceiver, bool blocking)
{
    if (resetReceiver)
        m_slot.port.Reset();
    while (!m_slot.stopRequested) {
        // The firmware update has the port while this thread is parked.
        m_slot.handOver.ParkIfAsked();
        const std::uint32_t now = m_services.clock->Milliseconds();
        // The flag is set here and acted on just below, so a resync asked for through the slot's
        // flag takes the same path as one that is due by time.
        if (Platform::ElapsedMs(m_slot.lastClockSetTime, now) > CLOCK_RESYNC_MS) {
            m_slot.clockResyncDue = true;
            m_slot.lastClockSetTime = now;
        }
        if (m_slot.clockResyncDue) {
            SetModuleClock();
            m_slot.sendLedClockTimeGet();
        }
        m_slot.clockResyncDue = false;
        // The due flag tells Step why Wait returned, since a complete frame gives the same result
        // code. No byte has been read in this round, so a partial frame is not disturbed.
        if (m_slot.switchPollTime >= 0 &&
            Platform::ElapsedMs(static_cast<std::uint32_t>(m_slot.switchPollTime), now) > SWITCH_REFRESH_MS) {
            m_slot.switchPollTime = now;
            m_slot.switchPollDue = true;
            return WAIT_FRAME_OR_DUE;
        }
        const int received = m_slot.port.ReceiveByte();
        if (received == ModulePort::LINK_LOST) {
            LinkLost();
            return WAIT_STOP;
        }
        if (m_slot.port.PacketComplete())
            return WAIT_FRAME_OR_DUE;
        if (received == ModulePort::BYTE_CONSUMED)
            continue;
        if (m_slot.HasCommands())
            return WAIT_COMMANDS;
        if (!blocking)
            return WAIT_IDLE;
        // The notification is set again before each sleep. The ceiling bounds the sleep, so the
        // stop flag, a parking request and the timers are looked at again even when no wake-up
        // comes.
        m_slot.port.SetEventNotification(&m_slot.wake);
        m_slot.wake.Wait(WAIT_CEILING_MS);
        if (m_slot.HasCommands())
            return WAIT_COMMANDS;
    }
    return WAIT_STOP;
}

// Does one round of work and returns false when there was none or the thread must end. With
// blocking true Wait does not return WAIT_IDLE, so for Run false means the end; with blocking
// false a caller cannot tell idle from stopped by the result alone.
bool ModuleThreadC::Step(bool blocking)
{
    const int result = Wait(false, blocking);
    if (result == WAIT_STOP)
        return false;
    if (result == WAIT_IDLE)
        return false;
    if (m_slot.switchPollDue)
        SwitchRefresh();
    if (result == WAIT_COMMANDS)
        RunCommands();
    // The receiver is reset only after HandleFrame, because the handlers read the payload straight
    // from its buffer. Without the reset the same frame would count as complete again in the next
    // Wait.
    if (m_slot.port.PacketComplete()) {
        HandleFrame();
        m_slot.port.Reset();
    }
    // Mode changes come after the whole queue has been drained. Two mode commands for one encoder
    // in the same batch therefore cause one programming, with the later settings.
    ModeChanges();
    return true;
}

// Empties the queue even when commands are not carried out: an entry for another handle is logged
// and dropped, and the minimal form discards the rest. Entries left behind would make Wait return
// at once each time.
void ModuleThreadC::RunCommands()
{
    HardwareEvent command;
    while (m_slot.PopCommand(&command)) {
        if (command.moduleHandle != m_slot.handle) {
            m_slot.LogFormat("%s() got command mutex for handle %d, expected %d", TypeName(), command.moduleHandle,
                             m_slot.handle);
            continue;
        }
        if (m_form == FormE::FULL)
            HandleCommand(command);
    }
}

// Sends the current position of a three-contact switch again from the stored image, without asking
// the module. Types that do not have exactly three contacts send nothing.
void ModuleThreadC::SwitchRefresh()
{
    m_slot.switchPollDue = false;
    m_slot.switchPollTime = m_services.clock->Milliseconds();
    if (m_parameters.contacts.size() != 3)
        return;
    auto closed = [this](int switchNumber) {
        // Switch 0 is the highest bit of byte 0. Switch 10, for example, is in byte 1 under mask
        // 0x80 >> 2 = 0x20.
        return (m_switchImage[switchNumber / 8] & (0x80 >> (switchNumber % 8))) != 0;
    };
    // The highest closed contact wins, so exactly one position is sent even if several are closed,
    // and none if all are open.
    if (closed(m_parameters.contacts[2]))
        Send(HardwareEvent::EV_BOONFREEZE, 0, 2);
    else if (closed(m_parameters.contacts[1]))
        Send(HardwareEvent::EV_BOONFREEZE, 0, 1);
    else if (closed(m_parameters.contacts[0]))
        Send(HardwareEvent::EV_BOONFREEZE, 0, 0);
}

void ModuleThreadC::ModeChanges()
{
    for (int i = 0; i < m_parameters.haptics; ++i) {
        HapticC& haptic = m_haptics[i];
        if (!haptic.modeChangeRequested)
            continue;
        // The detent count that HandleHapticState decodes with changes together with the program
        // sent to the encoder, not when the command arrives. Both counters restart at 0 so that
        // the first movement is not measured against a count from the old mode.
        haptic.activeDetents = haptic.requestedDetents;
        haptic.modeChangeRequested = false;
        haptic.pending = true;
        Program(i);
        haptic.lastCounter = 0;
        haptic.lastReported = 0;
        haptic.lastProgramTime = m_services.clock->Milliseconds();
    }
}

// Writes the full register block for an encoder and then asks for registers 16 to 19 back. A width
// other than 0 selects detents, a width of 0 free turning. HandleRegisterReply compares the answer
// with the width and so decides whether the program has taken effect.
void ModuleThreadC::Program(int encoder)
{
    const HapticC& haptic = m_haptics[encoder];
    std::uint8_t values[DETENT_PROGRAM_LENGTH] = {};
    auto set = [&values](int reg, int value) { values[reg - DETENT_PROGRAM_START] = static_cast<std::uint8_t>(value); };
    if (haptic.width != 0) {
        set(11, 255);
        set(12, 17);
        set(16, haptic.width & 0xFF);
        set(17, haptic.width >> 8);
        set(20, haptic.magnitude);
        set(21, 1);
        set(24, 10);
        set(25, 90);
        set(26, 248);
    } else {
        set(12, 17);
        set(16, FREE_MODE_READBACK);
    }
    m_slot.sendHapticLongWriteRequest(encoder, true, DETENT_PROGRAM_START, DETENT_PROGRAM_LENGTH, values);
    m_slot.sendHapticRegisterReadWriteRequest(encoder, false, WIDTH_REGISTER, READ_BACK_COUNT, nullptr);
}

// Event codes number faders, encoders and displays from 1. Displays and the encoder array count
// from 0, hence the code - 1 below, while the fader target array keeps its element 0 unused.
void ModuleThreadC::HandleCommand(const HardwareEvent& command)
{
    const std::int32_t code = command.code;
    const std::int32_t value = command.value;
    switch (command.eventKind) {
    case HardwareEvent::EV_LEDBLINKSET:
        UpdateLed(command);
        break;
    case HardwareEvent::EV_FADERPOSITIONSET:
        if (code < 1 || code > ModuleTypes::MAX_FADER_TARGETS) {
            m_slot.LogFormat("%s() EV_FADERPOSITIONSET fader id %d out of range 1 to %d", TypeName(), code,
                             ModuleTypes::MAX_FADER_TARGETS);
            break;
        }
        m_slot.LogFormat("EV_FADERPOSITIONSET fader id %d, position %d", code, value & 0xFF);
        m_faderTargets[code] = static_cast<std::uint8_t>(value & 0xFF);
        // Positions are collected and go out in one message when the last command of the set
        // carries the bit. Targets that the set did not name keep their earlier values and are
        // sent again with it.
        if (static_cast<std::uint32_t>(value) & HardwareEvent::LAST_OF_SET_BIT)
            m_slot.sendSetFaderPositions(&m_faderTargets[1]);
        break;
    case HardwareEvent::EV_REQUESTFADERPOSITIONS: {
        const int faders = m_parameters.faders;
        // Code 0 asks for all faders, another code for that one. The answer is the value last
        // reported by HandleFaders; the module itself is not asked.
        for (int j = 1; j <= faders; ++j) {
            if (code != 0 && code != j)
                continue;
            m_slot.LogFormat("responding to fader position request fader %d:  %d", j, m_faderReported[j - 1]);
            Send(HardwareEvent::EV_FADERPOT, j, m_faderReported[j - 1]);
        }
        break;
    }
    case HardwareEvent::EV_KEY_DOUBLE_TAP_SET:
        // Code 0 sets the period for all keys, including key 0, which cannot be addressed singly.
        // Codes outside 1 to MAX_KEY_NUMBER are ignored, which keeps the index inside the array.
        if (code == 0) {
            m_doubleTapPeriods.fill(static_cast<std::uint32_t>(value));
            m_slot.LogFormat("EV_KEY_DOUBLE_TAP_SET all keys, period %d ms", value);
        } else if (code >= 1 && code <= MAX_KEY_NUMBER) {
            m_doubleTapPeriods[code] = static_cast<std::uint32_t>(value);
            m_slot.LogFormat("EV_KEY_DOUBLE_TAP_SET key id %d, period %d ms", code, value);
        }
        break;
    case HardwareEvent::EV_ENCODER_MODE_SET:
        if (code >= 1 && code <= ModuleTypes::MAX_HAPTICS) {
            HapticC& haptic = m_haptics[code - 1];
            // The low byte is the detent count and the rest the magnitude: 0x3C18 means 24 detents
            // with magnitude 60. With a resolution of 600 the width is 600 / 24 = 25. A count of 0
            // gives width 0, free turning, without a division by zero. ModeChanges does the
            // programming later.
            haptic.requestedDetents = value & 0xFF;
            haptic.width = static_cast<std::uint16_t>(haptic.requestedDetents != 0
                                                          ? haptic.resolution / haptic.requestedDetents
                                                          : 0);
            haptic.magnitude = value >> 8;
            haptic.pending = true;
            haptic.modeChangeRequested = true;
            m_slot.LogFormat("changing encoder %d mode. %d detents. Detent width %d. Detent magnitude %d.", code,
                             haptic.requestedDetents, haptic.width, haptic.magnitude);
        }
        break;
    case HardwareEvent::EV_LCDBACKLIGHTSET:
        m_slot.LogFormat("EV_LCDBACKLIGHTSET brightness: %d, display: %d", value, code - 1);
        m_slot.sendSetLcdBacklightBrightness(value & 0xFF, code - 1);
        break;
    case HardwareEvent::EV_LCDCONTRASTSET:
        m_slot.LogFormat("EV_LCDCONTRAST contrast: %d, display: %d", value, code - 1);
        m_slot.sendSetLcdContrast(value & 0xFF, code - 1);
        break;
    case HardwareEvent::EV_LCDGRAPHICSPAGE:
        m_slot.sendSetLcdGraphicsPage(value & 0xFF, code - 1);
        break;
    case HardwareEvent::EV_LCDGRAPHICSFILL:
    case HardwareEvent::EV_LCDGRAPHICSWRITEBITMAP:
    case HardwareEvent::EV_LCDTEXTWRITE:
        DisplayBlock(command);
        break;
    case HardwareEvent::EV_LCDTEXTCLEAR: {
        const auto raw = static_cast<std::uint32_t>(value);
        // The four arguments are packed from the highest byte down: 0x01020304 gives 1, 2, 3 and
        // 4.
        const int a = (raw >> 24) & 0xFF, b = (raw >> 16) & 0xFF, c = (raw >> 8) & 0xFF, d = raw & 0xFF;
        m_slot.LogFormat("EV_LCDTEXTCLEAR: %d (%d, %d) %d %d", code, a, b, c, d);
        m_slot.sendSetLcdTextClear(code - 1, a, b, c, d);
        break;
    }
    case HardwareEvent::EV_SET_ALL_LEDS: {
        const std::uint8_t nibble = value & 0x0F;
        // Both halves of a byte get the same state, so state 5 fills the image with 0x55. Later
        // single LED commands build on this image.
        m_ledImage.fill(static_cast<std::uint8_t>(nibble << 4 | nibble));
        m_slot.sendSetLeds(m_ledImage.data(), m_parameters.updateLeds);
        break;
    }
    case HardwareEvent::EV_DRAW_LOGO:
        // Text and graphics are cleared before the logo is drawn, in this order, so that the
        // clearing does not wipe the logo.
        m_slot.sendSetLcdTextClear(code - 1, 0, 0, WHOLE_AREA, WHOLE_AREA);
        m_slot.sendSetLcdGraphicsFill(0, 0, 0, LOGO_WIDTH, LOGO_HEIGHT, 0, code - 1);
        m_slot.sendDrawLogo();
        break;
    default:
        break;
    }
}

// A fill, bitmap or text block, found through its handle; the echo goes back
// either way so that the sender can let go of the handle.
void ModuleThreadC::DisplayBlock(const HardwareEvent& command)
{
    const std::optional<DisplayBlockC> block =
        m_services.blocks != nullptr ? m_services.blocks->Find(command.value) : std::nullopt;
    if (!block) {
        m_slot.LogFormat("%s() %s: no display block for handle %d", TypeName(),
                         HardwareEvent::EventKindName(command.eventKind), command.value);
    } else {
        const std::int32_t* f = block->fields;
        switch (command.eventKind) {
        case HardwareEvent::EV_LCDGRAPHICSFILL:
            m_slot.sendSetLcdGraphicsFill(f[0], f[1], f[2], f[3], f[4], block->fillByte, command.code - 1);
            break;
        case HardwareEvent::EV_LCDGRAPHICSWRITEBITMAP: {
            // Checked before the send because that call gets only a pointer and no length. Fields
            // of 576 and 90 need 576 / 8 * 90 = 6480 bytes; negative sizes count as 0.
            const std::size_t needed =
                static_cast<std::size_t>(std::max(0, f[4])) * static_cast<std::size_t>(std::max(0, f[3] / 8));
            if (block->bytes.size() < needed)
                m_slot.LogFormat("%s() bitmap block shorter than its size", TypeName());
            else
                m_slot.sendSetLcdGraphicsWriteBitmap(f[0], f[1], f[2], f[3], f[4], block->bytes.data(),
                                                     command.code - 1);
            break;
        }
        default: {
            std::uint8_t fields[4], text[TEXT_BYTES] = {};
            for (int i = 0; i < 4; ++i)
                fields[i] = static_cast<std::uint8_t>(f[i]);
            // Shorter text is padded with zero bytes and longer text is cut at 14, so the message
            // has a fixed size.
            std::copy_n(block->bytes.begin(), std::min<std::size_t>(TEXT_BYTES, block->bytes.size()), text);
            m_slot.sendSetLcdTextWrite(fields, text);
            break;
        }
        }
    }
    Send(command.eventKind, command.code, command.value);
}

// Changes one LED in the image, and sends the whole image only if the command asks for it. The
// code goes through one or two map tables; a code outside a table or a negative entry means no LED
// and is dropped silently.
void ModuleThreadC::UpdateLed(const HardwareEvent& command)
{
    const std::vector<int>& map1 = m_parameters.ledMap1;
    if (command.code < 0 || command.code >= static_cast<int>(map1.size()))
        return;
    int m = map1[command.code];
    if (!m_parameters.ledMap2.empty()) {
        if (m < 0 || m >= static_cast<int>(m_parameters.ledMap2.size()))
            return;
        m = m_parameters.ledMap2[m];
    }
    if (m < 0)
        return;
    const auto value = static_cast<std::uint32_t>(command.value);
    const int ledCount = m_parameters.updateLeds;
    // Turns off the odd LED of the byte and steps down one index: from 5, the low half of byte 2
    // is cleared and the state then goes to LED 4. The index has its own bound here because the
    // general range check comes only after the remap.
    if (value & HardwareEvent::LED_CLEAR_LOW_BIT) {
        if (m / 2 < ledCount / 2)
            m_ledImage[m / 2] &= 0xF0;
        if (m > 0)
            --m;
    }
    if (value & HardwareEvent::LED_REMAP_BIT)
        m = Remap(m_slot.moduleType, m) + 1;
    if (m >= ledCount) {
        m_slot.LogFormat("%s() EV_LEDBLINKSET LED index %d out of range 0 to %d", TypeName(), m, ledCount - 1);
        return;
    }
    const std::uint8_t state = value & 0x0F;
    std::uint8_t& byte = m_ledImage[m / 2];
    // Even indexes use the high half of the byte, odd ones the low half, and the other half is
    // kept. LED 5 with state 3 turns byte 2 from 0x70 into 0x73.
    const std::uint8_t placed = (m % 2) ? state : static_cast<std::uint8_t>(state << 4);
    byte = (m % 2) ? static_cast<std::uint8_t>((byte & 0xF0) | state) : static_cast<std::uint8_t>((byte & 0x0F) | placed);
    if ((m_slot.moduleType == 24 || m_slot.moduleType == 31) && m / 2 == PAIRED_LED_BYTE)
        byte = static_cast<std::uint8_t>((byte & 0x0F) | ((placed << 4) & 0xF0));
    if (value & HardwareEvent::LED_SEND_NOW_BIT)
        m_slot.sendSetLeds(m_ledImage.data(), ledCount);
}

// Replies and the reset indication are treated alike in both forms; the data messages belong to
// the full form only. The frame must stay in the receiver until this returns, and Step resets it
// afterwards.
void ModuleThreadC::HandleFrame()
{
    const FrameReceiverC& frame = m_slot.port.Receiver();
    const int type = frame.Type();
    switch (type) {
    case ModuleFrame::MSG_IDENT_REPLY:
    case ModuleFrame::MSG_ECHO_REPLY:
    case ModuleFrame::MSG_DESCRIPTION_REPLY:
        m_slot.LogFormat("%s() received %s", TypeName(), ModuleFrame::MessageName(type));
        return;
    case ModuleFrame::MSG_RESET_INDICATION:
        m_slot.LogFormat("%s() received MSG_RESET_INDICATION", TypeName());
        // The clock is set again at once after a module reset instead of waiting for the next
        // resync.
        SetModuleClock();
        return;
    default:
        break;
    }
    if (m_form == FormE::MINIMAL) {
        m_slot.LogFormat("%s() unknown message type 0x%02x", TypeName(), type);
        return;
    }
    switch (type) {
    case ModuleFrame::MSG_LED_MS_CLOCK:
        m_slot.LogFormat("%s() received MSG_LED_MS_CLOCK: %d", TypeName(), frame.Payload(ModuleFrame::PAYLOAD_HEAD) | frame.Payload(ModuleFrame::PAYLOAD_HEAD + 1) << 8);
        break;
    case ModuleFrame::MSG_BUTTON_STATE128:
        HandleSwitches();
        break;
    case ModuleFrame::MSG_FADER_VAL16:
        HandleFaders();
        break;
    case ModuleFrame::MSG_ENCODER_DELTA8:
        HandleEncoderDeltas(true);
        break;
    case ModuleFrame::MSG_ENCODER_DELTA16:
        HandleEncoderDeltas(false);
        break;
    case ModuleFrame::MSG_GET_ENCODER_RESOLUTION8:
        HandleResolutions();
        break;
    case ModuleFrame::MSG_HAPTIC_STATE:
        HandleHapticState();
        break;
    case ModuleFrame::MSG_HAPTIC_REGISTER_RW:
        HandleRegisterReply();
        break;
    default:
        m_slot.LogFormat("%s() unknown message type 0x%02x", TypeName(), type);
        break;
    }
}

int ModuleThreadC::KeyNumber(int switchNumber) const
{
    const std::vector<int>& map = m_parameters.keyMap;
    // Switches past the end of the map keep their own number, so a type with an empty map reports
    // raw switch numbers.
    return switchNumber < static_cast<int>(map.size()) ? map[switchNumber] : switchNumber;
}

// Compares the switch bytes with the stored image and sends one event per changed bit. The image,
// which SwitchRefresh also reads, takes over a byte only after all its bits have been compared.
void ModuleThreadC::HandleSwitches()
{
    const FrameReceiverC& frame = m_slot.port.Receiver();
    const std::int32_t keyKind = m_parameters.overlayButtons ? HardwareEvent::EV_OVLY_BUTTON : HardwareEvent::EV_KEY;
    const auto head = static_cast<int>(frame.HeadValue());
    for (int j = 0; j < static_cast<int>(m_switchImage.size()); ++j) {
        const std::uint8_t byte = frame.Payload(ModuleFrame::PAYLOAD_HEAD + j);
        const std::uint8_t changed = byte ^ m_switchImage[j];
        if (changed == 0)
            continue;
        const std::uint32_t now = m_services.clock->Milliseconds();
        for (int k = 0; k < 8; ++k) {
            const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> k);
            if (!(changed & bit))
                continue;
            const int n = KeyNumber(8 * j + k);
            int edge = HardwareEvent::EDGE_UP;
            if (byte & bit) {
                edge = HardwareEvent::EDGE_DOWN;
                // A double tap needs the same key to be the last one pressed and the last one
                // released, with the two presses no further apart than its period. With 300 ms,
                // presses at 1000 and 1250 give a double tap; a third at 1450 is a plain press,
                // because the edge before it was already a double tap. The range test protects the
                // period array.
                if (n >= 0 && n <= MAX_KEY_NUMBER && n == m_lastPressed && n == m_lastReleased &&
                    m_lastEdge != HardwareEvent::EDGE_DOUBLE_TAP &&
                    Platform::ElapsedMs(m_lastPressTime, now) <= m_doubleTapPeriods[n])
                    edge = HardwareEvent::EDGE_DOUBLE_TAP;
                m_lastPressed = n;
                m_lastEdge = edge;
                m_lastPressTime = now;
            } else {
                m_lastReleased = n;
            }
            Send(keyKind, n, edge);
            m_slot.LogFormat("[%d] %d button %s", head, n, HardwareEvent::KeyEdgeName(edge));
            if ((byte & bit) && m_parameters.contacts.size() == 3) {
                for (int c = 0; c < 3; ++c) {
                    // Contacts are listed as switch numbers while n is a mapped key number, so
                    // both sides go through KeyNumber. The event also restarts the refresh
                    // interval, since the position has just been sent.
                    if (KeyNumber(m_parameters.contacts[c]) == n) {
                        Send(HardwareEvent::EV_BOONFREEZE, 0, c);
                        m_slot.switchPollTime = now;
                    }
                }
            }
        }
        m_switchImage[j] = byte;
    }
}

void ModuleThreadC::HandleFaders()
{
    const FrameReceiverC& frame = m_slot.port.Receiver();
    // The low two bits choose a group of 16: group 1 starts at index 16 and so reports faders 17
    // and up. The loop also stops at the number of faders the type has.
    const int base = 16 * (frame.Payload(4) & 0x03);
    const bool ack = (frame.Payload(4) & ACK_BIT) != 0;
    const bool invert = m_parameters.invertOldFirmwareFaders && m_slot.firmwareMajor == 1 &&
                        (m_slot.firmwareMinor == 0 || m_slot.firmwareMinor == 1);
    for (int j = 0; j < 16 && base + j < m_parameters.faders; ++j) {
        int v = frame.Payload(ModuleFrame::PAYLOAD_HEAD + j);
        // Only the first ten faders on firmware 1.0 and 1.1 are turned round, so 200 becomes 55.
        // This comes before the comparison, so the stored value and the answers to position
        // requests use the same direction.
        if (invert && base + j < 10)
            v = 255 - v;
        // An acknowledgement is passed on even if the position is unchanged, marked with
        // LAST_OF_SET_BIT in the event; otherwise a set to the current position would bring no
        // answer.
        if (v == m_faderReported[base + j] && !ack)
            continue;
        m_slot.LogFormat("[%d] Fader%s position%s: [%d] %d", static_cast<int>(frame.HeadValue()), ack ? " set" : "",
                         ack ? " ACK" : "", base + j + 1, v);
        Send(HardwareEvent::EV_FADERPOT, base + j + 1,
             static_cast<std::int32_t>(static_cast<std::uint32_t>(v) | (ack ? HardwareEvent::LAST_OF_SET_BIT : 0)));
        m_faderReported[base + j] = static_cast<std::uint8_t>(v);
    }
}

void ModuleThreadC::HandleEncoderDeltas(bool sixteenBit)
{
    const FrameReceiverC& frame = m_slot.port.Receiver();
    const int encoders = static_cast<int>(m_parameters.plainResolutions.size());
    // A frame has room for 8 deltas of two bytes or 16 of one byte; encoders beyond that or beyond
    // the type's own count are not read.
    const int limit = std::min(encoders, sixteenBit ? 8 : 16);
    for (int i = 0; i < limit; ++i) {
        int d = sixteenBit ? static_cast<std::int16_t>(frame.Payload(ModuleFrame::PAYLOAD_HEAD + 2 * i) | frame.Payload(ModuleFrame::PAYLOAD_HEAD + 2 * i + 1) << 8)
                           : static_cast<std::int8_t>(frame.Payload(ModuleFrame::PAYLOAD_HEAD + i));
        if (d == 0)
            continue;
        if (!sixteenBit && m_slot.moduleType == ModuleTypes::TYPE_COMPACT_PANEL_A && i == SEVENTH_ENCODER) {
            // This encoder's small deltas are added up until they reach 5 in either direction: 2,
            // 2 and 1 cause one event with 5. A turn back before that cancels the sum.
            m_accumulator += d;
            if (std::abs(m_accumulator) < ACCUMULATOR_STEP)
                continue;
            d = m_accumulator;
            m_accumulator = 0;
        }
        m_slot.LogFormat("[%d] Encoder delta: [%d] %d", static_cast<int>(frame.HeadValue()), i, d);
        Send(HardwareEvent::EV_WHEEL, i + 1, Wheel(d, m_plainResolutions[i]));
    }
}

void ModuleThreadC::HandleResolutions()
{
    const FrameReceiverC& frame = m_slot.port.Receiver();
    const int encoders = std::min<int>(static_cast<int>(m_parameters.plainResolutions.size()), 9);
    for (int i = 0; i < encoders; ++i) {
        // Replaces the defaults from Start, low byte first. Wheel events sent after this carry the
        // new value in their high part.
        m_plainResolutions[i] =
            static_cast<std::uint16_t>(frame.Payload(ModuleFrame::PAYLOAD_HEAD + 2 * i) | frame.Payload(ModuleFrame::PAYLOAD_HEAD + 2 * i + 1) << 8);
        m_slot.LogFormat("[%d] Encoder resolution: [%d] %d", static_cast<int>(frame.HeadValue()), i,
                         m_plainResolutions[i]);
    }
}

void ModuleThreadC::HandleHapticState()
{
    const FrameReceiverC& frame = m_slot.port.Receiver();
    const int group = frame.Payload(4) & 1;
    const auto head = static_cast<int>(frame.HeadValue());
    for (int k = 0; k < 4; ++k) {
        // Each frame covers four encoders, so group 1 holds indexes 4 to 7. An encoder has four
        // bytes: the button, a one-byte count for detent mode and a two-byte count for free
        // turning.
        const int l = 4 * group + k;
        if (l >= m_parameters.haptics)
            continue;
        HapticC& haptic = m_haptics[l];
        const std::size_t at = ModuleFrame::PAYLOAD_HEAD + 4 * k;
        // The button comes before the movement checks, because their continue statements would
        // otherwise skip a press made without turning.
        if (m_parameters.hapticButtonsAsKeys) {
            const bool pressed = (frame.Payload(at) & 1) != 0;
            if (pressed != haptic.button) {
                haptic.button = pressed;
                Send(HardwareEvent::EV_KEY, l + 1, pressed ? HardwareEvent::EDGE_DOWN : HardwareEvent::EDGE_UP);
                m_slot.LogFormat(pressed ? "[%d] %d button pressed" : "[%d] %d button released", head, l + 1);
            }
        }
        const std::uint16_t u = haptic.activeDetents != 0
                                    ? frame.Payload(at + 1)
                                    : static_cast<std::uint16_t>(frame.Payload(at + 2) | frame.Payload(at + 3) << 8);
        haptic.lastCounter = u;
        int n;
        if (haptic.activeDetents != 0) {
            // The narrowing makes the difference right across a counter wrap: from 250 to 3 is
            // -247, which as one byte is +9. The free mode does the same with 16 bits.
            n = static_cast<std::int8_t>(static_cast<std::uint8_t>(haptic.lastCounter - haptic.lastReported));
            if (n == 0)
                continue;
        } else {
            n = static_cast<std::int16_t>(static_cast<std::uint16_t>(haptic.lastCounter - haptic.lastReported));
            // The reported count is left alone for small movements, so they add up across frames
            // and a slow turn still gets through once it exceeds the threshold.
            if (std::abs(n) <= NOISE_THRESHOLD)
                continue;
        }
        haptic.lastReported = haptic.lastCounter;
        if (m_parameters.reversedHaptics)
            n = -n;
        // Movement is swallowed until the read-back has confirmed the program. A retry is
        // triggered only here, so an encoder that nobody turns is not programmed again, and at
        // most once per PROGRAM_RETRY_MS.
        if (haptic.pending) {
            const std::uint32_t now = m_services.clock->Milliseconds();
            if (Platform::ElapsedMs(haptic.lastProgramTime, now) > PROGRAM_RETRY_MS) {
                Program(l);
                haptic.lastCounter = 0;
                haptic.lastReported = 0;
                haptic.lastProgramTime = now;
            }
            continue;
        }
        m_slot.LogFormat("[%d] encoder %d: %d", head, l + 1, n);
        if (haptic.activeDetents != 0)
            Send(HardwareEvent::EV_HAPTIC_WHEEL, l + 1, Wheel(n, haptic.activeDetents));
        else
            Send(HardwareEvent::EV_WHEEL, l + 1, Wheel(n, haptic.resolution));
    }
}

void ModuleThreadC::HandleRegisterReply()
{
    const FrameReceiverC& frame = m_slot.port.Receiver();
    // Some types have their replies taken as encoder 0 whatever the frame says. Otherwise the
    // number comes from the frame and is checked before it is used as an index.
    const int e = m_parameters.hapticRepliesForEncoder0 ? 0 : frame.Payload(ModuleFrame::PAYLOAD_HEAD);
    if (e >= m_parameters.haptics) {
        m_slot.LogFormat("%s() MSG_HAPTIC_REGISTER_RW for encoder %d, the module has %d", TypeName(), e,
                         m_parameters.haptics);
        return;
    }
    HapticC& haptic = m_haptics[e];
    const int address = frame.Payload(ModuleFrame::PAYLOAD_HEAD + 1) & 0x7F;
    const int count = frame.Payload(ModuleFrame::PAYLOAD_HEAD + 2) & 0x3F;
    auto value = [&frame](int i) { return static_cast<int>(frame.Payload(ModuleFrame::PAYLOAD_HEAD + 3 + i)); };
    const auto head = static_cast<int>(frame.HeadValue());
    if (address == 0 && count >= 6) {
        // The resolution is in registers 4 and 5, low byte first: 88 and 2 give 600. It applies to
        // mode commands that arrive later; a width already computed is not changed.
        haptic.resolution = static_cast<std::uint16_t>(value(5) * 256 + value(4));
        m_slot.LogFormat("[%d] Haptic encoder %d ticks/rev: %d", head, e, haptic.resolution);
        m_slot.LogFormat("[%d] Haptic encoder %d, prod ID: %d, firmware rev: %d", head, e, value(0), value(1));
    } else if (address == WIDTH_REGISTER && count >= 2 && haptic.pending) {
        const int readBack = value(1) * 256 + value(0);
        // An answer that does not match, such as a late one for the previous width, leaves the
        // encoder pending, and HandleHapticState programs it again when it is turned. For width 0
        // the free-mode marker counts as a match.
        if (readBack == haptic.width || (haptic.width == 0 && readBack == FREE_MODE_READBACK))
            haptic.pending = false;
    }
}
