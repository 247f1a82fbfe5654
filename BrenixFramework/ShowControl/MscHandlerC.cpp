/*
 * Translates between raw MIDI Show Control bytes and show-control actions, in both directions.
 * Receiving starts in MidiData, which checks the header, finds the end of the message, decodes the
 * data by command and hands the action to the sink's Fire. Sending starts in ActionPerformed,
 * which builds a message in m_buffer for the sink's SendMidi. Cue numbers pass through hundredths
 * on the way: the text 5.25 is 525 in the field helpers and 52500 in an action.
 */
#include "BrenixFramework/ShowControl/MscHandlerC.h"

#include "BrenixFramework/ShowControl/IShowControlSinkC.h"
#include "BrenixFramework/ShowControl/ShowControlAction.h"
#include "BrenixFramework/ShowControl/ShowControlCommandBuilder.h"

namespace {

constexpr std::uint8_t MSC_SYSEX = 0xF0;
constexpr std::uint8_t MSC_REAL_TIME = 0x7F;
constexpr std::uint8_t MSC_SUB_ID = 0x02;
constexpr std::uint8_t MSC_LIGHTING = 0x01;
constexpr std::uint8_t MSC_END = 0xF7;
constexpr int MSC_HEADER = 6;
constexpr int MSC_TIME_BYTES = 5;
constexpr std::int32_t MSC_CONTROL_PLAYBACK = 128;
constexpr std::int32_t MSC_CONTROL_PLAYBACK_B = 129;
constexpr std::int32_t MSC_CONTROL_GRANDMASTER = 510;
constexpr std::int32_t MSC_MAX_MACRO = 127;
// Whole digits beyond this are not taken (a cue number has far fewer).
constexpr std::int32_t MSC_MAX_WHOLE = 9999999;

// The five time bytes (hours with the rate in bits 5-6, minutes, seconds,
// frames, fractional frames) in milliseconds.
std::int32_t MscTimeMilliseconds(const std::uint8_t* time)
{
    // Indexed by the two rate bits; codes 2 and 3 both count 30 frames. Bytes 0x21, 2, 3, 5 give
    // rate 25 and 1:02:03 plus 5 frames: 3723000 + 200 = 3723200 ms. The fifth byte is not read.
    static constexpr std::int32_t RATES[] = {24, 25, 30, 30};
    const std::int32_t rate = RATES[(time[0] >> 5) & 0x03];
    const std::int32_t hours = time[0] & 0x1F;
    return ((hours * 60 + (time[1] & 0x7F)) * 60 + (time[2] & 0x7F)) * 1000 + (time[3] & 0x1F) * 1000 / rate;
}

// Splits the cue fields (Q number, 0x00, Q list, 0x00, Q path) and reads the
// first two into the action.
void ReadCueFields(const std::uint8_t* data, int length, ShowControlAction& action)
{
    int end = 0;
    while (end < length && data[end] != 0)
        ++end;
    const std::int32_t number = MscHandlerC::ReadCueField(data, end);
    std::int32_t list = -1;
    if (end < length) {
        const std::uint8_t* rest = data + end + 1;
        const int restLength = length - end - 1;
        int listEnd = 0;
        while (listEnd < restLength && rest[listEnd] != 0)
            ++listEnd;
        list = MscHandlerC::ReadCueField(rest, listEnd);
    }
    action.targetType = ShowControlAction::TARGET_CUE;
    // Hundredths become ten-thousandths, so 525 gives 52500; cue 0 counts as absent. A list keeps
    // its whole part: 150 gives 1, while 50 and an absent -1 both divide to 0 and become -1.
    action.target.number = number > 0 ? number * 100.0 : -1.0;
    action.target.list = list / 100 > 0 ? static_cast<double>(list / 100) : -1.0;
}

} // namespace

MscHandlerC::MscHandlerC(IShowControlSinkC& sink, IShowCtrlCallback* callback)
    : ShowControlHandlerC(TYPE_MSC, sink, 0, callback)
{
}

