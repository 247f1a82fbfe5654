// The browser's file actions: the drives under each action, the folders
// and show files below them, what a choice stores and queues, new folders,
// deletion with its prompt, and the drive scan after device changes.

#include "tests/Console/Displays/Browser/BrowserFixture.h"

#include "Console/Input/ConsoleInputProcessorC.h"

#include <QFileInfo>

namespace {

// Runs the browser's file actions against real folders under a temporary root and checks the tree,
// the disk and what the fixture recorded. A case usually creates its files, builds the browser
// with Make(), opens one action through OpenArchive() and then selects items by their text. The
// choice comes back through the fixture as a stored path, an import format and a queued key. Paths
// appear in two forms: the Windows form the browser is given, and the mapped folder in which the
// tests create files.
class BrowserFilesTest : public BrowserFixture {
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        // Both members name the same place: archive is the Windows path handed to the browser,
        // archiveFolder the mapped directory on disk. Setting archive alone would leave the tests
        // writing files where the browser does not look.
        archive = "D:\\ShowArchive\\";
        archiveFolder = MakeFolder(archive);
    }

    // The action item, expanded, with the archive under it expanded.
    BrowserHandle OpenArchive(int actionCode)
    {
        const BrowserHandle action = browser->ItemOfCode(actionCode);
        Tree().ExpandItem(browser->FileItem());
        // Some actions sit a level deeper than the File item's own children, so the menu between
        // them has to be expanded as well.
        if (Tree().GetParentItem(action) != browser->FileItem())
            Tree().ExpandItem(Tree().GetParentItem(action));
        Select(action, true);
        // The search is limited to this action's children because the archive item appears under
        // several actions with the same text. A search by text alone could return another action's
        // item.
        const BrowserHandle root = Find("Show File Archive", action);
        if (root != QBrowserControl::kNullHandle) {
            // Chosen, then opened as the operator does (the tree reports
            // the expansion).
            Select(root, true);
            // The call names no item, so it relies on the Select() just before it having made the
            // archive root the current one.
            browser->OnItemToggled(true);
        }
        return root;
    }

    QString archiveFolder;
};

// The two drives differ in kind and in their last flag. The stick has false there and is offered
// under Open but not under Save As; the share has true and is offered under both.
TEST_F(BrowserFilesTest, DrivesByKindAndAccess)
{
    const QString stick = MakeFolder("E:\\");
    const QString share = MakeFolder("F:\\");
    drives.drives = {{stick.toStdString(), DriveProvider::DriveKind::Usb, true, false},
                     {share.toStdString(), DriveProvider::DriveKind::Remote, true, true}};
    Make();
    const auto drivesOf = [&](int code) { return Children(browser->ItemOfCode(code)); };
    const QString usb = QStringLiteral("USB (%1)").arg(stick);
    const QString remote = QStringLiteral("Remote (%1)").arg(share);
    // The show archive comes first, then the drives in the order the provider returned them.
    EXPECT_EQ(drivesOf(DisplayBrowserC::CODE_OPEN), (std::vector<QString>{"Show File Archive", usb, remote}));
    EXPECT_EQ(drivesOf(DisplayBrowserC::CODE_SAVE_AS), (std::vector<QString>{"Show File Archive", remote}));
    for (int code : {DisplayBrowserC::CODE_EXPORT, DisplayBrowserC::CODE_IMPORT_USITT,
                     DisplayBrowserC::CODE_IMPORT_PATCH, DisplayBrowserC::CODE_IMPORT_SHOW,
                     DisplayBrowserC::CODE_PRINT_TO_FILE})
        EXPECT_EQ(drivesOf(code).front(), "Show File Archive") << code;
    const BrowserHandle usbItem = Find(usb, browser->ItemOfCode(DisplayBrowserC::CODE_OPEN));
    // The root path is the bare drive path, without the "USB (...)" wording of the item's text.
    EXPECT_EQ(browser->RootPathOf(usbItem), stick);

    // The stick pulled: its item and its root go at the next scan.
    drives.drives.pop_back();
    // The second call removes the share too, so the archive is the one child left to expect under
    // Open.
    drives.drives.pop_back();
    Tree().ExpandItem(browser->FileItem());
    Tree().ExpandItem(browser->ItemOfCode(DisplayBrowserC::CODE_OPEN));
    browser->RefreshKinds({DisplayBrowserC::KIND_DRIVES});
    EXPECT_EQ(drivesOf(DisplayBrowserC::CODE_OPEN), std::vector<QString>{"Show File Archive"});
    // The handle outlives its item here: asking for the root of a removed item gives an empty
    // path, not the old drive.
    EXPECT_TRUE(browser->RootPathOf(usbItem).isEmpty());
}

