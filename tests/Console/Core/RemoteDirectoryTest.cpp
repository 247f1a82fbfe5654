// The remote directory list, the folder listing of the show folder, its
// wire form and the remote-directory and show-request payloads.

#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/ContextCommand.h"
#include "Console/Core/PackedInputProcessor.h"
#include "Console/Core/RemoteDirList.h"
#include "Console/Core/ShowFilter.h"
#include "Console/Core/ShowFolderListing.h"
#include "ContextWrapperFixture.h"

#include <filesystem>

namespace {

std::vector<std::string> Names(const RemoteDirEntry* chain)
{
    std::vector<std::string> names;
    for (; chain != nullptr; chain = chain->Next()) {
        names.push_back(std::string(chain->Value() != 0 ? "+" : "-") + (chain->Text() != nullptr ? chain->Text() : "<none>"));
    }
    return names;
}

// Keeps the first argument of each notification in order of arrival, so a test can check both how
// many came and what they carried.
struct CountingObserverC : ChangeSetC::ChangeObserverC {
    void OnDataChanged(double number, double, int) override { numbers.push_back(number); }
    std::vector<double> numbers;
};

} // namespace

class RemoteDirectoryTest : public ContextWrapperTest {
protected:
    // The tree has one example for each listing rule: a nested folder, an empty folder, show files
    // in both letter cases, a file of another type, and a show file outside the archive folder.
    // The last two really exist, so when they stay out it is the rule that excludes them and not
    // their absence.
    void SetUp() override
    {
        std::filesystem::create_directories(root.Path() + "/d");
        archive = root.Mapped("D:\\ShowArchive\\");
        std::filesystem::create_directories(archive + "Tour/Leg 1");
        std::filesystem::create_directories(archive + "Autumn");
        TempVekRoot::WriteFile(archive + "b.zod", "x");
        TempVekRoot::WriteFile(archive + "A.ZOD", "x");
        TempVekRoot::WriteFile(archive + "notes.txt", "x");
        TempVekRoot::WriteFile(archive + "Tour/opening.zod", "x");
        TempVekRoot::WriteFile(root.Path() + "/d/secret.zod", "x");
    }

    // A console online, in control (a master) or a client following master 7.
    std::unique_ptr<ContextWrapperC> MakeConsole(bool inControl)
    {
        // The role is set before the wrapper is made. These fields belong to the fixture and a
        // second call overwrites them, so a test that needs both roles resets its first console
        // before it makes the other.
        multiConsole.master = inControl;
        multiConsole.inControl = inControl;
        multiConsole.client = !inControl;
        multiConsole.masterHandle = inControl ? -1 : 7;
        auto wrapper = Make(true);
        wrapper->Initialize();
        wrapper->StartQueuedCommands(true);
        return wrapper;
    }

    // Names go in from the outermost folder inwards: {"Tour", "Leg 1"} means Leg 1 inside Tour.
    // Nothing is checked here, so tests can also build requests that the listing must refuse.
    static std::unique_ptr<RemoteDirRecord> Request(std::initializer_list<const char*> path)
    {
        auto record = std::make_unique<RemoteDirRecord>();
        for (const char* name : path) {
            record->AddPathName(name);
        }
        return record;
    }

    // The payload of the last blob the console sent.
    std::vector<unsigned char> LastBlob()
    {
        // An empty result means either that nothing was sent or that the last command holds no
        // blob. Callers therefore assert on the size before they index or replay the bytes.
        const auto sent = multiConsole.Sent();
        if (sent.empty()) {
            return {};
        }
        ContextCommand command;
        command.SetFromBytes(sent.back().data(), static_cast<int>(sent.back().size()));
        const std::uint8_t* data = nullptr;
        int size = 0;
        int type = 0;
        int id1 = 0;
        int id2 = 0;
        if (!command.ReadBlob(data, size, type, id1, id2)) {
            return {};
        }
        // Copied out, so that the result does not depend on the local command.
        return std::vector<unsigned char>(data, data + size);
    }

    std::string archive;
};

