// MIDI Show Control receive and transmit, as tables of messages.

#include <gtest/gtest.h>

#include "BrenixFramework/ShowControl/MscHandlerC.h"
#include "ShowControlFakes.h"

namespace {

// One row of the receive table. The bytes are a whole system exclusive message from F0 to F7, so a
// row can also leave out or damage any part of the framing.
struct ReceiveCase {
    const char* what;
    std::vector<std::uint8_t> bytes;
    // kind/targetType number list level time; "" when nothing is fired.
    const char* fired;
};

// Flattens an action into one string so that a mismatch prints readably. Cue numbers stand in
// ten-thousandths: cue 5.25 in list 2 gives "1/1 52500 2 0 0". The %g format keeps six significant
// digits, so a cue of 100 or more, 1000000 here, would print as 1e+06.
std::string Describe(const ShowControlAction& action)
{
    char text[128];
    std::snprintf(text, sizeof text, "%d/%d %g %g %d %d", static_cast<int>(action.kind),
                  static_cast<int>(action.targetType), action.target.number, action.target.list,
                  static_cast<int>(action.level), static_cast<int>(action.time));
    return text;
}

class MscHandlerTest : public ::testing::Test {
protected:
    // Clears the sink first, so the result holds only what this message fired. The handler itself
    // is kept, and with it the settings of an earlier Configure.
    std::vector<std::string> Receive(const std::vector<std::uint8_t>& bytes)
    {
        sink.fired.clear();
        handler.MidiData(bytes.data(), static_cast<int>(bytes.size()));
        std::vector<std::string> fired;
        for (const ShowControlAction& action : sink.fired)
            fired.push_back(Describe(action));
        return fired;
    }

