// Workspace snapshots: recording the surface into a record and calling it
// back, on the workspace over fake monitors with stand-in displays, the
// real channel display and a fake console side.

#include "tests/Console/Workspace/CiaWorkspaceFixture.h"

#include "Console/Displays/Base/ISnapshotViewC.h"
#include "Console/Displays/Grids/DisplayChannelC.h"
#include "Console/Workspace/AreaGroupC.h"
#include "Console/Workspace/ISnapshotConsoleC.h"
#include "Console/Workspace/SnapshotChannelModeC.h"
#include "Console/Workspace/WorkspaceSnapshotC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Objects/FaderPagesC.h"
#include "ShowDataObjects/Objects/SnapshotListC.h"

#include <algorithm>
#include <map>

namespace {

// Display types used by the makers in Begin and by the records; BUTTON_MODULE is the type of a
// fader module and is opened in a slot instead of an area.
constexpr int CHANNELS = 11;
constexpr int PLAYBACK_STATUS = 10;
constexpr int GROUPS = 26;
constexpr int PARK = 44;
constexpr int BUTTON_MODULE = 5;

// The console side: what it was asked to do, as texts ("k26" a key, "n3" a
// number, a text as it stands).
class FakeSnapshotConsoleC : public ISnapshotConsoleC {
public:
    // Takes no lock: the work runs at once on the caller's thread, and only the owner's name is
    // kept for a test to look up.
    void UnderContextLock(const char* owner, const std::function<void()>& work) override
    {
        lockOwners.emplace_back(owner);
        work();
    }
    // Ignores create, so a number not in the map gives null even while recording. The test that
    // needs a new snapshot therefore runs without this fake. The pointer leads into the map and
    // stays valid when other snapshots are added.
    SnapshotDataC* FindShowSnapshot(double number, bool create) override
    {
        const auto it = snapshots.find(number);
        return it != snapshots.end() ? &it->second : nullptr;
    }
    int GetEncoderCategory() const override { return encoderCategory; }
    int GetEncoderPage() const override { return encoderPage; }
    void SelectEncoderCategory(int category) override { encoderCategory = category; }
    void SelectEncoderPage(int page) override { encoderPage = page; }
    int GetFaderPage() const override { return faderPage; }
    void SetFaderPage(int page) override { faderPage = page; }
    FaderPagesC* GetShowFaderPages() override { return &showPages; }
    // With nothing loaded on the playback it returns false and leaves list and cue untouched, so
    // the caller must not rely on them then.
    bool GetLoadedCue(int playback, std::int32_t& list, double& cue) override
    {
        const auto it = loaded.find(playback);
        if (it == loaded.end())
            return false;
        list = it->second.first;
        cue = it->second.second;
        return true;
    }
    // The level is derived from the number, so a recorded value shows which master was read:
    // submaster 3 gives 30, grandmaster 1 gives 100.
    std::int32_t GetSubmasterLevel(int number) const override { return number * 10; }
    std::int32_t GetGrandmasterLevel(int number) const override { return number * 100; }
    // Replaces both sets whole. The filter members start empty, so a recording made without
    // filling them must also end with empty number sets.
    void ReadFilters(std::set<int>& parameters, std::set<int>& categories) const override
    {
        parameters = parameterFilter;
        categories = categoryFilter;
    }
    void SetMotorizedSliderPositions() override { ++motorMoves; }
    // Written as page/fader=level, so "0/1=80" is fader 1 of page 0 set to 80.
    void UpdateFader(int page, int fader, std::int32_t level) override
    {
        faderUpdates.push_back(std::to_string(page) + "/" + std::to_string(fader) + "=" + std::to_string(level));
    }
    // Commands and events share one list, which keeps their order relative to each other visible;
    // events carry a prefix to tell them apart.
    void QueueCommand(const CommandItemListC& items) override { queued.push_back(Text(items)); }
    void QueueEvent(const CommandItemListC& items) override { queued.push_back("event " + Text(items)); }
    // Joins the items with single blanks, for example "k803 n12 n13 k804 n2" for two keys with
    // their numbers.
    static std::string Text(const CommandItemListC& items)
    {
        std::string text;
        for (const CommandItemC& item : items.Items()) {
            if (!text.empty())
                text += ' ';
            // A key is written from its code, a number from the text it was built with, so the
            // format of a number is compared as well as its value.
            if (item.GetKind() == CommandItemC::KIND_KEY)
                text += "k" + std::to_string(item.GetNumber());
            else if (item.GetKind() == CommandItemC::KIND_NUMBER)
                text += "n" + std::string(item.GetText());
            else
                text += item.GetText();
        }
        return text;
    }

