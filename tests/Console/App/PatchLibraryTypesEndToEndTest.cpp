// Every fixture type of the default library patched on the real console:
// the fixture-type chooser over the console's context and input processor,
// the command line in patch mode and the patch. A press on each type, and
// the same type typed, patch channel 101 at 1/101 with that type and its
// footprint; the patch display shows the model with blanks. A moving light
// patched so drives its pan and tilt slots on the output.

#include "tests/Console/App/PatchedConsoleFixture.h"
#include "tests/Console/Displays/Base/DisplayFakes.h"
#include "tests/Console/Displays/Cia/PatternEditorFixture.h"
#include "tests/ShowDataObjects/Fixtures/FixtureTestSupport.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Cia/CIAPatchTypeButtonC.h"
#include "Console/Displays/Cia/CIAPatchTypeSelectorC.h"
#include "Console/Displays/Cia/ConsolePatchTypeContextC.h"
#include "Console/Displays/Grids/ConsoleDisplayContextC.h"
#include "Console/Displays/Grids/GridPatchC.h"
#include "Console/Displays/Lists/DisplayPatchC.h"
#include "Console/Workspace/ProcessorControlCommandsC.h"
#include "Engine/Context/ICommandLineC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/LibraryNames.h"
#include "ShowDataObjects/Fixtures/SubKind2FixtureDescC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"

#include <QCoreApplication>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The show gets twice this many channels in SetUp, 202, so the channel exists. The typed lines
// below spell 101 out as text, so a change here needs the same change in those strings.
constexpr std::uint32_t CHANNEL = 101;
constexpr std::uint32_t START_ADDRESS = 101;
constexpr int ENTER_KEY = 38;
constexpr int TYPED_SOURCE = 6;
constexpr std::uint32_t PAN_TYPE = 2;
constexpr std::uint32_t TILT_TYPE = 3;
constexpr int FULL_DMX = 255;
constexpr int PATCH_TYPE_COLUMN = 5;
// With the base fixture's 50 ms per tick this is 2000 ms on the fake clock, with no real waiting.
constexpr int SETTLE_TICKS = 40;

// A fixture type of the library as the chooser offers it.
struct LibraryTypeC {
    CUUID key;
    std::string manufacturer;
    std::string model;
    // Taken from the description's GetNumber() and used as the count of addresses the type covers
    // from its start address.
    std::uint32_t footprint = 0;
};

// SetUp loads the library, lists its types and builds the chooser over the running core; the
// helpers then press or type a patch and read the result back from the show document, the patch
// grid or the output. Input is queued first and takes effect in a main pass, so the helpers that
// send it end with Pass(). The helpers that read the show document take the wrapper's lock
// themselves, so call them without holding it.
class PatchLibraryTypesEndToEnd : public PatchedConsoleFixture {
protected:
    void SetUp() override
    {
        PatchedConsoleFixture::SetUp();
        // GTEST_SKIP in the base SetUp returns from that function alone. Without this check the
        // rest would run on with no QApplication and try to make widgets.
        if (IsSkipped())
            return;
        StartCore();
        {
            // The guard spans the loading and the walk over the library, and its block ends before
            // the first Pass().
            ScopedTrackedLockC guard(wrapper->GetLock(), "test SetUp");
            ShowDocumentC& show = *wrapper->GetShowDocument();
            ASSERT_EQ(FixtureTest::LoadShippedLibrary(*show.GetFixtureLibrary(), *show.GetParameterTypeTable()), 0);
            show.GetSystemSettings()->SetNumberOfChannels(2 * CHANNEL);
            for (const FixtureManufacturerC& maker : show.GetFixtureLibrary()->GetIndex(FixtureDescListC::FIXTURE_INDEX))
                for (const FixtureSeriesC& series : maker.m_series)
                    for (const GenericDescC* description : series.m_descriptions) {
                        // The list holds base pointers, while the chooser test compares maker and
                        // model names, so a description of another kind ends the setup here rather
                        // than being left out of the test unnoticed.
                        const auto* type = dynamic_cast<const SubKind2FixtureDescC*>(description);
                        ASSERT_NE(type, nullptr);
                        types.push_back({type->GetKey(), type->getManufacturer(), type->getModel(), type->GetNumber()});
                    }
            show.DispatchAllChanges();
        }
        Pass();
        displayContext = std::make_unique<ConsoleDisplayContextC>(wrapper);
        // displayServices keeps plain pointers to objects the fixture owns, so those must outlive
        // the scope that publishes it.
        displayServices.context = displayContext.get();
        displayServices.notifier = &core->GetNotifier();
        displayServices.workspace = &workspace;
        scope = std::make_unique<ScopedDisplayServicesC>(&displayServices);

        typeContext = std::make_unique<ConsolePatchTypeContextC>(wrapper);
        page = std::make_unique<QWidget>();
        page->resize(990, 325);
        // The chooser is a Qt child of page and is also held by a unique_ptr. It has to be
        // destroyed before page, or page would delete it first and the unique_ptr would delete it
        // again.
        chooser = std::make_unique<CIAPatchTypeSelectorC>(page.get(), typeContext.get(), &commands, &core->GetNotifier());
        chooser->setGeometry(0, 0, 990 - CIAPatchTypeSelectorC::kLabelRowWidth, 325);
        page->show();

        // Enters patch mode through face-panel keys. The address line after it goes in as typed
        // text, and leaves channel 101 with its address before a test chooses a type.
        Type("Patch Enter");
        TypeText("Chan 101 Address 1 / 101");
    }
    void TearDown() override
    {
        // Reverse order of construction: the chooser before its parent page and the context it
        // reads, the scope before the display context it points to, and the core last, in the base
        // TearDown. After a skipped SetUp the pointers are empty and the resets do nothing.
        chooser.reset();
        page.reset();
        typeContext.reset();
        scope.reset();
        displayContext.reset();
        PatchedConsoleFixture::TearDown();
    }

