// The encoder display on the real console: the console core with the
// surface attached, a show with a moving light (gobo, zoom) on channel 1
// and a dimmer on channel 2, and the display over the surface's encoder
// manager as the program wires it. The manager's pass runs in the main
// loop's passes; the display shows what the selection and the page give.

#include "tests/Console/App/TypedKeys.h"
#include "tests/Console/Displays/GalleryShot.h"
#include "tests/Console/Workspace/WorkspaceTestApp.h"
#include "tests/ShowDataObjects/ChannelData/ChannelDataTestSupport.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Editors/DisplayEncoderInfoC.h"
#include "Console/Displays/Editors/EncoderInfoC.h"
#include "Console/Displays/Editors/EncoderManagerDisplaySourceC.h"
#include "Console/Input/ConsoleCoreC.h"
#include "Console/Surface/ConsoleSurfaceC.h"
#include "Controls/SoftSelectButtonC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "Platform/DrivePath.h"
#include "Platform/FakeClockC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParameterCategories.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Fixtures/FixtureModeC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "Support/TempVekRoot.h"
#include "Text/CommandKeywords.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <tuple>

namespace {

constexpr int kGobo = 950;
constexpr int kZoom = 951;
constexpr int kImageCategory = PARAMETER_CATEGORY_IMAGE - 2;
constexpr int kFormCategory = PARAMETER_CATEGORY_FORM - 2; // no parameter of the show
// The display's panels from the top: encoder 4's (index 3) first.
constexpr int kGoboPanel = 0;
constexpr int kZoomPanel = 1;

class EncoderDisplayEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!EnsureWorkspaceApplication())
            GTEST_SKIP() << "needs a QApplication";
        FillCommandKeywords();
        std::filesystem::create_directories(
            std::filesystem::path(Platform::MapDrivePath("D:\\TambConsole.log")).parent_path());
        ConsoleCoreServicesC services;
        services.wrapper.clock = &clock;
        services.wrapper.startFadeThread = false;
        services.input.clock = &clock;
        services.input.surface = surface.SurfaceCommands();
        services.input.encoders = surface.EncoderCommands();
        services.stages = &surface;
        services.surfaceTargets = &surface;
        core = std::make_unique<ConsoleCoreC>(std::move(services));
        wrapper = core->GetWrapper();
        ASSERT_NE(wrapper, nullptr);
        surface.Attach(*core);
        {
            ScopedTrackedLockC guard(wrapper->GetLock(), "test show");
            ShowDocumentC& show = *wrapper->GetShowDocument();
            show.GetSystemSettings()->SetNumberOfChannels(20);
            ParameterTypeTableC& table = *show.GetParameterTypeTable();
            table.Add(ParameterTypeC(1, "Intens", "Intens", PARAMETER_CATEGORY_INTENSITY, 0, nullptr));
            table.Add(ParameterTypeC(kGobo, "Gobo", "Gobo", PARAMETER_CATEGORY_IMAGE, 0, nullptr));
            table.Add(ParameterTypeC(kZoom, "Zoom", "Zoom", PARAMETER_CATEGORY_IMAGE, 0, nullptr));
            using ChannelDataTest::Parameter;
            using ChannelDataTest::Slot;
            mover.m_parameters = {
                Parameter(1, 0), Parameter(kGobo, 1, {Slot("Open", 0, 10), Slot("Dots", 11, 20), Slot("Star", 21, 30)}),
                Parameter(kZoom, 2)};
            dimmer.m_parameters = {Parameter(1, 0)};
            PatchCollectionC& patch = *show.GetPatch();
            for (const auto& [channel, address, mode] : {std::tuple{1, 1, &mover}, std::tuple{2, 10, &dimmer}}) {
                PatchDefC entry;
                entry.SetChannel(channel);
                entry.SetAddress(address);
                entry.SetEndAddress(address + static_cast<int>(mode->m_parameters.size()) - 1);
                ASSERT_TRUE(patch.AddEntry(entry));
                patch.GetByChannel(channel, -1, false)->SetFixtureMode(mode);
            }
        }
        displayServices.notifier = &core->GetNotifier();
        scope = std::make_unique<ScopedDisplayServicesC>(&displayServices);
        // The patch change reaches the encoder manager in the next pass.
        Passes(1);
    }

    void TearDown() override
    {
        scope.reset();
        surface.Detach();
        core.reset();
    }

    void Passes(int count)
    {
        for (int i = 0; i < count; ++i)
            wrapper->UpdataData();
    }

    // The selection as the given channels (the typed command's selection,
    // which the encoders read first, emptied).
    void Select(std::initializer_list<int> channels)
    {
        ScopedTrackedLockC guard(wrapper->GetLock(), "test Select");
        if (ChannelLevelListC* typed = wrapper->GetLastSelection())
            typed->Clear();
        ChannelLevelListC& selection = *wrapper->GetSelection();
        selection.Clear();
        for (int channel : channels)
            selection.FindChannel(channel, true);
    }

    static void ExpectCleared(const EncoderInfoC& panel)
    {
        EXPECT_TRUE(panel.Name().isEmpty()) << panel.Name().toStdString();
        EXPECT_TRUE(panel.ValueText().isEmpty());
        EXPECT_TRUE(panel.HomeButton()->isHidden());
        EXPECT_TRUE(panel.ModeButton()->isHidden());
        EXPECT_TRUE(panel.LeftButton()->isHidden());
        EXPECT_TRUE(panel.RightButton()->isHidden());
    }

    TempVekRoot root;
    Platform::FakeClockC clock{1000};
    ConsoleSurfaceC surface;
    std::unique_ptr<ConsoleCoreC> core;
    ContextWrapperC* wrapper = nullptr;
    DisplayServicesC displayServices;
    std::unique_ptr<ScopedDisplayServicesC> scope;
    FixtureModeC mover;
    FixtureModeC dimmer;
};

