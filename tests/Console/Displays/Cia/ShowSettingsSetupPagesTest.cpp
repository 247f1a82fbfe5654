// The show settings page (its commands, value texts, empty sub-pages and the
// fader dialog) and the setup page around it (tabs, sizes, sub-page
// requests); the gallery pictures of every sub-page of both settings pages.

#include "tests/Console/Displays/Cia/SetupPagesFixture.h"
#include "tests/Console/Displays/GalleryShot.h"

#include "Console/Displays/Base/CIACueDefaultsC.h"
#include "Console/Displays/Base/CIASelectionControlC.h"
#include "Console/Displays/Cia/DisplayCIASecuritySettingsC.h"
#include "Console/Displays/Cia/DisplayCIASetupC.h"
#include "Console/Displays/Cia/DisplayCIAShowSettingsC.h"
#include "Controls/SoftSelectButtonC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"

#include <memory>

namespace {

using Show = DisplayCIAShowSettingsC;

// Records the modal mode the page sets around the dialog.
class ModalWorkspaceC : public FakeDisplayWorkspaceC {
public:
    // Joins the three arguments without separators, so "110" means on, areas disabled, focus
    // widget 0, and "000" is the call that ends the modal mode.
    void SetModalMode(bool on, bool disableAreas, int focusWidget) override
    {
        calls.push_back(std::to_string(on) + std::to_string(disableAreas) + std::to_string(focusWidget));
    }
    std::vector<std::string> calls;
};

// Records the extra flag of each key too ("+").
class FlagContextC : public FakeDisplayContextC {
public:
    // Writes one entry for each call, such as "kind 6: 500+ 38": the command kind, then each key
    // number, with "+" directly after a key whose extra flag is set.
    void QueueCommands(const CommandItemListC& items, int commandKind) override
    {
        std::string text = "kind " + std::to_string(commandKind) + ":";
        for (const CommandItemC& item : items.Items())
            text += " " + std::to_string(item.GetNumber()) + (item.GetExtra() ? "+" : "");
        queued.push_back(text);
    }
};

class ShowSettingsPageTest : public SetupPagesTest {
protected:
    void SetUp() override
    {
        SetupPagesTest::SetUp();
        // A skip in the base SetUp only leaves that function, so it has to be checked again before
        // the fixture goes on.
        if (IsSkipped())
            return;
        flagContext.show = &showData;
        // Replaces the plain context that the base SetUp installed. This must happen before Make,
        // so that the page works with the recording context and workspace from the start.
        services.context = &flagContext;
        services.workspace = &modal;
    }
    void TearDown() override
    {
        // The page goes before the base class tears down, so no live page is left attached to what
        // the base takes apart.
        page.reset();
        SetupPagesTest::TearDown();
    }
    // Leaves the page hidden, because one test checks what happens before it is shown; the others
    // call show themselves. The callback stands in for the fader dialog.
    void Make(std::function<void()> dialog = {})
    {
        page = std::make_unique<Show>(nullptr, std::move(dialog));
        page->resize(1000, 289);
    }
    // Returns the visible value indices in ascending order. The result is empty while the page is
    // hidden, whatever its sub-page.
    std::vector<int> ShownValues() const
    {
        std::vector<int> shown;
        for (int v = 0; v < Show::VALUES; ++v) {
            if (page->ValueButton(v)->isVisible())
                shown.push_back(v);
        }
        return shown;
    }

