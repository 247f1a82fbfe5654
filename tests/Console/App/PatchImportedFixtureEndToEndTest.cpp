// An imported moving head on the real console: an open fixture definition of
// the installed package (a spot with 16-bit pan and tilt, a colour wheel and
// a master dimmer) imported into the root's library as the File > Import and
// vek-fixture-import do, read by the console at its start, patched from the
// fixture-type chooser and typed, and driven from the command line: its
// pan and tilt (both bytes), colour wheel frame and intensity reach the
// right addresses of the patch manager's output (what streaming ACN sends),
// and the patch display and the channel's about page name it and its
// parameters.

#include "tests/Console/App/PatchedConsoleFixture.h"
#include "tests/Console/Displays/Base/DisplayFakes.h"
#include "tests/Console/Displays/Cia/PatternEditorFixture.h"
#include "tests/ShowDataObjects/Fixtures/FixtureTestSupport.h"
#include "tests/Console/Displays/GalleryShot.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Cia/CIAPatchTypeButtonC.h"
#include "Console/Displays/Cia/CIAPatchTypeSelectorC.h"
#include "Console/Displays/Cia/ConsolePatchTypeContextC.h"
#include "Console/Displays/Cia/DisplayCIAChannelAboutC.h"
#include "Console/Displays/Cia/IAboutDataC.h"
#include "Console/Displays/Editors/DisplayEncoderInfoC.h"
#include "Console/Displays/Editors/EncoderInfoC.h"
#include "Console/Displays/Editors/EncoderManagerDisplaySourceC.h"
#include "Console/Surface/ConsoleSurfaceC.h"
#include "ShowDataObjects/Core/ParameterCategories.h"
#include "Console/Displays/Grids/ConsoleDisplayContextC.h"
#include "Console/Displays/Grids/GridPatchC.h"
#include "Console/Displays/Lists/DisplayPatchC.h"
#include "Console/Workspace/ProcessorControlCommandsC.h"
#include "Controls/SoftSelectButtonC.h"
#include "Engine/Context/ICommandLineC.h"
#include "ImportExport/FixtureDefinitions/FixtureImportRunC.h"
#include "ImportExport/FixtureDefinitions/LibraryImportC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/LibraryNames.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"

#include <QCoreApplication>
#include <QWidget>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t CHANNEL = 101;
constexpr unsigned START_ADDRESS = 101;
constexpr int ENTER_KEY = 38;
constexpr int TYPED_SOURCE = 6;
constexpr int SETTLE_TICKS = 40;
constexpr int PATCH_TYPE_COLUMN = 5;
constexpr int BYTE_SPAN = 256;
constexpr int FULL_16_BIT = 65535;
constexpr int ENCODER_WHEEL_KEY = 362;
constexpr int HAPTIC_WHEEL_KEY = 401; // the wheels of encoders 5 (tilt) and 6 (pan)
constexpr int PAN_WHEEL_ENCODER = 6;
// The encoder manager's category of the colour parameters.
constexpr int COLOUR_CATEGORY = PARAMETER_CATEGORY_COLOUR - 2;

// The definition and what its one mode becomes in the library.
constexpr const char* DEFINITION = "AFX/AFX-Spot-180-LED.qxf";
constexpr const char* MANUFACTURER = "AFX";
constexpr const char* MODEL = "Spot_180_LED_(16_channels)";
constexpr std::uint32_t FOOTPRINT = 16;
// Its channels (offsets from the start address) and ranges in the XML.
constexpr unsigned PAN = 0;       // + 1 fine
constexpr unsigned TILT = 2;      // + 3 fine
constexpr unsigned DIMMER = 5;
constexpr unsigned COLOR_WHEEL = 7;
constexpr double PAN_DEGREES = 270.0;  // -270 to 270
constexpr double TILT_DEGREES = 135.0; // -135 to 135

// The about pages' view of the console: its lock and channel 101 selected.
class SelectedChannelDataC final : public IAboutDataC {
public:
    explicit SelectedChannelDataC(TrackedMutexC* lock) : m_lock(lock) {}
    TrackedMutexC* Lock() override { return m_lock; }
    int LastSelectionChannel() override { return static_cast<int>(CHANNEL); }

private:
    TrackedMutexC* m_lock;
};

