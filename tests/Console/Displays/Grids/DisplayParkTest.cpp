// The park display: its two panes, the three views, the active pane while
// an address command is typed, the parameter and category toggles on the
// two view sets, the patch reload and the snapshot hooks.

#include "tests/Console/Displays/Grids/GridParamFixture.h"

#include "Console/Displays/Grids/DisplayParkC.h"
#include "Console/Displays/Grids/GridDimmerDisplayC.h"

namespace {

// Keeps the channels handed over for the next channel view.
class ScrollWorkspaceC : public FakeDisplayWorkspaceC {
public:
    // Records the calls in order, repeats and zeros included, so a test can compare the whole
    // sequence.
    void SetPendingScrollChannel(int channel) override { scrollChannels.push_back(channel); }
    std::vector<int> scrollChannels;
};

// Tests create the display themselves through MakePark(), so they can fill the show and the park
// data beforehand. The display gets the recording workspace in place of the base fixture's, and
// its upper pane is read through TableShown() and ChannelsShown().
class DisplayParkTest : public GridParamTest {
protected:
    using P = DisplayParkC;

    void SetUp() override
    {
        GridParamTest::SetUp();
        // The mode is copied before the workspaces are swapped, so the display sees the mode that
        // the base fixture set up.
        scrolls.mode = workspace.mode;
        services.workspace = &scrolls;
    }

    P& MakePark(int width = 800, int height = 400)
    {
        park = std::make_unique<P>(nullptr);
        park->resize(width, height);
        park->show();
        // Runs the pending events, so that pane geometry and visibility can be read straight away.
        QCoreApplication::processEvents();
        return *park;
    }
    bool TableShown() const { return park->GetParamGrid().isVisibleTo(park.get()); }
    bool ChannelsShown() const { return park->GetChannelArray().isVisibleTo(park.get()); }

    void TearDown() override
    {
        park.reset();
        GridParamTest::TearDown();
    }

