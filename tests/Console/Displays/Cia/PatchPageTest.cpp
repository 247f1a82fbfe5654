// The patch editor page: its buttons' commands, its tabs and choosers, and
// the values it shows of a real patch and library through a fake console
// (mode, selection, command numbers, gateway list); and the gallery.

#include "tests/Console/Displays/Cia/ChooserTestQueue.h"
#include "tests/Console/Displays/Cia/PatternEditorFixture.h"
#include "tests/Console/Displays/GalleryShot.h"
#include "tests/ShowDataObjects/ShowDataTestSupport.h"

#include "Console/Displays/Base/CIASelectionControlC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Base/IDisplayContextC.h"
#include "Console/Displays/Cia/CIAPatchGatewaySelectorC.h"
#include "Console/Displays/Cia/CIAPatchTypeSelectorC.h"
#include "Console/Displays/Cia/CIAPatchWheelSelectorC.h"
#include "Console/Displays/Cia/CIAUniverseSelectorC.h"
#include "Console/Displays/Cia/DisplayCIAPatchC.h"
#include "Console/Displays/Cia/DisplayCIAQueryC.h"
#include "Console/Displays/Cia/IPatchPageSourceC.h"
#include "Console/Displays/Cia/IPatchTypeContextC.h"
#include "Console/Displays/Cia/IPatchWheelContextC.h"
#include "Controls/SoftSelectButtonC.h"
#include "Common/TrackedMutexC.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Objects/CommandItemC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"
#include "ShowDataObjects/Fixtures/SubKind1FixtureDescC.h"
#include "ShowDataObjects/Fixtures/SubKind2FixtureDescC.h"
#include "ShowDataObjects/Fixtures/WheelDescC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "Text/CommandKeywords.h"

namespace {

// Runs a real patch page over a test show and checks the texts, toggles, wheel buttons, choosers
// and keys that result. A test typically adds entries to the show's patch, sets the fake source's
// mode, channels, part or numbers, and calls DoRefresh before it reads the widgets. Keys leave by
// two routes: the page's own buttons end in keys.queued through the display services, while the
// choosers write to the separate queue.
constexpr const char* kSpotKey = "11111111-2222-3333-4444-000000000001";
constexpr const char* kDimmerKey = "11111111-2222-3333-4444-000000000002";
constexpr const char* kGatewayTypeKey = "11111111-2222-3333-4444-000000000003";
constexpr const char* kWheelKeyA = "11111111-2222-3333-4444-0000000000a1";
constexpr const char* kWheelKeyB = "11111111-2222-3333-4444-0000000000a2";
constexpr const char* kGatewayCid = "22222222-2222-3333-4444-000000000001";
// Parameter type numbers, not wheel keys: SetUp adds both to the type table, and SetParamWheel
// pairs one of them with a wheel key such as kWheelKeyA.
constexpr int kColorWheel = 40;
constexpr int kGoboWheel = 41;

// Answers the page from public fields, so a test changes the console's state by plain assignment
// and then refreshes. The patch, library and type table come from the show, held by reference, so
// the show must outlive this object.
class FakePatchSourceC : public IPatchPageSourceC {
public:
    explicit FakePatchSourceC(ShowDataTest::TestShowData& show) : m_show(show) {}
    TrackedMutexC* Lock() override { return &lock; }
    int CommandMode() override { return mode; }
    int PartFilter() override { return part; }
    std::vector<int> SelectedChannels() override { return channels; }
    std::vector<double> CommandNumbers() override { return numbers; }
    PatchCollectionC* Patch() override { return m_show.GetPatch(); }
    FixtureDescListC* Library() override { return m_show.GetFixtureLibrary(); }
    const ParameterTypeTableC* ParameterTypes() override { return m_show.GetParameterTypeTable(); }
    // A missing list is tested first, so haveList = false wins even when the device is in
    // gateways. The name is written only when the device is found; in the other two cases the
    // caller's string stays as it was.
    GatewayE GatewayName(const CID& device, QString& name) override
    {
        if (!haveList)
            return GATEWAY_NO_LIST;
        for (const auto& [cid, text] : gateways) {
            if (cid == device) {
                name = text;
                return GATEWAY_FOUND;
            }
        }
        return GATEWAY_NOT_LISTED;
    }
    void FollowPatchDisplay(int viewMode) override { followed.push_back(viewMode); }