    // A line typed on the keyboard and Enter (none when enter is false),
    // then a pass.
    void TypeText(const std::string& text, bool enter = true)
    {
        ControlCommandListC items;
        items.AddText(text.c_str());
        if (enter)
            items.AddKey(ENTER_KEY);
        ControlQueueOptionsC options;
        options.source = TYPED_SOURCE;
        // This just queues the line; the Pass() below carries it out, and processEvents then lets
        // the widgets handle the Qt events that follow from it.
        commands.QueueCommands(items, options);
        Pass();
        QCoreApplication::processEvents();
    }

    // Manfctr, the manufacturer, then the type's button, as a finger does.
    void PressType(const LibraryTypeC& type)
    {
        chooser->SoftKey(CIAPatchTypeSelectorC::MODE_MANUFACTURER);
        // Manufacturers are looked for in columns 0 and 1, types in columns 3 to 6. The match is
        // on the stored name, not the shown text, since ShownLibraryName may alter the latter.
        CIAPatchTypeButtonC* maker = FindButton(0, 1, [&](const CIAPatchTypeButtonC& button) {
            return button.m_manufacturerName.toStdString() == type.manufacturer;
        });
        // A failed ASSERT leaves PressType but not the test, which goes on to ExpectPatched and
        // reports there too.
        ASSERT_NE(maker, nullptr) << type.manufacturer;
        EXPECT_EQ(maker->Text().toStdString(), ShownLibraryName(type.manufacturer.c_str()));
        Click(*maker);
        CIAPatchTypeButtonC* button = FindButton(3, 6, [&](const CIAPatchTypeButtonC& candidate) {
            // HasType() comes first so that the key is compared just on buttons that carry a type.
            return candidate.HasType() && candidate.TypeKey() == type.key;
        });
        ASSERT_NE(button, nullptr) << type.model;
        EXPECT_EQ(button->Text().toStdString(), ShownLibraryName(type.model.c_str()));
        Click(*button);
        Pass();
        QCoreApplication::processEvents();
    }
    template <typename Test>
    CIAPatchTypeButtonC* FindButton(int firstColumn, int lastColumn, Test test) const
    {
        // Searches column by column, top to bottom, and stops above the pager row. It never turns
        // a page, so a button has to be on the page now shown to be found.
        for (int column = firstColumn; column <= lastColumn; ++column)
            for (int row = 0; row < CIAPatchTypeSelectorC::kPagerRow; ++row)
                if (CIAPatchTypeButtonC* button = chooser->Button(column, row); test(*button))
                    return button;
        return nullptr;
    }
    static void Click(QWidget& button)
    {
        // The point is in the button's own coordinates, so a button must be larger than 10 by 10
        // pixels for the click to land inside it.
        SendMouse(button, QEvent::MouseButtonPress, QPoint(10, 10));
        SendMouse(button, QEvent::MouseButtonRelease, QPoint(10, 10));
    }