    ScrollWorkspaceC scrolls;
    std::unique_ptr<P> park;
};

TEST_F(DisplayParkTest, PanesShareTheHeightBetweenMargins)
{
    MakePark(800, 400);
    // QRect::bottom() is the last row inside, so 5 to 196 is 192 rows. From the height of 400 the
    // two panes take 192 each with 5 above and 5 between. That leaves 6 below, the odd row
    // included.
    const QRect upper = park->GetChannelArray().geometry();
    const QRect lower = park->GetDimmerGrid().geometry();
    EXPECT_EQ(upper.top(), 5);
    EXPECT_EQ(upper.bottom(), 196);
    EXPECT_EQ(lower.top(), 202);
    EXPECT_EQ(lower.bottom(), 393);
    EXPECT_EQ(upper.left(), 5);
    EXPECT_EQ(upper.right(), 794);
    // Table and channel grid share the upper rectangle, and the view decides which one shows.
    EXPECT_EQ(park->GetParamGrid().geometry(), upper);
    EXPECT_TRUE(park->GetDimmerGrid().m_Linked);
}

TEST_F(DisplayParkTest, TheRefreshOwedAtConstructionKeepsTheKinds)
{
    MakePark();
    // The display owes a refresh as soon as it is built. Paying it must leave the keyed
    // registration in place and not turn it into one for every pass.
    ASSERT_TRUE(park->IsPending());
    notifier.DispatchNotifications();
    EXPECT_FALSE(park->IsPending());
    EXPECT_EQ(notifier.KeyedKinds(park.get()), (std::vector<int>{3, 18, 19, 34, 35, 36, 43}));
    EXPECT_FALSE(notifier.IsEveryPass(park.get()));
}

TEST_F(DisplayParkTest, ThreeViewsInTurn)
{
    MakePark();
    EXPECT_EQ(park->GetView(), P::VIEW_CHANNELS);
    EXPECT_TRUE(ChannelsShown());
    park->ToggleViewMode();
    EXPECT_EQ(park->GetView(), P::VIEW_TABLE);
    EXPECT_TRUE(TableShown());
    EXPECT_FALSE(ChannelsShown());
    EXPECT_FALSE(park->GetParamGrid().IsPackedMode());
    park->ToggleViewMode();
    EXPECT_EQ(park->GetView(), P::VIEW_PACKED);
    EXPECT_TRUE(park->GetParamGrid().IsPackedMode());
    park->ToggleViewMode();
    EXPECT_EQ(park->GetView(), P::VIEW_CHANNELS);
    EXPECT_TRUE(ChannelsShown());
    EXPECT_FALSE(TableShown());
    // The dimmer grid is the lower pane and stays through every change of view.
    EXPECT_TRUE(park->GetDimmerGrid().isVisibleTo(park.get()));

    // 12 is no view, so the current one stays.
    park->SetView(12);
    EXPECT_EQ(park->GetView(), P::VIEW_CHANNELS);
    park->SetView(P::VIEW_PACKED);
    EXPECT_EQ(park->GetView(), P::VIEW_PACKED);
    EXPECT_TRUE(TableShown());
}

TEST_F(DisplayParkTest, ViewChangeHandsTheTopChannelToTheWorkspace)
{
    context.park.FindChannel(4, true)->FindEntry(INTENSITY, true)->SetLevel(50.0);
    context.park.FindChannel(9, true)->FindEntry(INTENSITY, true)->SetLevel(50.0);
    MakePark();
    park->RefreshElement();
    // Read before the toggle, because the channel grid is hidden afterwards.
    const int first = park->GetChannelArray().FirstVisibleChannel();
    park->ToggleViewMode(); // to the table: the channel grid's first channel
    park->ToggleViewMode(); // to the packed table: the same
    // The refresh brings the packed table up to date before its top channel is read.
    park->RefreshElement();
    const int top = park->GetParamGrid().GetTopChannel();
    park->ToggleViewMode(); // to the channels: the table's top channel
    context.selectionChannel = 9;
    park->ToggleViewMode(); // with a selection: the selection is followed
    // One entry for each of the four toggles. With a selection the last one hands over 0 instead
    // of a channel.
    EXPECT_EQ(scrolls.scrollChannels, (std::vector<int>{first, first, top, 0}));
}

TEST_F(DisplayParkTest, AddressCommandInParkModeMakesTheDimmerGridActive)
{
    for (int address : {3, 9, 40})
        context.ParkAddress(address, 50.0);
    MakePark();
    EXPECT_EQ(&park->ActivePane(), &park->GetChannelArray());
    EXPECT_NE(park->GetVertCount(), 3);
    context.targetsAddresses = true;
    // An address command is not enough by itself; the context kind has to be park as well before
    // the lower pane becomes active.
    EXPECT_EQ(&park->ActivePane(), &park->GetChannelArray()) << "not in park mode";
    context.kind = GridDimmerDisplayC::KIND_PARK;
    EXPECT_EQ(&park->ActivePane(), &park->GetDimmerGrid());
    // The display now answers for the dimmer grid: three parked addresses give three rows, and 40
    // is the third of 3, 9 and 40, so its index is 2.
    EXPECT_EQ(park->GetVertCount(), 3);
    EXPECT_EQ(park->GetChannelIndex(40), 2);
    context.targetsAddresses = false;
    park->ToggleViewMode();
    EXPECT_EQ(&park->ActivePane(), &park->GetParamGrid());
}

TEST_F(DisplayParkTest, ParameterTogglesKeepOneSetPerView)
{
    MakePark();
    // Channel view: any parameter but intensity.
    park->ToggleParameter(1);
    park->ToggleParameter(7);
    // Parameter 1, intensity, was toggled too and is still there, so a toggle cannot remove it.
    EXPECT_EQ(park->GetViewSet(0), (std::set<int>{1, 7}));
    EXPECT_EQ(*park->GetParameterSet(), (std::set<int>{1, 7}));

    park->ToggleViewMode();
    // The 7 went into the channel view's set. The table view has its own, which still holds
    // intensity alone.
    EXPECT_EQ(*park->GetParameterSet(), (std::set<int>{1}));
    // The table: intensity, unknown types and collapsed categories are not
    // toggled.
    for (int parameter : {INTENSITY, 99, PAN})
        park->ToggleParameter(parameter);
    EXPECT_EQ(park->GetViewSet(1), (std::set<int>{1}));
    // Focus has to be open before pan is accepted, and the key without defaults opens it without
    // adding parameters.
    park->ToggleCategory(2, false); // focus shown
    ASSERT_FALSE(park->GetParamGrid().m_CategoryCollapsed[CATEGORY_FOCUS]);
    park->ToggleParameter(PAN);
    EXPECT_EQ(park->GetViewSet(1), (std::set<int>{1, PAN}));
    // A set bit means an open category, the opposite sense of the collapsed flags.
    EXPECT_EQ(park->GetViewBits(1), 1 << CATEGORY_FOCUS);
    // Collapsed intensity, colour and beam show as one column each.
    EXPECT_EQ(park->GetParamGrid().GetColumns(), (std::vector<int>{INTENSITY, PAN, 0, 0}));
    // Taking the last focus parameter away collapses focus again.
    park->ToggleParameter(PAN);
    EXPECT_EQ(park->GetViewSet(1), (std::set<int>{1}));
    EXPECT_TRUE(park->GetParamGrid().m_CategoryCollapsed[CATEGORY_FOCUS]);
    EXPECT_EQ(park->GetViewSet(0), (std::set<int>{1, 7}));
}

TEST_F(DisplayParkTest, CategoryKeys)
{
    show.categories = {{INTENSITY, 1}, {PAN, 2}, {TILT, 2}, {ZOOM, 2}, {CYAN, 3}, {MAGENTA, 3}, {GOBO, 4}};
    // Gobo is missing here, so the beam key further down finds no default to bring in.
    show.patch = {INTENSITY, PAN, TILT, ZOOM, CYAN};
    MakePark();
    const bool condensed = park->GetChannelArray().IsCondensed();
    park->ToggleCategory(1, true);
    EXPECT_NE(park->GetChannelArray().IsCondensed(), condensed) << "the channel grid's short cells";

    park->ToggleViewMode();
    // Focus with defaults: pan and tilt come in and focus is shown; colour
    // by page selection just shows or hides the (empty) category.
    park->ToggleCategory(2, true);
    // Zoom is patched and in the same category, but the defaults for focus are pan and tilt.
    EXPECT_EQ(park->GetViewSet(1), (std::set<int>{INTENSITY, PAN, TILT}));
    EXPECT_FALSE(park->GetParamGrid().m_CategoryCollapsed[CATEGORY_FOCUS]);
    park->ToggleCategory(3, false);
    EXPECT_FALSE(park->GetParamGrid().m_CategoryCollapsed[CATEGORY_COLOUR]);
    EXPECT_EQ(park->GetViewSet(1), (std::set<int>{INTENSITY, PAN, TILT}));
    // Beam with defaults but no beam parameter patched: nothing.
    park->ToggleCategory(4, true);
    EXPECT_TRUE(park->GetParamGrid().m_CategoryCollapsed[CATEGORY_BEAM]);
    // The shown set leaves out the collapsed categories.
    park->ToggleCategory(2, false);
    // Pan and tilt were in the view's set a moment ago. GetParameterSet() leaves them out while
    // focus is collapsed.
    EXPECT_EQ(*park->GetParameterSet(), (std::set<int>{INTENSITY}));
}

TEST_F(DisplayParkTest, ReloadPatchDropsUnusedParametersAndBringsDefaults)
{
    show.categories = {{INTENSITY, 1}, {PAN, 2}, {TILT, 2}, {ZOOM, 2}, {CYAN, 3}, {GOBO, 4}};
    MakePark();
    // ZOOM inside the quotes is plain text and not the constant, so it is skipped as a piece that
    // is no number.
    park->RestoreViewSets({"1 7 ZOOM 4 ", "1 20 "});
    show.patch = {INTENSITY, PAN, TILT, ZOOM, CYAN};
    park->ReloadPatch();
    // The sets were restored differently but end up alike: what the patch lacks is gone and the
    // defaults have come in. Zoom is patched and still in neither.
    EXPECT_EQ(park->GetViewSet(0), (std::set<int>{INTENSITY, PAN, TILT, CYAN}));
    EXPECT_EQ(park->GetViewSet(1), (std::set<int>{INTENSITY, PAN, TILT, CYAN}));
    EXPECT_EQ(*park->GetParameterSet(), park->GetViewSet(0));

    show.hasTypes = false;
    park->RestoreViewSets({"1 99 ", "1 "});
    // Without parameter types there is nothing to filter by, so even the unknown 99 survives.
    park->ReloadPatch();
    EXPECT_EQ(park->GetViewSet(0), (std::set<int>{1, 99})) << "no parameter types: nothing";
}

TEST_F(DisplayParkTest, SnapshotTextsAndFlags)
{
    MakePark();
    park->ToggleParameter(7);
    QStringList texts{"other"};
    // Appends one text per view to the list and leaves what is already in it. Each number is
    // followed by a space, the last one too.
    park->RecordViewSets(texts);
    EXPECT_EQ(texts, (QStringList{"other", "1 7 ", "1 "}));

    // Pieces that are empty or no number are skipped: no parameter 0.
    park->RestoreViewSets({"2 x 3  ", " 11 12 "});
    EXPECT_EQ(park->GetViewSet(0), (std::set<int>{2, 3}));
    EXPECT_EQ(park->GetViewSet(1), (std::set<int>{11, 12}));
    EXPECT_EQ(*park->GetParameterSet(), (std::set<int>{2, 3}));
    // The list must hold exactly two texts, one per view. With one or three, nothing is taken
    // over, not even the first text.
    for (const QStringList& wrong : {QStringList{"5 "}, QStringList{"5 ", "6 ", "7 "}}) {
        park->RestoreViewSets(wrong);
        EXPECT_EQ(park->GetViewSet(0), (std::set<int>{2, 3}));
    }

    park->RestoreViewBits(3, 12);
    // The flags are set after the bits and leave them alone, so 3 and 12 come back unchanged
    // below.
    park->RestoreCategoryFlags({false, true, false, true});
    const ISnapshotViewC::NamedListsC lists = park->GetNamedLists();
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0], (std::pair<std::string, int>{"2 3 ", 3}));
    EXPECT_EQ(lists[1], (std::pair<std::string, int>{"11 12 ", 12}));
    EXPECT_EQ(park->GetViewFlags(), (ISnapshotViewC::ViewFlagsC{false, true, false, true}));
    // The flags also reach the panes of the table, where the packed view needs them.
    EXPECT_TRUE(park->GetParamGrid().GetPane(0)->m_CategoryCollapsed[CATEGORY_FOCUS]);

    auto other = std::make_unique<P>(nullptr);
    // The lists read from one display are loaded into a new one, which must give back the same
    // sets and bits.
    other->SetNamedLists(lists);
    other->SetParkMode(P::VIEW_TABLE);
    EXPECT_EQ(other->GetParkMode(), P::VIEW_TABLE);
    EXPECT_EQ(other->GetViewSet(1), (std::set<int>{11, 12}));
    EXPECT_EQ(other->GetViewBits(0), 3);
}

} // namespace
