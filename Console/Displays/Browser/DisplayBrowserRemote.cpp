// The master's show files under "Open" on a connected backup or client:
// folder requests, the listings that answer them and the file request.

#include "BrenixFramework/Interface/IMultiConsoleC.h"
#include "Common/AssertHandler.h"
#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/RemoteDirList.h"
#include "Console/Core/ShowFolderListing.h"
#include "Console/Displays/Browser/BrowserTextIds.h"
#include "Console/Displays/Browser/DisplayBrowserC.h"
#include "Controls/IControlCommandQueueC.h"
#include "Text/TextCatalogueC.h"

namespace {

// Joins the folder names and the file name in the path that OnRemoteItem stores; a folder request
// passes its path as separate parts instead.
constexpr char kRemoteSeparator = '/';

// A name from the master that may become an item and a path part.
bool IsAcceptedRemoteName(const char* name)
{
    if (name == nullptr || !IsPlainRemoteName(name))
        return false;
    std::size_t length = 0;
    for (const char* c = name; *c != '\0'; ++c, ++length) {
        // The cast keeps UTF-8 bytes from 0x80 up: where char is signed, 0xC3 would be -61 and be
        // refused as a control character.
        if (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7f)
            return false;
    }
    // Counted in bytes, so a two-byte letter uses up two of the limit.
    if (length > static_cast<std::size_t>(DisplayBrowserC::MAX_REMOTE_NAME_BYTES))
        return false;
    // Only valid UTF-8: the name goes back to the master as it was shown.
    const QByteArray raw(name, static_cast<qsizetype>(length));
    // fromUtf8 puts a replacement character for a malformed sequence, so the bytes encoded back
    // differ from the input and the name is refused.
    return QString::fromUtf8(raw).toUtf8() == raw;
}

} // namespace

// Keeps the "Master" branch in step with the connection: it stands below "Open" while a master is
// connected and this console is neither offline, master nor in control. m_Master tells whether the
// branch exists, so repeated calls add no second one.
void DisplayBrowserC::SyncMaster()
{
    IMultiConsoleC* multi = m_Host.multiConsole ? m_Host.multiConsole() : nullptr;
    const bool offered = multi != nullptr && !multi->isOffline() && !multi->isMaster() && !multi->isInControl() &&
                         multi->isConnectedToMaster();
    if (!offered) {
        if (m_Master != QBrowserControl::kNullHandle) {
            // A current item in the branch leaves none current.
            const BrowserHandle master = m_Master;
            ForgetItems(master);
            m_Tree.DeleteItem(master);
        }
        m_Master = QBrowserControl::kNullHandle;
        // Open requests end with the branch, so a late listing does not count as asked for after a
        // reconnect.
        m_RequestedRemote.clear();
        return;
    }
    const BrowserHandle open = ItemOfCode(CODE_OPEN);
    if (m_Master == QBrowserControl::kNullHandle && open != QBrowserControl::kNullHandle) {
        m_Master = AddChild(open, GetText(BrowserText::CATEGORY_BROWSER, BrowserText::MASTER), CODE_REMOTE_FOLDER);
        AddChild(m_Master, GetText(BrowserText::CATEGORY_MESSAGES, BrowserText::ONE_MOMENT), CODE_NONE);
    }
}

void DisplayBrowserC::RequestRemoteFolder(BrowserHandle item)
{
    if (item == QBrowserControl::kNullHandle || m_Tree.FindItem(item) == nullptr)
        return;
    // The old rows go at once and a waiting row takes their place; RefreshRemoteDirs deletes that
    // row when the listing comes.
    DeleteRemainingChildren(item, m_Tree.GetFirstChild(item));
    AddChild(item, GetText(BrowserText::CATEGORY_MESSAGES, BrowserText::ONE_MOMENT), CODE_NONE);
    OnRemoteItem(item);
}

// Climbs from the item and puts each folder's name in front, so the path runs top first. "Master"
// has the folder code too, so the loop must stop before it: B in Master > A > B gives {A, B},
// "Master" itself an empty path. Rows with another code add no part.
std::vector<std::string> DisplayBrowserC::RemotePathOf(BrowserHandle item) const
{
    std::vector<std::string> path;
    for (BrowserHandle at = item; at != QBrowserControl::kNullHandle && at != m_Master;
         at = m_Tree.GetParentItem(at)) {
        if (m_Tree.GetItemState(at) == CODE_REMOTE_FOLDER)
            path.insert(path.begin(), m_Tree.GetItemText(at).toStdString());
    }
    return path;
}