    // Channel 101 carries the type at 1/101 over its footprint.
    void ExpectPatched(const LibraryTypeC& type, const char* how)
    {
        // Read before the guard below because LineText() takes the same lock itself.
        const std::string line = LineText();
        ScopedTrackedLockC guard(wrapper->GetLock(), "test patch");
        const PatchCollectionC* patch = wrapper->GetShowDocument()->GetPatch();
        const PatchDefC* found = nullptr;
        auto range = patch->EntriesOfChannel(CHANNEL);
        // A channel can have several entries, so the one with the wanted type is picked out; if
        // more than one matches, the last counts.
        for (auto it = range.first; it != range.second; ++it)
            if (it->second->GetFixtureType() == type.key)
                found = it->second;
        ASSERT_NE(found, nullptr) << how << " " << type.model << ": " << line;
        EXPECT_EQ(found->GetAddress(), START_ADDRESS) << how << " " << type.model;
        // The end address is inclusive: a footprint of 20 from 101 ends at 101 + 20 - 1 = 120.
        EXPECT_EQ(found->GetEndAddress(), START_ADDRESS + type.footprint - 1) << how << " " << type.model;
    }

    // What the command line shows.
    std::string LineText()
    {
        ScopedTrackedLockC guard(wrapper->GetLock(), "test line");
        const char* text = wrapper->GetOwnCommandLine()->GetEditText();
        // The text is copied into the returned string before the guard lets go of the lock, so the
        // caller never holds the command line's own pointer. A null text becomes an empty string.
        return text != nullptr ? text : "";
    }

    // The type column of channel 101's row in the patch display.
    QString PatchDisplayType(DisplayPatchC& display)
    {
        GridPatchC& grid = display.GetGrid();
        // Brings the grid up to date with the patch before its cells are read.
        grid.RefreshElement();
        for (int i = 0; i < grid.GetVisibleVertCount(); ++i) {
            const int row = GridPatchC::FIRST_DATA_ROW + i;
            if (grid.CellText(row, GridPatchC::COL_KEY).trimmed() == QString::number(CHANNEL))
                return grid.CellText(row, PATCH_TYPE_COLUMN);
        }
        // No library type has this as its name, so a missing row fails the caller's comparison
        // with a readable message.
        return QStringLiteral("<channel 101 not shown>");
    }

    // The DMX level (coarse byte) a typed level in the parameter's own units
    // gives, by its first slot's user range.
    int LevelOf(const LibraryTypeC& type, std::uint32_t parameterType, int typed)
    {
        ScopedTrackedLockC guard(wrapper->GetLock(), "test range");
        const auto* description = static_cast<const FixtureDescC*>(
            wrapper->GetShowDocument()->GetFixtureLibrary()->FindByUuid(&type.key));
        // Looks at the first mode alone; at(0) throws if the type has none.
        for (const FixtureParameterC& parameter : description->GetModes().at(0).m_parameters) {
            if (parameter.m_functions.Functions().empty())
                continue;
            const FixtureFunctionC& function = parameter.m_functions.Functions()[0];
            if (function.m_parameterType != parameterType || function.m_slotGroups.empty()
                || function.m_slotGroups[0].m_slots.empty())
                continue;
            const FixtureSlotC& slot = function.m_slotGroups[0].m_slots[0];
            const double span = slot.m_userMaximum - slot.m_userMinimum;
            // Scales the user range linearly onto 0 to 255. With a range of -100 to 100, for
            // example, a typed 25 gives 255 * 125 / 200 = 159.4, rounded to 159.
            return static_cast<int>(std::lround(FULL_DMX * (typed - slot.m_userMinimum) / span));
        }
        return -1;
    }

    // The output address of the first slot of the parameter type's parameter.
    int SlotOf(const LibraryTypeC& type, std::uint32_t parameterType)
    {
        ScopedTrackedLockC guard(wrapper->GetLock(), "test slot");
        const auto* description = static_cast<const FixtureDescC*>(
            wrapper->GetShowDocument()->GetFixtureLibrary()->FindByUuid(&type.key));
        for (const FixtureParameterC& parameter : description->GetModes().at(0).m_parameters)
            if (!parameter.Offsets().empty() && !parameter.m_functions.Functions().empty()
                && parameter.m_functions.Functions()[0].m_parameterType == parameterType)
                return static_cast<int>(START_ADDRESS) + parameter.Offsets()[0].m_offset;
        // Offsets count from zero at the start address, so an offset of 2 means address 103. Real
        // addresses are positive, which leaves -1 free to mean that no such parameter was found.
        return -1;
    }
    // Runs the command, then advances the fade thread's clock so that a timed move can end before
    // the output is read.
    void Settle(const std::string& command)
    {
        TypeText(command);
        for (int i = 0; i < SETTLE_TICKS; ++i)
            Tick();
        Pass();
    }
    // The pointer leads into types, so it holds as long as that vector is not changed; null when
    // no model has exactly this name.
    const LibraryTypeC* TypeNamed(const char* model) const
    {
        for (const LibraryTypeC& type : types)
            if (type.model == model)
                return &type;
        return nullptr;
    }

