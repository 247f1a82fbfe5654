// The browser's file actions: the drive lists under each action item, the
// folders and show files below them, the file keys a choice queues, new
// folders and deletions. Paths keep the form of their root (the archive's
// Windows form "D:\ShowArchive\", or a mount point "/media/stick") and are
// mapped onto this machine (Platform/DrivePath) only to reach the disk.
// The fixture definitions' action lists the package folder of definitions
// as a root of its own and ends every folder with an item that imports the
// whole folder.

#include "Common/AssertHandler.h"
#include "Console/Core/ShowArchiveDirC.h"
#include "Console/Displays/Browser/BrowserTextIds.h"
#include "Console/Displays/Browser/DisplayBrowserC.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "Platform/DrivePath.h"
#include "Platform/DriveProvider.h"
#include "Text/TextCatalogueC.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>

namespace {

constexpr const char* kActionAssertion = "fileAction>=0 && fileAction<FILE_ACTION_COUNT";
// Goes to storeChosen with save, export and print choices, which import nothing. It differs from
// the 0 that GetImportFormat returns for an open or a show import.
constexpr int kNoImportFormat = -1;

using B = DisplayBrowserC;

// Per action: its item, whether it writes, its name filters and keys.
struct ActionRowC {
    int itemCode;
    // Decides more than the key. A writing action lists a drive by its writable flag, gets a New
    // Folder item in its folders, and gives an empty folder something to expand.
    bool writes;
    // Rows with fewer than three filters leave the rest null through aggregate initialisation, and
    // ListFolder skips the nulls.
    std::array<const char*, 3> filters; // null: no more
    // Queued by StoreAndQueue once the chosen path has been handed to the host.
    int fileKey;
    int folderKey; // 0: a folder is re-read
};
// The position of a row is the action index. GetFileAction returns it, m_RootPaths is indexed by
// it, and it is compared with the ACTION_ constants, so the rows must stay in the order of those
// constants.
constexpr std::array<ActionRowC, B::FILE_ACTION_COUNT> kActions = {{
    {B::CODE_OPEN, false, {"*.zod"}, B::KEY_OPEN_FILE, 0},
    {B::CODE_IMPORT_USITT, false, {"*.asc", "*.alq", "*.txt"}, B::KEY_IMPORT_FILE, 0},
    {B::CODE_IMPORT_PATCH, false, {"*.txt"}, B::KEY_IMPORT_FILE, 0},
    {B::CODE_IMPORT_SHOW, false, {"*.zod"}, B::KEY_IMPORT_FILE, 0},
    {B::CODE_SAVE_AS, true, {"*.zod"}, B::KEY_SAVE_FILE, B::KEY_SAVE_FOLDER},
    {B::CODE_EXPORT, true, {"*.asc"}, B::KEY_EXPORT_FILE, B::KEY_EXPORT_FOLDER},
    {B::CODE_PRINT_TO_FILE, false, {"*.pdf"}, B::KEY_PRINT_FILE, B::KEY_PRINT_FOLDER},
    {B::CODE_IMPORT_FIXTURES, false, {"*.qxf"}, B::KEY_IMPORT_FILE, B::KEY_IMPORT_FILE},
}};
// The item under each folder of fixture definitions that imports them all,
// and the package folder's item.
constexpr const char* kImportFolderText = "Every Definition Here";
// %1 takes the package path, so the item shows which folder it stands for.
constexpr const char* kPackageText = "Fixture Definitions (%1)";

// The at() call throws on an index outside the table, so callers check for the -1 of GetFileAction
// before they come here.
const ActionRowC& ActionOf(int fileAction) { return kActions.at(static_cast<std::size_t>(fileAction)); }

// Both kinds count whatever the platform, because one tree holds Windows-form roots and mount
// points side by side.
bool IsSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

// The separator of a path's own form: "\" for a Windows path, else "/".
QChar SeparatorOf(const QString& path)
{
    // One backslash anywhere or a colon as second character marks the Windows form. "D:" and
    // "D:\Shows" give a backslash; "/media/stick" has neither and gives "/".
    return path.contains(QLatin1Char('\\')) || (path.size() >= 2 && path.at(1) == QLatin1Char(':'))
               ? QLatin1Char('\\')
               : QLatin1Char('/');
}

// Joins with the separator of the folder's own form, so a path stays in one form from its root
// down. "D:\ShowArchive" and "Tour" give "D:\ShowArchive\Tour"; "/media/stick" and "Tour" give
// "/media/stick/Tour".
QString Join(const QString& folder, const QString& name)
{
    // Without a folder there is no form to follow, and a leading separator would turn a relative
    // name into an absolute path.
    if (folder.isEmpty())
        return name;
    // A root such as "D:\ShowArchive\" already ends in its separator; adding another would double
    // it.
    if (IsSeparator(folder.back()) || (!name.isEmpty() && IsSeparator(name.front())))
        return folder + name;
    return folder + SeparatorOf(folder) + name;
}

// QString converts to and from std::string as UTF-8, so names outside ASCII survive the round
// trip.
QString OnDisk(const QString& path) { return QString::fromStdString(Platform::MapDrivePath(path.toStdString())); }

// A new folder's name: one path component, nothing else.
bool IsFolderName(const QString& name)
{
    // "." and ".." are valid components, but they name the folder itself and its parent, not a new
    // folder.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // A separator would make the name reach into another folder, as "a/b" does. Control
    // characters, below 0x20 and 0x7f, are refused too, since they could not be read in an item's
    // text.
    for (QChar c : name) {
        if (IsSeparator(c) || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

} // namespace

// Turns a menu item into its row in kActions, or -1 when it is not an action item. The code alone
// is not enough: the item must also be the one the fixed menu holds for that code.
int DisplayBrowserC::GetFileAction(BrowserHandle actionItem) const
{
    const int code = m_Tree.GetItemState(actionItem);
    for (int action = 0; action < FILE_ACTION_COUNT; ++action) {
        if (ActionOf(action).itemCode == code && ItemOfCode(code) == actionItem)
            return action;
    }
    return -1;
}

// The two text imports use their action index as the format number, so moving their rows in
// kActions also changes the format the host receives. Fixture definitions have a constant of their
// own, and other actions give 0.
int DisplayBrowserC::GetImportFormat(int fileAction)
{
    if (fileAction == ACTION_IMPORT_FIXTURES)
        return ConsoleInputProcessorC::FIXTURE_DEFINITIONS_FORMAT;
    return fileAction == ACTION_IMPORT_USITT || fileAction == ACTION_IMPORT_PATCH ? fileAction : 0;
}

bool DisplayBrowserC::ActionWrites(int fileAction) const
{
    // The range test comes first, so the -1 of an unknown action answers false and does not make
    // at() throw.
    return fileAction >= 0 && fileAction < FILE_ACTION_COUNT && ActionOf(fileAction).writes;
}

// The caller need not know the action: a drive item's handle is entered in the map of the one
// action it hangs under, so the first hit is the answer. Other items give an empty path.
QString DisplayBrowserC::RootPathOf(BrowserHandle driveItem) const
{
    for (const auto& roots : m_RootPaths) {
        const auto it = roots.find(driveItem);
        if (it != roots.end())
            return it->second;
    }
    return {};
}

// ---- drives ------------------------------------------------------------------------------------------

void DisplayBrowserC::RepopulateIfOpen(BrowserHandle item, bool force)
{
    (void)force;
    // An item without children is filled even while closed, or it would have nothing to expand. A
    // closed item that already has children waits until it is opened or chosen.
    if (item != QBrowserControl::kNullHandle &&
        (m_Tree.IsItemExpanded(item) || m_Tree.GetFirstChild(item) == QBrowserControl::kNullHandle))
        PopulateDrives(item);
}

// With force the tests on File, Import and Print are passed over, but the actions still go through
// RepopulateIfOpen, which leaves closed items with children as they are.
void DisplayBrowserC::ScanDrives(bool force)
{
    // Closed branches cost nothing.
    if (force || m_Tree.IsItemExpanded(m_File)) {
        RepopulateIfOpen(ItemOfCode(CODE_OPEN), force);
        RepopulateIfOpen(ItemOfCode(CODE_SAVE_AS), force);
        RepopulateIfOpen(ItemOfCode(CODE_EXPORT), force);
        // Import is a branch inside File, so its four actions wait for both branches to be open.
        if (force || m_Tree.IsItemExpanded(ItemOfCode(CODE_IMPORT))) {
            RepopulateIfOpen(ItemOfCode(CODE_IMPORT_USITT), force);
            RepopulateIfOpen(ItemOfCode(CODE_IMPORT_PATCH), force);
            RepopulateIfOpen(ItemOfCode(CODE_IMPORT_SHOW), force);
            RepopulateIfOpen(ItemOfCode(CODE_IMPORT_FIXTURES), force);
        }
    }
    // Print is a top-level branch of its own, so its state is tested apart from File.
    if (force || m_Tree.IsItemExpanded(ItemOfCode(CODE_PRINT)))
        RepopulateIfOpen(ItemOfCode(CODE_PRINT_TO_FILE), force);
}

// Fills the drive lists a chosen item stands for. The branches Import and Print have no drives
// themselves and pass the call on to the actions below them. False means the code has no drive
// list.
bool DisplayBrowserC::PopulateDrivesFor(BrowserHandle item, int code)
{
    switch (code) {
    case CODE_OPEN:
    case CODE_SAVE_AS:
    case CODE_EXPORT:
    case CODE_IMPORT_USITT:
    case CODE_IMPORT_PATCH:
    case CODE_IMPORT_SHOW:
    case CODE_IMPORT_FIXTURES:
    case CODE_PRINT_TO_FILE:
        PopulateDrives(item);
        return true;
    case CODE_IMPORT:
        PopulateDrives(ItemOfCode(CODE_IMPORT_USITT));
        PopulateDrives(ItemOfCode(CODE_IMPORT_PATCH));
        PopulateDrives(ItemOfCode(CODE_IMPORT_SHOW));
        PopulateDrives(ItemOfCode(CODE_IMPORT_FIXTURES));
        return true;
    case CODE_PRINT:
        PopulateDrives(ItemOfCode(CODE_PRINT_TO_FILE));
        return true;
    default:
        return false;
    }
}

// Brings the drive items of one action in line with the machine: first the archive, then the
// host's drives, then the package folder for fixture definitions. Items whose root was not met on
// the way are removed last. SyncDriveItem does the adding, refreshing and removing.
void DisplayBrowserC::PopulateDrives(BrowserHandle actionItem)
{
    const int action = GetFileAction(actionItem);
    if (action < 0)
        return;
    const QString archive = m_Host.archivePath ? QString::fromStdString(m_Host.archivePath()) : QString();
    // Cleaned so that it can be compared with mount points: "/x/" and "/x" name the same folder
    // but differ as strings.
    const QString archiveOnDisk = QDir::cleanPath(OnDisk(archive));
    // The folder test is the enabled flag, so an archive that cannot be reached loses its item and
    // gets it back in a later scan.
    if (!archive.isEmpty())
        SyncDriveItem(actionItem, archive, GetText(BrowserText::CATEGORY_BROWSER, BrowserText::ARCHIVE), QFileInfo(OnDisk(archive)).isDir());
    const bool writes = ActionWrites(action);
    std::vector<QString> present;
    if (m_Host.drives != nullptr) {
        for (const DriveProvider::DriveC& drive : m_Host.drives->Drives()) {
            const QString root = QString::fromStdString(drive.mountPoint);
            // A drive mounted at the archive folder would show the same files twice, so the
            // archive's item stands for both.
            if (!archive.isEmpty() && QDir::cleanPath(root) == archiveOnDisk)
                continue;
            const int text = drive.kind == DriveProvider::DriveKind::Usb      ? BrowserText::USB
                             : drive.kind == DriveProvider::DriveKind::Remote ? BrowserText::REMOTE
                                                                              : BrowserText::CD_ROM;
            // Entered even when the drive cannot be used for this action. SyncDriveItem has then
            // dealt with its item, and the clean-up below need not do so again.
            present.push_back(root);
            SyncDriveItem(actionItem, root, GetText(BrowserText::CATEGORY_BROWSER, text).arg(root),
                          writes ? drive.writable : drive.readable);
        }
    }
    // The installed package of fixture definitions, beside the drives.
    if (action == ACTION_IMPORT_FIXTURES && m_Host.fixtureDefinitionsFolder) {
        const QString package = QString::fromStdString(m_Host.fixtureDefinitionsFolder());
        if (!package.isEmpty()) {
            present.push_back(package);
            SyncDriveItem(actionItem, package, QString::fromLatin1(kPackageText).arg(package),
                          QFileInfo(package).isDir());
        }
    }
    // A drive that went away loses its item.
    std::vector<QString> gone;
    // The roots are collected first and removed afterwards, because removing an item erases its
    // entry from this same map through ForgetItems and would break the loop.
    for (const auto& [item, root] : m_RootPaths.at(static_cast<std::size_t>(action))) {
        // The archive is not in the present list and has been handled above, so it is left out
        // here. After a change of archive path, the old path no longer equals it and goes like a
        // lost drive.
        if (root != archive && std::find(present.begin(), present.end(), root) == present.end())
            gone.push_back(root);
    }
    for (const QString& root : gone)
        SyncDriveItem(actionItem, root, QString(), false);
}

// Keeps one item per root and action. A known root is refreshed, or removed when not enabled; an
// unknown one is added when enabled. The text is used for a new item only, so an existing item
// keeps its own.
void DisplayBrowserC::SyncDriveItem(BrowserHandle actionItem, const QString& rootPath, const QString& text,
                                    bool enabled)
{
    const int action = GetFileAction(actionItem);
    if (!VEK_ASSERT_TEXT(action >= 0 && action < FILE_ACTION_COUNT, kActionAssertion))
        return;
    auto& roots = m_RootPaths.at(static_cast<std::size_t>(action));
    for (const auto& [item, root] : roots) {
        if (root != rootPath)
            continue;
        // Copied, because item refers into the map and that entry is erased when the item is
        // deleted.
        const BrowserHandle found = item;
        if (!enabled)
            DeleteItemKeepingCurrent(found);
        else if (m_Tree.IsItemExpanded(found) || m_Tree.GetFirstChild(found) == QBrowserControl::kNullHandle)
            RefreshFolder(found);
        // The loop must end here: the entry it stands on may have just been erased.
        return;
    }
    if (!enabled)
        return;
    const BrowserHandle item = AddChild(actionItem, text, CODE_DRIVE);
    if (item == QBrowserControl::kNullHandle)
        return;
    // Needed before the item is opened or chosen, since GetItemPath takes the root from this map.
    roots[item] = rootPath;
    // The blank child makes the drive expandable without its items being built yet. RefreshFolder
    // later drops it, as it is neither folder nor file. Fixture definitions get it even for an
    // empty root, because the import item will stand there.
    if (action == ACTION_IMPORT_FIXTURES || !ListFolder(action, rootPath).isEmpty())
        AddChild(item, QString(), CODE_NONE);
}

// Returns subfolders and the files matching the action's filters, in no order; InsertFileItem puts
// them in place. A bad action or an unreadable folder gives an empty list.
QStringList DisplayBrowserC::ListFolder(int fileAction, const QString& folder) const
{
    QStringList names;
    if (fileAction < 0 || fileAction >= FILE_ACTION_COUNT)
        return names;
    QStringList filters;
    for (const char* filter : ActionOf(fileAction).filters) {
        if (filter != nullptr)
            filters << QString::fromLatin1(filter);
    }
    // AllDirs lists folders without applying the name filters, so with "*.zod" a folder "Tour" is
    // listed while "notes.txt" is not. Symbolic links are left out.
    const QDir dir(OnDisk(folder));
    return dir.entryList(filters, QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                         QDir::Unsorted);
}

// ---- folders -----------------------------------------------------------------------------------------

BrowserHandle DisplayBrowserC::GetItemPath(BrowserHandle item, QString& path) const
{
    // Climbs from the item to its drive, collecting names, then builds the path from the drive's
    // root downwards. The result is the action item above the drive. With no drive above, the
    // result is null and the path stays empty.
    path.clear();
    std::vector<QString> parts; // bottom first
    bool trailing = false;
    for (BrowserHandle at = item; at != QBrowserControl::kNullHandle; at = m_Tree.GetParentItem(at)) {
        const int code = m_Tree.GetItemState(at);
        if (code == CODE_FILE || code == CODE_REMOTE_FILE) {
            // An older version under its newest keeps its own name.
            if (parts.empty() && code == CODE_FILE)
                parts.push_back(m_Tree.GetItemText(at));
        } else if (code == CODE_FOLDER) {
            // Set when the first name collected is a folder's, so the path means the folder
            // itself. This also holds for a New Folder or import item, which adds no name of its
            // own.
            trailing = trailing || parts.empty();
            parts.push_back(m_Tree.GetItemText(at));
        } else if (code == CODE_DRIVE) {
            const BrowserHandle action = m_Tree.GetParentItem(at);
            const int fileAction = GetFileAction(action);
            if (!VEK_ASSERT_TEXT(fileAction >= 0 && fileAction < FILE_ACTION_COUNT, kActionAssertion))
                return action;
            const auto& roots = m_RootPaths.at(static_cast<std::size_t>(fileAction));
            const auto root = roots.find(at);
            QString out = root != roots.end() ? root->second : QString();
            // The names were collected from the bottom up, so they are joined in reverse. The root
            // "D:\ShowArchive\" with the parts "a.zod", "Tour" becomes
            // "D:\ShowArchive\Tour\a.zod".
            for (auto part = parts.rbegin(); part != parts.rend(); ++part)
                out = Join(out, *part);
            // A folder path ends in a separator, as in "D:\ShowArchive\Tour\", and a file path
            // does not. A drive's own root is left as it was stored.
            if (trailing && !out.isEmpty() && !IsSeparator(out.back()))
                out += SeparatorOf(out);
            path = out;
            return action;
        }
    }
    return QBrowserControl::kNullHandle;
}

void DisplayBrowserC::RefreshFolder(BrowserHandle item)
{
    // Accepts an item inside a folder as well: from a file, an older version or a New Folder item
    // it climbs to the folder or drive that holds it.
    BrowserHandle folder = item;
    while (folder != QBrowserControl::kNullHandle && m_Tree.GetItemState(folder) != CODE_DRIVE &&
           m_Tree.GetItemState(folder) != CODE_FOLDER)
        folder = m_Tree.GetParentItem(folder);
    if (folder == QBrowserControl::kNullHandle)
        return;
    QString path;
    const BrowserHandle actionItem = GetItemPath(folder, path);
    if (!VEK_ASSERT_TEXT(actionItem != QBrowserControl::kNullHandle, "hFileRoot"))
        return;
    const int action = GetFileAction(actionItem);
    // The folder itself is gone from the disk, so its item goes with everything below it.
    if (!QFileInfo(OnDisk(path)).isDir()) {
        DeleteItemKeepingCurrent(folder);
        return;
    }
    const QStringList entries = ListFolder(action, path);
    // The children that still stand for something on the disk stay.
    BrowserHandle child = m_Tree.GetFirstChild(folder);
    while (child != QBrowserControl::kNullHandle) {
        // Fetched before the child may be deleted, as a deleted item can no longer name its
        // sibling.
        const BrowserHandle next = m_Tree.GetNextSibling(child);
        const int code = m_Tree.GetItemState(child);
        const QFileInfo info(OnDisk(Join(path, m_Tree.GetItemText(child))));
        // Placeholders and the New Folder and import items fail both tests and are removed here.
        // The last two are added again at the end, which keeps them single and below the entries.
        const bool stays = (code == CODE_FOLDER && info.isDir()) || (code == CODE_FILE && info.isFile());
        if (!stays) {
            DeleteItemKeepingCurrent(child);
        } else if (code == CODE_FILE) {
            // Older versions hang under the file that names their group, so they are checked on
            // their own. If the naming file is gone, its whole group was removed above, and the
            // versions still on disk are inserted anew below.
            BrowserHandle older = m_Tree.GetFirstChild(child);
            while (older != QBrowserControl::kNullHandle) {
                const BrowserHandle after = m_Tree.GetNextSibling(older);
                if (!entries.contains(m_Tree.GetItemText(older)))
                    DeleteItemKeepingCurrent(older);
                older = after;
            }
        }
        child = next;
    }
    const bool writes = ActionWrites(action);
    for (const QString& name : entries) {
        BrowserHandle present = QBrowserControl::kNullHandle;
        // Looks for the entry among the children and, one level down, among the older versions.
        // Without the second search a version already grouped would be inserted again at each
        // refresh.
        for (BrowserHandle c = m_Tree.GetFirstChild(folder); c != QBrowserControl::kNullHandle && present == 0;
             c = m_Tree.GetNextSibling(c)) {
            if (m_Tree.GetItemText(c) == name)
                present = c;
            for (BrowserHandle o = m_Tree.GetFirstChild(c); o != QBrowserControl::kNullHandle && present == 0;
                 o = m_Tree.GetNextSibling(o)) {
                // Only a file's children are versions. A folder's children belong to that folder
                // and may share a name with an entry here.
                if (m_Tree.GetItemState(c) == CODE_FILE && m_Tree.GetItemText(o) == name)
                    present = o;
            }
        }
        const QString entryPath = Join(path, name);
        const bool isFolder = QFileInfo(OnDisk(entryPath)).isDir();
        if (present != QBrowserControl::kNullHandle) {
            // Subfolders that are open or have no children are refreshed in turn; closed ones
            // wait. The call may delete the item if the folder has just vanished, so present is
            // not used after it.
            if (m_Tree.GetItemState(present) == CODE_FOLDER &&
                (m_Tree.IsItemExpanded(present) || m_Tree.GetFirstChild(present) == QBrowserControl::kNullHandle))
                RefreshFolder(present);
            continue;
        }
        const BrowserHandle added = InsertFileItem(folder, name, isFolder, true);
        // A folder gets a placeholder to expand when it has something to show. In a writing action
        // that holds even for an empty folder, as it will contain the New Folder item.
        if (isFolder && added != QBrowserControl::kNullHandle && (writes || !ListFolder(action, entryPath).isEmpty()))
            AddChild(added, QString(), CODE_NONE);
    }
    // Added after the entries so that it stands below them.
    if (writes)
        AddChild(folder, GetText(BrowserText::CATEGORY_BROWSER, BrowserText::NEW_FOLDER), CODE_NEW_FOLDER);
    if (action == ACTION_IMPORT_FIXTURES)
        AddChild(folder, QString::fromLatin1(kImportFolderText), CODE_IMPORT_FOLDER);
}

// Adds an entry at its sorted place and groups time-stamped versions of one file under the newest.
// The handle returned is that of the item added, which in a group may carry the older name instead
// of the one passed in.
BrowserHandle DisplayBrowserC::InsertFileItem(BrowserHandle parent, const QString& name, bool isFolder, bool local,
                                              BrowserHandle* lastChild)
{
    const int folderCode = local ? CODE_FOLDER : CODE_REMOTE_FOLDER;
    const int fileCode = local ? CODE_FILE : CODE_REMOTE_FILE;
    BrowserHandle under = parent;
    if (!isFolder && ShowArchiveDirC::HasTimeStamp(name)) {
        // The name without its stamp, which versions of the same file share.
        const QString base = name.left(name.size() - BrowserText::TIME_STAMP_LENGTH);
        for (BrowserHandle c = m_Tree.GetFirstChild(parent); c != QBrowserControl::kNullHandle;
             c = m_Tree.GetNextSibling(c)) {
            const QString text = m_Tree.GetItemText(c);
            // Equal length and an equal beginning make two files versions of each other, so the
            // comparison of names below is decided by the stamps alone.
            if (m_Tree.GetItemState(c) != fileCode || text.size() != name.size() ||
                text.left(text.size() - BrowserText::TIME_STAMP_LENGTH) != base)
                continue;
            if (name > text) {
                // The newest names the group; the one it replaces goes under it.
                m_Tree.SetItemText(c, name);
                const BrowserHandle older = m_Tree.AddItem(text, c, QBrowserControl::kFirstChild);
                m_Tree.SetItemState(older, fileCode);
                return older;
            }
            // The existing item is the newer one or the same, so it keeps naming the group and the
            // new item goes below it.
            under = c;
            break;
        }
    }
    // Stops before a child the new item orders before (children stay in
    // order: folders, then files, each without regard to case).
    const auto goesBefore = [&](BrowserHandle c) {
        const int code = m_Tree.GetItemState(c);
        const bool earlier = QString::compare(name, m_Tree.GetItemText(c), Qt::CaseInsensitive) < 0;
        // A folder goes before files, and before folders later in the alphabet; a file goes before
        // later files. Other children, such as the New Folder item, come after both. A folder
        // "Tour" goes before the file "a.zod" but after the folder "Club".
        return (code == fileCode && (isFolder || earlier)) || (code == folderCode && isFolder && earlier) ||
               (code != fileCode && code != folderCode);
    };
    BrowserHandle before = QBrowserControl::kLastChild;
    // A listing in order goes in at the end: one look at the last child.
    const bool afterLast = lastChild != nullptr && under == parent && *lastChild != QBrowserControl::kNullHandle &&
                           m_Tree.GetNextSibling(*lastChild) == QBrowserControl::kNullHandle && !goesBefore(*lastChild);
    // With afterLast the loop has nothing to visit and before stays kLastChild. Otherwise the
    // first child that must follow the new item marks the place.
    for (BrowserHandle c = afterLast ? QBrowserControl::kNullHandle : m_Tree.GetFirstChild(under);
         c != QBrowserControl::kNullHandle; c = m_Tree.GetNextSibling(c)) {
        if (goesBefore(c)) {
            before = c;
            break;
        }
    }
    const BrowserHandle item = m_Tree.AddItem(name, under, before);
    m_Tree.SetItemState(item, isFolder ? folderCode : fileCode);
    // The caller's marker moves only when the item really became the last child of parent; an item
    // inside a group or in the middle leaves it alone.
    if (lastChild != nullptr && under == parent && before == QBrowserControl::kLastChild)
        *lastChild = item;
    return item;
}

// ---- choices -----------------------------------------------------------------------------------------

void DisplayBrowserC::StoreAndQueue(const QString& path, int importFormat, int key)
{
    // Both are required: a key without a stored path would have nothing to act on, and a stored
    // path without a key would do nothing.
    if (!m_Host.storeChosen || m_Host.commands == nullptr)
        return;
    // The path is stored before the key is queued, so it is in place when the key is processed.
    m_Host.storeChosen(path.toStdString(), importFormat);
    QueueKeys({key});
}

// Works out path and action from the item's position in the tree, then treats three cases apart:
// writing actions, printing to a file, and reading. In the first two a folder is a valid target;
// in the last, choosing a folder re-reads it.
void DisplayBrowserC::OnFileItemSelected(BrowserHandle item, int code)
{
    if (!VEK_ASSERT_TEXT(item != QBrowserControl::kNullHandle, "hFile"))
        return;
    QString path;
    const BrowserHandle actionItem = GetItemPath(item, path);
    if (!VEK_ASSERT_TEXT(actionItem != QBrowserControl::kNullHandle, "hFileRoot"))
        return;
    const int action = GetFileAction(actionItem);
    if (action < 0 || action >= FILE_ACTION_COUNT)
        return;
    const ActionRowC& row = ActionOf(action);
    const bool folderLike = code == CODE_DRIVE || code == CODE_FOLDER;
    if (row.writes) {
        // The New Folder item adds no name to the path, so path is the folder that will hold the
        // new one.
        if (code == CODE_NEW_FOLDER) {
            CreateNewFolder(item, path);
            return;
        }
        // The path was built beforehand, so it remains usable even if the refresh removes the
        // item.
        if (folderLike)
            RefreshFolder(item);
        if (folderLike || code == CODE_FILE)
            StoreAndQueue(path, kNoImportFormat, code == CODE_FILE ? row.fileKey : row.folderKey);
        return;
    }
    if (action == ACTION_PRINT_TO_FILE) {
        if (folderLike || code == CODE_FILE)
            StoreAndQueue(path, kNoImportFormat, code == CODE_FILE ? row.fileKey : row.folderKey);
        return;
    }
    // For the import item the path is its folder with a trailing separator, and the folder key
    // sends it with the fixture format. A file is checked on disk first; if it has gone, the
    // refresh climbs to its folder and removes its item.
    if (code == CODE_IMPORT_FOLDER && action == ACTION_IMPORT_FIXTURES)
        StoreAndQueue(path, GetImportFormat(action), row.folderKey);
    else if (code == CODE_FILE && QFileInfo(OnDisk(path)).isFile())
        StoreAndQueue(path, GetImportFormat(action), row.fileKey);
    else
        RefreshFolder(item);
}

void DisplayBrowserC::CreateNewFolder(BrowserHandle item, const QString& folderPath)
{
    QString name;
    // Without the host's dialog, or when it returns false, nothing is created.
    if (!m_Host.askFolderName || !m_Host.askFolderName(GetText(BrowserText::CATEGORY_USER_DIALOG, BrowserText::FOLDER_PROMPT), name))
        return;
    // One name inside the chosen folder, never a path.
    if (!IsFolderName(name))
        return;
    // A name already taken, by a file or a folder, is left alone. The refresh starts from the New
    // Folder item, climbs to its folder, and replaces that item, so the handle must not be used
    // afterwards.
    QDir folder(OnDisk(folderPath));
    if (folder.exists() && !folder.exists(name) && folder.mkdir(name))
        RefreshFolder(item);
}

// Runs in two passes. The first, not confirmed, remembers the item and its path and shows the
// question; the call with confirmed set does the deletion.
void DisplayBrowserC::DeleteFileItem(BrowserHandle item, int code, bool confirmed)
{
    if (!VEK_ASSERT_TEXT(item != QBrowserControl::kNullHandle, "hFile"))
        return;
    QString path;
    if (!VEK_ASSERT_TEXT(GetItemPath(item, path) != QBrowserControl::kNullHandle, "hFileRoot"))
        return;
    const QString onDisk = OnDisk(path);
    const QFileInfo info(onDisk);
    // Something else has removed it already, so the tree is brought up to date without a question.
    if (!info.exists()) {
        RefreshFolder(item);
        return;
    }
    if (!info.isWritable())
        return;
    if (!confirmed) {
        if (!m_Host.setMessage)
            return;
        // Recorded before the message is shown, so the answer finds the item and path it belongs
        // to. With no way to ask, nothing is left pending.
        m_PromptPending = true;
        m_PromptItem = item;
        m_PromptPath = path;
        m_Host.setMessage(
            GetText(BrowserText::CATEGORY_USER_DIALOG, code == CODE_FOLDER ? BrowserText::DELETE_FOLDER : BrowserText::DELETE_FILE));
        return;
    }
    // Taken before anything changes, because the refresh below may delete the item and with it the
    // way to its parent.
    const BrowserHandle parent = m_Tree.GetParentItem(item);
    // QDir::rmdir removes an empty folder only. One with contents stays on the disk, and the
    // refresh then keeps its item.
    if (code == CODE_FOLDER)
        QDir().rmdir(onDisk);
    else
        QFile::remove(onDisk);
    RefreshFolder(parent);
}