TEST_F(BrowserFilesTest, DeviceChangesGiveOneScanWhenTheTimerEnds)
{
    Make();
    Tree().ExpandItem(browser->FileItem());
    Tree().ExpandItem(browser->ItemOfCode(DisplayBrowserC::CODE_OPEN));
    // Building the browser and expanding the branches may scan on their own, so the test compares
    // against the count reached by now.
    const int before = drives.scans;
    // Three notices in a row, arrivals and a removal, must leave one running timer and no scan
    // yet.
    for (bool arrived : {true, false, true})
        listener->OnDeviceChange(arrived);
    EXPECT_TRUE(browser->DeviceTimer().isActive());
    EXPECT_EQ(browser->DeviceTimer().interval(), DisplayBrowserC::DEVICE_DELAY_MS);
    EXPECT_EQ(drives.scans, before);
    // The slot is called directly, so the test need not wait for the delay. The timer has not
    // fired by itself, which means the slot has to stop it for the next check to hold.
    browser->onDeviceTimer();
    EXPECT_FALSE(browser->DeviceTimer().isActive());
    EXPECT_EQ(drives.scans, before + 1);
    browser.reset();
    // Destroying the browser must withdraw its listener, or a later device change would call into
    // a deleted object.
    EXPECT_EQ(listener, nullptr);
}

TEST_F(BrowserFilesTest, FoldersFirstAndVersionsUnderTheNewest)
{
    // Both folders get the same files with the two dated ones created in opposite order, so the
    // grouping cannot depend on which file was written first.
    for (const char* order : {"may first", "june first"}) {
        const QString folder = archiveFolder + "/" + order;
        QDir().mkpath(folder + "/b");
        const QStringList files = std::string(order) == "may first"
                                      ? QStringList{"Gala 2008-05-13 14-22-05.zod", "Gala 2008-06-01 09-00-00.zod"}
                                      : QStringList{"Gala 2008-06-01 09-00-00.zod", "Gala 2008-05-13 14-22-05.zod"};
        for (const QString& name : files + QStringList{"Gala.zod", "A.zod", "a.zod", "B.zod", "notes.txt"})
            Touch(folder + "/" + name);
    }
    Make();
    const BrowserHandle root = OpenArchive(DisplayBrowserC::CODE_OPEN);
    for (const char* order : {"may first", "june first"}) {
        const BrowserHandle folder = Find(order, root);
        Select(folder, true);
        // "A.zod"/"a.zod" are one name without regard to case: both stay in
        // the file system's order between them.
        const std::vector<QString> children = Children(folder);
        // Seven files and folder b make eight entries; notes.txt is not listed and the May version
        // moves under the June one, which leaves six. This is an ASSERT because the lines below
        // index into the vector.
        ASSERT_EQ(children.size(), 6U) << order;
        EXPECT_EQ(children[0], "b");
        EXPECT_EQ(children[3], "B.zod");
        EXPECT_EQ(children[4], "Gala 2008-06-01 09-00-00.zod");
        EXPECT_EQ(children[5], "Gala.zod");
        const BrowserHandle newest = Find("Gala 2008-06-01 09-00-00.zod", folder);
        EXPECT_EQ(Children(newest), std::vector<QString>{"Gala 2008-05-13 14-22-05.zod"}) << order;
        // Gala.zod carries no time stamp, so it stays an item of its own and takes no versions
        // under it.
        EXPECT_TRUE(Children(Find("Gala.zod", folder)).empty());
    }
}