    std::vector<LibraryTypeC> types;
    std::unique_ptr<ConsoleDisplayContextC> displayContext;
    FakeDisplayWorkspaceC workspace;
    DisplayServicesC displayServices;
    std::unique_ptr<ScopedDisplayServicesC> scope;
    ProcessorControlCommandsC commands;
    std::unique_ptr<ConsolePatchTypeContextC> typeContext;
    std::unique_ptr<QWidget> page;
    std::unique_ptr<CIAPatchTypeSelectorC> chooser;
};

TEST_F(PatchLibraryTypesEndToEnd, EveryTypeOfTheDefaultLibraryPatchesFromTheChooserAndTyped)
{
    ASSERT_GE(types.size(), 10U) << "the default library's types";
    auto display = std::make_unique<DisplayPatchC>(nullptr);
    display->resize(1000, 600);
    display->show();
    QCoreApplication::processEvents();

    for (const LibraryTypeC& type : types) {
        // No name of the library needs a blank to be typed.
        EXPECT_EQ(type.model.find(' '), std::string::npos) << type.model;
        EXPECT_EQ(type.manufacturer.find(' '), std::string::npos) << type.manufacturer;
        // Left without Enter, so the channel stays selected on the command line and the chooser's
        // press supplies the type.
        TypeText("Chan 101", false);
        PressType(type);
        ExpectPatched(type, "pressed");
        EXPECT_EQ(PatchDisplayType(*display).toStdString(), ShownLibraryName(type.model.c_str())) << type.model;
    }
    // Typed, from a type other than the last one pressed each time.
    for (const LibraryTypeC& type : types) {
        TypeText("Chan 101 Type " + type.manufacturer + " " + type.model);
        ExpectPatched(type, "typed");
    }
    // The operator's shorter typing: any case, a leading part of the model.
    TypeText("Chan 101 Type generic spot");
    ExpectPatched(*TypeNamed("Spot_CMY"), "typed in short");
}

TEST_F(PatchLibraryTypesEndToEnd, AMovingLightPatchedByTypeDrivesItsPanAndTiltSlots)
{
    const LibraryTypeC* spot = TypeNamed("Spot_CMY");
    ASSERT_NE(spot, nullptr);
    TypeText("Chan 101 Type Generic Spot_CMY");
    TypeText("Chan 101 Address 1/101");
    ExpectPatched(*spot, "typed");
    const int pan = SlotOf(*spot, PAN_TYPE);
    const int tilt = SlotOf(*spot, TILT_TYPE);
    // SlotOf gives -1 for a missing parameter, which stops the test before the value is cast to an
    // unsigned address.
    ASSERT_GT(pan, 0);
    ASSERT_GT(tilt, 0);
    ASSERT_NE(pan, tilt);
    // Out of the patch, into live levels.
    TypeText("Live", false);

    const struct {
        int panPercent; // in the parameters' own units
        int tiltPercent;
    } levels[] = {{25, 75}, {80, 10}};
    // Between the two rounds pan rises from 25 to 80 while tilt falls from 75 to 10, so a stuck
    // output or swapped slots would show.
    for (const auto& level : levels) {
        Settle("Chan 101 Pan @ " + std::to_string(level.panPercent));
        Settle("Chan 101 Tilt @ " + std::to_string(level.tiltPercent));
        // The tolerance of 1 allows for rounding of the coarse byte, which LevelOf rounds to
        // nearest.
        EXPECT_NEAR(Output(static_cast<unsigned>(pan)), LevelOf(*spot, PAN_TYPE, level.panPercent), 1)
            << LineText();
        EXPECT_NEAR(Output(static_cast<unsigned>(tilt)), LevelOf(*spot, TILT_TYPE, level.tiltPercent), 1)
            << LineText();
    }
}

} // namespace