    FlagContextC flagContext;
    ModalWorkspaceC modal;
    std::unique_ptr<Show> page;
};

TEST_F(ShowSettingsPageTest, ReceiveIdsShowAsANumberList)
{
    SystemSettingsC& settings = showData.settings;
    settings.GetMscReceiveIds().Clear();
    for (double id : {4.0, 5.0, 6.0, 9.0})
        settings.GetMscReceiveIds().FindOrCreate(id, true);
    // Each run of consecutive numbers is written after a blank: 4, 5 and 6 join to " 4>6" and 9
    // stands alone as " 9". An empty list gives no text at all, not even the blank.
    EXPECT_EQ(Show::ValueTexts(settings)[Show::ACN_RECEIVE_IDS].toStdString(), " 4>6 9");
    settings.GetMscReceiveIds().Clear();
    EXPECT_EQ(Show::ValueTexts(settings)[Show::ACN_RECEIVE_IDS].toStdString(), "");
    settings.SetAutoMark(true);
    settings.SetNumberOfChannels(1024);
    const auto texts = Show::ValueTexts(settings);
    EXPECT_EQ(texts[Show::NUM_OF_CHANNELS].toStdString(), "1024");
    EXPECT_EQ(texts[Show::AUTO_MARK].toStdString(), "Enabled");
    EXPECT_EQ(texts[Show::MSC_RECEIVE].toStdString(), "Disabled");
}

TEST_F(ShowSettingsPageTest, ValuesRefreshWhenShownAndFollowChanges)
{
    Make();
    EXPECT_EQ(page->GetDisplayType(), 53);
    EXPECT_FALSE(page->IsWidePage());
    EXPECT_EQ(page->ValueButton(Show::NUM_OF_CHANNELS)->GetSubText().toStdString(), "Num of Channels");
    EXPECT_EQ(page->ValueButton(Show::NUM_OF_CHANNELS)->GetText().toStdString(), "");
    // A notification that arrives while the page is hidden must leave the texts empty.
    notifier.Notify(Show::KIND_SETTINGS);
    Dispatch();
    EXPECT_EQ(page->ValueButton(Show::NUM_OF_CHANNELS)->GetText().toStdString(), "") << "hidden";
    page->show();
    // No second Notify is sent: showing the page and dispatching is enough to fill in the values.
    Dispatch();
    EXPECT_EQ(page->ValueButton(Show::NUM_OF_CHANNELS)->GetText().toStdString(), "5000");
    EXPECT_EQ(page->ValueButton(Show::MSC_TRANSMIT)->GetText().toStdString(), "Disabled")
        << "the values of every sub-page";
    showData.settings.SetPartitionedControl(true);
    notifier.Notify(Show::KIND_SETTINGS);
    Dispatch();
    EXPECT_EQ(page->ValueButton(Show::PARTITIONED_CONTROL)->GetText().toStdString(), "Enabled");
}

TEST_F(ShowSettingsPageTest, ValueButtonsResetTheCommandLineAndQueueTheirKey)
{
    Make();
    page->show();
    // The two on/off values queue their key followed by 38, while the other values queue their key
    // alone.
    struct Case {
        int value;
        const char* queued;
    } const cases[] = {
        {Show::AUTO_MARK, "kind 6: 500+ 38"},
        {Show::PARTITIONED_CONTROL, "kind 6: 501+ 38"},
        {Show::NUM_OF_CHANNELS, "kind 6: 499+"},
        {Show::DIMMER_DOUBLING_OFFSET, "kind 6: 682+"},
        {Show::ACN_RECEIVE_IDS, "kind 6: 679+"},
        {Show::MSC_TRANSMIT_CHANNEL, "kind 6: 505+"},
        {Show::MSC_RECEIVE_CHANNEL, "kind 6: 506+"},
    };
    for (const Case& c : cases) {
        flagContext.queued.clear();
        page->DoShow();
        page->DoShowControl();
        // The buttons up to DIMMER_DOUBLING_OFFSET belong to the Show sub-page and the later ones
        // to Show Control. Going through both first means that each case really switches
        // sub-pages; this step returns to Show for the early values.
        if (c.value <= Show::DIMMER_DOUBLING_OFFSET)
            page->DoShow();
        ASSERT_TRUE(page->ValueButton(c.value)->isVisible()) << c.value;
        Click(*page->ValueButton(c.value));
        // Exactly two entries in this order: the reset has to come before the key, or the key
        // would join whatever was already typed.
        EXPECT_EQ(flagContext.queued, (std::vector<std::string>{"reset", c.queued})) << c.value;
    }
}

TEST_F(ShowSettingsPageTest, SubPagesShowTheirButtonsAndTheFaderDialogKeepsTheSubPage)
{
    int dialogs = 0;
    // Runs in the middle of the button press, when only the call that starts the modal mode may
    // have been recorded. The call that ends it is checked after the click.
    Make([&] {
        ++dialogs;
        EXPECT_EQ(modal.calls, std::vector<std::string>{"110"}) << "modal while the dialog runs";
    });
    page->show();
    EXPECT_EQ(ShownValues(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(page->ValueButton(Show::AUTO_MARK)->geometry(), QRect(328, 88, 160, 48));
    EXPECT_EQ(page->SubPageButton(6)->geometry(), QRect(0, 246, 78, 41));
    page->DoShowControl();
    EXPECT_EQ(ShownValues(), (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11}));
    Click(*page->SubPageButton(Show::FADER));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(modal.calls, (std::vector<std::string>{"110", "000"}));
    // The fader button opens a dialog but is no sub-page of its own, so the current sub-page, its
    // value buttons and the selected mark stay as they were.
    EXPECT_EQ(page->CurrentSubPage(), Show::SHOW_CONTROL);
    EXPECT_EQ(ShownValues().size(), 8u) << "the Show Control buttons stay";
    EXPECT_TRUE(page->SubPageButton(Show::SHOW_CONTROL)->IsSelected());
    for (int sub : {Show::FILTER, Show::ENCODER, Show::PARTITION}) {
        Click(*page->SubPageButton(sub));
        EXPECT_TRUE(ShownValues().empty()) << sub;
        EXPECT_FALSE(page->CueDefaults()->isVisible()) << sub;
    }
    page->DoCue();
    EXPECT_TRUE(page->CueDefaults()->isVisible());
    // The sub-page buttons take the left 78 pixels, so the cue defaults get 1000 - 78 = 922 and
    // the full height of 289.
    EXPECT_EQ(page->CueDefaults()->geometry(), QRect(78, 0, 922, 289));
}

class SetupPageTest : public SetupPagesTest {
protected:
    void TearDown() override
    {
        page.reset();
        SetupPagesTest::TearDown();
    }
    void Make(int width, int height)
    {
        // The desk services hold pointers into this fixture and callbacks that capture it, so the
        // page must not outlive the fixture.
        page = std::make_unique<DisplayCIASetupC>(nullptr, DeskServices());
        page->resize(width, height);
        page->show();
        // Handles pending events, so that tests read the geometry after the layout has settled.
        QCoreApplication::processEvents();
    }
    // Gives the visible one of the three settings pages, or null when the chosen sub-page has
    // none.
    QWidget* ShownPage() const
    {
        for (QWidget* widget : std::initializer_list<QWidget*>{&page->ShowSettingsPage(), &page->DeskSettingsPage(),
                                                               &page->SecuritySettingsPage()}) {
            if (widget->isVisible())
                return widget;
        }
        return nullptr;
    }
    std::unique_ptr<DisplayCIASetupC> page;
};

TEST_F(SetupPageTest, TabsChooseThePagesAndOnlyThePageTabsTakePresses)
{
    Make(1000, 325);
    EXPECT_EQ(page->GetDisplayType(), 60);
    EXPECT_TRUE(page->IsWidePage());
    EXPECT_TRUE(page->IsTallPage());
    EXPECT_EQ(page->SecuritySettingsPage().GetDisplayType(), -1);
    EXPECT_EQ(page->TabTitle(1).toStdString(), "Desk");
    EXPECT_EQ(page->TabTitle(3).toStdString(), "");
    EXPECT_EQ(ShownPage(), &page->ShowSettingsPage());
    // The six tabs take 6 * 76 = 456 pixels and start 457 from the right edge, so tab 1 begins at
    // x 619. They begin 37 above the bottom and are 36 high, which leaves one free row below them.
    EXPECT_EQ(DisplayCIASetupC::TabRect(1, 1000, 325), QRect(1000 - 457 + 76, 325 - 37, 76, 36));

    Click(*page, DisplayCIASetupC::TabRect(1, 1000, 325).center());
    EXPECT_EQ(page->CurrentPage(), 1);
    EXPECT_EQ(ShownPage(), &page->DeskSettingsPage());
    // The current tab and the blank tabs change nothing.
    for (int tab : {1, 3, 4, 5}) {
        Click(*page, DisplayCIASetupC::TabRect(tab, 1000, 325).center());
        EXPECT_EQ(page->CurrentPage(), 1) << tab;
        EXPECT_EQ(ShownPage(), &page->DeskSettingsPage()) << tab;
    }
    Click(*page, QPoint(20, 310)); // the strip left of the tabs
    EXPECT_EQ(page->CurrentPage(), 1);
    Click(*page, DisplayCIASetupC::TabRect(2, 1000, 325).center());
    EXPECT_EQ(ShownPage(), &page->SecuritySettingsPage());

    // The CIA manager's requests: sub-pages 3 and 4 show none of the pages.
    page->SelectSubPage(4);
    // The request is accepted although a press on the same blank tab was ignored above.
    EXPECT_EQ(page->CurrentPage(), 4);
    EXPECT_EQ(ShownPage(), nullptr);
    page->SelectSubPage(0);
    EXPECT_EQ(ShownPage(), &page->ShowSettingsPage());
}

TEST_F(SetupPageTest, AfterAResizeThePageFillsTheWidthAndTheHeightLessTheTabs)
{
    Make(1000, 325);
    page->SelectSubPage(1);
    page->resize(1280, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(page->DeskSettingsPage().geometry(), QRect(0, 0, 1280, 364));
    // The height is 400 less 36 for the tabs. The show settings page is hidden at this point but
    // must be resized too, so that it fits when it is chosen next.
    EXPECT_EQ(page->ShowSettingsPage().geometry(), QRect(0, 0, 1280, 364));
}

TEST_F(SetupPageTest, ANarrowPageStillDrawsAllSixTabsFromItsRightEdge)
{
    Make(300, 200);
    // Sub-page 3 shows none of the pages, so nothing covers the setup page's own drawing in the
    // picture.
    page->SelectSubPage(3);
    const QImage shot = page->grab().toImage();
    // Each tab's middle column, where it lies on the page, is drawn over the
    // background colour.
    int drawn = 0;
    for (int tab = 0; tab < DisplayCIASetupC::TABS; ++tab) {
        // The first tab starts at 300 - 457 = -157. Tabs 0 and 1 end at -82 and -6 and are
        // skipped, tab 2 reaches in from -5 to 70, and tabs 3 to 5 lie fully on the page.
        const QRect rect = DisplayCIASetupC::TabRect(tab, 300, 200);
        if (rect.right() < 0)
            continue;
        const int x = std::max(0, rect.center().x());
        bool differs = false;
        // One pixel that differs from the background is enough to count the tab as drawn.
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            differs = differs || shot.pixelColor(x, y) != QColor(15, 25, 35);
        drawn += differs ? 1 : 0;
    }
    // QRect::right is left + width - 1, hence the 75: tab 5 runs from 223 to 298.
    EXPECT_EQ(DisplayCIASetupC::TabRect(5, 300, 200).right(), 300 - 457 + 76 * 5 + 75);
    EXPECT_GE(drawn, 3) << "the tabs that reach into the page are drawn";
}

// ---- gallery ----------------------------------------------------------------------------------------

TEST_F(SetupPageTest, GalleryOfEverySubPage)
{
    // User 1.0 is the number the fixture's desk services report, so the desk page finds settings
    // for its user.
    UserSettingsC* user = showData.settings.FindUserSettings(1.0, true);
    ASSERT_NE(user, nullptr);
    store.Set(DeskSettingE::BeepsOff, 0);
    store.Set(DeskSettingE::PaperSize, 4);
    deskWorkspace.switches = {true, false, true};
    Make(1000, 325);
    Dispatch();
    SaveGalleryShot(*page, "setup_show.png");
    DisplayCIAShowSettingsC& show = page->ShowSettingsPage();
    // Indexed by sub-page number, so it needs an entry for each of them; nullptr marks a sub-page
    // that is neither pressed nor pictured.
    const char* showNames[] = {"show_settings_show.png", "show_settings_cue.png", nullptr,
                               "show_settings_filter.png", nullptr, nullptr, "show_settings_show_control.png"};
    for (int sub = 0; sub < DisplayCIAShowSettingsC::SUB_PAGES; ++sub) {
        if (showNames[sub] == nullptr)
            continue;
        Click(*show.SubPageButton(sub));
        // Lets pending notifications reach the page before its picture is taken.
        Dispatch();
        SaveGalleryShot(show, showNames[sub]);
    }
    // The desk page has to be the shown one before its tabs are pressed and pictured.
    page->SelectSubPage(1);
    DisplayCIADeskSettingsC& desk = page->DeskSettingsPage();
    const char* deskNames[] = {"desk_record_defaults.png", "desk_manual_control.png", "desk_face_panel.png",
                               "desk_keypad.png", "desk_displays.png", "desk_print.png"};
    for (int sub = 0; sub < DisplayCIADeskSettingsC::SUB_PAGES; ++sub) {
        Click(*desk.Tab(sub));
        Dispatch();
        SaveGalleryShot(desk, deskNames[sub]);
    }
    SaveGalleryShot(*page, "setup_desk.png");
}

} // namespace
