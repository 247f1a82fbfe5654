// The browser's menu, its object lists and what choosing an item queues,
// opens or shows; the marks of open display types and the "Save" text.

#include "tests/Console/Displays/Browser/BrowserFixture.h"

namespace {

using ListKind = IBrowserShowC::ListKind;

// Checks the texts and order of the menu's items and what choosing them does: keys queued, a
// display opened or raised, a page shown. A test fills the fake show, builds the browser and finds
// items by exact text. Select() with false stands for plain selection and with true for
// activation; object items queue on either, while display items open on activation. Data changed
// after Make() reaches the tree through RefreshKinds(), OnDisplayTypeChanged() or
// ShowPropertyChanged(), so the tests call these after each such change.
constexpr int DisplayMagicSheetEditorType = 52;

class BrowserMenuTest : public BrowserFixture {};

TEST_F(BrowserMenuTest, StartsOnFileWithBetaBranchOnlyWhenConfigured)
{
    Make();
    EXPECT_EQ(Tree().GetCurrentItem(), browser->FileItem());
    EXPECT_EQ(Tree().GetItemText(browser->FileItem()), "File");
    EXPECT_EQ(Find("Beta Testing"), QBrowserControl::kNullHandle);
    EXPECT_EQ(browser->NetworkItem(), QBrowserControl::kNullHandle);
    // Construction alone must register the browser for device changes.
    EXPECT_EQ(listener, browser.get());

    // Both values are set before a second Make(), so the new browser meets them while it builds
    // its menu.
    beta = 1;
    withMulti = true;
    Make();
    ASSERT_NE(Find("Beta Testing"), QBrowserControl::kNullHandle);
    EXPECT_EQ(Children(browser->NetworkItem()), std::vector<QString>{"Configuration"});
    const BrowserHandle stress = browser->TransferStressItem();
    EXPECT_EQ(Tree().GetItemText(stress), "File Transfer Stress (OFF)");
    // Activation flips the flag on the multi-console object, and the item's text follows it: OFF
    // to ON here, back to OFF at the next one.
    Select(stress, true);
    EXPECT_TRUE(multi.stress);
    EXPECT_EQ(Tree().GetItemText(stress), "File Transfer Stress (ON)");
    Select(stress, true);
    EXPECT_EQ(Tree().GetItemText(stress), "File Transfer Stress (OFF)");
    for (const char* graph : {"Heartbeat Graph", "GUI Graph", "Process Commands Graph", "Command Q Graph"})
        Select(Find(graph), true);
    // The recorded numbers are the graphs' indices, in the order the loop chose them, so each
    // graph is tied to its own index.
    EXPECT_EQ(graphs, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(BrowserMenuTest, ObjectItemsShowTheirNumbersAndQueueTheirCommands)
{
    show.lists[ListKind::Groups] = {{50000, "Warm"}, {60000, ""}};
    // Deliberately not sorted by number: the branch keeps the order in which the show lists them,
    // so its children read 1.25, 4, 2.5.
    show.lists[ListKind::Presets] = {{12500, ""}, {40000, ""}, {25000, ""}};
    // The label is not shown: the item reads "Macro: 7", with the number taken as it is and not
    // divided by 10000.
    show.lists[ListKind::Macros] = {{7, "ignored"}};
    show.lists[ListKind::ColorPalettes] = {{30000, "Blue"}};
    show.cueLists = {{2, "Opening", {{10000, "Opening"}}}, {1, "", {{35000, "Fade"}, {40000, ""}}}};
    Make();

    const BrowserHandle group = Find("Group: 5 - Warm");
    ASSERT_NE(group, QBrowserControl::kNullHandle);
    Select(group, false);
    // Two entries, in this order: k552 first, then the command with the number 5 that was made
    // from 50000.
    EXPECT_EQ(queue.queued, (std::vector<std::string>{"k552", "k45 k16 \" 5 \" k38"}));
    EXPECT_TRUE(workspace.raised.empty());
    // With an empty label the separating dash is left out too.
    EXPECT_NE(Find("Group: 6"), QBrowserControl::kNullHandle);

    // The number queued stays the item's own, whatever the text says.
    queue.queued.clear();
    // The new text contains a second number, 9. A command built by reading the text could pick it
    // up; the expected one still carries 5.
    Tree().SetItemText(group, "Gruppe: 5 - Warm-Ton: 9");
    Select(group, true);
    EXPECT_EQ(queue.queued.back(), "k45 k16 \" 5 \" k38");

    struct CaseC {
        const char* text;
        // Compared to the character. In these rows a labelled object has a blank before the
        // closing quote, as in " 3 ", and an unlabelled one has none, as in " 2.5"; the cue list
        // has two blanks before its slash.
        std::string queued;
        std::vector<std::pair<int, int>> modes;
    } cases[] = {
        {"Cue List: 2 - Opening", "k26 \" 2  / \" k38", {{1, 0}}},
        {"Cue: 1 / 3.5 - Fade", "k26 \" 1 / 3.5 \" k38", {{1, 0}}},
        {"Cue: 1 / 4", "k26 \" 1 / 4\" k38", {{1, 0}}},
        {"Preset: 2.5", "k119 \" 2.5\" k38", {{4, 0}}},
        {"Col Pal: 3 - Blue", "k114 \" 3 \" k38", {{3, 3}}},
        {"Macro: 7", "k45 \"Macro 7\" k38", {}},
    };
    for (const CaseC& c : cases) {
        queue.queued.clear();
        workspace.modes.clear();
        workspace.raised.clear();
        Select(Find(c.text), false);
        EXPECT_EQ(queue.queued, (std::vector<std::string>{"k552", c.queued})) << c.text;
        EXPECT_EQ(workspace.modes, c.modes) << c.text;
        // An item that sets a channel display mode also raises display type 11. The macro row sets
        // no mode, so nothing may be raised for it.
        EXPECT_EQ(workspace.raised, c.modes.empty() ? std::vector<int>{} : std::vector<int>{11}) << c.text;
    }
    // Presets in number order, never "2.500".
    EXPECT_EQ(Children(browser->ItemOfCode(DisplayBrowserC::CODE_PRESET_LIST)),
              (std::vector<QString>{"Preset: 1.25", "Preset: 4", "Preset: 2.5"}));
}

// An empty cue list without a label still gets an item. Its number is whole, so 3 stays 3, unlike
// the cue numbers inside a list.
TEST_F(BrowserMenuTest, UnlabelledCueListReadsItsNumberOnly)
{
    show.cueLists = {{3, "", {}}};
    Make();
    EXPECT_NE(Find("Cue List: 3"), QBrowserControl::kNullHandle);
}

TEST_F(BrowserMenuTest, CommandItemsQueueTheirKeys)
{
    Make();
    struct CaseC {
        const char* text;
        // The complete queue for one activation. Setup is preceded by k552 while Save is not, and
        // an empty list means the item works without queueing anything.
        std::vector<std::string> queued;
    } cases[] = {
        {"Setup", {"k552", "k45 k48 k38"}},
        {"Save", {"k583"}},
        {"Exit Vek", {"k604"}},
        {"Power Off Console", {"k800"}},
        {"Print to Printer", {"k568"}},
        {"New", {"reset system"}},
        {"Patch", {}},
        {"Auto-Block Clean Up", {}},
    };
    for (const CaseC& c : cases) {
        queue.queued.clear();
        Select(Find(c.text), true);
        EXPECT_EQ(queue.queued, c.queued) << c.text;
    }
    Select(Find("Desk Settings"), true);
    Select(Find("Clear"), true);
    // Page type and argument of the two choices: Desk Settings gives 54 with 1, Clear gives 62
    // with 0.
    EXPECT_EQ(pages, (std::vector<std::pair<int, int>>{{54, 1}, {62, 0}}));
}

TEST_F(BrowserMenuTest, F4SelectsWithoutOpening)
{
    Make();
    Select(Find("Patch"), false);
    EXPECT_TRUE(workspace.opened.empty());
    EXPECT_TRUE(queue.queued.empty());

    // A list item does act on plain selection: it queues its keys but opens no display.
    Select(Find("Preset List"), false);
    EXPECT_TRUE(workspace.opened.empty());
    EXPECT_EQ(queue.queued, (std::vector<std::string>{"k552", "k553 k119 k38"}));

    Select(Find("Patch"), true);
    EXPECT_EQ(workspace.opened, std::vector<int>{20});

    // Through the keys: Return activates, F4 does not.
    workspace.opened.clear();
    // HandleKey() works on the current item, which therefore has to be set again before the keys
    // are sent.
    Tree().SetCurrentItem(Find("Patch"));
    browser->HandleKey(Qt::Key_F4);
    EXPECT_TRUE(workspace.opened.empty());
    browser->HandleKey(Qt::Key_Return);
    EXPECT_EQ(workspace.opened, std::vector<int>{20});
}

TEST_F(BrowserMenuTest, OpenPresetDisplaysGreyThePresetAndPaletteBranches)
{
    Make();
    // One display type, 76, stands behind these five branches, so they must change colour
    // together.
    const std::vector<QString> branches = {"Preset List", "Intensity", "Focus", "Color", "Beam"};
    for (const QString& text : branches)
        EXPECT_EQ(Tree().GetItemBackground(Find(text)), QColor(Qt::transparent)) << text.toStdString();
    open[76] = 1;
    // Changing the count by itself leaves the tree as it is; this call makes the browser ask for
    // it again.
    browser->OnDisplayTypeChanged(76);
    for (const QString& text : branches)
        EXPECT_EQ(Tree().GetItemBackground(Find(text)), QColor(192, 192, 192)) << text.toStdString();
    // A marked item brings the open display forward.
    Select(Find("Preset List"), true);
    EXPECT_EQ(workspace.raised, std::vector<int>{76});
    open[76] = 0;
    browser->OnDisplayTypeChanged(76);
    for (const QString& text : branches)
        EXPECT_EQ(Tree().GetItemBackground(Find(text)), QColor(Qt::transparent)) << text.toStdString();
}

// The focused browser's keys belong to its navigation: what an item queues
// is queued only after the focus went back to the active display, so that
// it reaches the command line. Display items queue nothing and keep it.
TEST_F(BrowserMenuTest, ItemsQueueOnlyAfterTheFocusLeftTheBrowser)
{
    struct FocusNotingQueueC : ChooserTestQueueC {
        explicit FocusNotingQueueC(const FakeBrowserWorkspaceC& w) : workspace(w) {}
        void QueueCommands(const ControlCommandListC& items, const ControlQueueOptionsC& options) override
        {
            ChooserTestQueueC::QueueCommands(items, options);
            // Noted during the call itself. Looking at the focus after Select() could not tell
            // whether it left before or after the queueing.
            withBrowserFocus.push_back(workspace.BrowserHasFocus());
        }
        const FakeBrowserWorkspaceC& workspace;
        std::vector<bool> withBrowserFocus;
    } noting(workspace);
    show.lists[ListKind::Groups] = {{50000, "Warm"}};
    // Make() would build its own host with the ordinary queue, so this test takes a host, swaps
    // the queue and constructs the browser itself.
    BrowserHostC host = Host();
    host.commands = &noting;
    browser = std::make_unique<DisplayBrowserC>(nullptr, std::move(host));

    struct CaseC {
        const char* text;
        bool activate;
        std::vector<std::string> queued;
        bool focusKept;
    } cases[] = {
        {"Save", true, {"k583"}, false},
        {"Save", false, {"k583"}, false},
        {"Setup", true, {"k552", "k45 k48 k38"}, false},
        {"Group: 5 - Warm", false, {"k552", "k45 k16 \" 5 \" k38"}, false},
        {"Patch", true, {}, true},
    };
    for (const CaseC& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.activate ? " activated" : " selected"));
        // Set again for each row, because a row that queues something clears it.
        workspace.browserFocus = true;
        noting.queued.clear();
        noting.withBrowserFocus.clear();
        Select(Find(c.text), c.activate);
        EXPECT_EQ(noting.queued, c.queued);
        // One false is expected for each queued entry: two for Setup, one for Save, none for
        // Patch.
        EXPECT_EQ(noting.withBrowserFocus, std::vector<bool>(c.queued.size(), false));
        EXPECT_EQ(workspace.browserFocus, c.focusKept);
    }
}

// "Magic Sheets" lists the console's sheets in step with them, each opening
// its sheet; "Magic Sheet Editor" opens a new one and is marked while an
// editor is open. Like display items, both act only when activated.
TEST_F(BrowserMenuTest, MagicSheetItemsListTheSheetsAndOpenThem)
{
    sheetNames = {"Apron", "Stage"};
    Make();
    const BrowserHandle displays = Find("Displays");
    const BrowserHandle sheets = Find("Magic Sheets", displays);
    const BrowserHandle editor = Find("Magic Sheet Editor", displays);
    ASSERT_NE(sheets, QBrowserControl::kNullHandle);
    ASSERT_NE(editor, QBrowserControl::kNullHandle);
    EXPECT_EQ(Children(sheets), (std::vector<QString>{"Apron", "Stage"}));

    Select(Find("Stage", sheets), false);
    Select(editor, false);
    EXPECT_TRUE(openedSheets.empty());
    Select(Find("Stage", sheets), true);
    Select(editor, true);
    // The editor item asks for a sheet with an empty name, which is how a new one is requested; a
    // listed sheet passes its own name.
    EXPECT_EQ(openedSheets, (std::vector<QString>{"Stage", QString()}));
    EXPECT_TRUE(queue.queued.empty());

    // A renamed and a new sheet: the branch follows the sheets' kind only.
    const BrowserHandle apron = Find("Apron", sheets);
    sheetNames = {"Balcony", "Stage", "new"};
    // A refresh of another kind must leave the old names standing, although the fake already
    // returns the new ones.
    browser->RefreshKinds({DisplayBrowserC::KIND_CUES});
    EXPECT_EQ(Children(sheets), (std::vector<QString>{"Apron", "Stage"}));
    browser->RefreshKinds({DisplayBrowserC::KIND_MAGIC_SHEETS});
    EXPECT_EQ(Children(sheets), (std::vector<QString>{"Balcony", "Stage", "new"}));
    // The first item keeps its handle and changes its text from Apron to Balcony, so a handle held
    // elsewhere stays valid across a rename.
    EXPECT_EQ(Tree().GetFirstChild(sheets), apron) << "items are reused in place";
    Select(Find("new", sheets), true);
    EXPECT_EQ(openedSheets.back(), "new");
    // The item "new" was made current by the Select() above, so emptying the list deletes the
    // current item.
    sheetNames.clear();
    browser->RefreshKinds({DisplayBrowserC::KIND_MAGIC_SHEETS});
    EXPECT_TRUE(Children(sheets).empty());
    EXPECT_EQ(Tree().GetCurrentItem(), sheets) << "the deleted current item hands over to its branch";

    EXPECT_EQ(Tree().GetItemBackground(editor), QColor(Qt::transparent));
    open[DisplayMagicSheetEditorType] = 1;
    browser->OnDisplayTypeChanged(DisplayMagicSheetEditorType);
    EXPECT_EQ(Tree().GetItemBackground(editor), QColor(192, 192, 192));
}

TEST_F(BrowserMenuTest, SaveItemNamesTheShowFileWithoutItsTimeStamp)
{
    const std::string folder = "D:\\Shows";
    // Both names must give the same text: the stamp, where there is one, and the extension are
    // dropped and three dots take their place.
    for (const char* file : {"Gala 2008-05-13 14-22-05.zod", "Gala.zod"}) {
        show.showFile = folder + "\\" + file;
        Make();
        EXPECT_EQ(Tree().GetItemText(browser->ItemOfCode(DisplayBrowserC::CODE_SAVE)), "Save (D:\\Shows\\Gala...)")
            << file;
    }
    // A path with forward slashes keeps them; the existing item is updated without building a new
    // browser.
    show.showFile = "/media/show/Gala.zod";
    browser->ShowPropertyChanged();
    EXPECT_EQ(Tree().GetItemText(browser->ItemOfCode(DisplayBrowserC::CODE_SAVE)), "Save (/media/show/Gala...)");
    show.showFile.clear();
    browser->ShowPropertyChanged();
    // Without a show file the brackets go as well, leaving the bare word.
    EXPECT_EQ(Tree().GetItemText(browser->ItemOfCode(DisplayBrowserC::CODE_SAVE)), "Save");
}

TEST_F(BrowserMenuTest, ListsFollowTheShowInPlace)
{
    show.lists[ListKind::Groups] = {{10000, "A"}, {20000, "B"}, {30000, "C"}};
    Make();
    const BrowserHandle list = browser->ItemOfCode(DisplayBrowserC::CODE_GROUP_LIST);
    const BrowserHandle first = Find("Group: 1 - A");
    const BrowserHandle last = Find("Group: 3 - C");
    // The third group is made current because the next refresh removes it, which shows where the
    // current item moves.
    Tree().SetCurrentItem(last);

    show.lists[ListKind::Groups] = {{10000, "Renamed"}, {20000, "B"}};
    browser->RefreshKinds({DisplayBrowserC::KIND_GROUPS});
    EXPECT_EQ(Children(list), (std::vector<QString>{"Group: 1 - Renamed", "Group: 2 - B"}));
    // Same handle as before the rename: the refresh rewrites the item and does not replace it.
    EXPECT_EQ(Find("Group: 1 - Renamed"), first);
    // The current item went: its list is current now.
    EXPECT_EQ(Tree().GetCurrentItem(), list);

    // With the entry gone the fake reports a failed read, and the branch is emptied instead of
    // keeping the previous groups.
    show.lists.erase(ListKind::Groups);
    browser->RefreshKinds({DisplayBrowserC::KIND_GROUPS});
    EXPECT_TRUE(Children(list).empty());
}

} // namespace
