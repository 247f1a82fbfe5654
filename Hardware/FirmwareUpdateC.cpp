/*
 * Flashes one module from an Intel HEX file: a command or data message is written, then one answer
 * byte is read to learn whether the bootloader took it. Run loads and checks the whole file before
 * it touches the port, Transfer cuts the text into lines, Record sorts them by type and DataRecord
 * sends the bytes. StepE::STOP ends the loop after success and failure alike; only the log tells
 * them apart. m_heldBack and m_holding carry the first bytes of address 0 from their data record
 * to the end record.
 */
#include "Hardware/FirmwareUpdateC.h"

#include "Hardware/BootloaderMessage.h"
#include "Hardware/FirmwareManifestC.h"
#include "Hardware/ModuleInfo.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

constexpr std::uint8_t PAD_EVEN = 0xFF;
constexpr std::uint8_t PAD_ODD = 0x3F;

// The command's words in the log: 'S'tart, 'E'nd, 'R'un; the start
// command's answer is the 'S'end response.
const char* CommandWord(char command)
{
    switch (command) {
    case BootloaderMessage::START_COMMAND:
        return "'S'tart";
    case BootloaderMessage::END_COMMAND:
        return "'E'nd";
    default:
        return "'R'un";
    }
}

// Differs from CommandWord for the start command alone, whose answer has a name of its own in the
// log.
const char* ResponseWord(char command)
{
    return command == BootloaderMessage::START_COMMAND ? "'S'end" : CommandWord(command);
}

// The erased pattern of a word-wide flash: FF 3F per word.
std::uint8_t Pad(std::size_t position) { return position % 2 == 0 ? PAD_EVEN : PAD_ODD; }

} // namespace

// Only references are kept, so the slot, the clock and the stop flag must outlive this object.
FirmwareUpdateC::FirmwareUpdateC(ModuleInfo& slot, Platform::IClockC& clock, const std::atomic<bool>& stop)
    : m_slot(slot), m_clock(clock), m_stop(stop)
{}

void FirmwareUpdateC::Run(const std::string& path, const std::string& digest)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        m_slot.LogFormat("firmwareUpdateThread() could not open file '%s'", path.c_str());
        return;
    }
    // This one string is both hashed and sent, so a change to the file on disk after the read
    // cannot reach the module.
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    file.close();
    if (FirmwareManifestC::Digest(text) != digest) {
        m_slot.LogFormat("firmwareUpdateThread() '%s' does not have the digest its manifest gives, nothing sent",
                         path.c_str());
        return;
    }
    // The last point to leave with nothing to undo: from here on the port is taken, so no return
    // may stand before Give.
    if (m_stop)
        return;
    const bool parked = m_slot.handOver.Take([this] { m_slot.wake.Signal(); });
    m_slot.sendJumpToFirmwareUpdate();
    m_clock.Sleep(JUMP_WAIT_MS);
    Transfer(text);
    m_slot.port.CloseLink();
    if (!parked) {
        // No module thread will find the link gone: the slot is lost now.
        m_slot.linkState = ModuleInfo::LINK_DISCONNECTED;
        m_slot.reportPending = true;
        m_slot.Log(std::string("removed ") + m_slot.moduleDescription.data());
    }
    // Given back last, once the link is closed and the slot's state is settled, so that the module
    // thread does not resume halfway through.
    m_slot.handOver.Give();
}

// Cuts at most 255 characters, the newline included, and moves *at past them. A longer line is not
// an error but comes in pieces: 300 characters and a newline give a view of 255, then one of 45. A
// last line without a newline is still returned. The views point into the text, so it must outlive
// them.
bool FirmwareUpdateC::NextLine(std::string_view text, std::size_t* at, std::string_view* line) const
{
    if (*at >= text.size())
        return false;
    const std::size_t rest = std::min(text.size() - *at, MAX_LINE_CHARACTERS);
    const std::size_t newline = text.substr(*at, rest).find('\n');
    const std::size_t length = newline == std::string_view::npos ? rest : newline + 1;
    std::string_view cut = text.substr(*at, length);
    *at += length;
    if (!cut.empty() && cut.back() == '\n')
        cut.remove_suffix(1);
    if (!cut.empty() && cut.back() == '\r')
        cut.remove_suffix(1);
    *line = cut;
    return true;
}

void FirmwareUpdateC::Transfer(std::string_view text)
{
    // Clears what an earlier transfer on this object may have left, above all held-back bytes of
    // another file.
    m_holding = false;
    m_progress.clear();
    if (SendCommand(BootloaderMessage::START_COMMAND) == 0) {
        std::size_t at = 0;
        std::string_view line;
        for (;;) {
            if (m_stop) {
                m_slot.Log("firmware update stopped: the module manager is stopping");
                break;
            }
            // Running out of text is a failure here, because only an end record releases the
            // held-back bytes.
            if (!NextLine(text, &at, &line)) {
                m_slot.Log("premature end of file detected, expected end-record");
                break;
            }
            if (!line.empty() && line.front() == ';')
                continue;
            if (Record(line) == StepE::STOP)
                break;
        }
    }
    // Outside the if on purpose: it is sent even when the start command failed or a record stopped
    // the loop.
    SendCommand(BootloaderMessage::RUN_COMMAND);
}