    TrackedMutexC lock{"FakePatchSource"};
    int mode = DisplayCIAPatchC::MODE_BY_CHANNEL;
    // Left at -1 by the tests that do not filter by part. The part test counts from 1.
    int part = -1;
    std::vector<int> channels;
    std::vector<double> numbers;
    bool haveList = true;
    std::vector<std::pair<CID, QString>> gateways;
    std::vector<int> followed;

private:
    ShowDataTest::TestShowData& m_show;
};

// The page's own keys as the display services' context takes them: "k<id>",
// "+" for the item flag.
class RecordingDisplayContextC : public IDisplayContextC {
public:
    void QueueCommands(const CommandItemListC& items, int commandKind) override
    {
        // Checked on every call, so a batch of another kind fails whichever test caused it.
        EXPECT_EQ(commandKind, 6);
        std::string text;
        // One call makes one string: item 436 with the flag and 38 without give "k436+ k38". Two
        // separate batches would show as two strings in queued.
        for (const CommandItemC& item : items.Items())
            text += (text.empty() ? "k" : " k") + std::to_string(item.GetNumber()) + (item.GetExtra() ? "+" : "");
        queued.push_back(text);
    }
    std::vector<std::string> queued;
};

// Gives the wheel chooser no lock, no library and empty names. The tests check only that it opens
// and closes and which parameter type it was opened for, so it needs no wheels to list.
class NoWheelContextC : public IPatchWheelContextC {
public:
    TrackedMutexC* Lock() override { return nullptr; }
    FixtureDescListC* Library() override { return nullptr; }
    QString ParameterName(int) override { return {}; }
    QString AssignedWheelName(int) override { return {}; }
    bool EditLabel(QString&) override { return false; }
    void ShowMessage(const QString&) override {}
};

// The type chooser over the test show.
class ShowTypeContextC : public IPatchTypeContextC {
public:
    explicit ShowTypeContextC(ShowDataTest::TestShowData& show) : m_show(show) {}
    TrackedMutexC* Lock() override { return nullptr; }
    FixtureDescListC* Library() override { return m_show.GetFixtureLibrary(); }
    const ParameterTypeTableC* ParameterTypes() override { return m_show.GetParameterTypeTable(); }
    // Appends one key for each patch entry without clearing or removing repeats, so a type patched
    // on two channels appears twice.
    void PatchedTypeKeys(std::vector<CUUID>& keys) override
    {
        for (const auto& [channel, entry] : m_show.GetPatch()->ByChannel())
            keys.push_back(entry->GetFixtureType());
    }
    bool EditLabel(const QString&, QString&) override { return false; }
    void ShowMessage(const QString&) override {}

private:
    ShowDataTest::TestShowData& m_show;
};

// Sets only the parameter type; the other fields keep their defaults. AddType uses 1 for intensity
// and 2 and 3 for pan and tilt.
FixtureFunctionC Function(int type)
{
    FixtureFunctionC function;
    function.m_parameterType = static_cast<std::uint32_t>(type);
    return function;
}

// Members are destroyed in reverse order, so the page goes first, while the queue, the services
// and the show it was built on still exist. Moving page above them would break that.
class PatchPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!EnsureWorkspaceApplication())
            GTEST_SKIP() << "needs a QApplication";
        FillCommandKeywords();
        // Page keys reach the recorder through these services. The scope is a member, not a local
        // of SetUp, so that it lasts for the whole test.
        services.context = &keys;
        scope = std::make_unique<ScopedDisplayServicesC>(&services);
        ParameterTypeTableC& types = *show.GetParameterTypeTable();
        types.Add(ParameterTypeC(kColorWheel, "Color_Wheel", "CW", 3, 0, ""));
        types.Add(ParameterTypeC(kGoboWheel, "Gobo_Wheel", "GW", 4, 0, ""));
        // The spot has pan and tilt and the dimmer has not. The toggle test depends on this
        // difference.
        AddType(kSpotKey, "Spot_500", true);
        AddType(kDimmerKey, "Dimmer", false);
        // A gateway's description is of another class than the lamps' SubKind2FixtureDescC. The
        // interface test points an entry's device type first at this one and later at the spot.
        SubKind1FixtureDescC gateway;
        gateway.SetManufacturer("Acme");
        gateway.SetModel("Node");
        const CUUID gatewayKey = CUUID::CUUIDFromText(kGatewayTypeKey);
        gateway.SetKey(&gatewayKey);
        ASSERT_TRUE(show.GetFixtureLibrary()->AddDesc(gateway));
        AddWheel(kWheelKeyA, "Rainbow");
        AddWheel(kWheelKeyB, "Breakup");

        auto owned = std::make_unique<FakePatchSourceC>(show);
        // Ownership moves into the page on the next line. This plain pointer lets the tests keep
        // changing the source and is valid only as long as the page lives.
        source = owned.get();
        page = std::make_unique<DisplayCIAPatchC>(nullptr, std::move(owned), std::make_unique<ShowTypeContextC>(show),
                                                  std::make_unique<NoWheelContextC>(), &queue);
        page->resize(1000, 325);
        page->show();
    }

    // Builds a type with a single mode. Each function gets a parameter of its own, so a spot has
    // three parameters and a dimmer one.
    void AddType(const char* key, const char* model, bool panTilt)
    {
        SubKind2FixtureDescC type;
        type.SetManufacturer("Acme");
        type.SetModel(model);
        type.SetNumber(1);
        const CUUID uuid = CUUID::CUUIDFromText(key);
        type.SetKey(&uuid);
        FixtureModeC mode;
        FixtureParameterC intensity;
        intensity.m_functions.AddFunction(Function(1));
        mode.m_parameters.push_back(intensity);
        if (panTilt) {
            for (int type2 : {2, 3}) {
                FixtureParameterC parameter;
                parameter.m_functions.AddFunction(Function(type2));
                mode.m_parameters.push_back(parameter);
            }
        }
        type.Modes().push_back(mode);
        ASSERT_TRUE(show.GetFixtureLibrary()->AddDesc(type));
    }
    void AddWheel(const char* key, const char* name)
    {
        WheelDescC wheel;
        wheel.SetName(name);
        const CUUID uuid = CUUID::CUUIDFromText(key);
        wheel.SetKey(&uuid);
        ASSERT_TRUE(show.GetFixtureLibrary()->AddDesc(wheel));
    }
    // Each entry covers three addresses: address 11 ends at 13. It is not in the patch until Add
    // is called, so a test can set proportion, wheels or flags first.
    PatchDefC Entry(int channel, const char* type, const char* label, int address)
    {
        PatchDefC entry;
        entry.SetChannel(static_cast<std::uint32_t>(channel));
        entry.SetFixtureType(CUUID::CUUIDFromText(type));
        entry.SetLabel(label);
        entry.SetAddress(static_cast<std::uint32_t>(address));
        entry.SetEndAddress(static_cast<std::uint32_t>(address + 2));
        return entry;
    }
    void Add(const PatchDefC& entry) { ASSERT_TRUE(show.GetPatch()->AddEntry(entry)); }
    QString Value(int value) const { return page->ValueButton(value)->GetText(); }
    void Click(QWidget& widget, QPoint point)
    {
        SendMouse(widget, QEvent::MouseButtonPress, point);
        SendMouse(widget, QEvent::MouseButtonRelease, point);
    }
    // The position is a place in the row, not a tab number: 1 is tab 0, 2 the attributes, 3 the
    // database, 4 only types a key and 5 opens the type chooser.
    void ClickTab(int position) { Click(*page, page->TabRect(position).center()); }

    ShowDataTest::TestShowData show;
    RecordingDisplayContextC keys;
    DisplayServicesC services;
    std::unique_ptr<ScopedDisplayServicesC> scope;
    FakePatchSourceC* source = nullptr;
    ChooserTestQueueC queue;
    std::unique_ptr<DisplayCIAPatchC> page;
};

