// The master's show files under "Open" on a connected client: requests,
// the listings that answer them (peer input) and the file request.

#include "tests/Console/Displays/Browser/BrowserFixture.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/RemoteDirRecord.h"

namespace {

// Plays both ends of the link to a master. A test makes the browser, selects or expands an item so
// that a request is logged, queues an answer with Receive() and lets Refresh() bring it into the
// tree.
class BrowserRemoteTest : public BrowserFixture {
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        // Set before a test body runs, as each test calls Make() first thing.
        withMulti = true;
    }

    // A listing as the master sends it: path, then (name, folder) entries.
    void Receive(const std::vector<std::string>& path, const std::vector<std::pair<std::string, bool>>& entries)
    {
        auto record = std::make_unique<RemoteDirRecord>();
        for (const std::string& name : path)
            record->AddPathName(name.c_str());
        for (const auto& [name, folder] : entries)
            record->AddListing(name.c_str(), folder);
        // The record is complete before the lock is taken, so the guard covers just the hand-over
        // and is released before Refresh() runs.
        ScopedTrackedLockC guard(remote.GetLock(), "test");
        // The queue takes ownership of the record.
        remote.Append(std::move(record));
    }
    // A received listing only waits in the queue until this runs, so every Receive() in these
    // tests is followed by it.
    void Refresh() { browser->RefreshKinds({DisplayBrowserC::KIND_REMOTE_DIRS}); }
};

TEST_F(BrowserRemoteTest, MasterListingsFillTheTree)
{
    Make();
    const BrowserHandle master = browser->MasterItem();
    ASSERT_NE(master, QBrowserControl::kNullHandle);
    EXPECT_EQ(Tree().GetParentItem(master), browser->ItemOfCode(DisplayBrowserC::CODE_OPEN));
    EXPECT_EQ(Children(master), std::vector<QString>{"One moment please..."});

    // Expanding twice asks twice; each answer replaces the children.
    Tree().SetCurrentItem(master);
    browser->OnItemToggled(true);
    browser->OnItemToggled(true);
    // Both requests carry an empty path, which stands for the master's show folder itself;
    // Receive({}, ...) answers that same path.
    EXPECT_EQ(requests, (std::vector<std::vector<std::string>>{{}, {}}));
    Receive({}, {{"Gala.zod", false}, {"Tours", true}});
    Refresh();
    // The folder comes first although the listing named the file before it.
    EXPECT_EQ(Children(master), (std::vector<QString>{"Tours", "Gala.zod"}));
    EXPECT_EQ(Children(Find("Tours", master)), std::vector<QString>{"One moment please..."});
    // This answers the second of the two requests. With none outstanding it would be dropped, as
    // the next test shows.
    Receive({}, {});
    Refresh();
    EXPECT_EQ(Children(master), std::vector<QString>{"<empty>"});

    // A file in Tours: its path relative to the master's show folder.
    Select(master, true);
    Receive({}, {{"Tours", true}});
    Refresh();
    const BrowserHandle tours = Find("Tours", master);
    Select(tours, true);
    EXPECT_EQ(requests.back(), std::vector<std::string>{"Tours"});
    Receive({"Tours"}, {{"Gala.zod", false}});
    Refresh();
    // Emptied so that the last check sees only what choosing the file queues.
    queue.queued.clear();
    Select(Find("Gala.zod", tours), true);
    EXPECT_EQ(chosen, "Tours/Gala.zod");
    EXPECT_EQ(queue.queued, std::vector<std::string>{"k681"});
}

TEST_F(BrowserRemoteTest, PeerListingsAreCheckedBeforeTheyBecomeItems)
{
    Make();
    const BrowserHandle master = browser->MasterItem();
    const BrowserHandle file = browser->FileItem();
    const int itemsBefore = Tree().ItemCount();

    // Nothing was asked for: dropped.
    Receive({}, {{"Gala.zod", false}});
    Refresh();
    EXPECT_EQ(Children(master), std::vector<QString>{"One moment please..."});
    Receive({"..", "etc"}, {{"passwd", false}});
    Refresh();
    // The count covers the whole tree, so an item added outside the master's branch would be
    // noticed too.
    EXPECT_EQ(Tree().ItemCount(), itemsBefore);

    // Asks for the listing, so whatever is refused below is refused for its name and not for want
    // of a request.
    Select(master, true);
    // Of these eight only ok.zod is usable. The others hold a separator, are dot names, contain a
    // control character, are 256 characters long against a limit of 255, or are not valid UTF-8.
    std::vector<std::pair<std::string, bool>> entries = {
        {"../up.zod", false}, {"a/b.zod", false}, {"..", true},       {".", true},
        {"ctl\x01.zod", false}, {std::string(256, 'x'), false}, {"bad\xc5\xc5.zod", false}, {"ok.zod", false},
    };
    // Together with ok.zod this makes MAX_REMOTE_ENTRIES + 11 usable names, so the limit has to
    // cut the list.
    for (int i = 0; i < DisplayBrowserC::MAX_REMOTE_ENTRIES + 10; ++i)
        entries.push_back({"f" + std::to_string(i) + ".zod", false});
    Receive({}, entries);
    Refresh();
    const std::vector<QString> children = Children(master);
    EXPECT_EQ(children.size(), static_cast<std::size_t>(DisplayBrowserC::MAX_REMOTE_ENTRIES));
    // ok.zod arrives ahead of the numbered names, so the cut must not take it.
    EXPECT_NE(std::find(children.begin(), children.end(), "ok.zod"), children.end());
    for (const QString& name : children)
        EXPECT_FALSE(name.contains('/') || name.startsWith('.') || name.size() > 255) << name.toStdString();
    EXPECT_EQ(Tree().GetItemText(file), "File");
    // The record has left the queue even though many of its entries were refused.
    EXPECT_EQ(remote.Head(), nullptr);
}

TEST_F(BrowserRemoteTest, LosingTheMasterRemovesTheBranch)
{
    Make();
    // The branch about to go holds the current item, so its removal must also leave the tree
    // without one.
    Tree().SetCurrentItem(browser->MasterItem());
    multi.connected = false;
    browser->RefreshKinds({DisplayBrowserC::KIND_NETWORK});
    EXPECT_EQ(browser->MasterItem(), QBrowserControl::kNullHandle);
    EXPECT_EQ(Find("Master"), QBrowserControl::kNullHandle);
    EXPECT_EQ(Tree().GetCurrentItem(), QBrowserControl::kNullHandle);

    multi.connected = true;
    multi.master = true;
    browser->RefreshKinds({DisplayBrowserC::KIND_NETWORK});
    // A connection alone does not bring the branch back: a console that is itself the master has
    // no master item.
    EXPECT_EQ(browser->MasterItem(), QBrowserControl::kNullHandle);
}

} // namespace