TEST_F(BrowserFilesTest, EachActionListsItsOwnFiles)
{
    QDir().mkpath(archiveFolder + "/empty");
    for (const char* name : {"show.zod", "data.asc", "data.alq", "patch.txt", "report.pdf"})
        Touch(archiveFolder + "/" + name);
    Make();
    struct CaseC {
        int code;
        // The expected children in order: the sub-folder, the matching files by name, then the
        // new-folder item for the two actions that write. patch.txt appears under both the USITT
        // and the patch import.
        std::vector<QString> files;
    } cases[] = {
        {DisplayBrowserC::CODE_OPEN, {"empty", "show.zod"}},
        {DisplayBrowserC::CODE_IMPORT_USITT, {"empty", "data.alq", "data.asc", "patch.txt"}},
        {DisplayBrowserC::CODE_IMPORT_PATCH, {"empty", "patch.txt"}},
        {DisplayBrowserC::CODE_EXPORT, {"empty", "data.asc", "<new Folder>"}},
        {DisplayBrowserC::CODE_PRINT_TO_FILE, {"empty", "report.pdf"}},
        {DisplayBrowserC::CODE_SAVE_AS, {"empty", "show.zod", "<new Folder>"}},
    };
    for (const CaseC& c : cases) {
        const BrowserHandle root = OpenArchive(c.code);
        EXPECT_EQ(Children(root), c.files) << c.code;
        // An empty sub-folder has an expander only where the action writes.
        const bool writes = c.code == DisplayBrowserC::CODE_SAVE_AS || c.code == DisplayBrowserC::CODE_EXPORT;
        // The child that gives an empty folder its expander is the item for making a new folder;
        // where the action just reads there is nothing to put below it.
        EXPECT_EQ(Tree().GetFirstChild(Find("empty", root)) != QBrowserControl::kNullHandle, writes) << c.code;
    }
}

TEST_F(BrowserFilesTest, ChoicesStoreThePathThenQueueTheKey)
{
    QDir().mkpath(archiveFolder + "/Tours");
    Touch(archiveFolder + "/Gala 2008-05-13 14-22-05.zod");
    Touch(archiveFolder + "/Gala 2008-06-01 09-00-00.zod");
    Touch(archiveFolder + "/rig.txt");
    Make();

    BrowserHandle root = OpenArchive(DisplayBrowserC::CODE_SAVE_AS);
    Select(Find("Tours", root), true);
    // A chosen folder is stored with a trailing backslash, while a chosen file is stored without
    // one. Both keep the Windows form, not the mapped path.
    EXPECT_EQ(chosen, "D:\\ShowArchive\\Tours\\");
    EXPECT_EQ(queue.queued.back(), "k587");

    root = OpenArchive(DisplayBrowserC::CODE_OPEN);
    const BrowserHandle newest = Find("Gala 2008-06-01 09-00-00.zod", root);
    Select(newest, true);
    EXPECT_EQ(chosen, "D:\\ShowArchive\\Gala 2008-06-01 09-00-00.zod");
    EXPECT_EQ(importFormat, 0);
    EXPECT_EQ(queue.queued.back(), "k594");
    // The older version is looked up under the newest, its parent in the tree. Plain selection
    // without activation is enough to store its path.
    Select(Find("Gala 2008-05-13 14-22-05.zod", newest), false);
    EXPECT_EQ(chosen, "D:\\ShowArchive\\Gala 2008-05-13 14-22-05.zod");

    root = OpenArchive(DisplayBrowserC::CODE_IMPORT_USITT);
    Select(Find("rig.txt", root), true);
    EXPECT_EQ(importFormat, 1);
    EXPECT_EQ(queue.queued.back(), "k595");
    root = OpenArchive(DisplayBrowserC::CODE_IMPORT_PATCH);
    Select(Find("rig.txt", root), true);
    // The same rig.txt gave format 1 under the USITT import, so the format comes from the action
    // and not from the file's extension.
    EXPECT_EQ(importFormat, 2);

    root = OpenArchive(DisplayBrowserC::CODE_PRINT_TO_FILE);
    Select(Find("Tours", root), true);
    EXPECT_EQ(queue.queued.back(), "k786");

    // A file gone meanwhile: nothing is queued, the item goes.
    queue.queued.clear();
    root = OpenArchive(DisplayBrowserC::CODE_IMPORT_PATCH);
    // Removed after the folder was listed, so the tree still holds an item for a file that no
    // longer exists. Removing it before OpenArchive() would test the listing instead.
    QFile::remove(archiveFolder + "/rig.txt");
    Select(Find("rig.txt", root), true);
    EXPECT_TRUE(queue.queued.empty());
    EXPECT_EQ(Find("rig.txt", root), QBrowserControl::kNullHandle);
}