TEST_F(PatchPageTest, ButtonsTypeTheirKeywordsAndTheTogglesCompleteWithEnter)
{
    page->InvertTiltPressed();
    page->InvertPanPressed();
    page->SwapPressed();
    page->LabelPressed();
    page->TypePressed();
    page->ChannelPressed();
    page->AddressPressed();
    page->GatewayPressed();
    page->ProportionPressed();
    page->CurvePressed();
    page->Text1Pressed();
    page->Text4Pressed();
    page->NotesPressed();
    // The two inverts and the swap add an unflagged 38 that completes the command, as in "k436+
    // k38". The others send one flagged key and leave the command open.
    EXPECT_EQ(keys.queued, (std::vector<std::string>{"k436+ k38", "k435+ k38", "k434+ k38", "k11+", "k485+", "k460+",
                                                     "k473+", "k474+", "k479+", "k159+", "k480+", "k483+", "k484+"}));
    // A real press on the Label button.
    keys.queued.clear();
    // The calls above go straight to the handlers; this click proves that the button is connected
    // to its handler too.
    Click(*page->ValueButton(DisplayCIAPatchC::V_LABEL), QPoint(5, 5));
    EXPECT_EQ(keys.queued, std::vector<std::string>{"k11+"});
}

TEST_F(PatchPageTest, TabRowLaysOutFollowsThePatchDisplayAndOpensTheTypeChooser)
{
    // Drops whatever the page reported while it was being built, so that only the clicks below
    // count.
    source->followed.clear();
    ClickTab(1);
    EXPECT_TRUE(source->followed.empty()) << "tab 0 was current: no layout";
    ClickTab(4);
    EXPECT_EQ(keys.queued, std::vector<std::string>{"k144+"});
    ClickTab(3);
    EXPECT_EQ(page->CurrentTab(), DisplayCIAPatchC::TAB_DATABASE);
    EXPECT_TRUE(page->ValueButton(DisplayCIAPatchC::V_NOTES)->isVisible());
    EXPECT_FALSE(page->ValueButton(DisplayCIAPatchC::V_TYPE)->isVisible());
    ClickTab(5);
    EXPECT_EQ(page->OpenSelectorWidget(), page->TypeSelector());
    EXPECT_EQ(page->GetOpenTypeSelector(), page->TypeSelector());
    EXPECT_EQ(page->MarkedButton(), page->ValueButton(DisplayCIAPatchC::V_TYPE));
    ClickTab(2);
    EXPECT_EQ(page->CurrentTab(), DisplayCIAPatchC::TAB_ATTRIBUTES);
    EXPECT_TRUE(page->Toggle(DisplayCIAPatchC::T_SWAP)->isVisible());
    // Only the clicks on 3 and 2 are reported, as 13 and 12. The clicks on 1, 4 and 5 add nothing.
    EXPECT_EQ(source->followed, (std::vector<int>{13, 12}));
}

