// The surface side in a console core on the scripted hardware component: a
// wing that appears is laid out and gets its LEDs and label bitmap (through
// a display block), its fader picks up submaster 1 and moves it through the
// input processor, and the key LEDs run in the main pass.

#include "tests/Console/Core/ContextWrapperFixture.h"
#include "tests/Console/Input/InputFakes.h"
#include "tests/ShowDataObjects/ChannelData/ChannelDataTestSupport.h"
#include "SurfaceFakes.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Input/ConsoleCoreC.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Input/ScriptedTessaryC.h"
#include "Console/Surface/ConsoleSurfaceC.h"
#include "Console/Surface/LedValue.h"
#include "Engine/Live/FaderPotSetC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "Engine/Live/SubPotC.h"
#include "Hardware/BrenixTessaryC.h"
#include "Hardware/KeyTables.h"
#include "Hardware/ModuleFrame.h"
#include "Hardware/ModuleThreadC.h"
#include "Hardware/SimFtdiBus.h"
#include "Console/Input/TessaryWrapperC.h"
#include "Hask/HaskFakes.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "Platform/DrivePath.h"
#include "ShowDataObjects/Objects/CommandHistory.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParameterCategories.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Fixtures/FixtureModeC.h"
#include "ShowDataObjects/Fixtures/FixtureParameterC.h"
#include "ShowDataObjects/Fixtures/FixtureSlotC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "Text/CommandKeywords.h"

#include <algorithm>
#include <functional>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

constexpr std::int32_t WING = 40;
constexpr std::int32_t GROUP_A_LOCATION = 224;
constexpr int WING_MODULE_TYPE = 35;

class ConsoleSurfaceTest : public ContextWrapperTest {
protected:
    static void SetUpTestSuite()
    {
        EnsureGuiApplication();
        ContextWrapperTest::SetUpTestSuite();
    }

    void SetUp() override
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
            GTEST_SKIP() << "needs a QGuiApplication (run this suite on its own)";
        FillCommandKeywords();
        std::filesystem::create_directories(
            std::filesystem::path(Platform::MapDrivePath("D:\\TambConsole.log")).parent_path());
        ConsoleCoreServicesC services;
        services.wrapper.clock = &clock;
        services.wrapper.startFadeThread = startFadeThread;
        services.input.clock = &clock;
        services.input.surface = surface.SurfaceCommands();
        services.input.encoders = surface.EncoderCommands();
        services.input.workspace = &workspace;
        services.stages = &surface;
        services.surfaceTargets = &surface;
        services.makeHardware = [this]() { return MakeHardware(); };
        core = std::make_unique<ConsoleCoreC>(std::move(services));
        wrapper = core->GetWrapper();
        wrapper->GetShowDocument()->GetSystemSettings()->SetNumberOfChannels(20);
        surface.Attach(*core);
    }

    void TearDown() override
    {
        surface.Detach();
        core.reset();
    }

    // The hardware-event component: the scripted one (component).
    virtual std::unique_ptr<IBrenixTessaryC> MakeHardware()
    {
        auto made = std::make_unique<ScriptedTessaryC>();
        component = made.get();
        return made;
    }

    void Deliver(const std::vector<HardwareEvent>& events)
    {
        component->Script(events);
        component->Deliver();
        component->WaitUntilDelivered();
    }

    void Passes(int count)
    {
        for (int i = 0; i < count; ++i)
            wrapper->UpdataData();
    }

    std::vector<HardwareEvent> Sent(std::int32_t eventKind)
    {
        std::vector<HardwareEvent> found;
        for (const HardwareEvent& command : component->SentCommands())
            if (command.eventKind == eventKind)
                found.push_back(command);
        return found;
    }

    std::int32_t SubmasterLevel(int number)
    {
        ScopedTrackedLockC guard(wrapper->GetLock(), "test SubmasterLevel");
        const SubPotC* pot = wrapper->GetFaderPotSet()->Subs().FindOrCreate(number, true);
        return pot != nullptr ? pot->GetLevel() : -1;
    }

    InputCallsC workspaceCalls;
    FakeWorkspaceC workspace{workspaceCalls};
    ConsoleSurfaceC surface;
    ScriptedTessaryC* component = nullptr;
    std::unique_ptr<ConsoleCoreC> core;
    ContextWrapperC* wrapper = nullptr;
};