TEST_F(BrowserFilesTest, FixtureDefinitionsAreChosenAsFilesOrWholeFoldersOfThePackageAndTheDrives)
{
    const QString package = MakeFolder("E:\\fixtures");
    QDir().mkpath(package + "/Maker");
    QDir().mkpath(package + "/Empty");
    Touch(package + "/Maker/Spot.qxf");
    Touch(package + "/Maker/notes.txt");
    QDir().mkpath(archiveFolder + "/Rig");
    // Rig gets a definition, while show.zod lies beside it and must not be listed under this
    // action.
    Touch(archiveFolder + "/Rig/Par.qxf");
    Touch(archiveFolder + "/show.zod");
    definitions = package.toStdString();
    Make();
    const QString packageText = QStringLiteral("Fixture Definitions (%1)").arg(package);
    const QString every = QStringLiteral("Every Definition Here");
    const int format = ConsoleInputProcessorC::FIXTURE_DEFINITIONS_FORMAT;

    BrowserHandle root = OpenArchive(DisplayBrowserC::CODE_IMPORT_FIXTURES);
    const BrowserHandle action = browser->ItemOfCode(DisplayBrowserC::CODE_IMPORT_FIXTURES);
    EXPECT_EQ(Tree().GetItemText(action), "Fixture Definitions");
    EXPECT_EQ(Children(action), (std::vector<QString>{"Show File Archive", packageText}));
    EXPECT_EQ(Children(root), (std::vector<QString>{"Rig", every}));

    // The package: its folders, each with its definitions and the item that takes them all.
    const BrowserHandle packageItem = Find(packageText, action);
    Select(packageItem, true);
    browser->OnItemToggled(true);
    // The folder without definitions is still listed, and the item that takes the whole folder
    // comes after the sub-folders.
    EXPECT_EQ(Children(packageItem), (std::vector<QString>{"Empty", "Maker", every}));
    const BrowserHandle maker = Find("Maker", packageItem);
    Select(maker, true);
    EXPECT_EQ(Children(maker), (std::vector<QString>{"Spot.qxf", every}));
    // Unlike Save As, where choosing a folder queues a key, a folder here just opens; importing it
    // takes the separate item at its end.
    EXPECT_TRUE(queue.queued.empty()) << "opening a folder imports nothing";

    Select(Find("Spot.qxf", maker), true);
    EXPECT_EQ(chosen, (package + "/Maker/Spot.qxf").toStdString());
    EXPECT_EQ(importFormat, format);
    EXPECT_EQ(queue.queued.back(), "k595");
    // Reset so that the next format check proves this choice stored the format itself, and does
    // not pass on the value left by Spot.qxf.
    importFormat = -1;
    Select(Find(every, maker), true);
    EXPECT_EQ(chosen, (package + "/Maker/").toStdString());
    EXPECT_EQ(importFormat, format);
    EXPECT_EQ(queue.queued.back(), "k595");
    Select(Find(every, packageItem), true);
    // A root is stored exactly as it was configured: the package path without a trailing slash,
    // the archive below with its backslash. The sub-folder Maker had a slash added.
    EXPECT_EQ(chosen, package.toStdString());
    Select(Find(every, root), true);
    EXPECT_EQ(chosen, "D:\\ShowArchive\\");
    // One key for each of the four choices: Spot.qxf, all of Maker, all of the package and all of
    // the archive.
    EXPECT_EQ(queue.queued.size(), 4u);

    // Without the package installed only the show folder and the drives are offered.
    definitions = (package + "/missing").toStdString();
    Make();
    OpenArchive(DisplayBrowserC::CODE_IMPORT_FIXTURES);
    EXPECT_EQ(Children(browser->ItemOfCode(DisplayBrowserC::CODE_IMPORT_FIXTURES)),
              (std::vector<QString>{"Show File Archive"}));
}