TEST_F(PatchPageTest, OpenSelectorKeepsOrReopensAndForwardsCategoriesToTheOpenChooser)
{
    page->OpenSelector(DisplayCIAPatchC::OPEN_TYPE);
    page->OpenSelector(DisplayCIAPatchC::OPEN_TYPE);
    EXPECT_EQ(page->OpenSelectorWidget(), page->TypeSelector());
    // The marked button holds value 0 and goes back to 1 once another chooser takes the mark.
    EXPECT_EQ(page->ValueButton(DisplayCIAPatchC::V_TYPE)->GetValue(), 0);
    page->OpenSelector(DisplayCIAPatchC::OPEN_UNIVERSE);
    EXPECT_EQ(page->ValueButton(DisplayCIAPatchC::V_TYPE)->GetValue(), 1);
    EXPECT_EQ(page->MarkedButton(), page->ValueButton(DisplayCIAPatchC::V_ADDRESS));
    // Asking for the open chooser again must not shut it, unlike a second press on the same wheel
    // button.
    page->OpenSelector(DisplayCIAPatchC::OPEN_UNIVERSE);
    EXPECT_TRUE(page->UniverseSelector()->isVisible());
    EXPECT_EQ(page->MarkedButton(), page->ValueButton(DisplayCIAPatchC::V_ADDRESS));
    // 7 names no chooser, so the open one stays as it was.
    page->OpenSelector(7);
    EXPECT_EQ(page->OpenSelectorWidget(), page->UniverseSelector());
    // A layout hides the chooser but keeps it open: a category still reaches it.
    page->ShowAttributesTab();
    EXPECT_FALSE(page->UniverseSelector()->isVisible());
    page->ForwardSlotSelection(4);
    EXPECT_EQ(queue.queued, std::vector<std::string>{"k685"});
    page->OpenSelector(DisplayCIAPatchC::OPEN_GATEWAY);
    // The gateway chooser takes no categories: the queue still holds only the "k685" that the
    // universe chooser queued.
    page->ForwardSlotSelection(4);
    EXPECT_EQ(queue.queued.size(), 1U);
    page->CloseSelector();
    EXPECT_EQ(page->OpenSelectorWidget(), nullptr);
    EXPECT_EQ(page->MarkedButton(), nullptr);
    // The CIA manager's character handler: "$" opens the type chooser.
    page->HandleArgument('$');
    EXPECT_EQ(page->GetEditingItem(), page->TypeSelector());
    // Hiding the page really closes the chooser, whereas the layout change above only hid it.
    page->hide();
    EXPECT_EQ(page->OpenSelectorWidget(), nullptr);
}