TEST_F(ConsoleSurfaceTest, WingIsLaidOutAndItsFaderMovesTheSubmaster)
{
    component->AddModule(SubwingDeviceC::LOCATION, WING);
    Deliver({{WING, GROUP_A_LOCATION, 0, WING_MODULE_TYPE, HardwareEvent::DEVICE_DISCOVERED, 0}});
    Passes(2);
    ASSERT_NE(surface.Wings()->WingWithHandle(WING), nullptr);
    EXPECT_EQ(surface.Wings()->WingWithHandle(WING)->LeftFirst(), 0);

    const auto bitmaps = Sent(HardwareEvent::EV_LCDGRAPHICSWRITEBITMAP);
    ASSERT_FALSE(bitmaps.empty());
    EXPECT_EQ(bitmaps.front().moduleHandle, WING);
    const auto block = component->DisplayBlocks()->Find(bitmaps.front().value);
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ(block->bytes.size(), static_cast<std::size_t>(SubwingDeviceC::BITMAP_BYTES));
    bool goLed = false;
    for (const HardwareEvent& led : Sent(HardwareEvent::EV_LEDBLINKSET))
        goLed = goLed || (led.moduleHandle == WING && led.code == SubwingDeviceC::FIRST_KEY);
    EXPECT_TRUE(goLed);

    // The echo ends the write; a stale echo finds no other wing.
    Deliver({{WING, SubwingDeviceC::LOCATION, 0, HardwareEvent::EV_LCDGRAPHICSWRITEBITMAP, 1, bitmaps.front().value}});
    Passes(1);
    EXPECT_FALSE(surface.Wings()->WingWithHandle(WING)->IsWriteInFlight() &&
                 !surface.Wings()->WingWithHandle(WING)->IsWritePending());

    // Fader 1: the first value is only seen; the next starts at the
    // submaster's level (0), so it is caught and moves the submaster.
    Deliver({{WING, SubwingDeviceC::LOCATION, WING_MODULE_TYPE, HardwareEvent::EV_FADERPOT, 1, 0}});
    Passes(2);
    Deliver({{WING, SubwingDeviceC::LOCATION, WING_MODULE_TYPE, HardwareEvent::EV_FADERPOT, 1, 128}});
    Passes(3);
    EXPECT_EQ(SubmasterLevel(1), 128 * 100 / 255);
}

TEST_F(ConsoleSurfaceTest, KeyLedsRunInTheMainPass)
{
    component->AddModule(LEDManagerC::LOCATION_KEYBOARD, 7);
    Passes(1);
    bool live = false;
    for (const HardwareEvent& led : Sent(HardwareEvent::EV_LEDBLINKSET))
        live = live || (led.moduleHandle == 7 && led.code == LEDManagerC::MODE_KEY_LEDS[0]);
    EXPECT_TRUE(live);
}