TEST_F(BrowserFilesTest, NewFolderTakesOnePlainName)
{
    Make();
    const BrowserHandle root = OpenArchive(DisplayBrowserC::CODE_SAVE_AS);
    struct CaseC {
        const char* name;
        bool accepted;
        bool created;
    } cases[] = {
        {"Tours", false, false}, {"Tours", true, true},   {"../out", true, false}, {"a\\b", true, false},
        {"..", true, false},     {"bad\tname", true, false}, {"", true, false},
    };
    for (const CaseC& c : cases) {
        // The dialog's answer is read from these two members during Select(), so they must be set
        // before it.
        folderName = c.name;
        folderAccepted = c.accepted;
        Select(Find("<new Folder>", root), true);
        if (c.created)
            EXPECT_TRUE(QFileInfo(archiveFolder + "/" + c.name).isDir()) << c.name;
    }
    // One look at the disk after the loop covers the refused names: anything they had created
    // inside the archive would stand beside Tours.
    EXPECT_EQ(QDir(archiveFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Tours"});
    // The listing above cannot see outside the archive, so the name that climbs to the parent
    // folder needs its own check.
    EXPECT_FALSE(QFileInfo::exists(archiveFolder + "/../out"));
    // The tree shows the new folder without any refresh call from the test, still ahead of the
    // new-folder item.
    EXPECT_EQ(Children(root), (std::vector<QString>{"Tours", "<new Folder>"}));
}

TEST_F(BrowserFilesTest, DeleteAsksFirstAndDeletesOnlyWhatItAskedAbout)
{
    Touch(archiveFolder + "/old.zod");
    Touch(archiveFolder + "/keep.zod");
    Make();
    const BrowserHandle root = OpenArchive(DisplayBrowserC::CODE_OPEN);

    // Up would normally move through the tree, but while the prompt is open it merely withdraws
    // it: the current item is still the same file afterwards.
    for (int withdraw : {Qt::Key_Escape, Qt::Key_Up}) {
        const BrowserHandle file = Find("old.zod", root);
        Tree().SetCurrentItem(file);
        // The first key press asks and deletes nothing; the file goes when Return follows.
        browser->HandleKey(Qt::Key_Delete);
        EXPECT_TRUE(browser->IsPromptPending());
        EXPECT_TRUE(browser->GetEscapeFlag());
        EXPECT_EQ(message, "Delete file? Press Enter to delete, other key to cancel.");
        browser->HandleKey(withdraw);
        EXPECT_FALSE(browser->IsPromptPending());
        EXPECT_EQ(message, "");
        EXPECT_EQ(Tree().GetCurrentItem(), file);
        EXPECT_TRUE(QFileInfo::exists(archiveFolder + "/old.zod"));
    }

    // Another item current when Return comes: still only the file asked about.
    Tree().SetCurrentItem(Find("old.zod", root));
    browser->HandleKey(Qt::Key_Delete);
    // Moving the current item from code leaves the prompt open, so Return must act on the item
    // remembered when Delete was pressed.
    Tree().SetCurrentItem(Find("keep.zod", root));
    browser->HandleKey(Qt::Key_Return);
    EXPECT_FALSE(QFileInfo::exists(archiveFolder + "/old.zod"));
    EXPECT_TRUE(QFileInfo::exists(archiveFolder + "/keep.zod"));
    EXPECT_EQ(Children(root), std::vector<QString>{"keep.zod"});
    EXPECT_FALSE(browser->IsPromptPending());

    // Delete on a menu item asks nothing.
    Tree().SetCurrentItem(browser->FileItem());
    browser->HandleKey(Qt::Key_Delete);
    EXPECT_FALSE(browser->IsPromptPending());
}

} // namespace