class PatchImportedFixtureEndToEnd : public PatchedConsoleFixture {
protected:
    void SetUp() override
    {
        PatchedConsoleFixture::SetUp();
        if (IsSkipped())
            return;
        if (!std::filesystem::exists(Definition())) {
            const char* ci = std::getenv("CI");
            if (ci != nullptr && std::strcmp(ci, "true") == 0)
                FAIL() << "the package qlcplus-data is not installed";
            GTEST_SKIP() << "the package qlcplus-data is not installed";
        }
    }
    // The root's library with the definitions of the path (a file or a
    // folder of the package) imported, then the console's start.
    void Start(const std::string& path, bool withSurface = false)
    {
        const std::string program = root.Mapped("C:\\Program Files\\QEL\\VEK");
        std::filesystem::create_directories(program);
        std::filesystem::copy_file(FixtureTest::ShippedLibraryPath("fixture.lib"), program + "/fixture.lib");
        const LibraryImportResultC imported = LibraryImportC::ImportInto(program, path);
        ASSERT_TRUE(imported.written) << imported.error << " " << imported.summary;

        if (withSurface) {
            StartCore([this](ConsoleCoreServicesC& services) {
                services.input.surface = surface.SurfaceCommands();
                services.input.encoders = surface.EncoderCommands();
                services.stages = &surface;
                services.surfaceTargets = &surface;
            });
            surface.Attach(*core);
            surfaceAttached = true;
        } else {
            StartCore();
        }
        {
            ScopedTrackedLockC guard(wrapper->GetLock(), "test SetUp");
            ShowDocumentC& show = *wrapper->GetShowDocument();
            const FixtureDescC* spot = show.GetFixtureLibrary()->FindByManufacturerModel(MANUFACTURER, MODEL);
            ASSERT_NE(spot, nullptr) << "the console read the imported type at its start";
            spotKey = spot->GetKey();
            show.GetSystemSettings()->SetNumberOfChannels(2 * CHANNEL);
            show.DispatchAllChanges();
        }
        Pass();
        displayContext = std::make_unique<ConsoleDisplayContextC>(wrapper);
        displayServices.context = displayContext.get();
        displayServices.notifier = &core->GetNotifier();
        displayServices.workspace = &workspace;
        scope = std::make_unique<ScopedDisplayServicesC>(&displayServices);
        typeContext = std::make_unique<ConsolePatchTypeContextC>(wrapper);
        page = std::make_unique<QWidget>();
        page->resize(990, 325);
        chooser = std::make_unique<CIAPatchTypeSelectorC>(page.get(), typeContext.get(), &commands, &core->GetNotifier());
        chooser->setGeometry(0, 0, 990 - CIAPatchTypeSelectorC::kLabelRowWidth, 325);
        page->show();
    }
    static std::string Definition() { return std::string(FixtureImportRunC::PACKAGE_FOLDER) + "/" + DEFINITION; }
    void TearDown() override
    {
        chooser.reset();
        page.reset();
        typeContext.reset();
        scope.reset();
        displayContext.reset();
        if (surfaceAttached)
            surface.Detach();
        PatchedConsoleFixture::TearDown();
    }

    // A line typed on the keyboard, Enter unless not, then a pass.
    void TypeText(const std::string& text, bool enter = true)
    {
        ControlCommandListC items;
        items.AddText(text.c_str());
        if (enter)
            items.AddKey(ENTER_KEY);
        ControlQueueOptionsC options;
        options.source = TYPED_SOURCE;
        commands.QueueCommands(items, options);
        Pass();
        QCoreApplication::processEvents();
    }
    void Settle(const std::string& command)
    {
        TypeText(command);
        for (int i = 0; i < SETTLE_TICKS; ++i)
            Tick();
        Pass();
    }
    std::string LineText()
    {
        ScopedTrackedLockC guard(wrapper->GetLock(), "test line");
        const char* text = wrapper->GetOwnCommandLine()->GetEditText();
        return text != nullptr ? text : "";
    }