TEST_F(RemoteDirectoryTest, ListingsHoldFoldersFirstAndShowFilesOnly)
{
    std::string refusal;
    auto top = ListShowFolder(archive, nullptr, refusal);
    ASSERT_NE(top, nullptr);
    // A.ZOD was written after b.zod yet comes first, so the order is not that of creation. The
    // extension matches in either case, notes.txt is dropped, and Leg 1 is absent because only one
    // level is listed.
    EXPECT_EQ(Names(top->Listing()), (std::vector<std::string>{"+Autumn", "+Tour", "-A.ZOD", "-b.zod"}));
    EXPECT_EQ(top->Path(), nullptr);

    auto tour = Request({"Tour"});
    auto listed = ListShowFolder(archive, tour->Path(), refusal);
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(Names(listed->Path()), std::vector<std::string>{"+Tour"});
    EXPECT_EQ(Names(listed->Listing()), (std::vector<std::string>{"+Leg 1", "-opening.zod"}));

    // A folder that is merely missing gives null with the refusal left empty. A forbidden name
    // also gives null but fills in the refusal, which is how callers tell the two apart.
    auto missing = Request({"Tour", "Leg 2"});
    EXPECT_EQ(ListShowFolder(archive, missing->Path(), refusal), nullptr);
    EXPECT_TRUE(refusal.empty());
}

TEST_F(RemoteDirectoryTest, NamesThatLeaveTheShowFolderAreRefused)
{
    // The link sits inside the archive but leads out of it, so "escape" looks like a plain folder
    // name and can only be refused by looking at where it leads.
    std::filesystem::create_directory_symlink(root.Path() + "/d", archive + "escape");
    for (const char* name : {"..", ".", "", "Tour/..", "..\\d", "C:", "/etc", "escape"}) {
        SCOPED_TRACE(name);
        auto request = Request({name});
        std::string refusal;
        EXPECT_EQ(ListShowFolder(archive, request->Path(), refusal), nullptr);
        EXPECT_FALSE(refusal.empty());
    }
    struct Row {
        const char* name;
        bool accepted;
    };
    // SetUp creates neither show.zod nor Tour/new.zod, so acceptance does not require the file to
    // exist. Both kinds of slash are accepted as separators.
    const Row files[] = {{"show.zod", true},          {"Tour/opening.ZOD", true}, {"Tour\\new.zod", true},
                         {"../secret.zod", false},    {"/tmp/x.zod", false},      {"C:\\x.zod", false},
                         {"Tour/../../x.zod", false}, {"notes.txt", false},       {"escape/secret.zod", false},
                         {"", false}};
    for (const Row& row : files) {
        SCOPED_TRACE(row.name);
        std::string path;
        std::string refusal;
        EXPECT_EQ(ArchiveFileOf("D:\\ShowArchive\\", row.name, path, refusal), row.accepted);
        EXPECT_EQ(refusal.empty(), row.accepted);
        if (row.accepted) {
            // rfind with position 0 matches only at the start, so this is a prefix test: the
            // accepted path keeps the drive form it was given.
            EXPECT_EQ(path.rfind("D:\\ShowArchive\\", 0), 0u) << path;
        }
    }
}

