// The module thread's handling of module reports and console commands, on
// described simulated modules driven step by step with the fake clock.

#include "SurfaceBenchC.h"

#include "Hardware/ModuleFrame.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using ::testing::HasSubstr;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t P = 20; // frame offset of p0
// Bit 31 of a command value asks for sending at once. The constant is written as unsigned and cast
// because 0x80000000 does not fit a signed 32-bit number.
constexpr std::int32_t SEND_NOW = static_cast<std::int32_t>(0x80000000u);

class ModuleThread : public ::testing::Test {
protected:
    // A described module of the type; the sink and the written frames start
    // empty, and its haptic encoders' free-mode programs are confirmed.
    void Plug(int type, bool confirmPrograms = true)
    {
        SimFtdiBus::ModuleC module;
        module.moduleType = type;
        bench.Start();
        index = bench.bus->AddModule(module);
        bench.Pass();
        // The pointer is used by the tests without a check of their own. A failed ASSERT here
        // returns only from this helper, not from the test that called it.
        ASSERT_NE(bench.Manager().ModuleThread(0), nullptr);
        thread = bench.Manager().ModuleThread(0);
        // The reply names the encoder in byte 5, then first register 16, count 4 and the value 50
        // with its low byte first. Without it a program stays pending, which is what
        // confirmPrograms = false leaves for the test of the read-back.
        if (confirmPrograms)
            for (int e = 0; e < ModuleTypes::Parameters(type).haptics; ++e)
                Inject(ModuleFrame::MSG_HAPTIC_REGISTER_RW, {0, 0, 0, 0, 0, static_cast<std::uint8_t>(e), 16, 4, 50, 0});
        bench.Service(0);
        bench.sink.Clear();
        bench.bus->ClearWritten(index);
    }
    void Inject(std::uint8_t type, const Bytes& payload) { bench.bus->InjectFrame(index, type, payload); }
    // Queues the command for handle 1, the only module, and then services its slot, so the effects
    // are there when the call returns. It needs Plug() first.
    void Command(std::int32_t kind, std::int32_t code, std::int32_t value)
    {
        ASSERT_EQ(bench.Manager().ProcessCommand({1, -1, 0, kind, code, value}), 0);
        bench.Service(0);
    }
    void Switches(std::initializer_list<int> closed)
    {
        Bytes payload(5 + 16, 0);
        for (int s : closed)
            payload[5 + s / 8] |= static_cast<std::uint8_t>(0x80 >> (s % 8));
        Inject(ModuleFrame::MSG_BUTTON_STATE128, payload);
        bench.Service(0);
    }
    // Byte 6 is the detent counter and bytes 7 and 8 are the position with its low byte first, so
    // position 5 is sent as 5, 0.
    void Haptic(std::uint8_t detentCounter, std::uint16_t position)
    {
        Inject(ModuleFrame::MSG_HAPTIC_STATE,
               {0, 0, 0, 0, 0, 0, detentCounter, static_cast<std::uint8_t>(position & 0xFF),
                static_cast<std::uint8_t>(position >> 8)});
        bench.Service(0);
    }
    // Picks the values of one kind in the order they arrived, so that other events in between do
    // not disturb a comparison.
    std::vector<std::int32_t> Values(std::int32_t kind)
    {
        std::vector<std::int32_t> values;
        for (const HardwareEvent& event : bench.sink.Events())
            if (event.eventKind == kind)
                values.push_back(event.value);
        return values;
    }

    SurfaceBenchC bench;
    int index = 0;
    ModuleThreadC* thread = nullptr;
};