    // Manfctr, the manufacturer's button, then the type's button.
    void PressSpot()
    {
        chooser->SoftKey(CIAPatchTypeSelectorC::MODE_MANUFACTURER);
        CIAPatchTypeButtonC* maker = nullptr;
        for (int shown = 0; maker == nullptr && shown < chooser->ManufacturerPageCount(); ++shown) {
            chooser->SetManufacturerPage(shown);
            maker = FindButton(0, 1, [](const CIAPatchTypeButtonC& button) {
                return button.m_manufacturerName.toStdString() == MANUFACTURER;
            });
        }
        ASSERT_NE(maker, nullptr) << "the imported manufacturer is offered";
        Click(*maker);
        CIAPatchTypeButtonC* button = FindButton(3, 6, [&](const CIAPatchTypeButtonC& candidate) {
            return candidate.HasType() && candidate.TypeKey() == spotKey;
        });
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->Text().toStdString(), "Spot 180 LED (16 channels)");
        Click(*button);
        Pass();
        QCoreApplication::processEvents();
    }
    template <typename Test>
    CIAPatchTypeButtonC* FindButton(int firstColumn, int lastColumn, Test test) const
    {
        for (int column = firstColumn; column <= lastColumn; ++column)
            for (int row = 0; row < CIAPatchTypeSelectorC::kPagerRow; ++row)
                if (CIAPatchTypeButtonC* button = chooser->Button(column, row); test(*button))
                    return button;
        return nullptr;
    }
    static void Click(QWidget& button)
    {
        SendMouse(button, QEvent::MouseButtonPress, QPoint(10, 10));
        SendMouse(button, QEvent::MouseButtonRelease, QPoint(10, 10));
    }

    // The type channel 101 is patched with at 1/101 (a null key when none).
    CUUID PatchedType(std::uint32_t& lastAddress)
    {
        ScopedTrackedLockC guard(wrapper->GetLock(), "test patch");
        auto range = wrapper->GetShowDocument()->GetPatch()->EntriesOfChannel(CHANNEL);
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second->GetAddress() == START_ADDRESS) {
                lastAddress = it->second->GetEndAddress();
                return it->second->GetFixtureType();
            }
        }
        return CUUID();
    }
    void ExpectSpotPatched(const char* how)
    {
        std::uint32_t last = 0;
        EXPECT_EQ(PatchedType(last), spotKey) << how << ": " << LineText();
        EXPECT_EQ(last, START_ADDRESS + FOOTPRINT - 1) << how;
    }
    // A 16-bit parameter's two bytes on the output.
    int Output16(unsigned offset) const
    {
        return Output(START_ADDRESS + offset) * BYTE_SPAN + Output(START_ADDRESS + offset + 1);
    }
    static int Expected16(double degrees, double span)
    {
        return static_cast<int>(std::lround((degrees + span) / (2 * span) * FULL_16_BIT));
    }

    // An encoder wheel's turn as the surface queues it.
    void TurnEncoder(int key, int encoder, int delta)
    {
        CommandItemListC list(key, false, 0);
        list.AddNumber(encoder, false, 0);
        processor->QueueCommands(list, ConsoleInputProcessorC::SOURCE_ENCODER_MODULE, delta, 0, -1, true);
        Pass();
        for (int i = 0; i < SETTLE_TICKS; ++i)
            Tick();
        Pass();
    }

    CUUID spotKey;
    ConsoleSurfaceC surface;
    bool surfaceAttached = false;
    std::unique_ptr<ConsoleDisplayContextC> displayContext;
    FakeDisplayWorkspaceC workspace;
    DisplayServicesC displayServices;
    std::unique_ptr<ScopedDisplayServicesC> scope;
    ProcessorControlCommandsC commands;
    std::unique_ptr<ConsolePatchTypeContextC> typeContext;
    std::unique_ptr<QWidget> page;
    std::unique_ptr<CIAPatchTypeSelectorC> chooser;
};