// The keyboard's mode-key LEDs read the console: parks, the capture
// toggle, a macro being recorded in the workspace's editor or learned on
// the command line, and a popup (page mode's key).
TEST_F(ConsoleSurfaceTest, ModeKeyLedsFollowTheConsoleState)
{
    constexpr std::int32_t KEYBOARD = 7;
    component->AddModule(LEDManagerC::LOCATION_KEYBOARD, KEYBOARD);
    Passes(1);
    const auto runtime = [&]() { return wrapper->GetRuntime(); };
    struct CaseC {
        const char* what;
        int led;
        std::int32_t lit;
        std::function<void()> set;
        std::function<void()> clear;
    };
    const CaseC cases[] = {
        {"park", 20, LedValue::S(8), [&] { runtime()->GetParkList()->FindChannel(1, true); },
         [&] { runtime()->GetParkList()->Clear(); }},
        {"scaled park", 20, LedValue::S(8), [&] { runtime()->GetScaledParkList()->FindChannel(2, true); },
         [&] { runtime()->GetScaledParkList()->Clear(); }},
        {"capture", 81, LedValue::S(8), [&] { runtime()->SetRestoring(true); },
         [&] { runtime()->SetRestoring(false); }},
        {"macro editor", 21, LedValue::S(4), [&] { workspace.macroRecording = true; },
         [&] { workspace.macroRecording = false; }},
        {"popup", 120, LedValue::S(8), [&] { workspace.modal = 1; }, [&] { workspace.modal = 0; }},
    };
    const auto ledValue = [&](int led) {
        std::int32_t value = -1;
        for (const HardwareEvent& sent : Sent(HardwareEvent::EV_LEDBLINKSET))
            if (sent.moduleHandle == KEYBOARD && sent.code == led)
                value = sent.value;
        return value;
    };
    for (const CaseC& c : cases) {
        component->ClearSentCommands();
        {
            ScopedTrackedLockC guard(wrapper->GetLock(), "test set");
            c.set();
        }
        Passes(1);
        EXPECT_EQ(ledValue(c.led), c.lit) << c.what;
        component->ClearSentCommands();
        {
            ScopedTrackedLockC guard(wrapper->GetLock(), "test clear");
            c.clear();
        }
        Passes(1);
        EXPECT_EQ(ledValue(c.led), LedValue::S(0)) << c.what << " cleared";
    }
}

// ---- the encoders over the show ------------------------------------------------------------------

constexpr int GOBO = 950; // stepped: three slots
constexpr int ZOOM = 951; // continuous: one slot
constexpr int GOBO_MODE = 952; // the gobo's mode parameter
constexpr std::int32_t ENCODER_BOARD = 41;
constexpr int WHEEL_KEY = 362;
constexpr int IMAGE_ENCODERS = PARAMETER_CATEGORY_IMAGE - 2;

class ConsoleEncodersTest : public ConsoleSurfaceTest {
protected:
    void SetUp() override
    {
        ConsoleSurfaceTest::SetUp();
        if (IsSkipped())
            return;
        ShowDocumentC& show = *wrapper->GetShowDocument();
        ParameterTypeTableC& table = *show.GetParameterTypeTable();
        table.Add(ParameterTypeC(1, "Intens", "Intens", PARAMETER_CATEGORY_INTENSITY, 0, nullptr));
        table.Add(ParameterTypeC(GOBO, "Gobo", "Gobo", PARAMETER_CATEGORY_IMAGE, 0, nullptr));
        table.Add(ParameterTypeC(ZOOM, "Zoom", "Zoom", PARAMETER_CATEGORY_IMAGE, 0, nullptr));
        table.Add(ParameterTypeC(GOBO_MODE, "GoboMode", "GMode", PARAMETER_CATEGORY_IMAGE, 0, nullptr));
        using ChannelDataTest::Parameter;
        using ChannelDataTest::Slot;
        mover.m_parameters = {Parameter(1, 0),
                               Parameter(GOBO, 1, {Slot("Open", 0, 10), Slot("Dots", 11, 20), Slot("Star", 21, 30)}),
                               Parameter(ZOOM, 2),
                               Parameter(GOBO_MODE, 3, {Slot("Index", 0, 50), Slot("Spin", 51, 100)})};
        mover.m_parameters[1].m_masterType = GOBO_MODE;
        PatchDefC entry;
        entry.SetChannel(1);
        entry.SetAddress(1);
        entry.SetEndAddress(3);
        PatchCollectionC& patch = *show.GetPatch();
        ASSERT_TRUE(patch.AddEntry(entry));
        patch.GetByChannel(1, -1, false)->SetFixtureMode(&mover);
        if (component != nullptr)
            component->AddModule(EncoderManagerC::LOCATION, ENCODER_BOARD);
        encoders = surface.Encoders();
        // The patch change reaches the manager in the next pass.
        Passes(1);
        encoders->AddListener(&listener);
    }