TEST_F(ModuleThread, DoubleTapWithinThePeriod)
{
    Plug(18);
    // The steps are 100 ms apart, so each press comes 200 ms after the one before. The second
    // counts as a double tap and the third as a plain press again: a double tap does not serve as
    // the first half of another.
    for (const auto& closed : {std::initializer_list<int>{0}, {}, {0}, {}, {0}}) {
        bench.clock.Advance(100);
        Switches(closed);
    }
    EXPECT_EQ(Values(HardwareEvent::EV_KEY),
              (std::vector<std::int32_t>{HardwareEvent::EDGE_DOWN, HardwareEvent::EDGE_UP,
                                         HardwareEvent::EDGE_DOUBLE_TAP, HardwareEvent::EDGE_UP,
                                         HardwareEvent::EDGE_DOWN}));
    // Beyond the period (set to 50 ms by command) a second press is a press.
    bench.sink.Clear();
    Command(HardwareEvent::EV_KEY_DOUBLE_TAP_SET, 0, 50);
    // The key is still down from the last step above, so this list starts by releasing it. The
    // next press is again 200 ms after the previous one, now beyond 50 ms.
    for (const auto& closed : {std::initializer_list<int>{}, {0}}) {
        bench.clock.Advance(100);
        Switches(closed);
    }
    EXPECT_EQ(Values(HardwareEvent::EV_KEY),
              (std::vector<std::int32_t>{HardwareEvent::EDGE_UP, HardwareEvent::EDGE_DOWN}));
}

TEST_F(ModuleThread, FaderReportsOnChangeAndAllWhenAcknowledged)
{
    Plug(27);
    Bytes report(5 + 16, 0);
    // The faders follow 5 leading bytes, one byte each. Offset 2 is the third fader, reported with
    // code 3 because codes count from 1.
    report[5 + 2] = 77;
    Inject(ModuleFrame::MSG_FADER_VAL16, report);
    bench.Service(0);
    ASSERT_EQ(bench.sink.Events().size(), 1u);
    EXPECT_EQ(bench.sink.Events()[0], (HardwareEvent{1, -4, 27, HardwareEvent::EV_FADERPOT, 3, 77}));

    bench.sink.Clear();
    // Bit 0x40 in byte 4 marks the report as an acknowledgement. The fader values are the same as
    // before, yet all 12 are sent, each with bit 31 set to tell them from a movement.
    report[4] = 0x40;
    Inject(ModuleFrame::MSG_FADER_VAL16, report);
    bench.Service(0);
    const auto values = Values(HardwareEvent::EV_FADERPOT);
    ASSERT_EQ(values.size(), 12u) << "every fader of the board, also the unchanged ones";
    for (std::int32_t value : values)
        EXPECT_TRUE(static_cast<std::uint32_t>(value) & 0x80000000u);
}

TEST_F(ModuleThread, FaderTargets)
{
    Plug(27);
    Command(HardwareEvent::EV_FADERPOSITIONSET, 33, 10);
    EXPECT_THAT(bench.LogText(), HasSubstr("EV_FADERPOSITIONSET fader id 33 out of range 1 to 32"));
    // Without the send bit the target is only stored, so no frame goes out yet.
    Command(HardwareEvent::EV_FADERPOSITIONSET, 17, 99);
    EXPECT_EQ(thread->FaderTarget(17), 99);
    EXPECT_TRUE(bench.bus->Frames(index, ModuleFrame::MSG_SET_FADER_POSITIONS).empty());
    Command(HardwareEvent::EV_FADERPOSITIONSET, 16, SEND_NOW | 5);
    const auto frames = bench.bus->Frames(index, ModuleFrame::MSG_SET_FADER_POSITIONS);
    ASSERT_EQ(frames.size(), 1u);
    // One frame carries 16 positions, and fader 16 is the last of the first group. The 99 stored
    // for fader 17 belongs to the next group and does not appear.
    EXPECT_EQ(Bytes(frames[0].begin() + P + 5, frames[0].end()),
              (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5}));
}