    // Declared before the handler, which takes it by reference: members are built in this order
    // and destroyed in reverse, so the sink outlives its user.
    RecordingHandlerSinkC sink;
    MscHandlerC handler{sink, nullptr};
};

// Runs with the handler's default settings, which accept device 1 and the all-call device 7F but
// not device 5.
TEST_F(MscHandlerTest, ReceivedMessagesFireTheirActions)
{
    // Worked values: in TIMED_GO the hour byte 0x61 holds rate code 3 in its upper bits and hour 1
    // in the low five, so 1:02:03 is 3723 s and frame 15 of 30 adds 500 ms, 3723500 in all. SET
    // sends control and level as two 7-bit bytes, low one first: 0x48 0x01 is 72 + 128 = 200, and
    // 0x7E 0x03 is 126 + 384 = 510. Controls 128 and 129 become playback numbers 0 and -5.
    const ReceiveCase cases[] = {
        {"GO 5.25 list 2, all call", {0xF0, 0x7F, 0x7F, 0x02, 0x01, 0x01, '5', '.', '2', '5', 0x00, '2', 0xF7},
         "1/1 52500 2 0 0"},
        {"GO for this device", {0xF0, 0x7F, 0x01, 0x02, 0x01, 0x01, '7', 0xF7}, "1/1 70000 -1 0 0"},
        {"GO for device 5", {0xF0, 0x7F, 0x05, 0x02, 0x01, 0x01, '5', 0xF7}, ""},
        {"GO without Q number", {0xF0, 0x7F, 0x01, 0x02, 0x01, 0x01, 0xF7}, "1/1 -1 -1 0 0"},
        {"GO of Q number 0", {0xF0, 0x7F, 0x01, 0x02, 0x01, 0x01, '0', 0xF7}, "1/1 -1 -1 0 0"},
        {"GO .5, third decimal ignored", {0xF0, 0x7F, 0x01, 0x02, 0x01, 0x01, '.', '5', 0xF7}, "1/1 5000 -1 0 0"},
        {"GO 1.234", {0xF0, 0x7F, 0x01, 0x02, 0x01, 0x01, '1', '.', '2', '3', '4', 0xF7}, "1/1 12300 -1 0 0"},
        {"GO, list and path", {0xF0, 0x7F, 0x01, 0x02, 0x01, 0x01, '3', 0, '4', 0, '9', 0xF7}, "1/1 30000 4 0 0"},
        {"GO, list 0", {0xF0, 0x7F, 0x01, 0x02, 0x01, 0x01, '3', 0, '0', 0xF7}, "1/1 30000 -1 0 0"},
        {"STOP", {0xF0, 0x7F, 0x01, 0x02, 0x01, 0x02, '3', 0xF7}, "2/1 30000 -1 0 0"},
        {"RESUME", {0xF0, 0x7F, 0x01, 0x02, 0x01, 0x03, '3', 0xF7}, "3/1 30000 -1 0 0"},
        {"TIMED_GO at 1:02:03 frame 15 (30 fps)",
         {0xF0, 0x7F, 0x01, 0x02, 0x01, 0x04, 0x61, 0x02, 0x03, 0x0F, 0x00, '3', 0xF7}, "4/1 30000 -1 0 3723500"},
        {"TIMED_GO too short", {0xF0, 0x7F, 0x01, 0x02, 0x01, 0x04, 0x01, 0x02, 0x03, 0xF7}, ""},
        {"LOAD", {0xF0, 0x7F, 0x01, 0x02, 0x01, 0x05, '3', 0xF7}, "5/1 30000 -1 0 0"},
        {"SET submaster 5 to 50", {0xF0, 0x7F, 0x01, 0x02, 0x01, 0x06, 0x05, 0x00, 0x32, 0x00, 0xF7},
         "6/8 5 -1 50 0"},
        {"SET submaster 5 to 200", {0xF0, 0x7F, 0x01, 0x02, 0x01, 0x06, 0x05, 0x00, 0x48, 0x01, 0xF7},
         "6/8 5 -1 200 0"},
        {"SET playback", {0xF0, 0x7F, 0x01, 0x02, 0x01, 0x06, 0x00, 0x01, 0x10, 0x00, 0xF7}, "6/7 0 -1 16 0"},
        {"SET playback B", {0xF0, 0x7F, 0x01, 0x02, 0x01, 0x06, 0x01, 0x01, 0x10, 0x00, 0xF7}, "6/7 -5 -1 16 0"},
        {"SET control 510", {0xF0, 0x7F, 0x01, 0x02, 0x01, 0x06, 0x7E, 0x03, 0x10, 0x00, 0xF7}, "6/30 1 -1 16 0"},
        {"SET control 300", {0xF0, 0x7F, 0x01, 0x02, 0x01, 0x06, 0x2C, 0x02, 0x10, 0x00, 0xF7}, ""},
        {"SET control 0", {0xF0, 0x7F, 0x01, 0x02, 0x01, 0x06, 0x00, 0x00, 0x10, 0x00, 0xF7}, ""},
        {"SET too short", {0xF0, 0x7F, 0x01, 0x02, 0x01, 0x06, 0x05, 0x00, 0x32, 0xF7}, ""},
        {"FIRE 12", {0xF0, 0x7F, 0x01, 0x02, 0x01, 0x07, 0x0C, 0xF7}, "7/13 12 -1 0 0"},
        {"FIRE without macro", {0xF0, 0x7F, 0x01, 0x02, 0x01, 0x07, 0xF7}, ""},
        {"ALL_OFF", {0xF0, 0x7F, 0x01, 0x02, 0x01, 0x08, 0xF7}, "8/0 0 -1 0 0"},
        {"RESTORE", {0xF0, 0x7F, 0x01, 0x02, 0x01, 0x09, 0xF7}, "9/0 0 -1 0 0"},
        {"RESET", {0xF0, 0x7F, 0x01, 0x02, 0x01, 0x0A, 0xF7}, "10/0 0 -1 0 0"},
        {"GO_OFF", {0xF0, 0x7F, 0x01, 0x02, 0x01, 0x0B, '3', 0xF7}, "11/1 30000 -1 0 0"},
        {"unknown command", {0xF0, 0x7F, 0x01, 0x02, 0x01, 0x0C, 0xF7}, ""},
        {"another format", {0xF0, 0x7F, 0x01, 0x02, 0x02, 0x01, '3', 0xF7}, ""},
        {"another sub-ID", {0xF0, 0x7F, 0x01, 0x03, 0x01, 0x01, '3', 0xF7}, ""},
        {"not real time", {0xF0, 0x7E, 0x01, 0x02, 0x01, 0x01, '3', 0xF7}, ""},
        {"five bytes", {0xF0, 0x7F, 0x01, 0x02, 0x01}, ""},
        {"command byte is the end", {0xF0, 0x7F, 0x01, 0x02, 0x01, 0xF7}, ""},
        {"data end at the first top-bit byte", {0xF0, 0x7F, 0x01, 0x02, 0x01, 0x07, 0x80, 0x0C, 0xF7}, ""},
    };
    for (const ReceiveCase& c : cases) {
        // An empty text means no action at all, so it must become an empty vector and not a vector
        // holding one empty string.
        const std::vector<std::string> expected =
            *c.fired == '\0' ? std::vector<std::string>{} : std::vector<std::string>{c.fired};
        EXPECT_EQ(Receive(c.bytes), expected) << c.what;
    }
}

// Device 5 is ignored under the default settings, so the one action here can only come from
// Configure having taken effect.
TEST_F(MscHandlerTest, ReceiveFollowsTheSettings)
{
    const std::vector<std::uint8_t> go5 = {0xF0, 0x7F, 0x05, 0x02, 0x01, 0x01, '5', 0xF7};
    MscHandlerC::SettingsC settings;
    settings.receiveDevice = 5;
    handler.Configure(settings);
    EXPECT_EQ(Receive(go5).size(), 1u);
    // The device stays at 5, so the silence that follows is due to this switch alone.
    settings.receiveEnabled = false;
    handler.Configure(settings);
    EXPECT_TRUE(Receive(go5).empty());
}

// Covers the opposite direction: an action the console performed is turned into a message, unless
// its echo flag is off or its kind has no message here.
TEST_F(MscHandlerTest, ReportedActionsAreTransmitted)
{
    struct Case {
        const char* what;
        std::int32_t kind;
        double number, list;
        bool echo;
        const char* sent; // "" when nothing is sent
    };
    // The text before the colon is the stream. A list of -1 leaves out both the 00 separator and
    // the list digits. Macro 127 is the largest that fits in a 7-bit data byte; 128 would need the
    // top bit, so nothing is sent for it.
    const Case cases[] = {
        {"go 5.25 list 2", 1, 52500, 2, true, "1: F0 7F 01 02 01 01 35 2E 32 35 00 32 F7"},
        {"go 7, no list", 1, 70000, -1, true, "1: F0 7F 01 02 01 01 37 F7"},
        {"stop 5.2", 2, 52000, -1, true, "1: F0 7F 01 02 01 02 35 2E 32 F7"},
        {"resume 5.05 list 12", 3, 50500, 12, true, "1: F0 7F 01 02 01 03 35 2E 30 35 00 31 32 F7"},
        {"go without echo", 1, 70000, -1, false, ""},
        {"macro 12", 7, 12, -1, true, "1: F0 7F 01 02 01 07 0C F7"},
        {"macro 127", 7, 127, -1, true, "1: F0 7F 01 02 01 07 7F F7"},
        {"macro 200", 7, 200, -1, true, ""},
        {"macro 128", 7, 128, -1, true, ""},
        {"bump", 12, 4, -1, true, ""},
        {"set", 6, 4, -1, true, ""},
    };
    for (const Case& c : cases) {
        // The sink collects across calls, so each row starts from an empty record.
        sink.sent.clear();
        ShowControlAction action;
        action.kind = c.kind;
        action.target = TObjectId(c.number, c.list, -1.0);
        handler.ActionPerformed(action, c.echo);
        const std::vector<std::string> expected =
            *c.sent == '\0' ? std::vector<std::string>{} : std::vector<std::string>{c.sent};
        EXPECT_EQ(sink.sent, expected) << c.what;
    }

    // A fresh settings object, so only the device and the stream differ from the defaults: device
    // 9 shows up as the third byte, stream 3 before the colon.
    MscHandlerC::SettingsC settings;
    settings.transmitDevice = 9;
    settings.transmitStream = 3;
    handler.Configure(settings);
    ShowControlAction go;
    go.kind = ShowControlAction::KIND_GO;
    go.target = TObjectId(10000, -1, -1);
    handler.ActionPerformed(go, true);
    EXPECT_EQ(sink.sent.back(), "3: F0 7F 09 02 01 01 31 F7");
    settings.transmitEnabled = false;
    handler.Configure(settings);
    // Drops the message checked above, which would otherwise still be there and hide whether the
    // disabled handler stayed silent.
    sink.sent.clear();
    handler.ActionPerformed(go, true);
    EXPECT_TRUE(sink.sent.empty());
}

// These helpers count in hundredths, while the actions' targets count in ten-thousandths: 5.25 is
// 525 here and 52500 there.
TEST_F(MscHandlerTest, NumberTextsAndCueFields)
{
    const std::pair<std::int32_t, const char*> texts[] = {
        {525, "5.25"}, {520, "5.2"}, {505, "5.05"}, {500, "5"}, {0, "0"}, {5, "0.05"}, {123456, "1234.56"},
    };
    for (const auto& [hundredths, text] : texts) {
        std::uint8_t out[16] = {};
        // The text is cut by the returned length, so the check does not lean on a terminating zero
        // in the buffer.
        const int length = MscHandlerC::NumberText(hundredths, out);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(out), static_cast<std::size_t>(length)), text);
        // Reads the text straight back, so the two functions must stay exact inverses for these
        // values.
        EXPECT_EQ(MscHandlerC::ReadCueField(out, length), hundredths) << text;
    }
    // A field without any digit gives -1, which keeps it apart from a real 0. The overlong number
    // comes out as 999999900, which is 9999999.00 and still fits in 32 bits.
    const std::pair<const char*, std::int32_t> fields[] = {
        {"", -1}, {".", -1}, {"x", -1}, {"5.", 500}, {".5", 50}, {"99999999999", 999999900},
    };
    for (const auto& [text, hundredths] : fields)
        EXPECT_EQ(MscHandlerC::ReadCueField(reinterpret_cast<const std::uint8_t*>(text),
                                            static_cast<int>(std::strlen(text))),
                  hundredths)
            << text;
}

// On the transmit side stream n is bit n - 1: stream 1 gives 1 and stream 32 gives 0x80000000.
TEST_F(MscHandlerTest, TheMaskListensToTheReceiveStreamsAndSendsOnTheTransmitStream)
{
    ShowControlInputMask mask;
    handler.GetInputMask(mask);
    EXPECT_EQ(mask.words[ShowControlInputMask::WORD_MIDI_RAW_IN], ~0u);
    EXPECT_EQ(mask.words[ShowControlInputMask::WORD_MIDI_RAW_OUT], 1u);
    MscHandlerC::SettingsC settings;
    settings.receiveStreams = 0x9;
    settings.transmitStream = 32;
    handler.Configure(settings);
    // The same mask is passed again on purpose: its raw-in word still holds all ones, so the
    // handler has to overwrite the word and not just add bits to it.
    handler.GetInputMask(mask);
    EXPECT_EQ(mask.words[ShowControlInputMask::WORD_MIDI_RAW_IN], 0x9u);
    EXPECT_EQ(mask.words[ShowControlInputMask::WORD_MIDI_RAW_OUT], 0x80000000u);
    EXPECT_EQ(mask.words[ShowControlInputMask::WORD_SMPTE], 0u);
}

} // namespace