    void TearDown() override
    {
        if (encoders != nullptr)
            encoders->RemoveListener(&listener);
        ConsoleSurfaceTest::TearDown();
    }

    // The haptic modes the encoder board got, as (encoder, value).
    std::vector<std::pair<std::int32_t, std::int32_t>> HapticModes()
    {
        std::vector<std::pair<std::int32_t, std::int32_t>> modes;
        for (const HardwareEvent& command : Sent(HardwareEvent::EV_ENCODER_MODE_SET))
            if (command.moduleHandle == ENCODER_BOARD && command.location == EncoderManagerC::LOCATION)
                modes.emplace_back(command.code, command.value);
        return modes;
    }

    void Select(int channel)
    {
        ScopedTrackedLockC guard(wrapper->GetLock(), "test Select");
        wrapper->GetSelection()->FindChannel(channel, true);
    }

    FixtureModeC mover;
    EncoderManagerC* encoders = nullptr;
    CountingEncoderListenerC listener;
};

TEST_F(ConsoleEncodersTest, TheEncodersShowTheSelectionsParametersAndValues)
{
    // The patch's image parameters in list order, from encoder 4 down;
    // intensity and the gobo's mode parameter get none.
    const auto& pages = encoders->Pages(IMAGE_ENCODERS);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].slots[3].parameter, GOBO);
    EXPECT_EQ(pages[0].slots[3].name, "Gobo");
    EXPECT_EQ(pages[0].slots[2].parameter, ZOOM);
    EXPECT_EQ(pages[0].slots[1].parameter, 0);

    encoders->SelectCategory(IMAGE_ENCODERS);
    Passes(1);
    // Nothing selected: shown without a value.
    EXPECT_FALSE(encoders->CurrentSlot(3)->blank);
    EXPECT_EQ(encoders->CurrentSlot(3)->valueText, "");

    Select(1);
    component->ClearSentCommands();
    Passes(2);
    const EncoderSlotC& gobo = *encoders->CurrentSlot(3);
    EXPECT_FALSE(gobo.blank);
    ASSERT_EQ(gobo.ranges.size(), 3u);
    EXPECT_EQ(gobo.leftLabel, "Next");
    EXPECT_EQ(gobo.rightLabel, "Last");
    // At home (0), below the centre of "Open".
    EXPECT_EQ(gobo.valueText, "- Open");
    EXPECT_EQ(gobo.currentRange, 1);
    const EncoderSlotC& zoom = *encoders->CurrentSlot(2);
    // The gobo's mode parameter: its label, its value's slot and the
    // commands that step it.
    EXPECT_EQ(gobo.modeLabel, "Mode");
    EXPECT_EQ(gobo.modeValueText, "Index");
    EXPECT_FALSE(gobo.modeLeftCommand.IsEmpty());
    EXPECT_EQ(zoom.modeLabel, "");
    EXPECT_EQ(zoom.leftLabel, "Min");
    EXPECT_EQ(zoom.rightLabel, "Max");
    EXPECT_EQ(zoom.valueText, "0.000");
    // The stepped gobo wheel turns to 15 detents at magnitude 60.
    const auto modes = HapticModes();
    EXPECT_NE(std::find(modes.begin(), modes.end(),
                        std::pair<std::int32_t, std::int32_t>(4, EncoderManagerC::MODE_STEPPED.Value())),
              modes.end());
    EXPECT_GT(listener.activities, 0);
}