TEST_F(PatchImportedFixtureEndToEnd, AnImportedSpotIsPatchedFromTheChooserAndTypedAndItsParametersReachTheirSlots)
{
    Start(Definition());
    auto display = std::make_unique<DisplayPatchC>(nullptr);
    display->resize(1000, 600);
    display->show();
    QCoreApplication::processEvents();

    // From the chooser.
    Type("Patch Enter");
    TypeText("Chan 101 Address 1 / 101");
    TypeText("Chan 101", false);
    PressSpot();
    ExpectSpotPatched("pressed");
    GridPatchC& grid = display->GetGrid();
    grid.RefreshElement();
    QString shown;
    for (int i = 0; i < grid.GetVisibleVertCount(); ++i) {
        const int row = GridPatchC::FIRST_DATA_ROW + i;
        if (grid.CellText(row, GridPatchC::COL_KEY).trimmed() == QString::number(CHANNEL))
            shown = grid.CellText(row, PATCH_TYPE_COLUMN);
    }
    EXPECT_EQ(shown.toStdString(), ShownLibraryName(MODEL));

    // Typed, after another type: the names as the library stores them.
    TypeText("Chan 101 Type Generic Dimmer");
    std::uint32_t last = 0;
    EXPECT_NE(PatchedType(last), spotKey) << LineText();
    TypeText(std::string("Chan 101 Type ") + MANUFACTURER + " " + MODEL);
    ExpectSpotPatched("typed");
    TypeText("Chan 101 Address 1/101");
    ExpectSpotPatched("addressed again");

    // Live: each parameter on its own addresses, pan and tilt with both bytes.
    TypeText("Live", false);
    Settle("Chan 101 Pan @ 135");
    Settle("Chan 101 Tilt @ 45");
    Settle("Chan 101 ColorWheel @ 72");
    Settle("Chan 101 @ 50");
    EXPECT_NEAR(Output16(PAN), Expected16(135, PAN_DEGREES), 2) << LineText();
    EXPECT_NEAR(Output16(TILT), Expected16(45, TILT_DEGREES), 2) << LineText();
    // A wheel's level is its DMX value: 72 lies in frame 5, Blue (64 to 79).
    EXPECT_EQ(Output(START_ADDRESS + COLOR_WHEEL), 72) << LineText();
    EXPECT_NEAR(Output(START_ADDRESS + DIMMER), 128, 1);

    // Another frame and position move only their own slots.
    Settle("Chan 101 ColorWheel @ 20");
    Settle("Chan 101 Pan @ 0");
    EXPECT_EQ(Output(START_ADDRESS + COLOR_WHEEL), 20) << "frame 2, Red: DMX 16 to 31";
    // Next steps to the wheel's next frame, 3, Green (DMX 32 to 47).
    Settle("Chan 101 ColorWheel Next");
    EXPECT_GE(Output(START_ADDRESS + COLOR_WHEEL), 32) << LineText();
    EXPECT_LE(Output(START_ADDRESS + COLOR_WHEEL), 47);
    EXPECT_NEAR(Output16(PAN), Expected16(0, PAN_DEGREES), 2);
    EXPECT_NEAR(Output16(TILT), Expected16(45, TILT_DEGREES), 2);
    EXPECT_NEAR(Output(START_ADDRESS + DIMMER), 128, 1);

    // The channel's about page names the type and the parameters it set.
    SelectedChannelDataC data(wrapper->GetLock());
    DisplayCIAChannelAboutC about(nullptr, &data);
    about.resize(990, 325);
    about.show();
    QCoreApplication::processEvents();
    about.DoRefresh();
    EXPECT_EQ(about.Texts().m_FixtureType.toStdString(), std::string(MANUFACTURER) + " " + ShownLibraryName(MODEL));
    EXPECT_EQ(about.Texts().m_AddressRange.toStdString(), "101 - 116") << "its footprint of 16 slots";
    std::vector<std::string> names;
    for (const ChannelAboutRow& row : about.Texts().m_ParameterRows)
        names.push_back(row.m_Name.toStdString());
    EXPECT_EQ(names, (std::vector<std::string>{"Pan", "Tilt", "ColorWheel", "Intensity"}));
}