TEST_F(ModuleThread, FreeModeProgramIsConfirmedByReadBack50)
{
    Plug(10, false);
    EXPECT_TRUE(thread->ProgramPending(0));
    // The free-mode program at start: 21 values from register 8 as 14 to
    // register 8 (count 0x8E) and 7 to register 22 (count 0x47), then a read
    // of 4 registers from 16.
    bench.Service(0);
    Inject(ModuleFrame::MSG_HAPTIC_REGISTER_RW, {0, 0, 0, 0, 0, 0, 16, 4, 50, 0});
    bench.Service(0);
    EXPECT_FALSE(thread->ProgramPending(0));

    // Setting the mode again repeats the program, so its three frames can be read from the cleared
    // record: two writes and the read that asks for confirmation.
    Command(HardwareEvent::EV_ENCODER_MODE_SET, 1, 0);
    const auto writes = bench.bus->Frames(index, ModuleFrame::MSG_HAPTIC_REGISTER_RW);
    ASSERT_EQ(writes.size(), 3u);
    // The top bit of the register byte marks a write. The read further down names register 16
    // without it.
    EXPECT_EQ(writes[0][P + 6], 0x80 | 8);
    EXPECT_EQ(writes[0][P + 7], 0x8E);
    EXPECT_EQ(writes[1][P + 6], 0x80 | 22);
    EXPECT_EQ(writes[1][P + 7], 0x47);
    EXPECT_EQ(writes[2][P + 6], 16);
    EXPECT_EQ(writes[2][P + 7], 4);
    // The values start at P + 8 with register 8, so register 16 is 8 bytes further on.
    EXPECT_EQ(writes[0][P + 8 + (16 - 8)], 50) << "register 16 holds 50 in free mode";
    EXPECT_TRUE(thread->ProgramPending(0));
    // Having sent the program is not enough: it stays pending until the read-back shows 50 in
    // register 16.
    Inject(ModuleFrame::MSG_HAPTIC_REGISTER_RW, {0, 0, 0, 0, 0, 0, 16, 4, 50, 0});
    bench.Service(0);
    EXPECT_FALSE(thread->ProgramPending(0));
}

TEST_F(ModuleThread, FreeHapticMovesAddUpAboveTheNoiseThreshold)
{
    Plug(10);
    // A move of 3 is too small to report but is not lost. At position 5 the event gives the whole
    // 5, not the 2 since the last message.
    Haptic(0, 3);
    EXPECT_TRUE(bench.sink.Events().empty());
    Haptic(0, 5);
    ASSERT_EQ(Values(HardwareEvent::EV_WHEEL).size(), 1u);
    const std::int32_t value = Values(HardwareEvent::EV_WHEEL)[0];
    // The low half of the value is the signed movement and the high half the resolution, so each
    // is taken out separately.
    EXPECT_EQ(static_cast<std::int16_t>(value & 0xFFFF), 5);
    EXPECT_EQ(value >> 16, ModuleThreadC::DEFAULT_HAPTIC_RESOLUTION);
}

TEST_F(ModuleThread, SeventhEncoderOfTheCompactPanelAccumulates)
{
    Plug(15);
    Bytes deltas(5 + 7, 0);
    // This report carries movements, not positions: 3 is held back, and 3 + 2 = 5 is sent with the
    // next one. Offset 6 is the seventh encoder, code 7.
    deltas[5 + 6] = 3;
    Inject(ModuleFrame::MSG_ENCODER_DELTA16, deltas);
    bench.Service(0);
    EXPECT_TRUE(bench.sink.Events().empty());
    deltas[5 + 6] = 2;
    Inject(ModuleFrame::MSG_ENCODER_DELTA16, deltas);
    bench.Service(0);
    ASSERT_EQ(bench.sink.Events().size(), 1u);
    EXPECT_EQ(bench.sink.Events()[0].code, 7);
    EXPECT_EQ(static_cast<std::int16_t>(bench.sink.Events()[0].value & 0xFFFF), 5);
}

TEST_F(ModuleThread, SetAllLedsFillsTheImage)
{
    Plug(18);
    // The state 15 fills a nibble, and two LEDs share a byte, so every image byte becomes 0xFF.
    Command(HardwareEvent::EV_SET_ALL_LEDS, 0, 15);
    EXPECT_TRUE(std::all_of(thread->LedImage().begin(), thread->LedImage().end(),
                            [](std::uint8_t byte) { return byte == 0xFF; }));
    const auto frames = bench.bus->Frames(index, ModuleFrame::MSG_SET_LED_INFO32);
    EXPECT_EQ(frames.size(), 1u) << "32 LEDs: one chunk";
}