// A wheel turned on the encoder board reaches the input processor, which
// asks the encoder manager what the encoder turns: a parameter of the image
// page moves on the selected channel, the first effect page's time wheel
// adjusts the effect attribute.
TEST_F(ConsoleEncodersTest, AWheelStepTurnsWhatTheEncoderShows)
{
    ConsoleInputProcessorC& input = *ConsoleInputProcessorC::Instance();
    const auto turn = [&](int encoder, int delta) {
        CommandItemListC wheel(WHEEL_KEY, false, 0);
        wheel.AddNumber(encoder, false, 0);
        input.QueueCommands(wheel, ConsoleInputProcessorC::SOURCE_ENCODER_MODULE, delta, 0, -1, true);
        Passes(2);
        return input.GetLastCommandText();
    };
    encoders->SelectCategory(IMAGE_ENCODERS);
    Select(1);
    Passes(2);
    ASSERT_EQ(encoders->CurrentSlot(2)->valueText, "0.000");
    EXPECT_EQ(turn(3, 30), "Wheel 951  30 ");
    EXPECT_EQ(encoders->CurrentSlot(2)->valueText, "30.000") << "the zoom of channel 1 moved";
    EXPECT_EQ(turn(4, 30), "Wheel 950  30 ");
    EXPECT_EQ(encoders->CurrentSlot(3)->valueText, "Star +") << "the gobo moved to its third slot";
    // Encoder 2 has no parameter on this page: nothing is sent.
    EXPECT_EQ(turn(2, 30), "Wheel 950  30 ");

    encoders->SelectCategory(EncoderManagerC::FIRST_EFFECT_CATEGORY);
    Passes(1);
    EXPECT_EQ(turn(1, -30), "AttributeWheel 462  -30 ");
}

// The encoder buttons' lists on the command line, as the encoder display
// queues them: each reads as the parameter and its level word, and Enter
// runs it on the selected channel (Next and Last step the gobo's slots, Min
// and Max set the zoom, the Mode buttons step the gobo's mode parameter);
// Home's Out runs at once.
TEST_F(ConsoleEncodersTest, TheButtonListsReadAsTheParameterAndItsWordAndEnterRunsThem)
{
    ConsoleInputProcessorC& input = *ConsoleInputProcessorC::Instance();
    const auto line = [&] {
        ScopedTrackedLockC guard(wrapper->GetLock(), "test line");
        const char* text = wrapper->GetOwnCommandLine()->GetEditText();
        return std::string(text != nullptr ? text : "");
    };
    const auto enter = [&] {
        for (int edge : {ConsoleInputProcessorC::EDGE_DOWN, ConsoleInputProcessorC::EDGE_UP})
            input.QueueCommands(CommandItemListC(EncoderManagerC::KEY_ENTER, false, 0), ConsoleInputProcessorC::SOURCE_FACEPANEL, edge, 0,
                                -1, true);
        Passes(2);
    };
    encoders->SelectCategory(IMAGE_ENCODERS);
    wrapper->SendTextCommand("Chan 1 Zoom @ 40", 0);
    enter();
    ASSERT_EQ(line(), "Chan 1 Zoom @ 40 ");
    Passes(2);
    const EncoderSlotC& gobo = *encoders->CurrentSlot(3);
    const EncoderSlotC& zoom = *encoders->CurrentSlot(2);
    ASSERT_EQ(zoom.valueText, "40.000");
    ASSERT_EQ(gobo.valueText, "- Open");

    struct CaseC {
        const CommandItemListC* list;
        const char* line;
        const EncoderSlotC* slot;
        std::string shown; // the slot's value text after Enter
    };
    const CaseC cases[] = {
        {&gobo.leftCommand, "Chan 1 Gobo Next ", &gobo, "Dots"},
        {&gobo.leftCommand, "Chan 1 Gobo Next ", &gobo, "Star"},
        {&gobo.rightCommand, "Chan 1 Gobo Last ", &gobo, "Dots"},
        {&zoom.leftCommand, "Chan 1 Zoom Min ", &zoom, "0.000"},
        {&zoom.rightCommand, "Chan 1 Zoom Full ", &zoom, "100.000"},
        {&gobo.modeLeftCommand, "Chan 1 GoboMode Next ", &gobo, "Dots"},
        {&gobo.pushCommand, "Chan 1 Gobo Out ", &gobo, "- Open"},
    };
    for (const CaseC& c : cases) {
        const CommandItemListC list = *c.list; // the refresh rebuilds the slot's lists
        input.QueueCommands(list, ConsoleInputProcessorC::SOURCE_ENCODER_MODULE,
                            ConsoleInputProcessorC::EDGE_NONE_GIVEN, 0, -1, true);
        Passes(2);
        EXPECT_EQ(line(), c.line);
        if (c.list == &gobo.pushCommand) {
            EXPECT_EQ(c.slot->valueText, c.shown) << "Home runs at once";
        }
        enter();
        Passes(2);
        EXPECT_EQ(line(), c.line) << "ran as it reads";
        EXPECT_EQ(c.slot->valueText, c.shown) << c.line;
    }
    EXPECT_EQ(gobo.modeValueText, "Spin") << "the mode stepped to its second slot";
}