TEST_F(RemoteDirectoryTest, RecordsRoundTripAndBadPayloadsBuildNothing)
{
    auto record = Request({"Tour", "Leg 1"});
    record->AddListing("a.zod", false);
    record->AddListing("Old", true);
    const std::string reply = record->ToBytes(false);
    // 32 bytes: 5 before the first name, "Tour" and "Leg 1" with their terminators (5 and 6), 4
    // for the listing count, then a flag byte and a terminated name for each entry (7 and 5).
    EXPECT_EQ(reply.size(), 5u + 5 + 6 + 4 + (1 + 6) + (1 + 4));
    // Starts as the opposite of the expected value, so the check below proves that FromBytes wrote
    // it.
    bool request = true;
    auto back = RemoteDirRecord::FromBytes(reinterpret_cast<const std::uint8_t*>(reply.data()),
                                           static_cast<int>(reply.size()), request);
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(request);
    EXPECT_EQ(back->ToBytes(false), reply);

    // The same record still holds two listing entries, but its request form leaves them out.
    const std::string asRequest = record->ToBytes(true);
    back = RemoteDirRecord::FromBytes(reinterpret_cast<const std::uint8_t*>(asRequest.data()),
                                      static_cast<int>(asRequest.size()), request);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(request);
    EXPECT_EQ(back->Listing(), nullptr);

    // Every shorter prefix must fail, even one that ends between entries: at 27 bytes "a.zod" is
    // complete, but the second declared entry is missing.
    for (std::size_t cut = 0; cut < reply.size(); ++cut) {
        EXPECT_EQ(RemoteDirRecord::FromBytes(reinterpret_cast<const std::uint8_t*>(reply.data()),
                                             static_cast<int>(cut), request),
                  nullptr)
            << cut;
    }
    // The four bytes after the first read as 0x7FFFFFFF in little-endian order, with a single byte
    // following, so the count has to be checked against the bytes that remain.
    const std::uint8_t hugeCount[] = {1, 0xFF, 0xFF, 0xFF, 0x7F, 0};
    EXPECT_EQ(RemoteDirRecord::FromBytes(hugeCount, sizeof hugeCount, request), nullptr);
}

TEST_F(RemoteDirectoryTest, RepliesQueueInOrderAndReportEachArrival)
{
    RemoteDirList list;
    CountingObserverC observer;
    list.AddObserver(&observer);
    {
        // The list's lock is held for as long as its entries are read or changed.
        ScopedTrackedLockC guard(list.GetLock(), "test");
        list.Append(Request({"first"}));
        list.Append(Request({"second"}));
        ASSERT_NE(list.Head(), nullptr);
        EXPECT_EQ(Names(list.Head()->Path()), std::vector<std::string>{"+first"});
        ASSERT_NE(list.Head()->Next(), nullptr);
        EXPECT_EQ(Names(list.Head()->Next()->Path()), std::vector<std::string>{"+second"});
        list.Clear();
        EXPECT_EQ(list.Head(), nullptr);
        // Appending after Clear must start a new chain, with no trace of the old tail.
        list.Append(Request({"third"}));
        EXPECT_EQ(Names(list.Head()->Path()), std::vector<std::string>{"+third"});
    }
    // Three appends give three notifications; Clear gives none.
    EXPECT_EQ(observer.numbers, (std::vector<double>{0.0, 0.0, 0.0}));
    // The observer is destroyed before the list, being declared after it, so it is removed first.
    list.RemoveObserver(&observer);
}