void MscHandlerC::GetInputMask(ShowControlInputMask& mask)
{
    mask.Clear();
    // receiveStreams is already a bit mask and fills its word whole; transmitStream is a stream
    // number, so it goes through Add. The enable flags are tested in MidiData and ActionPerformed,
    // not here.
    mask.words[ShowControlInputMask::WORD_MIDI_RAW_IN] = m_settings.receiveStreams;
    mask.Add(ShowControlInputMask::WORD_MIDI_RAW_OUT, m_settings.transmitStream);
}

std::int32_t MscHandlerC::ReadCueField(const std::uint8_t* data, int length)
{
    int at = 0;
    std::int32_t whole = 0;
    bool digits = false;
    while (at < length && data[at] >= '0' && data[at] <= '9') {
        // Stops growing at the limit so that a long run of digits cannot overflow. One step can
        // still pass it: 1234567 becomes 12345678, which the clamp at the return cuts to 9999999.
        whole = whole >= MSC_MAX_WHOLE ? MSC_MAX_WHOLE : whole * 10 + (data[at] - '0');
        digits = true;
        ++at;
    }
    std::int32_t hundredths = 0;
    // A point counts only with a digit after it: "5." reads as 500, "5.2" as 520, ".5" as 50, and
    // "5.257" as 525 because further decimals are ignored.
    if (at + 1 < length && data[at] == '.' && data[at + 1] >= '0' && data[at + 1] <= '9') {
        hundredths = (data[at + 1] - '0') * 10;
        if (at + 2 < length && data[at + 2] >= '0' && data[at + 2] <= '9')
            hundredths += data[at + 2] - '0';
        digits = true;
    }
    if (!digits)
        return -1;
    return (whole > MSC_MAX_WHOLE ? MSC_MAX_WHOLE : whole) * 100 + hundredths;
}

void MscHandlerC::MidiData(const std::uint8_t* data, int length)
{
    if (!m_settings.receiveEnabled || data == nullptr || length < MSC_HEADER)
        return;
    if (data[0] != MSC_SYSEX || data[1] != MSC_REAL_TIME ||
        (data[2] != m_settings.receiveDevice && data[2] != ALL_CALL) || data[3] != MSC_SUB_ID ||
        data[4] != MSC_LIGHTING)
        return;
    // The message ends at the first byte after the first with its top bit set.
    int end = 1;
    while (end < length && (data[end] & 0x80) == 0)
        ++end;
    // An end inside the header or on the command byte leaves no usable command. Past this test n
    // is zero or more and the n body bytes are below 0x80.
    if (end <= 5)
        return;
    const std::uint8_t* body = data + MSC_HEADER;
    const int n = end - MSC_HEADER;

    ShowControlAction action;
    const std::uint8_t command = data[5];
    switch (command) {
    case ShowControlAction::KIND_GO:
    case ShowControlAction::KIND_STOP:
    case ShowControlAction::KIND_RESUME:
    case ShowControlAction::KIND_LOAD:
    case ShowControlAction::KIND_GO_OFF:
        ReadCueFields(body, n, action);
        break;
    case ShowControlAction::KIND_TIMED_GO:
        if (n < MSC_TIME_BYTES)
            return;
        action.time = MscTimeMilliseconds(body);
        ReadCueFields(body + MSC_TIME_BYTES, n - MSC_TIME_BYTES, action);
        break;
    case ShowControlAction::KIND_SET: {
        if (n < 4)
            return;
        // Both values are 14 bits, low seven first: bytes 0x7E 0x03 give 126 + 384 = 510, the
        // grandmaster. Control 0 and other numbers that match no branch are dropped without
        // firing.
        const std::int32_t control = body[0] + 128 * body[1];
        action.level = body[2] + 128 * body[3];
        if (control >= 1 && control <= 127) {
            action.targetType = ShowControlAction::TARGET_SUB_FADER;
            action.target.number = control;
        } else if (control == MSC_CONTROL_PLAYBACK || control == MSC_CONTROL_PLAYBACK_B) {
            action.targetType = ShowControlAction::TARGET_PLAYBACK;
            action.target.number = control == MSC_CONTROL_PLAYBACK ? 0.0 : -5.0;
        } else if (control == MSC_CONTROL_GRANDMASTER) {
            action.targetType = ShowControlAction::TARGET_GRANDMASTER;
            action.target.number = 1.0;
        } else {
            return;
        }
        if (n >= 4 + MSC_TIME_BYTES)
            action.time = MscTimeMilliseconds(body + 4);
        break;
    }
    case ShowControlAction::KIND_FIRE:
        if (n < 1)
            return;
        action.targetType = ShowControlAction::TARGET_MACRO;
        action.target.number = body[0];
        break;
    case ShowControlAction::KIND_ALL_OFF:
    case ShowControlAction::KIND_RESTORE:
    case ShowControlAction::KIND_RESET:
        break;
    default:
        return;
    }
    // Action kinds share the command numbers, so the byte is taken over as it is.
    action.kind = command;
    GetSink().Fire(action);
}