// ---- end to end on the module bus --------------------------------------------------------------

constexpr int ENCODER_BOARD_TYPE = 9;
constexpr int WING_TYPE = 35;
constexpr std::size_t FRAME_P0 = 20; // frame offset of payload byte 0
constexpr std::size_t PAYLOAD_HEAD = ModuleFrame::PAYLOAD_HEAD;
const char* const WING_DEVICE_FILE = "SimWing";

// The console core over the real hardware-event component on a bus of
// simulated modules (their threads running), the surface attached and the
// encoders' recording listener registered: what the modules get is read
// from the frames the console wrote to them.
class SurfaceEndToEndTest : public ConsoleEncodersTest {
protected:
    std::unique_ptr<IBrenixTessaryC> MakeHardware() override
    {
        // The key tables, and the wing's: its LED n is the GO key n + 1.
        const std::string folder = Platform::MapDrivePath("C:\\SurfaceTables");
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(KeyTables::WriteMissingTables(folder));
        std::ofstream wingTable(folder + "/" + WING_DEVICE_FILE + ".dev");
        for (int led = 0; led <= SubwingDeviceC::LAST_KEY - SubwingDeviceC::FIRST_KEY; ++led)
            wingTable << led << ",F,SW_GO_" << led + 1 << '\n';
        wingTable.close();
        BrenixTessaryC::OptionsC options;
        options.borrowedBackend = &bus;
        options.tableFolder = folder;
        return std::make_unique<BrenixTessaryC>(std::move(options));
    }