TEST_F(RemoteDirectoryTest, AMasterAnswersARequestAndAClientKeepsTheReply)
{
    auto master = MakeConsole(true);
    auto request = Request({"Tour"});
    const std::string asked = request->ToBytes(true);
    PackedInputProcessor& masterBlobs = master->GetPackedInput();
    EXPECT_TRUE(masterBlobs.Read(PackedInputProcessor::REMOTE_DIR, 0, 0,
                                 reinterpret_cast<const std::uint8_t*>(asked.data()), static_cast<int>(asked.size())));
    const std::vector<unsigned char> reply = LastBlob();
    ASSERT_FALSE(reply.empty());

    // A missing folder gets no reply; a reply at the master is ignored with true.
    const std::size_t sentBefore = multiConsole.Sent().size();
    const std::string missing = Request({"Nowhere"})->ToBytes(true);
    EXPECT_TRUE(masterBlobs.Read(PackedInputProcessor::REMOTE_DIR, 0, 0,
                                 reinterpret_cast<const std::uint8_t*>(missing.data()), static_cast<int>(missing.size())));
    EXPECT_TRUE(masterBlobs.Read(PackedInputProcessor::REMOTE_DIR, 0, 0, reply.data(), static_cast<int>(reply.size())));
    EXPECT_EQ(multiConsole.Sent().size(), sentBefore);
    master.reset();

    auto client = MakeConsole(false);
    PackedInputProcessor& clientBlobs = client->GetPackedInput();
    CountingObserverC observer;
    client->GetRemoteDirList().AddObserver(&observer);
    // The same reply is delivered twice on purpose: equal replies are not merged, so two entries
    // and two notifications are expected.
    EXPECT_TRUE(clientBlobs.Read(PackedInputProcessor::REMOTE_DIR, 0, 0, reply.data(), static_cast<int>(reply.size())));
    EXPECT_TRUE(clientBlobs.Read(PackedInputProcessor::REMOTE_DIR, 0, 0, reply.data(), static_cast<int>(reply.size())));
    // A request at a client is ignored with true; a truncated payload is false.
    EXPECT_TRUE(clientBlobs.Read(PackedInputProcessor::REMOTE_DIR, 0, 0,
                                 reinterpret_cast<const std::uint8_t*>(asked.data()), static_cast<int>(asked.size())));
    EXPECT_FALSE(clientBlobs.Read(PackedInputProcessor::REMOTE_DIR, 0, 0, reply.data(), 3));
    // Still two: the ignored request and the 3-byte payload, too short even for the 5 leading
    // bytes, notified nobody.
    EXPECT_EQ(observer.numbers.size(), 2u);
    {
        RemoteDirList& list = client->GetRemoteDirList();
        ScopedTrackedLockC guard(list.GetLock(), "RefreshRemoteDirs");
        ASSERT_NE(list.Head(), nullptr);
        EXPECT_EQ(Names(list.Head()->Path()), std::vector<std::string>{"+Tour"});
        EXPECT_EQ(Names(list.Head()->Listing()), (std::vector<std::string>{"+Leg 1", "-opening.zod"}));
        ASSERT_NE(list.Head()->Next(), nullptr);
        EXPECT_EQ(list.Head()->Next()->Next(), nullptr);
    }
    client->GetRemoteDirList().RemoveObserver(&observer);
}

TEST_F(RemoteDirectoryTest, ShowRequestsTravelWithTheirFilterAndAreChecked)
{
    auto client = MakeConsole(false);
    ShowFilter filter;
    filter.SetFlag(3, true);
    filter.m_OpenFlag = true;
    EXPECT_TRUE(client->SendShowRequest("Tour/opening.zod", &filter));
    const std::vector<unsigned char> payload = LastBlob();
    // 36 bytes: 16 characters and a terminator, a 4-byte filter length at offset 17, and 15 filter
    // bytes from offset 21. Flag 3 is therefore at offset 24, and the open flag is the last byte,
    // at 35.
    ASSERT_EQ(payload.size(), std::string("Tour/opening.zod").size() + 1 + 4 + 15);
    EXPECT_EQ(payload[17], 15);
    EXPECT_EQ(payload[21 + 3], 1);
    EXPECT_EQ(payload.back(), 1);
    // At a client a show request is ignored with true.
    EXPECT_TRUE(client->GetPackedInput().Read(PackedInputProcessor::SHOW_REQUEST, 0, 0, payload.data(),
                                              static_cast<int>(payload.size())));
    client.reset();

    auto master = MakeConsole(true);
    PackedInputProcessor& blobs = master->GetPackedInput();
    // With 200 declared, the filter would end at byte 221 of a 36-byte payload.
    std::vector<unsigned char> overlong = payload;
    overlong[17] = 200; // declares 200 filter bytes, carries 15
    EXPECT_FALSE(blobs.Read(PackedInputProcessor::SHOW_REQUEST, 0, 0, overlong.data(), static_cast<int>(overlong.size())));
    // The filter length is zero and the framing is complete, so the name alone causes the refusal.
    std::string escape = std::string("../secret.zod") + '\0' + std::string(4, '\0');
    EXPECT_FALSE(blobs.Read(PackedInputProcessor::SHOW_REQUEST, 0, 0, reinterpret_cast<const std::uint8_t*>(escape.data()),
                            static_cast<int>(escape.size())));
    EXPECT_TRUE(multiConsole.intCommands.empty()); // nothing was loaded
    // This payload is well formed as a show request, so the false comes from the type 99.
    EXPECT_FALSE(blobs.Read(99, 0, 0, payload.data(), static_cast<int>(payload.size())));
}
