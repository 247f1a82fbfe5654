// The browser as the operator sees it, for the gallery: the file actions
// open on the show archive with a time-stamped show, and the record target
// lists with a few objects, one display type open.

#include "tests/Console/Displays/Browser/BrowserFixture.h"
#include "tests/Console/Displays/GalleryShot.h"

namespace {

using ListKind = IBrowserShowC::ListKind;

class BrowserGalleryTest : public BrowserFixture {};

TEST_F(BrowserGalleryTest, FilesAndObjects)
{
    archive = "D:\\ShowArchive\\";
    const QString folder = MakeFolder(archive);
    QDir().mkpath(folder + "/Tours");
    for (const char* name : {"Gala 2008-05-13 14-22-05.zod", "Gala 2008-06-01 09-00-00.zod", "Opening.zod"})
        Touch(folder + "/" + name);
    show.showFile = "D:\\ShowArchive\\Gala 2008-06-01 09-00-00.zod";
    show.cueLists = {{1, "Act One", {{10000, "Preset"}, {35000, "Sunrise"}}}};
    show.lists[ListKind::Groups] = {{50000, "Warm"}, {60000, "Cool"}};
    open[26] = 1;
    Make();
    browser->resize(640, 325);
    browser->SetFocused(true);
    Tree().ExpandItem(browser->FileItem());
    Select(browser->ItemOfCode(DisplayBrowserC::CODE_OPEN), true);
    const BrowserHandle root = Find("Show File Archive", browser->ItemOfCode(DisplayBrowserC::CODE_OPEN));
    Select(root, true);
    Tree().ExpandItem(Find("Gala 2008-06-01 09-00-00.zod", root));
    Tree().ExpandItem(Find("Record Target Lists"));
    Tree().ExpandItem(browser->ItemOfCode(DisplayBrowserC::CODE_GROUP_LIST));
    Tree().SetCurrentItem(Find("Opening.zod", root));
    browser->show();
    SaveGalleryShot(*browser, "browser_files_objects.png");

    // The record target lists: cue list 1 with its cues, the groups (the
    // group list display open: its item greyed).
    Tree().CollapseItem(browser->FileItem());
    Tree().ExpandItem(browser->ItemOfCode(DisplayBrowserC::CODE_CUE_LIST_INDEX));
    Tree().ExpandItem(Find("Cue List: 1 - Act One"));
    Tree().SetCurrentItem(Find("Group: 5 - Warm"));
    SaveGalleryShot(*browser, "browser_record_targets.png");
}

// The displays branch with the magic sheets: the open displays' items on
// their grey background, one of them also the current item.
TEST_F(BrowserGalleryTest, DisplaysWithMagicSheets)
{
    sheetNames = {"Balcony", "Stage Left", "new"};
    open[11] = 1;
    open[20] = 1;
    open[52] = 1;
    Make();
    browser->resize(640, 325);
    browser->SetFocused(true);
    const BrowserHandle displays = Find("Displays");
    Tree().ExpandItem(displays);
    Tree().ExpandItem(browser->ItemOfCode(DisplayBrowserC::CODE_MAGIC_SHEETS));
    Tree().SetCurrentItem(browser->ItemOfCode(DisplayBrowserC::CODE_PATCH));
    browser->show();
    SaveGalleryShot(*browser, "browser_magic_sheets_marked_current.png");
    Tree().SetCurrentItem(Find("Stage Left"));
    SaveGalleryShot(*browser, "browser_magic_sheets.png");
}

} // namespace