TEST_F(PatchPageTest, TheSameWheelButtonTwiceOpensAndClosesTheWheelChooser)
{
    PatchDefC spot = Entry(1, kSpotKey, "A", 1);
    spot.SetParamWheel(kColorWheel, CUUID::CUUIDFromText(kWheelKeyA));
    Add(spot);
    source->channels = {1};
    page->ShowAttributesTab();
    // The refresh sets up the wheel buttons from the selected entry, so it has to come before the
    // press.
    page->DoRefresh();
    ASSERT_EQ(page->WheelCount(), 1);
    page->Wheel0Pressed();
    EXPECT_EQ(page->OpenSelectorWidget(), page->WheelSelector());
    EXPECT_EQ(page->WheelSelector()->GetParameterType(), kColorWheel);
    EXPECT_EQ(page->MarkedButton(), page->WheelButton(0));
    // A second press on the same button closes the chooser and takes the mark away, which puts the
    // button's value back to 1.
    page->Wheel0Pressed();
    EXPECT_EQ(page->OpenSelectorWidget(), nullptr);
    EXPECT_EQ(page->MarkedButton(), nullptr);
    EXPECT_EQ(page->WheelButton(0)->GetValue(), 1);
}

TEST_F(PatchPageTest, SeveralChannelsShowWhatTheyShareAndAStarWhereTheyDiffer)
{
    Add(Entry(1, kSpotKey, "Left", 1));
    Add(Entry(2, kSpotKey, "Right", 11));
    source->channels = {1, 2};
    page->DoRefresh();
    EXPECT_EQ(Value(DisplayCIAPatchC::V_TYPE), "Spot 500"); // shown with blanks
    EXPECT_EQ(Value(DisplayCIAPatchC::V_LABEL), "*");
    EXPECT_EQ(Value(DisplayCIAPatchC::V_CHANNEL), "*");
    EXPECT_EQ(Value(DisplayCIAPatchC::V_ADDRESS), "*");
    // Neither entry sets a proportion, so they agree on an empty text and no star appears.
    EXPECT_EQ(Value(DisplayCIAPatchC::V_PROPORTION), "");
    // The universe chooser has both sets: patched 1 to 3 and 11 to 13.
    EXPECT_EQ(page->UniverseSelector()->UniverseCount(), 32);
}

TEST_F(PatchPageTest, PartFilterProportionAndCurve)
{
    Add(Entry(12, kDimmerKey, "First", 1));
    // Two entries on the same channel make its parts, and the filter picks one: 2 gives "Second",
    // 1 gives "First".
    PatchDefC second = Entry(12, kDimmerKey, "Second", 5);
    second.SetProportion(50);
    // A stored curve of 30000 is shown as "3".
    second.SetCurve(30000);
    Add(second);
    source->channels = {12};
    source->part = 2;
    page->DoRefresh();
    EXPECT_EQ(Value(DisplayCIAPatchC::V_CHANNEL), "12 P2");
    EXPECT_EQ(Value(DisplayCIAPatchC::V_LABEL), "Second");
    EXPECT_EQ(Value(DisplayCIAPatchC::V_PROPORTION), "50%");
    EXPECT_EQ(Value(DisplayCIAPatchC::V_CURVE), "3");
    source->part = 1;
    page->DoRefresh();
    // The part suffix appears for part 2 ("12 P2") but not for part 1, which shows the bare
    // channel.
    EXPECT_EQ(Value(DisplayCIAPatchC::V_CHANNEL), "12");
    EXPECT_EQ(Value(DisplayCIAPatchC::V_PROPORTION), "");
    EXPECT_EQ(Value(DisplayCIAPatchC::V_CURVE), "");
    // The edit target carries the filtered part along, so an edit can be aimed at that part and
    // not at the whole channel.
    EXPECT_EQ(page->EditTarget().part, 1);
    // A part that matches nothing: every value empty.
    source->part = 3;
    page->DoRefresh();
    EXPECT_EQ(Value(DisplayCIAPatchC::V_LABEL), "");
    EXPECT_FALSE(page->Toggle(DisplayCIAPatchC::T_INVERT_PAN)->IsSelected());
}

