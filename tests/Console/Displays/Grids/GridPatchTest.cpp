// The patch grid: its layout, the rows by channel and by address over the
// shared address-row map, the cells of the three views, the gateway texts
// from the framework's service list, the marks and the verification, and
// Return and Escape in cursor mode.

#include "tests/Console/Displays/Grids/GridPatchFixture.h"

#include "ShowDataObjects/Fixtures/SubKind1FixtureDescC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"

namespace {

// Checks the patch grid by patching entries, making a grid over them and reading back its cell
// texts, sub texts and tags. MakeGrid counts and fills the rows, so the show and framework are set
// up before it; a later change to either is seen after a RefreshElement. Row numbers given to
// Cell, Sub and Tag count from the first data row on screen, not from the top of the list, so they
// shift when the grid scrolls. This device id links an entry to its component handle and to its
// listed service.
constexpr const char* kDevice = "11111111-2222-3333-4444-555555555555";

TEST_F(GridPatchTest, VisibleRowsFollowTheHeight)
{
    // One row needs a height of 100 and 60 more give two more rows, so a row takes 30: 99 is one
    // short of the first.
    for (auto [height, rows] : std::vector<std::pair<int, int>>{{99, 0}, {100, 1}, {160, 3}}) {
        MakeGrid(GridPatchC::ORDER_CHANNEL, height);
        EXPECT_EQ(grid->GetVisibleVertCount(), rows) << height;
    }
}

TEST_F(GridPatchTest, RowsByChannelShowEachPart)
{
    // Three entries on one channel become its parts 1 to 3, one row each.
    for (int start : {10, 20, 30})
        ASSERT_NE(Patch(12, "dimmer", start, start), nullptr);
    ASSERT_NE(Patch(0, "dimmer", 40, 40), nullptr);
    // The height must leave rows 12 to 14 on screen, since the checks below read them without
    // scrolling.
    MakeGrid(GridPatchC::ORDER_CHANNEL, 600);
    // Channel 0 has its entry's row only; 60 channels, 12 with three rows.
    EXPECT_EQ(grid->GetVertCount(), 1 + 60 + 2);
    EXPECT_EQ(Cell(0, 3), QString()) << "channel 0's entry shows no channel";
    EXPECT_EQ(Cell(0, 4), QStringLiteral("1/40"));
    EXPECT_EQ(Cell(1, 3), QStringLiteral("1"));
    // A tag packs two values: the state times STATE_STEP plus the box piece. Division gives the
    // state, the remainder gives the piece.
    EXPECT_EQ(Tag(1, 5) / GridPatchC::STATE_STEP, GridPatchC::STATE_UNPATCHED);
    EXPECT_EQ(Cell(1, 4), QString());
    // Channel 12 sits on rows 12 to 14 (after channel 0 and 1..11).
    EXPECT_EQ(Cell(12, 3), QStringLiteral("12"));
    EXPECT_EQ(Sub(12, 3), QStringLiteral("P1"));
    EXPECT_EQ(Cell(13, 3), QString());
    EXPECT_EQ(Sub(13, 3), QStringLiteral("P2"));
    EXPECT_EQ(Sub(14, 3), QStringLiteral("P3"));
    EXPECT_EQ(Tag(12, 5) / GridPatchC::STATE_STEP, 0) << "a patched row is in state 0";
    EXPECT_EQ(grid->GetChannelIndex(12), 12);

    // Row 13 is part 2 of channel 12. Its number was blank while part 1 stood above it, but as the
    // top row it has to show the number and open the box itself.
    grid->SetTopRow(13);
    grid->RefreshElement();
    EXPECT_EQ(Cell(0, 3), QStringLiteral("12"));
    EXPECT_EQ(Sub(0, 3), QStringLiteral("P2"));
    EXPECT_EQ(Tag(0, 5) % GridPatchC::STATE_STEP, GridPatchC::PIECE_TOP);
}

TEST_F(GridPatchTest, RowsByAddressOverTheSharedMap)
{
    // One entry over four addresses keeps a single row, keyed by its start address; the rows for
    // 2, 3 and 4 disappear from the map.
    ASSERT_NE(Patch(1, "dimmer", 1, 4), nullptr);
    PatchDefC* doubled = Patch(2, "dimmer", 20, 20);
    ASSERT_NE(doubled, nullptr);
    // The doubling address adds a row of its own at 10.5, between addresses 10 and 11, which
    // points to the same entry.
    doubled->SetDoublingAddress(10);
    MakeGrid(GridPatchC::ORDER_ADDRESS);
    const IPatchGridContextC::RowMapC& rows = patchContext.RowMap();
    EXPECT_EQ(rows.count(1.0), 1U);
    for (double gone : {2.0, 3.0, 4.0})
        EXPECT_EQ(rows.count(gone), 0U) << gone;
    EXPECT_EQ(rows.count(32768.0), 0U);
    EXPECT_EQ(rows.count(32767.0), 1U);
    ASSERT_EQ(rows.count(10.5), 1U);
    EXPECT_EQ(rows.at(10.5), doubled);
    // All 32767 addresses, less the three swallowed by 1-4, plus the doubling row: 32765.
    EXPECT_EQ(grid->GetVertCount(), 32767 - 3 + 1);

    EXPECT_EQ(Cell(0, 3), QStringLiteral("1/1-4"));
    EXPECT_EQ(Cell(0, 4), QStringLiteral("1"));
    EXPECT_EQ(Cell(1, 3), QStringLiteral("5")) << "an unpatched address shows its number";
    // In address order GetChannelIndex takes an address. The index differs from the address
    // because of the removed and added rows, so it must be looked up before scrolling.
    grid->SetTopRow(grid->GetChannelIndex(513));
    grid->RefreshElement();
    EXPECT_EQ(Cell(0, 3), QStringLiteral("513"));
}

TEST_F(GridPatchTest, ViewCells)
{
    PatchDefC* entry = Patch(3, "dimmer", 1, 1);
    ASSERT_NE(entry, nullptr);
    entry->SetInterface(PatchDefC::INTERFACE_WDMX_ONLY);
    entry->SetProportion(75);
    struct CaseC {
        int view;
        std::int32_t subDevice;
        int column;
        const char* text;
    };
    // Column numbers mean different things in each view: column 6 is the interface in the patch
    // view but the fixture type in the settings view. Sub-devices 0 and -1 both leave the cell
    // blank.
    const std::vector<CaseC> cases = {
        {GridPatchC::VIEW_PATCH, 0, 6, "WDMX Only"},
        {GridPatchC::VIEW_PATCH, 0, 5, "Dimmer"},
        {GridPatchC::VIEW_PATCH, 0, 8, ""},
        {GridPatchC::VIEW_PATCH, -1, 8, ""}, // 0xFFFFFFFF
        {GridPatchC::VIEW_PATCH, 7, 8, "7"},
        {GridPatchC::VIEW_SETTINGS, 0, 6, "Dimmer"},
        {GridPatchC::VIEW_SETTINGS, 0, 7, "75%"},
        {GridPatchC::VIEW_SETTINGS, 0, 8, ""},
    };
    for (const CaseC& c : cases) {
        // The entry changes before the grid is made, so the first fill already sees the case's
        // sub-device. Channel 3 is on row 2, as channel 0 has no entry here.
        entry->SetSubDevice(c.subDevice);
        MakeGrid(GridPatchC::ORDER_CHANNEL, 400, c.view);
        EXPECT_EQ(Cell(2, c.column), QString::fromLatin1(c.text)) << c.view << " " << c.column;
    }
}

TEST_F(GridPatchTest, ScrollAndMoreWheels)
{
    for (const char* key : {"c1", "c2", "c3"})
        ShowDataTest::AddWheel(showData, key, {});
    PatchDefC* entry = Patch(3, "dimmer", 1, 1);
    ASSERT_NE(entry, nullptr);
    entry->SetParamWheel(15, ShowDataTest::Key("c1"));
    entry->SetParamWheel(GOBO, ShowDataTest::Key("c2"));
    MakeGrid(GridPatchC::ORDER_CHANNEL, 400, GridPatchC::VIEW_SETTINGS);
    EXPECT_EQ(Cell(2, 11), QStringLiteral("Wheel"));
    EXPECT_EQ(Cell(2, 12), QStringLiteral("Wheel")) << "one further wheel shows its name";
    // A second further wheel no longer fits the single name, so the cell changes to a general
    // text.
    entry->SetParamWheel(CYAN, ShowDataTest::Key("c3"));
    grid->RefreshElement();
    EXPECT_EQ(Cell(2, 12), QStringLiteral("more"));
}

TEST_F(GridPatchTest, GatewayTextsFromTheServiceList)
{
    SubKind1FixtureDescC gateway;
    const CUUID key = ShowDataTest::Key("gateway");
    gateway.SetKey(&key);
    showData.GetFixtureLibrary()->AddDesc(gateway);
    PatchDefC* entry = Patch(3, "dimmer", 1, 1);
    ASSERT_NE(entry, nullptr);
    entry->SetDevice(CID::CIDFromText(kDevice));
    struct CaseC {
        const char* deviceType;
        bool refuse;
        bool listed;
        const char* text;
    };
    // The digit tells the failures apart: 1 when the device is not listed, 2 when the service list
    // is refused, 3 when the device type is no gateway description. The last case lists the
    // service, so only the type can be the cause.
    const std::vector<CaseC> cases = {
        {"gateway", false, true, "Rack A"},
        {"gateway", false, false, "Lost Gateway1"},
        {"gateway", true, false, "Lost Gateway2"},
        {"dimmer", false, true, "Lost Gateway3"}, // not a gateway description
    };
    for (const CaseC& c : cases) {
        entry->SetDeviceType(ShowDataTest::Key(c.deviceType));
        framework.refuse = c.refuse;
        // The list holds plain pointers, so the previous case's definitions are deleted before
        // clear drops them.
        for (ServiceDefC* service : framework.services)
            delete service;
        framework.services.clear();
        if (c.listed)
            framework.AddService(kDevice, "Rack A");
        // Emptied so that the loop below sees only the owner labels of this case's grid.
        framework.owners.clear();
        MakeGrid(GridPatchC::ORDER_CHANNEL);
        EXPECT_EQ(Cell(2, 6), QString::fromLatin1(c.text)) << c.text;
        for (const std::string& owner : framework.owners)
            EXPECT_EQ(owner, "GridPatchC updateGUI");
    }
    EXPECT_GT(framework.releases, 0);
}

TEST_F(GridPatchTest, VerificationAndMarks)
{
    PatchDefC* entry = Patch(3, "dimmer", 1, 1);
    ASSERT_NE(entry, nullptr);
    entry->SetDevice(CID::CIDFromText(kDevice));
    entry->SetSubDevice(1);
    // The component is known to the framework but not connected, and a known handle alone does not
    // verify the entry.
    framework.handles[kDevice] = 9;
    MakeGrid(GridPatchC::ORDER_CHANNEL);
    // Not connected: the entry keeps its default state, shown as an error.
    EXPECT_EQ(Cell(2, GridPatchC::COL_ERROR), QStringLiteral("!"));
    EXPECT_EQ(grid->GetGrid().GetCellTextColor(FIRST + 2, GridPatchC::COL_ERROR), QColor(180, 0, 0));

    framework.connected.insert(9);
    // Notifying clears the patch's dirty flag, as the next line confirms; without this the later
    // dirty check could pass on account of the setters above.
    showData.GetPatch()->NotifyObservers();
    ASSERT_FALSE(showData.GetPatch()->IsDirty());
    grid->RefreshElement();
    EXPECT_TRUE((entry->GetStateFlags() & PatchDefC::STATE_FOUND) != 0);
    EXPECT_TRUE(showData.GetPatch()->IsDirty()) << "the mark changed";
    // The error mark must be gone, and no other column before COL_KEY may hold text.
    for (int column = 0; column < GridPatchC::COL_KEY; ++column)
        EXPECT_EQ(Cell(2, column), QString()) << column;

    // Verified already: a further fill changes nothing and marks nothing.
    showData.GetPatch()->NotifyObservers();
    grid->RefreshElement();
    EXPECT_FALSE(showData.GetPatch()->IsDirty());
    // Called directly, updateGUI reports false because the entry already carries the found state
    // and has nothing to change.
    EXPECT_FALSE(grid->updateGUI(FIRST, entry, &framework, showData.GetFixtureLibrary(), 0));
}

TEST_F(GridPatchTest, ReturnComposesThePatchCommand)
{
    FillCommandKeywords();
    for (int start : {10, 20})
        ASSERT_NE(Patch(12, "dimmer", start, start), nullptr);
    ASSERT_NE(Patch(13, "dimmer", 5, 8), nullptr);
    MakeGrid(GridPatchC::ORDER_CHANNEL, 600, GridPatchC::VIEW_SETTINGS);
    grid->SetCursorMode(true);
    grid->SetCurrentRow(12); // channel 12's second part (channels 1 to 11 above)
    // Cursor columns start at cell column 4, so 3 is cell column 7, the proportion. In the address
    // grid below, 0 is cell column 4, the channel.
    grid->SetCurrentColumn(3);
    grid->HandleKey(Qt::Key_Return);
    EXPECT_EQ(grid->GetViewText(), QStringLiteral("%1 12 %2 2 %3")
                                       .arg(CommandKeywordText(KW_Chan), CommandKeywordText(KW_Part),
                                            CommandKeywordText(KW_Proportion)));

    MakeGrid(GridPatchC::ORDER_ADDRESS);
    grid->SetCursorMode(true);
    grid->SetCurrentRow(4); // addresses 1 to 4, then 1/5-8
    grid->SetCurrentColumn(0);
    grid->HandleKey(Qt::Key_Return);
    // Only the start address of 5-8 goes into the command.
    EXPECT_EQ(grid->GetViewText(),
              QStringLiteral("%1 1/5 %2").arg(CommandKeywordText(KW_Address), CommandKeywordText(KW_Chan)));

    grid->HandleKey(Qt::Key_Escape);
    EXPECT_FALSE(grid->IsCursorMode());
    EXPECT_EQ(grid->GetViewText(), QString());
    EXPECT_EQ(grid->GetCurrentRow(), -1);
}

TEST_F(GridPatchTest, ReturnWithAnEmptyFlexiListEndsCursorMode)
{
    MakeGrid(GridPatchC::ORDER_CHANNEL);
    grid->m_FlexiMode = 4; // selected channels: none
    grid->FetchChannelList();
    // The list has to exist and be empty; Return on row 0 then finds no channel to compose a
    // command from.
    ASSERT_NE(grid->FetchChannelList(), nullptr);
    grid->SetCursorMode(true);
    // Old text is put in first, so that the empty text at the end proves it was cleared.
    grid->SetViewText(QStringLiteral("old"));
    grid->SetCurrentRow(0);
    grid->HandleKey(Qt::Key_Return);
    EXPECT_FALSE(grid->IsCursorMode());
    EXPECT_EQ(grid->GetViewText(), QString());
}

TEST_F(GridPatchTest, ReloadKindIgnoredInCursorMode)
{
    MakeGrid(GridPatchC::ORDER_CHANNEL);
    // Scrolled away from the top, because a reload is recognised here by the return to row 0.
    grid->SetTopRow(5);
    grid->SetCursorMode(true);
    grid->Notified({GridPatchC::KIND_RELOAD});
    EXPECT_EQ(grid->GetTopRow(), 5);
    grid->SetCursorMode(false);
    grid->Notified({GridPatchC::KIND_RELOAD});
    EXPECT_EQ(grid->GetTopRow(), 0);
}

TEST_F(GridPatchTest, AShowWithoutPatchKeepsTheRebuildRequest)
{
    // With no show the rows cannot be built, so the request must survive the refresh and be met by
    // the next one that has a show.
    patchContext.show = nullptr;
    MakeGrid(GridPatchC::ORDER_CHANNEL);
    EXPECT_TRUE(grid->IsRebuildRequested());
    patchContext.show = &showData;
    grid->RefreshElement();
    EXPECT_FALSE(grid->IsRebuildRequested());
}

} // namespace
