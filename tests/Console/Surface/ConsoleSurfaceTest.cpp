// The surface side in a console core on the scripted hardware component: a
// wing that appears is laid out and gets its LEDs and label bitmap (through
// a display block), its fader picks up submaster 1 and moves it through the
// input processor, and the key LEDs run in the main pass.

#include "tests/Console/Core/ContextWrapperFixture.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Input/ConsoleCoreC.h"
#include "Console/Input/ScriptedTessaryC.h"
#include "Console/Surface/ConsoleSurfaceC.h"
#include "Engine/Live/FaderPotSetC.h"
#include "Engine/Live/SubPotC.h"
#include "Hask/HaskFakes.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "Platform/DrivePath.h"
#include "ShowDataObjects/Objects/CommandHistory.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "Text/CommandKeywords.h"

#include <filesystem>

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
        services.stages = &surface;
        services.surfaceTargets = &surface;
        services.makeHardware = [this]() -> std::unique_ptr<IBrenixTessaryC> {
            auto made = std::make_unique<ScriptedTessaryC>();
            component = made.get();
            return made;
        };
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

} // namespace