void DisplayBrowserC::OnRemoteItem(BrowserHandle item)
{
    if (m_Master == QBrowserControl::kNullHandle || item == QBrowserControl::kNullHandle)
        return;
    if (m_Tree.GetItemState(item) == CODE_REMOTE_FILE) {
        // The folders below "Master", top first, then the file's own name.
        std::string relative;
        for (const std::string& folder : RemotePathOf(m_Tree.GetParentItem(item)))
            relative += folder + kRemoteSeparator;
        relative += m_Tree.GetItemText(item).toStdString();
        if (!VEK_ASSERT_TEXT(static_cast<bool>(m_Host.storeChosen), "fosi"))
            return;
        m_Host.storeChosen(relative, -1);
        QueueKeys({KEY_REQUEST_FILE});
        return;
    }
    const std::vector<std::string> path = RemotePathOf(item);
    // Counts only requests the host accepted. Asking twice for one folder makes the count 2, so
    // RefreshRemoteDirs takes two answers for it.
    if (m_Host.requestRemoteDir && m_Host.requestRemoteDir(path))
        ++m_RequestedRemote[path];
}

// Follows the path down from start and adds each folder that is missing. An empty path returns
// start itself; a failed add returns null, with the folders added before it left in the tree.
BrowserHandle DisplayBrowserC::FindOrAddRemotePath(BrowserHandle start, const std::vector<std::string>& path)
{
    BrowserHandle folder = start;
    for (const std::string& component : path) {
        const QString name = QString::fromStdString(component);
        BrowserHandle found = QBrowserControl::kNullHandle;
        for (BrowserHandle c = m_Tree.GetFirstChild(folder); c != QBrowserControl::kNullHandle;
             c = m_Tree.GetNextSibling(c)) {
            // The code is compared as well, so a file of the same name is not taken for the
            // folder.
            if (m_Tree.GetItemState(c) == CODE_REMOTE_FOLDER && m_Tree.GetItemText(c) == name) {
                found = c;
                break;
            }
        }
        if (found == QBrowserControl::kNullHandle)
            found = AddChild(folder, name, CODE_REMOTE_FOLDER);
        if (found == QBrowserControl::kNullHandle)
            return QBrowserControl::kNullHandle;
        folder = found;
    }
    return folder;
}

void DisplayBrowserC::RefreshRemoteDirs()
{
    RemoteDirList* list = m_Host.remoteDirs ? m_Host.remoteDirs() : nullptr;
    if (m_Master == QBrowserControl::kNullHandle || list == nullptr)
        return;
    // Held past Clear, since the records are read in place and Clear must drop only those walked
    // here.
    ScopedTrackedLockC guard(list->GetLock(), "RefreshRemoteDirs");
    for (const RemoteDirRecord* record = list->Head(); record != nullptr; record = record->Next()) {
        std::vector<std::string> path;
        bool plain = true;
        for (const RemoteDirEntry* part = record->Path(); part != nullptr && plain; part = part->Next()) {
            plain = IsAcceptedRemoteName(part->Text());
            if (plain)
                path.emplace_back(part->Text());
        }
        // Only answers to folders asked for, each answer once.
        const auto asked = m_RequestedRemote.find(path);
        // A refused part ends the loop with the path cut short: {A, bad} leaves {A}, which may
        // well have been asked for. Without the plain test that record would fill folder A.
        if (!plain || asked == m_RequestedRemote.end())
            continue;
        if (--asked->second == 0)
            m_RequestedRemote.erase(asked);
        const BrowserHandle folder = FindOrAddRemotePath(m_Master, path);
        if (folder == QBrowserControl::kNullHandle)
            continue;
        DeleteRemainingChildren(folder, m_Tree.GetFirstChild(folder));
        // Filled while collapsed: the control then lays out no hidden row
        // at each insert.
        const bool expanded = m_Tree.IsItemExpanded(folder);
        if (expanded)
            m_Tree.CollapseItem(folder);
        BrowserHandle last = QBrowserControl::kNullHandle;
        int taken = 0;
        // Refused names do not count against the limit.
        for (const RemoteDirEntry* entry = record->Listing(); entry != nullptr && taken < MAX_REMOTE_ENTRIES;
             entry = entry->Next()) {
            if (!IsAcceptedRemoteName(entry->Text()))
                continue;
            ++taken;
            const bool isFolder = entry->Value() != 0;
            const BrowserHandle item =
                InsertFileItem(folder, QString::fromUtf8(entry->Text()), isFolder, false, &last);
            if (isFolder && item != QBrowserControl::kNullHandle)
                AddChild(item, GetText(BrowserText::CATEGORY_MESSAGES, BrowserText::ONE_MOMENT), CODE_NONE);
        }
        // Also reached when every name in the listing was refused.
        if (taken == 0)
            AddChild(folder, GetText(BrowserText::CATEGORY_BROWSER, BrowserText::EMPTY), CODE_NONE);
        if (expanded)
            m_Tree.ExpandItem(folder);
    }
    list->Clear();
    m_Tree.update();
}