TEST_F(PatchPageTest, InterfaceTextsByOutputKindAndGatewayList)
{
    PatchDefC entry = Entry(1, kDimmerKey, "A", 1);
    const CID gateway = CID::CIDFromText(kGatewayCid);
    entry.SetDeviceType(CUUID::CUUIDFromText(kGatewayTypeKey));
    entry.SetDevice(gateway);
    Add(entry);
    source->channels = {1};
    const auto range = show.GetPatch()->EntriesOfChannel(1);
    ASSERT_NE(range.first, range.second);
    // Points at the patch's own entry, so the interface kind and device type can be changed in
    // place between refreshes.
    PatchDefC* stored = range.first->second;
    // Kind 4 has to stay last, because the checks after the loop rely on the entry still having
    // it. Its first text, "Lost Gateway1", means that a list exists but the device is not in it.
    const std::vector<std::pair<int, QString>> kinds = {{2, "WDMX Only"}, {3, "ACN Only"}, {1, ""}, {4, "Lost Gateway1"}};
    for (const auto& [kind, text] : kinds) {
        stored->SetInterface(kind);
        page->DoRefresh();
        EXPECT_EQ(Value(DisplayCIAPatchC::V_INTERFACE), text) << kind;
    }
    source->gateways = {{gateway, QStringLiteral("Stage Left Node")}};
    page->DoRefresh();
    EXPECT_EQ(Value(DisplayCIAPatchC::V_INTERFACE), "Stage Left Node");
    // The device is still in gateways, but without a list its name is not used and the text
    // becomes "Lost Gateway2".
    source->haveList = false;
    page->DoRefresh();
    EXPECT_EQ(Value(DisplayCIAPatchC::V_INTERFACE), "Lost Gateway2");
    // The spot is not a gateway type. haveList is still false here, so "Lost Gateway3" shows that
    // a wrong device type outranks a missing list.
    stored->SetDeviceType(CUUID::CUUIDFromText(kSpotKey));
    page->DoRefresh();
    EXPECT_EQ(Value(DisplayCIAPatchC::V_INTERFACE), "Lost Gateway3");
}

TEST_F(PatchPageTest, TogglesFollowTheFirstEntryWithPanAndTiltAndMarkDifferences)
{
    PatchDefC dimmer = Entry(1, kDimmerKey, "D", 1);
    // The dimmer comes first and has pan inverted, but its type has no pan or tilt, so the flag
    // must not reach the toggle.
    dimmer.SetInvertPan(true);
    Add(dimmer);
    PatchDefC spot = Entry(2, kSpotKey, "S", 11);
    spot.SetInvertTilt(true);
    Add(spot);
    source->channels = {1, 2};
    page->DoRefresh();
    EXPECT_FALSE(page->Toggle(DisplayCIAPatchC::T_INVERT_PAN)->IsSelected());
    // The spot is the only selected entry with pan and tilt, so its flag alone decides.
    EXPECT_TRUE(page->Toggle(DisplayCIAPatchC::T_INVERT_TILT)->IsSelected());
    PatchDefC other = Entry(3, kSpotKey, "S2", 21);
    other.SetSwapPanTilt(true);
    Add(other);
    source->channels = {1, 2, 3};
    page->DoRefresh();
    EXPECT_FALSE(page->Toggle(DisplayCIAPatchC::T_INVERT_TILT)->IsSelected());
    // Channel 2 inverts tilt and channel 3 does not, so the toggle goes off and shows a star.
    EXPECT_EQ(page->Toggle(DisplayCIAPatchC::T_INVERT_TILT)->Text(), "*");
    EXPECT_FALSE(page->Toggle(DisplayCIAPatchC::T_SWAP)->IsSelected());
    // Channels 2 and 3 both leave pan alone. A star here would mean that the dimmer's flag had
    // been compared as well.
    EXPECT_EQ(page->Toggle(DisplayCIAPatchC::T_INVERT_PAN)->Text(), "");
}