// hundredths must not be negative, which ActionPerformed checks first. Digits come out lowest
// first and are reversed from the scratch array. The do loop runs at least once, so 50 becomes
// "0.5" and not ".5".
int MscHandlerC::NumberText(std::int32_t hundredths, std::uint8_t* out)
{
    char digits[12];
    int count = 0;
    std::int32_t whole = hundredths / 100;
    do {
        digits[count++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    int written = 0;
    while (count > 0)
        out[written++] = static_cast<std::uint8_t>(digits[--count]);
    const std::int32_t fraction = hundredths % 100;
    if (fraction != 0) {
        out[written++] = '.';
        out[written++] = static_cast<std::uint8_t>('0' + fraction / 10);
        if (fraction % 10 != 0)
            out[written++] = static_cast<std::uint8_t>('0' + fraction % 10);
    }
    return written;
}

void MscHandlerC::ActionPerformed(const ShowControlAction& action, bool echo)
{
    if (!m_settings.transmitEnabled || !echo)
        return;
    // The buffer is reused, so a message starts at 0 again. The longest takes 6 header bytes, two
    // numbers of up to 13, a separator and the end byte: 34 of 64.
    m_length = 0;
    const auto header = [this](std::uint8_t command) {
        const std::uint8_t bytes[] = {MSC_SYSEX, MSC_REAL_TIME,
                                      static_cast<std::uint8_t>(m_settings.transmitDevice & 0x7F), MSC_SUB_ID,
                                      MSC_LIGHTING, command};
        for (std::uint8_t byte : bytes)
            m_buffer[m_length++] = byte;
    };
    switch (action.kind) {
    case ShowControlAction::KIND_GO:
    case ShowControlAction::KIND_STOP:
    case ShowControlAction::KIND_RESUME: {
        header(static_cast<std::uint8_t>(action.kind));
        // Ten-thousandths are divided by 100 to give hundredths, while a whole list number is
        // multiplied by 100. GO for cue 5.25 of list 2 on device 1 is F0 7F 01 02 01 01 35 2E 32
        // 35 00 32 F7. Without a cue number the list is left out too.
        const std::int32_t q = ShowControlWholeNumber(action.target.number / 100.0);
        if (q >= 0) {
            m_length += NumberText(q, m_buffer + m_length);
            const std::int32_t list = ShowControlWholeNumber(action.target.list * 100.0);
            if (list >= 0) {
                m_buffer[m_length++] = 0x00;
                m_length += NumberText(list, m_buffer + m_length);
            }
        }
        m_buffer[m_length++] = MSC_END;
        break;
    }
    case ShowControlAction::KIND_FIRE: {
        const std::int32_t macro = ShowControlWholeNumber(action.target.number);
        // A macro that does not fit one data byte sends nothing; 128 would set the top bit and
        // look like a status byte.
        if (macro < 0 || macro > MSC_MAX_MACRO)
            return;
        header(ShowControlAction::KIND_FIRE);
        m_buffer[m_length++] = static_cast<std::uint8_t>(macro);
        m_buffer[m_length++] = MSC_END;
        break;
    }
    default: return;
    }
    GetSink().SendMidi(m_buffer, m_length, m_settings.transmitStream);
}