TEST_F(EncoderDisplayEndToEnd, TheDisplayFollowsTheSelectionAndThePage)
{
    EncoderManagerDisplaySourceC source([this] { return surface.Encoders(); });
    DisplayEncoderInfoC display(nullptr, source);
    display.resize(DisplayEncoderInfoC::WIDTH, DisplayEncoderInfoC::HEIGHT);
    display.show();

    // The console starts on a page of form parameters, of which the show
    // has none: every panel is empty, without buttons.
    Passes(1);
    ASSERT_EQ(source.Category(), kFormCategory);
    ASSERT_FALSE(source.HasPage());
    for (int j = 0; j < DisplayEncoderInfoC::SLOT_COUNT; ++j) {
        SCOPED_TRACE(j);
        ExpectCleared(*display.Panel(j));
    }

    // The image page with channel 1 selected: gobo and zoom with their
    // values and buttons; encoders 1 and 2 have nothing and stay empty.
    surface.Encoders()->SelectCategory(kImageCategory);
    TypedKeys::Type({"Chan", "1", "Enter"});
    Passes(2);
    const EncoderInfoC& gobo = *display.Panel(kGoboPanel);
    EXPECT_EQ(gobo.Name(), "Gobo");
    EXPECT_EQ(gobo.ValueText(), "- Open");
    EXPECT_FALSE(gobo.HomeButton()->isHidden());
    EXPECT_FALSE(gobo.LeftButton()->isHidden());
    EXPECT_EQ(gobo.LeftButton()->Text(), "Next");
    EXPECT_EQ(gobo.RightButton()->Text(), "Last");
    EXPECT_EQ(gobo.ValueCount(), 3);
    const EncoderInfoC& zoom = *display.Panel(kZoomPanel);
    EXPECT_EQ(zoom.Name(), "Zoom");
    EXPECT_EQ(zoom.ValueText(), "0.000");
    for (int j = 2; j < DisplayEncoderInfoC::SLOT_COUNT; ++j) {
        SCOPED_TRACE(j);
        ExpectCleared(*display.Panel(j));
    }
    SaveGalleryShot(display, "encoder_display_console_channel.png");

    // The dimmer alone: the gobo stays named, greyed, without value or
    // buttons. Then nothing selected: named, without a value.
    Select({2});
    Passes(2);
    EXPECT_EQ(gobo.Name(), "Gobo");
    EXPECT_NE(gobo.NameColour(), QColor(Qt::white));
    EXPECT_TRUE(gobo.ValueText().isEmpty());
    EXPECT_TRUE(gobo.HomeButton()->isHidden());
    EXPECT_TRUE(gobo.LeftButton()->isHidden());
    EXPECT_TRUE(gobo.ModeButton()->isHidden());
    Select({});
    Passes(2);
    EXPECT_EQ(gobo.Name(), "Gobo");
    EXPECT_EQ(gobo.NameColour(), QColor(Qt::white));
    EXPECT_TRUE(gobo.ValueText().isEmpty());

    // Back on the empty form page: every panel cleared again.
    surface.Encoders()->SelectCategory(kFormCategory);
    Passes(1);
    for (int j = 0; j < DisplayEncoderInfoC::SLOT_COUNT; ++j) {
        SCOPED_TRACE(j);
        ExpectCleared(*display.Panel(j));
    }
}

} // namespace