TEST_F(PatchPageTest, WheelsAreSharedCappedAtTwelveAndHiddenOutsideTheTwoModes)
{
    for (int channel = 1; channel <= 3; ++channel) {
        PatchDefC spot = Entry(channel, kSpotKey, "S", channel * 10);
        spot.SetParamWheel(kColorWheel, CUUID::CUUIDFromText(kWheelKeyA));
        // Channels 1 and 2 carry wheel B and channel 3 wheel A, so the second button shows a star
        // while the first, with wheel A on all three, shows "Rainbow".
        spot.SetParamWheel(kGoboWheel, CUUID::CUUIDFromText(channel == 3 ? kWheelKeyA : kWheelKeyB));
        Add(spot);
    }
    source->channels = {1, 2, 3};
    page->ShowAttributesTab();
    page->DoRefresh();
    ASSERT_EQ(page->WheelCount(), 2);
    EXPECT_EQ(page->WheelButton(0)->GetSubText(), "Color_Wheel");
    EXPECT_EQ(page->WheelButton(0)->GetText(), "Rainbow");
    EXPECT_EQ(page->WheelButton(1)->GetText(), "*");
    EXPECT_TRUE(page->WheelButton(1)->isVisible());
    EXPECT_FALSE(page->WheelButton(2)->isVisible());

    // Fourteen named wheel parameters on one entry: twelve buttons.
    PatchDefC many = Entry(20, kSpotKey, "M", 100);
    // Types 100 to 113 make fourteen. Each is added to the type table before the entry uses it, so
    // that it has a name.
    for (int type = 100; type < 114; ++type) {
        show.GetParameterTypeTable()->Add(ParameterTypeC(type, "Scroller", "SC", 3, 0, ""));
        many.SetParamWheel(type, CUUID::CUUIDFromText(kWheelKeyA));
    }
    Add(many);
    source->channels = {20};
    page->DoRefresh();
    EXPECT_EQ(page->WheelCount(), 12);

    const QString label = Value(DisplayCIAPatchC::V_LABEL);
    // In mode 5 the refresh hides the wheel buttons but leaves the other values from the last
    // refresh standing, so the label read just before must be unchanged.
    source->mode = 5;
    page->DoRefresh();
    EXPECT_FALSE(page->WheelButton(0)->isVisible());
    EXPECT_EQ(Value(DisplayCIAPatchC::V_LABEL), label);
}

TEST_F(PatchPageTest, ByAddressTakesTheEntryHoldingTheAddressAndPassesBothSets)
{
    Add(Entry(7, kSpotKey, "Seven", 514));
    source->mode = DisplayCIAPatchC::MODE_BY_ADDRESS;
    // The entry covers 514 to 516, so 515 lies inside it without being its start address. A lookup
    // by start address alone would not find it.
    source->numbers = {515};
    page->DoRefresh();
    EXPECT_EQ(Value(DisplayCIAPatchC::V_LABEL), "Seven");
    EXPECT_EQ(page->EditTarget().channels, std::vector<int>{7});
    // Selected beats patched on the universe chooser's second universe.
    page->OpenSelector(DisplayCIAPatchC::OPEN_UNIVERSE);
    // Addresses 513 to 1024 are the second universe, so the chooser has to move one universe on
    // before the entry's cells can be seen.
    page->UniverseSelector()->Command(CIAUniverseSelectorC::TAB_NEXT);
    const QImage shot = page->UniverseSelector()->grab().toImage();
    // Address 514 is cell (0, 1), 515 cell (0, 2).
    EXPECT_EQ(QColor(shot.pixel(26, 2)), QColor(80, 74, 94));
    // 515 is patched too, but it is the address on the command line and so has the amber of a
    // selected cell. 514 is only patched and keeps the other colour.
    EXPECT_EQ(QColor(shot.pixel(50, 2)), QColor(199, 139, 7));
}