// The whole package in the library: the chooser's manufacturer pages hold
// every manufacturer of the library, ten a page, and the spot patches from
// them as before.
TEST_F(PatchImportedFixtureEndToEnd, TheChooserPagesEveryManufacturerOfTheWholePackage)
{
    Start(FixtureImportRunC::PACKAGE_FOLDER);
    std::set<std::string> library;
    {
        ScopedTrackedLockC guard(wrapper->GetLock(), "test makers");
        for (const FixtureManufacturerC& maker :
             wrapper->GetShowDocument()->GetFixtureLibrary()->GetIndex(FixtureDescListC::FIXTURE_INDEX))
            if (maker.getName() != nullptr)
                library.insert(maker.getName());
    }
    ASSERT_GE(library.size(), 130u);
    chooser->SoftKey(CIAPatchTypeSelectorC::MODE_MANUFACTURER);
    const int pages = chooser->ManufacturerPageCount();
    EXPECT_EQ(static_cast<std::size_t>(pages),
              (library.size() + CIAPatchTypeSelectorC::kManufacturersPerPage - 1) /
                  CIAPatchTypeSelectorC::kManufacturersPerPage);
    std::set<std::string> offered;
    for (int shown = 0; shown < pages; ++shown) {
        chooser->SetManufacturerPage(shown);
        ASSERT_EQ(chooser->ManufacturerPage(), shown);
        FindButton(0, 1, [&](const CIAPatchTypeButtonC& button) {
            if (!button.m_manufacturerName.isEmpty())
                offered.insert(button.m_manufacturerName.toStdString());
            return false;
        });
        if (shown == pages / 2)
            SaveGalleryShot(*page, "patchtype_imported_manufacturers.png");
    }
    EXPECT_EQ(offered, library);

    Type("Patch Enter");
    TypeText("Chan 101 Address 1 / 101");
    TypeText("Chan 101", false);
    PressSpot();
    SaveGalleryShot(*page, "patchtype_imported_spot.png");
    ExpectSpotPatched("pressed among the whole package");
}

// The encoders on the surface: the encoder display names the spot's colour
// wheel with its frame, the wheel's encoder moves it into the next frame on
// the output and the display follows, and the pan wheel moves both bytes of
// pan.
TEST_F(PatchImportedFixtureEndToEnd, TheEncodersNameAndMoveTheImportedSpotsWheelAndPan)
{
    Start(Definition(), true);
    EncoderManagerDisplaySourceC source([this] { return surface.Encoders(); });
    DisplayEncoderInfoC display(nullptr, source);
    display.resize(DisplayEncoderInfoC::WIDTH, DisplayEncoderInfoC::HEIGHT);
    display.show();
    Type("Patch Enter");
    TypeText(std::string("Chan 101 Type ") + MANUFACTURER + " " + MODEL);
    TypeText("Chan 101 Address 1/101");
    ExpectSpotPatched("typed");
    TypeText("Live", false);
    Settle("Chan 101 ColorWheel @ 0");
    Settle("Chan 101 Pan @ 0");

    surface.Encoders()->SelectCategory(COLOUR_CATEGORY);
    Pass();
    Pass();
    int wheelPanel = -1;
    for (int j = 0; j < DisplayEncoderInfoC::SLOT_COUNT; ++j)
        if (display.Panel(j)->Name() == "ColorWheel")
            wheelPanel = j;
    ASSERT_NE(wheelPanel, -1) << "the colour page names the imported wheel";
    const EncoderInfoC& wheel = *display.Panel(wheelPanel);
    EXPECT_EQ(wheel.ValueText(), "- White") << "level 0 lies in the first frame";
    EXPECT_EQ(wheel.ValueCount(), 10) << "eight colours and two rotations";
    EXPECT_EQ(wheel.LeftButton()->Text(), "Next");

    // The wheel's encoder (the panels from the top show encoders 4 to 1)
    // moves its output a step a detent: sixteen detents reach frame 2, Red
    // (DMX 16 to 31), and the display names it.
    const int wheelEncoder = DisplayEncoderInfoC::SLOT_COUNT - wheelPanel;
    for (int detent = 0; detent < 16; ++detent)
        TurnEncoder(ENCODER_WHEEL_KEY, wheelEncoder, 1);
    const int frame = Output(START_ADDRESS + COLOR_WHEEL);
    EXPECT_GE(frame, 16) << LineText();
    EXPECT_LE(frame, 31);
    Pass();
    EXPECT_EQ(wheel.ValueText(), "- Red");
    SaveGalleryShot(display, "encoder_display_imported_spot.png");

    // The pan wheel (encoder 6): both bytes of the 16-bit pan move up from
    // the middle; the wheel and the intensity stay.
    const int before = Output16(PAN);
    EXPECT_NEAR(before, Expected16(0, PAN_DEGREES), 2);
    TurnEncoder(HAPTIC_WHEEL_KEY, PAN_WHEEL_ENCODER, 30);
    const int after = Output16(PAN);
    EXPECT_GT(after, before) << LineText();
    EXPECT_NE(after / BYTE_SPAN, before / BYTE_SPAN);
    EXPECT_NE(after % BYTE_SPAN, before % BYTE_SPAN);
    EXPECT_EQ(Output(START_ADDRESS + COLOR_WHEEL), frame);
}