    // Main passes until the condition holds (false after 10 s).
    bool PassUntil(const std::function<bool()>& condition)
    {
        for (int attempt = 0; attempt < 1000; ++attempt) {
            Passes(1);
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // The detent width and magnitude of the last program written to the
    // module's haptic encoder (index 0..5); (-1, -1) when none.
    std::pair<int, int> HapticProgram(int module, int encoder)
    {
        constexpr int FIRST_REGISTER = 8, WIDTH_LOW = 16, WIDTH_HIGH = 17, MAGNITUDE = 20, WRITE_BIT = 0x80;
        const std::size_t values = FRAME_P0 + PAYLOAD_HEAD + 3;
        std::pair<int, int> program{-1, -1};
        for (const auto& frame : bus.Frames(module, ModuleFrame::MSG_HAPTIC_REGISTER_RW))
            if (frame.size() > values + MAGNITUDE - FIRST_REGISTER && frame[FRAME_P0 + PAYLOAD_HEAD] == encoder &&
                frame[FRAME_P0 + PAYLOAD_HEAD + 1] == (WRITE_BIT | FIRST_REGISTER))
                program = {frame[values + WIDTH_LOW - FIRST_REGISTER] | frame[values + WIDTH_HIGH - FIRST_REGISTER] << 8,
                           frame[values + MAGNITUDE - FIRST_REGISTER]};
        return program;
    }

    // The state nibble of the wing's LED 0 (GO 1) in the last LED image.
    int FirstGoLed(int module)
    {
        int nibble = -1;
        for (const auto& frame : bus.Frames(module, ModuleFrame::MSG_SET_LED_INFO32))
            if (frame.size() > FRAME_P0 + PAYLOAD_HEAD && frame[FRAME_P0 + 4] == 0)
                nibble = frame[FRAME_P0 + PAYLOAD_HEAD] >> 4;
        return nibble;
    }

    // Fader 1 of the wing moved to the position (0..255).
    void MoveFirstFader(int module, std::uint8_t position)
    {
        std::vector<std::uint8_t> report(PAYLOAD_HEAD + 16, 0);
        report[PAYLOAD_HEAD] = position;
        bus.InjectFrame(module, ModuleFrame::MSG_FADER_VAL16, report);
    }

    SimFtdiBus bus;
};

TEST_F(SurfaceEndToEndTest, EncoderBoardAndWingFollowTheConsole)
{
    constexpr int SUB_LEVEL = 40;
    // Submaster 1 at 40 through the engine, as the wings move it.
    CommandItemListC move(SubwingDeviceC::KEY_SUB_MOVE, false, 0);
    move.AddNumber(1, false, 0);
    move.AddNumber(SUB_LEVEL, false, 0);
    ConsoleInputProcessorC::Instance()->QueueCommands(move, ConsoleSurfaceStateC::QUEUE_SOURCE,
                                                      ConsoleSurfaceStateC::QUEUE_EDGE,
                                                      ConsoleSurfaceStateC::QUEUE_FEED_MODE,
                                                      ConsoleSurfaceStateC::QUEUE_USER, true);
    ASSERT_TRUE(PassUntil([&] { return SubmasterLevel(1) == SUB_LEVEL; }));
    SimFtdiBus::ModuleC board;
    board.moduleType = ENCODER_BOARD_TYPE;
    board.deviceFileName = KeyTables::SIMULATED_DEVICE_FILE;
    const int boardIndex = bus.AddModule(board);
    SimFtdiBus::ModuleC wing;
    wing.moduleType = WING_TYPE;
    wing.locationCode = GROUP_A_LOCATION;
    wing.deviceFileName = WING_DEVICE_FILE;
    const int wingIndex = bus.AddModule(wing);
    ASSERT_TRUE(PassUntil([&] {
        return surface.Wings()->Active(0) != nullptr && TessaryWrapperC::Instance()->GetDeviceHandle(-3) != 0;
    }));

    // The stepped gobo on encoder 4 of the image page: 15 detents at
    // magnitude 60 once channel 1 is selected.
    encoders->SelectCategory(IMAGE_ENCODERS);
    Select(1);
    const std::pair<int, int> stepped{ModuleThreadC::DEFAULT_HAPTIC_RESOLUTION / 15, 60};
    EXPECT_TRUE(PassUntil([&] { return HapticProgram(boardIndex, 3) == stepped; }))
        << HapticProgram(boardIndex, 3).first << " " << HapticProgram(boardIndex, 3).second;

    // The wing: its label bitmap, and GO 1 flashing while fader 1 has not
    // picked submaster 1 up.
    EXPECT_TRUE(PassUntil([&] { return !bus.Frames(wingIndex, ModuleFrame::MSG_LCD_GRAPHICS_WRITE_BITMAP).empty(); }));
    // The echo the module thread sends back ends the write in flight.
    EXPECT_TRUE(PassUntil([&] { return !surface.Wings()->Active(0)->IsWriteInFlight(); }));
    EXPECT_TRUE(PassUntil([&] { return FirstGoLed(wingIndex) == LedValue::FLASH; })) << FirstGoLed(wingIndex);

    // Below the submaster's level the fader moves nothing; past it, SubMove
    // takes the submaster along.
    MoveFirstFader(wingIndex, 32);
    Passes(20);
    EXPECT_EQ(SubmasterLevel(1), SUB_LEVEL);
    MoveFirstFader(wingIndex, 200);
    EXPECT_TRUE(PassUntil([&] { return SubmasterLevel(1) == 200 * 100 / 255; })) << SubmasterLevel(1);
    EXPECT_TRUE(PassUntil([&] { return FirstGoLed(wingIndex) == LedValue::OFF; })) << "picked up";
}

} // namespace