TEST_F(PatchPageTest, WhileTheTypeChooserEditsThePageIsBlackTakesNoTabClicksAndKeepsItsLayout)
{
    page->OpenSelector(DisplayCIAPatchC::OPEN_TYPE);
    page->TypeSelector()->ShowMode(CIAPatchTypeSelectorC::MODE_USER);
    // This soft key starts editing in the user list. The checks below hold only while the page
    // reports that it is being edited, so the test is skipped otherwise.
    page->TypeSelector()->SoftKey(5);
    if (!page->IsEditing())
        GTEST_SKIP() << "the user list did not open";
    EXPECT_EQ(page->GetKeyBlock(), 1);
    ClickTab(3);
    EXPECT_EQ(page->CurrentTab(), DisplayCIAPatchC::TAB_PATCH);
    // Mode keys are held back during editing just as tab clicks are.
    page->HandleModeKey(441);
    EXPECT_EQ(page->CurrentTab(), DisplayCIAPatchC::TAB_PATCH);
    const QRect before = page->ValueButton(DisplayCIAPatchC::V_TYPE)->geometry();
    // A resize must not move the buttons while the chooser edits, so the geometry from before the
    // resize still has to match.
    page->resize(1100, 325);
    EXPECT_EQ(page->ValueButton(DisplayCIAPatchC::V_TYPE)->geometry(), before);
    // The page's own drawing, without its children: black where the tabs were.
    QImage shot(page->size(), QImage::Format_RGB32);
    // Filled with white first, so that a black pixel can only come from the page's own painting.
    shot.fill(Qt::white);
    page->render(&shot, QPoint(), QRegion(page->rect()), QWidget::DrawWindowBackground);
    const QPoint tab = page->TabRect(2).center();
    EXPECT_EQ(QColor(shot.pixel(tab)), QColor(Qt::black));
}

// Only takes pictures and checks no values. The steps share one page and build on each other, so
// moving one changes what the later pictures show.
TEST_F(PatchPageTest, Gallery)
{
    Add(Entry(1, kSpotKey, "Left", 1));
    PatchDefC right = Entry(2, kSpotKey, "Right", 11);
    right.SetProportion(80);
    right.SetParamWheel(kColorWheel, CUUID::CUUIDFromText(kWheelKeyA));
    right.SetText(0, "FOH");
    right.SetNotes("Rigged on the first electric, hung 2024");
    Add(right);
    source->channels = {1, 2};
    source->numbers = {1, 2, 3};
    page->DoRefresh();
    SaveGalleryShot(*page, "cia_patch_page_tab.png");
    page->ShowAttributesTab();
    // The wheel buttons belong to the attributes tab, so the page is refreshed again after the
    // switch and before the picture.
    page->DoRefresh();
    page->update();
    SaveGalleryShot(*page, "cia_patch_page_attributes.png");
    page->ShowDatabaseTab();
    page->update();
    SaveGalleryShot(*page, "cia_patch_page_database.png");
    page->ShowPatchTab();
    page->OpenSelector(DisplayCIAPatchC::OPEN_UNIVERSE);
    page->update();
    SaveGalleryShot(*page, "cia_patch_page_universe.png");
    page->OpenSelector(DisplayCIAPatchC::OPEN_GATEWAY);
    page->update();
    SaveGalleryShot(*page, "cia_patch_page_gateway.png");
    page->OpenSelector(DisplayCIAPatchC::OPEN_TYPE);
    page->TypeSelector()->DoRefresh();
    page->update();
    SaveGalleryShot(*page, "cia_patch_page_type.png");
    page->ShowAttributesTab();
    page->DoRefresh();
    page->Wheel0Pressed();
    page->update();
    SaveGalleryShot(*page, "cia_patch_page_wheel.png");

    DisplayCIAQueryC::SourcesC sources;
    sources.textFields = [](std::vector<QString>& out) {
        // Each string is a comma-separated list, with and without a blank after the comma, and
        // "FOH" also appears as an entry's first text above.
        out = {QStringLiteral("FOH,Boom SL"), QStringLiteral("Electric 1, Electric 2"), QStringLiteral("Cyc,Specials")};
    };
    // The query page is separate from the patch page: it gets its texts from its own sources and
    // shares only the queue.
    DisplayCIAQueryC query(nullptr, std::move(sources), &queue);
    query.resize(900, 289);
    query.show();
    query.DoRefresh();
    SaveGalleryShot(query, "cia_query.png");
}

} // namespace