TEST_F(ModuleThread, OutOfRangeIndexesAreRefused)
{
    // 32 LEDs at half a byte each make an image of 16 bytes. LED 32 would fall in a seventeenth,
    // so the index is checked after the remap bit has moved it, and the image stays all zero.
    Plug(18);
    // LED 31 moved on by the remap bit would be LED 32 of a 32-LED board.
    Command(HardwareEvent::EV_LEDBLINKSET, 31, 0x20000000 | 0xF);
    EXPECT_THAT(bench.LogText(), HasSubstr("EV_LEDBLINKSET LED index 32 out of range 0 to 31"));
    EXPECT_TRUE(std::all_of(thread->LedImage().begin(), thread->LedImage().end(),
                            [](std::uint8_t byte) { return byte == 0; }));
    // A register reply for encoder 5 of a one-encoder board.
    Inject(ModuleFrame::MSG_HAPTIC_REGISTER_RW, {0, 0, 0, 0, 0, 5, 0, 6, 1, 2, 3, 4, 5, 6});
    bench.Service(0);
    // The encoder number comes from the module's message, so it too is compared with the module's
    // count before it is used.
    EXPECT_THAT(bench.LogText(), HasSubstr("MSG_HAPTIC_REGISTER_RW for encoder 5, the module has 1"));
}

TEST_F(ModuleThread, ContactSwitchRefreshSendsNothingWithNoContactClosed)
{
    Plug(24);
    // Just past the 10 s after which the contact state is sent again. With no contact closed the
    // refresh stays silent.
    bench.clock.Advance(10001);
    bench.Service(0);
    EXPECT_TRUE(Values(HardwareEvent::EV_BOONFREEZE).empty());
    // Closing the contact reports it at once with the value 1.
    Switches({ModuleTypes::SWITCH_COUNT - 2});
    EXPECT_EQ(Values(HardwareEvent::EV_BOONFREEZE), std::vector<std::int32_t>{1});
    // The first report is cleared, so the 1 found after another 10001 ms can only come from the
    // refresh.
    bench.sink.Clear();
    bench.clock.Advance(10001);
    bench.Service(0);
    EXPECT_EQ(Values(HardwareEvent::EV_BOONFREEZE), std::vector<std::int32_t>{1});
}

TEST_F(ModuleThread, DisplayBlocksByHandleAndTheirEcho)
{
    Plug(18);
    DisplayBlockC bitmap;
    // Fields 3 and 4 are the width and height. One bit for each pixel makes 576 / 8 * 90 = 6480
    // bytes, the size given below and the largest bitmap taken.
    bitmap.fields[3] = 576;
    bitmap.fields[4] = 90;
    bitmap.bytes.assign(6480, 0xAA);
    // Commands have room for only one number, so the bitmap is left with the component and the
    // command carries its handle.
    const std::int32_t handle = bench.component->Blocks().Add(bitmap);
    Command(HardwareEvent::EV_LCDGRAPHICSWRITEBITMAP, 1, handle);
    const auto writes = bench.bus->Written(index);
    ASSERT_EQ(writes.size(), 2u) << "the frame, then the bitmap";
    EXPECT_EQ(writes[1].size(), 6480u);
    ASSERT_EQ(bench.sink.Events().size(), 1u);
    EXPECT_EQ(bench.sink.Events()[0].value, handle) << "the echo returns the handle";

    // 576 x 91 is refused; a released handle finds nothing.
    bench.component->Blocks().Release(handle);
    bitmap.fields[4] = 91;
    // 72 bytes a row times 91 rows is 6552, so the data matches the stated size and the height
    // alone is the reason for the refusal.
    bitmap.bytes.assign(6552, 0);
    const std::int32_t large = bench.component->Blocks().Add(bitmap);
    // The released slot may be used again under a new handle. The old handle therefore finds
    // nothing, not the bitmap that now lies in its place.
    EXPECT_NE(large, handle) << "the slot's generation moved on";
    bench.bus->ClearWritten(index);
    Command(HardwareEvent::EV_LCDGRAPHICSWRITEBITMAP, 1, large);
    Command(HardwareEvent::EV_LCDGRAPHICSWRITEBITMAP, 1, handle);
    // Neither command wrote even the frame that goes before a bitmap: both were turned down before
    // anything was sent.
    EXPECT_TRUE(bench.bus->Written(index).empty());
    EXPECT_THAT(bench.LogText(), HasSubstr("bitmap too large - max of (576/8 * 90)"));
    EXPECT_THAT(bench.LogText(), HasSubstr("no display block for handle"));
}

} // namespace