    // Filled by the tests under the number that is later recalled; the lookup needs exactly the
    // same double.
    std::map<double, SnapshotDataC> snapshots;
    std::vector<std::string> lockOwners;
    int encoderCategory = 0;
    int encoderPage = 0;
    int faderPage = 0;
    FaderPagesC showPages;
    // Playback number to the list and cue loaded on it.
    std::map<int, std::pair<std::int32_t, double>> loaded;
    std::set<int> parameterFilter;
    std::set<int> categoryFilter;
    int motorMoves = 0;
    std::vector<std::string> faderUpdates;
    std::vector<std::string> queued;
};

// A stand-in display that keeps the view values a snapshot moves.
class ViewStandInC : public StandInDisplayC, public ISnapshotViewC {
public:
    ViewStandInC(int type, QWidget* parent) : StandInDisplayC(type, parent) {}
    int GetViewValue() const override { return view; }
    void SetViewValue(int value) override { view = value; }
    int GetParkMode() const override { return parkMode; }
    void SetParkMode(int value) override { parkMode = value; }
    ViewFlagsC GetViewFlags() const override { return flags; }
    void SetViewFlags(const ViewFlagsC& value) override { flags = value; }
    NamedListsC GetNamedLists() const override { return lists; }
    void SetNamedLists(const NamedListsC& value) override { lists = value; }

    int view = 0;
    // Starts at 9, which makes a recorded 26 stand out and is also the mode expected when a record
    // holds an unknown one.
    int parkMode = 9;
    // The braces set the flags to false, so a newly made display differs from one whose recorded
    // flags were put back.
    ViewFlagsC flags{};
    NamedListsC lists;
};

// The displays of an area: type and tab number.
using TabsC = std::vector<std::pair<int, int>>;

class WorkspaceSnapshots : public CiaWorkspaceFixture {
protected:
    // With fakeConsole false the service is not replaced, and the snapshots go to the show
    // document of the workspace itself.
    void Begin(int monitorCount, bool fakeConsole = true)
    {
        // Has to be set before StartWith, which builds the workspace with these services. The
        // workspace only gets a pointer; the console stays a member of the test.
        if (fakeConsole)
            moreServices = [this](WorkspaceServicesC& services) { services.snapshotConsole = &console; };
        // Returns a maker for one display type. The inner function copies the type, because it is
        // called long after viewMaker has returned.
        const auto viewMaker = [](int type) {
            return [type](const DisplayMakeArgsC& args) -> IDisplayC* { return new ViewStandInC(type, args.parent); };
        };
        StartWith(monitorCount, {},
                  {{GROUPS, viewMaker(GROUPS)},
                   {PARK, viewMaker(PARK)},
                   {CHANNELS, [](const DisplayMakeArgsC& args) -> IDisplayC* {
                        return new DisplayChannelC(args.parent, args.highContrast);
                    }}});
        // Drops what the start queued, so that later comparisons see only the commands of the
        // test.
        NewCommands();
    }