// The encoder display's Next and Last buttons of the imported spot's colour
// wheel put the wheel and the step word on the command line, as typed, and
// Enter runs it: the output moves a frame up and back. (The Next and Last
// keys of the keypad name "_Next" and "_Last", which step the selection, not
// a parameter; the command line used to drop them after the wheel's name.)
TEST_F(PatchImportedFixtureEndToEnd, TheEncoderDisplaysNextAndLastButtonsStepTheImportedSpotsWheel)
{
    Start(Definition(), true);
    EncoderManagerDisplaySourceC source([this] { return surface.Encoders(); });
    DisplayEncoderInfoC display(nullptr, source);
    display.resize(DisplayEncoderInfoC::WIDTH, DisplayEncoderInfoC::HEIGHT);
    display.show();
    Type("Patch Enter");
    TypeText(std::string("Chan 101 Type ") + MANUFACTURER + " " + MODEL);
    TypeText("Chan 101 Address 1/101");
    ExpectSpotPatched("typed");
    TypeText("Live", false);
    Settle("Chan 101 ColorWheel @ 20");
    ASSERT_EQ(Output(START_ADDRESS + COLOR_WHEEL), 20) << "frame 2, Red: DMX 16 to 31";

    surface.Encoders()->SelectCategory(COLOUR_CATEGORY);
    Pass();
    Pass();
    int wheelPanel = -1;
    for (int j = 0; j < DisplayEncoderInfoC::SLOT_COUNT; ++j)
        if (display.Panel(j)->Name() == "ColorWheel")
            wheelPanel = j;
    ASSERT_NE(wheelPanel, -1) << "the colour page names the imported wheel";
    const EncoderInfoC& wheel = *display.Panel(wheelPanel);
    ASSERT_EQ(wheel.LeftButton()->Text(), "Next");
    ASSERT_EQ(wheel.RightButton()->Text(), "Last");

    const auto settle = [&] {
        Pass();
        for (int i = 0; i < SETTLE_TICKS; ++i)
            Tick();
        Pass();
        QCoreApplication::processEvents();
    };
    const auto wheelOutput = [&] { return Output(START_ADDRESS + COLOR_WHEEL); };
    struct StepC {
        SoftSelectButtonC* button;
        const char* line;
        int low, high; // the frame the output lands in
    };
    const StepC steps[] = {
        {wheel.LeftButton(), "Chan 101 ColorWheel Next ", 32, 47}, // frame 3, Green
        {wheel.RightButton(), "Chan 101 ColorWheel Last ", 16, 31}, // back in frame 2, Red
        {wheel.LeftButton(), "Chan 101 ColorWheel Next ", 32, 47},
    };
    for (const StepC& step : steps) {
        const int before = wheelOutput();
        Click(*step.button);
        settle();
        EXPECT_EQ(LineText(), step.line);
        EXPECT_EQ(wheelOutput(), before) << step.line << "waits for Enter";
        Queue(ENTER_KEY);
        settle();
        EXPECT_EQ(LineText(), step.line) << "the command ran as it reads";
        EXPECT_GE(wheelOutput(), step.low) << step.line;
        EXPECT_LE(wheelOutput(), step.high) << step.line;
    }
    Pass();
    EXPECT_EQ(wheel.ValueText(), "Green") << "Next lands on the frame's centre";
}

} // namespace