FirmwareUpdateC::StepE FirmwareUpdateC::Record(std::string_view line)
{
    IntelHexLineC::RecordC record;
    std::string message;
    if (!IntelHexLineC::Decode(line, &record, &message)) {
        m_slot.Log(message);
        return StepE::STOP;
    }
    switch (record.type) {
    case IntelHexLineC::RECORD_DATA:
        if (record.address > MAX_ADDRESS) {
            m_slot.LogFormat("address larger than 0x%04x: %.*s", MAX_ADDRESS, static_cast<int>(line.size()),
                             line.data());
            return StepE::STOP;
        }
        return DataRecord(record);
    case IntelHexLineC::RECORD_END:
        // With no record for address 0 nothing is held, and the end command follows directly. If
        // the held-back bytes are not acknowledged, the end command is left out.
        if (m_holding && SendMessage(0, m_heldBack, HELD_BACK_BYTES) != 0)
            return StepE::STOP;
        m_holding = false;
        SendCommand(BootloaderMessage::END_COMMAND);
        return StepE::STOP;
    case IntelHexLineC::RECORD_EXTENDED_LINEAR_ADDRESS:
        return StepE::NEXT;
    default:
        m_slot.LogFormat("unknown record type 0x%02x: %.*s", record.type, static_cast<int>(line.size()), line.data());
        return StepE::STOP;
    }
}

// Sends one data record and waits for its acknowledgment. Records that start within the skipped
// range, both ends included, count as done without being sent.
FirmwareUpdateC::StepE FirmwareUpdateC::DataRecord(const IntelHexLineC::RecordC& record)
{
    if (record.address >= SKIPPED_FIRST && record.address <= SKIPPED_LAST)
        return StepE::NEXT;
    std::uint8_t data[IntelHexLineC::MAX_RECORD_LENGTH];
    std::size_t length = record.length;
    std::copy(record.data.begin(), record.data.begin() + length, data);
    // A record of 01 02 03 04 is filled up to 01 02 03 04 FF 3F FF 3F and held back, while FF 3F
    // four times goes out in its place. In a record of 16 bytes only the first 8 are replaced; the
    // other 8 are sent as they are.
    if (record.address == 0) {
        for (; length < HELD_BACK_BYTES; ++length)
            data[length] = Pad(length);
        std::copy(data, data + HELD_BACK_BYTES, m_heldBack);
        m_holding = true;
        for (std::size_t i = 0; i < HELD_BACK_BYTES; ++i)
            data[i] = Pad(i);
    }
    return SendMessage(record.address, data, length) == 0 ? StepE::NEXT : StepE::STOP;
}

// A short write counts as a failure even when the port reports OK, since the bootloader would be
// left with part of a message.
bool FirmwareUpdateC::WriteAll(const std::vector<std::uint8_t>& bytes)
{
    std::uint32_t written = 0;
    const Platform::FtStatus status =
        m_slot.port.WriteRaw(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &written);
    return status == Platform::FtStatus::OK && written == bytes.size();
}

// The count is checked as well as the status, because a read can end with OK and no byte.
bool FirmwareUpdateC::ReadAnswer(std::uint8_t* answer)
{
    std::uint32_t read = 0;
    return m_slot.port.ReadRaw(answer, 1, &read) == Platform::FtStatus::OK && read == 1;
}

int FirmwareUpdateC::SendCommand(char command)
{
    m_slot.LogFormat("sending %s command", CommandWord(command));
    if (!WriteAll(BootloaderMessage::Command(command))) {
        m_slot.LogFormat("'%c' USB write() failed", command);
        return 1;
    }
    std::uint8_t answer = 0;
    if (!ReadAnswer(&answer)) {
        m_slot.LogFormat("%s response USB read() failed or no response from target", ResponseWord(command));
        return 1;
    }
    if (answer != BootloaderMessage::ACK) {
        m_slot.LogFormat("target error processing %s command: %d", CommandWord(command), answer);
        m_slot.Log(BootloaderMessage::AnswerName(answer));
        return 1;
    }
    m_slot.LogFormat("received %s acknowledgment", CommandWord(command));
    return 0;
}

int FirmwareUpdateC::SendMessage(std::uint16_t address, const std::uint8_t* data, std::size_t length)
{
    // Address 0 begins a new row of stars, both for its first message and for the held-back bytes
    // at the end.
    if (address == 0)
        m_progress.clear();
    if (!WriteAll(BootloaderMessage::Data(address, data, length))) {
        m_slot.LogFormat("message send USB write() failed, address: 0x%04x", address);
        return 1;
    }
    std::uint8_t answer = 0;
    if (!ReadAnswer(&answer)) {
        m_slot.LogFormat("message response USB read() failed, address: 0x%04x", address);
        return 1;
    }
    if (answer != BootloaderMessage::ACK) {
        m_slot.LogFormat("target error processing message: %d for address: 0x%04x", answer, address);
        m_slot.Log(BootloaderMessage::AnswerName(answer));
        return 1;
    }
    // A full row of 64 stars is logged when the next message is acknowledged, which keeps the log
    // to one line for many messages.
    if (m_progress.size() >= PROGRESS_WIDTH) {
        m_slot.Log(m_progress);
        m_progress.clear();
    } else {
        m_progress.push_back('*');
    }
    return 0;
}