    // Type and number of each page in tab order. These are plain values and stay usable after a
    // recall has replaced the displays themselves.
    TabsC Tabs(int area)
    {
        TabsC tabs;
        for (IDisplayC* page : Area(area)->GetPages())
            tabs.emplace_back(page->GetDisplayType(), page->GetNumber());
        return tabs;
    }
    // Null means either that no display has this number or that it is of another class; the cast
    // passes a null through.
    template <class T>
    T* Display(int number)
    {
        return dynamic_cast<T*>(workspace->GetDisplayFactory().FindDisplayByNumber(number));
    }
    // Null for an empty slot, which the tests use to check that no module is there.
    StandInDisplayC* Module(int slot) { return dynamic_cast<StandInDisplayC*>(workspace->GetModule(slot)); }
    // The record behind number 0: SnapshotRecord(0) writes it and SnapshotRecall(0) reads it.
    SnapshotDataC& Own() { return workspace->GetOwnSnapshot(); }
    // A display record of the own record.
    SnapshotDisplayC& AddRecord(int area, int type, int number, bool current = false)
    {
        auto record = std::make_unique<SnapshotDisplayC>();
        record->area = area;
        record->displayType = type;
        record->displayNumber = number;
        record->current = current;
        Own().Displays().push_back(std::move(record));
        // The reference is to the record itself, which the list owns through a pointer, so it
        // stays valid when more records are added. Callers use it to set the values.
        return *Own().Displays().back();
    }

    FakeSnapshotConsoleC console;
};

TEST_F(WorkspaceSnapshots, TheStartLeavesTheChannelDisplayInFrontWithoutACommand)
{
    Begin(2);
    // The playback status display has the later tab, yet the channel display must be the current
    // page.
    ASSERT_EQ(Tabs(1), (TabsC{{CHANNELS, 1}, {PLAYBACK_STATUS, 2}}));
    EXPECT_EQ(Area(1)->GetCurrentPage()->GetDisplayType(), CHANNELS);
    EXPECT_TRUE(NewCommands().empty());
}

TEST_F(WorkspaceSnapshots, RecordThenRecallBringsBackAreasTabsViewsCiaSizeAndModules)
{
    Begin(3);
    // Area 2 takes new displays; a groups display moves on to area 0.
    IDisplayC* groups = workspace->OpenDisplay(GROUPS, true);
    // This value and those set below on the park and channel displays differ from a new display's,
    // so finding them after the recall shows that they were put back.
    dynamic_cast<ViewStandInC*>(groups)->view = 3;
    ASSERT_TRUE(workspace->MoveActiveDisplay(true));
    auto* park = dynamic_cast<ViewStandInC*>(workspace->OpenDisplay(PARK, true));
    park->parkMode = 26;
    park->flags = {true, false, true, false};
    park->lists = {{"A", 4}, {"B", 7}};
    // The number is kept because the recall may make a new object; the display is looked up by it
    // afterwards.
    const int parkNumber = park->GetNumber();
    auto* channels = Display<DisplayChannelC>(1);
    ASSERT_NE(channels, nullptr);
    channels->SetLiveFormat(2);
    channels->SetShortCells(true);
    channels->SetKind(DisplayChannelC::KIND_LIVE_TABLE);
    channels->SetToggleKind(DisplayChannelC::KIND_BLIND_TABLE);
    // Button modules in slots 1 and 2 make the combined module, shown
    // expanded from slot 2's bottom half.
    for (int slot = 1; slot < 3; ++slot)
        ASSERT_TRUE(workspace->OpenFaderModule(slot, BUTTON_MODULE, false)) << slot;
    // The selection and top page are set on slot 2, the module from which the combined one is
    // expanded.
    Module(2)->m_selection = 3;
    Module(2)->m_topPage = 4;
    ASSERT_TRUE(workspace->ToggleFaderModules100(Module(2), true, false, false));
    workspace->ToggleCIASize();
    ASSERT_FALSE(cia->IsOpen());
    // Brings the groups display to the front again, since the number of the active display is what
    // the record keeps as its tab page.
    ASSERT_TRUE(workspace->ShowDisplayByNumber(groups->GetNumber()));
    const TabsC before[3] = {Tabs(0), Tabs(1), Tabs(2)};
    // Read now because the groups display is closed further down and its pointer must not be used
    // after that.
    const int groupsNumber = groups->GetNumber();
    ASSERT_EQ(before[0], (TabsC{{GROUPS, groupsNumber}}));
    workspace->SnapshotRecord(0);
    EXPECT_EQ(Own().GetTabPage(), groupsNumber);

    // Everything changes.
    ASSERT_TRUE(workspace->CloseActiveDisplay());
    // Closing one of the two slots is enough to dissolve the combined module, as checked below.
    workspace->CloseFaderModule(2, false);
    workspace->ToggleCIASize();
    // Moves the display away from the recorded live table, so that a recall which left the kind
    // alone would fail.
    channels->SetKind(DisplayChannelC::KIND_LIVE_CHANNEL);
    ASSERT_EQ(workspace->GetCombinedModule(), nullptr);

    workspace->SnapshotRecall(0);
    EXPECT_EQ(Tabs(0), before[0]);
    EXPECT_EQ(Tabs(1), before[1]);
    EXPECT_EQ(Tabs(2), before[2]);
    EXPECT_EQ(workspace->GetActiveDisplay()->GetNumber(), groupsNumber);
    // Looked up anew by number, since the display that was recorded has been closed.
    EXPECT_EQ(Display<ViewStandInC>(groupsNumber)->view, 3);
    auto* parkBack = Display<ViewStandInC>(parkNumber);
    ASSERT_NE(parkBack, nullptr);
    EXPECT_EQ(parkBack->parkMode, 26);
    EXPECT_EQ(parkBack->flags, (ISnapshotViewC::ViewFlagsC{true, false, true, false}));
    EXPECT_EQ(parkBack->lists, (ISnapshotViewC::NamedListsC{{"A", 4}, {"B", 7}}));
    auto* channelsBack = Display<DisplayChannelC>(1);
    ASSERT_NE(channelsBack, nullptr);
    EXPECT_EQ(channelsBack->GetKind(), DisplayChannelC::KIND_LIVE_TABLE);
    EXPECT_EQ(channelsBack->GetToggleKind(), DisplayChannelC::KIND_BLIND_TABLE);
    EXPECT_EQ(channelsBack->GetLiveFormat(), 2);
    EXPECT_TRUE(channelsBack->GetShortCells());
    EXPECT_FALSE(cia->IsOpen());
    // Slot 0 was empty when recording, and the recall must leave it so.
    EXPECT_EQ(Module(0), nullptr);
    for (int slot = 1; slot < 3; ++slot) {
        ASSERT_NE(Module(slot), nullptr) << slot;
        EXPECT_EQ(Module(slot)->GetDisplayType(), BUTTON_MODULE);
    }
    ASSERT_NE(workspace->GetCombinedModule(), nullptr);
    EXPECT_FALSE(workspace->GetCombinedModule()->GetWidget()->isHidden()) << "the 100 module is shown again";
    // The selection and page were recorded from a module that has since been closed, so they can
    // only come from the record.
    EXPECT_EQ(Module(2)->m_selection, 3);
    EXPECT_EQ(Module(2)->m_topPage, 4);
}

TEST_F(WorkspaceSnapshots, TheAreaGroupComesBackAtItsSizeExpandedOrNot)
{
    Begin(2);
    // Puts the channel display in front first, so that it becomes the group's master; its type is
    // checked after the recall.
    ASSERT_TRUE(workspace->ShowDisplayByNumber(1));
    AreaGroupC& group = workspace->GetAreaGroup();
    // Both rounds use the same workspace and record. Each ends with the group dissolved, so the
    // next starts from none.
    for (const bool expanded : {true, false}) {
        SCOPED_TRACE(expanded ? "expanded" : "collapsed");
        workspace->ExtendGroup();
        ASSERT_EQ(group.GetAreas().size(), 2U) << "the two monitors' areas have one size";
        // Extending leaves the group expanded, so only the collapsed round needs a toggle.
        if (!expanded)
            workspace->ToggleGroupExpanded();
        ASSERT_EQ(group.IsExpanded(), expanded);
        const TabsC first = Tabs(1);
        workspace->SnapshotRecord(0);

        // The group has to be gone before the recall, or its two areas could simply be those still
        // left from the recording.
        workspace->ShrinkGroup();
        ASSERT_TRUE(group.GetAreas().empty());
        workspace->SnapshotRecall(0);
        EXPECT_EQ(group.GetAreas().size(), 2U);
        EXPECT_EQ(group.IsExpanded(), expanded);
        EXPECT_EQ(Tabs(1), first) << "the first area's tabs, the further area's displays not doubled";
        ASSERT_FALSE(group.GetDisplays().empty());
        EXPECT_EQ(group.GetMaster()->GetDisplayType(), CHANNELS);
        workspace->ShrinkGroup();
        ASSERT_TRUE(group.GetAreas().empty());
    }
}

TEST_F(WorkspaceSnapshots, WithoutTheLayoutFlagTheDisplaysStayAndTheRestComesBack)
{
    Begin(2);
    // The reference leads into the console's map, so the values written by the later
    // SnapshotRecord(5.0) are read through it as well.
    SnapshotDataC& snapshot = console.snapshots[5.0];
    snapshot.Displays().clear();
    snapshot.IncludeAll();
    // Comes after IncludeAll, which would otherwise set this flag again.
    snapshot.SetIncludeDisplays(false);
    snapshot.SetEncoderCategory(4);
    snapshot.SetEncoderPage(2);
    snapshot.SetFaderPage(6);
    FaderPagesC& pages = snapshot.FaderPages();
    // Arguments are page, fader, kind and number. Together with the three lines below this makes
    // four faders that can act on the recall.
    pages.SetFader(0, 0, "submaster", "3");
    pages.SetFader(0, 1, "grandmaster", "1");
    pages.SetFader(0, 2, "playback", "2");
    pages.SetFader(1, 3, "playback", "4");
    for (int fader = 4; fader < 10; ++fader)
        pages.SetFader(0, fader, "none", "0");
    // The other faders are set to none, so no default assignment can add commands. Page 0 has its
    // own loop above, and fader 3 of page 1 is left out because it holds playback 4.
    for (int page = 1; page < 30; ++page) {
        for (int fader = 0; fader < 10; ++fader) {
            if (page != 1 || fader != 3)
                pages.SetFader(page, fader, "none", "0");
        }
    }
    // Masters take a bare level here: submaster 3 gets 55 and grandmaster 1 gets 80, which return
    // in the queued events and in the fader updates.
    snapshot.SetSliderTarget(0, 0, 55);
    snapshot.SetSliderTarget(0, 1, 80);
    // Playback faders take a list and a cue. List 0 means no cue, so the 20000 beside it is never
    // sent; list 7 on page 1 is.
    snapshot.SetSlider(0, 2, 0, 20000.0);
    snapshot.SetSlider(1, 3, 7, 15000.0);
    // The selected cue is queued for playback 0, as "LoadCue n0 Cue n2 10000", and comes before
    // the faders' events.
    snapshot.SetFaderSelection(2, 10000.0);
    // The first set is sent behind key 803 and the second behind 804, together in one command
    // after all the events.
    snapshot.NumberSets().first = {12, 13};
    snapshot.NumberSets().second = {2};
    const TabsC before = Tabs(1);

    workspace->SnapshotRecall(5.0);
    EXPECT_EQ(Tabs(1), before);
    EXPECT_EQ(console.encoderCategory, 4);
    EXPECT_EQ(console.encoderPage, 2);
    EXPECT_EQ(console.faderPage, 6);
    EXPECT_TRUE(console.showPages.GetFader(0, 1)->IsGrandmaster()) << "the show takes the recorded fader map";
    EXPECT_EQ(console.motorMoves, 1);
    // Event texts that leave the command line alone; the cue in the show
    // data's units.
    EXPECT_EQ(console.queued, (std::vector<std::string>{"event LoadCue n0 Cue n2 10000", "event SubMove n3 n55",
                                                        "event GrandmasterMove n1 n80", "event LoadCue n4 Cue n7 15000",
                                                        "k803 n12 n13 k804 n2"}))
        << "the playback fader with list 0 sends nothing";
    // Only the two masters get a direct update; the playback faders act through their events
    // alone.
    EXPECT_EQ(console.faderUpdates, (std::vector<std::string>{"0/0=55", "0/1=80"}));
    EXPECT_NE(std::find(console.lockOwners.begin(), console.lockOwners.end(),
                        std::string(WorkspaceSnapshotC::RECALL_LOCK_OWNER)),
              console.lockOwners.end());

    // Recording reads the same back.
    console.loaded = {{0, {2, 10000.0}}, {4, {7, 15000.0}}};
    // Writes over the snapshot that was just recalled, so the values checked below replace the
    // ones set at the top of the test.
    workspace->SnapshotRecord(5.0);
    EXPECT_EQ(snapshot.GetSliderTarget(0, 0), 30) << "submaster 3's cached level";
    EXPECT_EQ(snapshot.GetSliderTarget(0, 1), 100);
    // For a playback fader the target is the list loaded on its playback, here list 7 on playback
    // 4, and the level is the cue.
    EXPECT_EQ(snapshot.GetSliderTarget(1, 3), 7);
    EXPECT_EQ(snapshot.GetSliderLevel(1, 3), 15000.0);
    EXPECT_EQ(snapshot.GetSliderTarget(0, 2), 0) << "nothing loaded on playback 2";
    // Playback 0 supplies the selection, the counterpart of the event that loads it on recall.
    EXPECT_EQ(snapshot.GetFaderSelectionNumber(), 2);
    // The fake's filters are empty, so the earlier 12 and 13 have to be replaced and not kept.
    EXPECT_EQ(snapshot.NumberSets().first, (std::set<int>{}));
    // The list had been cleared and the layout flag was off, yet recording stores both displays of
    // the start.
    EXPECT_EQ(snapshot.Displays().size(), 2U);
}

TEST_F(WorkspaceSnapshots, RecordingIntoAMissingShowSnapshotMakesItWithEveryIncludeFlag)
{
    Begin(2, false);
    ContextWrapperC* wrapper = workspace->GetCore().GetWrapper();
    ShowDocumentC* show = wrapper != nullptr ? wrapper->GetShowDocument() : nullptr;
    ASSERT_NE(show, nullptr);
    // Passes false so that the check does not create the very snapshot it expects to be absent;
    // the same holds for the lookup after the recording.
    ASSERT_EQ(show->GetSnapshotList()->FindOrCreate(4.0, false), nullptr);
    workspace->SnapshotRecord(4.0);
    const SnapshotDataC* snapshot = show->GetSnapshotList()->FindOrCreate(4.0, false);
    ASSERT_NE(snapshot, nullptr);
    EXPECT_TRUE(snapshot->IncludesDisplays() && snapshot->IncludesEncoders() && snapshot->IncludesFaders() &&
                snapshot->IncludesModules() && snapshot->IncludesNumbers());
    ASSERT_EQ(snapshot->Displays().size(), 2U);
    EXPECT_EQ(snapshot->Displays()[0]->displayType, CHANNELS);
    // Records count areas from 1, while Area and Tabs count from 0: area 2 here is Area(1).
    EXPECT_EQ(snapshot->Displays()[0]->area, 2);

    // A snapshot that does not exist recalls nothing.
    const TabsC before = Tabs(1);
    IDisplayC* first = Area(1)->GetPages().front();
    workspace->SnapshotRecall(9.0);
    EXPECT_EQ(Tabs(1), before);
    // Equal tabs could also come from displays closed and made again; the same pointer shows that
    // nothing was rebuilt.
    EXPECT_EQ(Area(1)->GetPages().front(), first);
}

TEST_F(WorkspaceSnapshots, BadRecordsAreSkippedRenumberedOrPlacedAndAtMost511Apply)
{
    Begin(2);
    Own().Displays().clear();
    Own().IncludeAll();
    // Takes number 1 and is marked current, so it must end up in front although more tabs follow
    // it.
    AddRecord(2, CHANNELS, 1, true);
    AddRecord(2, 999, 5);                            // no such type
    AddRecord(2, GROUPS, 1);                         // number taken
    AddRecord(2, GROUPS, 600);                       // number out of range
    AddRecord(9, PARK, 8).values[0] = 12;            // a gone monitor, an unknown park mode
    AddRecord(1, GROUPS, 9);                         // the primary area
    workspace->SnapshotRecall(0);
    EXPECT_EQ(Tabs(0), (TabsC{{GROUPS, 9}}));
    // The record of type 999 gives no display. The groups record with the taken number 1 gets the
    // free number 2, the one with 600 gets 3, and the park display of area 9 lands here with its
    // own number 8.
    EXPECT_EQ(Tabs(1), (TabsC{{CHANNELS, 1}, {GROUPS, 2}, {GROUPS, 3}, {PARK, 8}}));
    EXPECT_EQ(Display<ViewStandInC>(8)->parkMode, 9);
    EXPECT_EQ(Area(1)->GetCurrentPage()->GetDisplayType(), CHANNELS);

    // 511 records of a type that cannot be made use up the records.
    Own().Displays().clear();
    // Records that make no display still count towards the limit, so the groups record added
    // behind these 511 is never reached.
    for (int i = 0; i < WorkspaceSnapshotC::MAX_DISPLAY_RECORDS; ++i)
        AddRecord(2, 999, 0);
    AddRecord(2, GROUPS, 4);
    workspace->SnapshotRecall(0);
    // The recall has also taken away the displays of the first half, so neither they nor the
    // record past the limit are left.
    EXPECT_TRUE(Tabs(1).empty());
}

TEST_F(WorkspaceSnapshots, ChannelModesFollowTheConsole)
{
    Begin(2);
    Own().Displays().clear();
    Own().IncludeAll();
    // The first value is the mode and the second the remembered one, the pair that the correction
    // table at the end of the file works on.
    AddRecord(2, CHANNELS, 1, true).values = {7, 1, 0, 0, 0, 0};
    // Moves the mode away from 6 beforehand, so that the 6 checked after the recall must have been
    // set by it.
    workspace->SetChannelDisplayMode(1, 0);
    workspace->SnapshotRecall(0);
    ASSERT_NE(Display<DisplayChannelC>(1), nullptr);
    EXPECT_EQ(Display<DisplayChannelC>(1)->GetKind(), DisplayChannelC::KIND_LIVE_CHANNEL) << "mode 7 becomes 4";
    EXPECT_EQ(workspace->GetChannelDisplayMode(), 6);
    EXPECT_TRUE(console.queued.empty()) << "the console is live already";

    // The first preview display in a live console switches the console to
    // Preview Cue; a later one becomes blind channels.
    Own().Displays().clear();
    // Mode 3 is a preview and comes first, so it decides the switch. The remembered 0 is not a
    // usable mode and is replaced by the live table.
    AddRecord(2, CHANNELS, 1, true).values = {3, 0, 0, 0, 0, 0};
    AddRecord(2, CHANNELS, 2).values = {2, 0, 0, 0, 0, 0};
    workspace->SnapshotRecall(0);
    // Two separate commands, in this order, from the first record only; the second preview record
    // adds none.
    EXPECT_EQ(console.queued, (std::vector<std::string>{"k-1", "k45 k26 k38"}));
    EXPECT_EQ(workspace->GetChannelDisplayMode(), 1);
    EXPECT_EQ(Display<DisplayChannelC>(1)->GetKind(), DisplayChannelC::KIND_BLIND_TABLE);
    EXPECT_EQ(Display<DisplayChannelC>(1)->GetToggleKind(), DisplayChannelC::KIND_LIVE_TABLE);
    // The record held 2 and is corrected to the blind channel kind, because only the first preview
    // display may take the console into Preview Cue.
    EXPECT_EQ(Display<DisplayChannelC>(2)->GetKind(), DisplayChannelC::KIND_BLIND_CHANNEL);
}

// Runs the correction on its own, without a workspace, one row of the table at a time.
TEST(SnapshotChannelMode, CorrectsModesRememberedModesAndTheView)
{
    struct CaseC {
        const char* name;
        // Whether the row is the first record handled by its corrector; the same values can give
        // another result later on.
        bool first;
        // The console's state at the recall: 6 in the rows named live, 1 in those named blind.
        int context;
        int mode;
        int remembered;
        int expectedMode;
        int expectedRemembered;
        int expectedView; // -1: unchanged
        SnapshotChannelModeC::SwitchE send;
    };
    using S = SnapshotChannelModeC::SwitchE;
    // A usable remembered mode is kept, as 5 beside 3 is; an unusable 0 or 9 becomes the
    // counterpart of the corrected mode. The rows show the pairs 1 and 4, 3 and 5, 24 and 25: mode
    // 3 with 0 remembers 5, mode 5 with 9 remembers 3.
    const CaseC cases[] = {
        {"unknown mode, later", false, 6, 7, 0, 4, 1, 6, S::NONE},
        {"unknown mode, first, blind console", true, 1, 7, 0, 4, 1, 6, S::LIVE},
        {"first preview, live console", true, 6, 3, 5, 3, 5, 1, S::PREVIEW_CUE},
        {"first preview, blind console", true, 1, 24, 0, 24, 25, 1, S::NONE},
        {"first live, live console", true, 6, 25, 24, 25, 24, 6, S::NONE},
        {"later preview, live console", false, 6, 3, 0, 1, 4, 1, S::NONE},
        {"later preview, blind console", false, 1, 3, 0, 3, 5, -1, S::NONE},
        {"later live table, blind console", false, 1, 5, 2, 4, 2, 6, S::NONE},
        {"later packed live, blind console", false, 1, 25, 0, 25, 24, -1, S::NONE},
        {"later live table, live console", false, 6, 5, 9, 5, 3, -1, S::NONE},
    };
    for (const CaseC& c : cases) {
        // A new corrector for each row, because it keeps from call to call whether a record has
        // been handled already.
        SnapshotChannelModeC modes;
        // For the later rows a live record in a live console goes first, with its result ignored;
        // it only uses up the first call.
        if (!c.first) {
            int mode = 4;
            int remembered = 1;
            int view = 0;
            modes.Correct(6, mode, remembered, view);
        }
        int mode = c.mode;
        int remembered = c.remembered;
        // Starts at -1, so a view that Correct leaves alone can be told from one it set.
        int view = -1;
        // Correct changes mode, remembered and view in place and returns the switch to send, so
        // the three checks below must come after this call.
        EXPECT_EQ(modes.Correct(c.context, mode, remembered, view), c.send) << c.name;
        EXPECT_EQ(mode, c.expectedMode) << c.name;
        EXPECT_EQ(remembered, c.expectedRemembered) << c.name;
        EXPECT_EQ(view, c.expectedView) << c.name;
    }
}

} // namespace
