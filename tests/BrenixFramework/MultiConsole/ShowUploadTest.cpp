// Show uploads from a client to the master, over consoles joined in one
// process, and the master's checks of what an uploading peer sends.

#include "LinkedConsolesFixture.h"

#include "BrenixFramework/MultiConsole/CommandRecordBufferC.h"

#include <cstring>
#include <unistd.h>

namespace {

std::vector<std::vector<std::uint8_t>> UploadPackets(std::uint32_t announced, const std::string& file)
{
    std::uint8_t octets[4];
    std::memcpy(octets, &announced, 4);
    return LinkedConsolesFixture::Packets({MultiConsoleC::makeCommand(MultiConsoleC::CMD_UPLOAD_SIZE, 4, octets)},
                                          file);
}

} // namespace

class ShowUploadTest : public LinkedConsolesFixture {
protected:
    std::filesystem::path ArchiveFile(const std::string& name) { return Listener(0).archive / name; }
    std::vector<std::string> ArchiveEntries()
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Listener(0).archive)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // Announces, sends and ends an upload from console 1 directly at the
    // master; the results of the writes of 9 (true: refused).
    bool Announce(const std::string& name, int connection = HandleOf(1))
    {
        const std::vector<std::uint8_t> request = ShowTransferC::RequestRecord(name);
        return Master().setProp(connection, MultiConsoleC::UPLOAD_FILENAME, static_cast<std::uint32_t>(request.size()),
                                request.data());
    }
    void SendData(std::uint32_t announced, const std::string& file, int connection = HandleOf(1))
    {
        for (const auto& packet : UploadPackets(announced, file)) {
            EXPECT_FALSE(Master().setProp(connection, MultiConsoleC::UPLOAD_DATA,
                                          static_cast<std::uint32_t>(packet.size()), packet.data()));
        }
    }
    bool End(int connection = HandleOf(1))
    {
        const std::uint8_t marker = 0;
        return Master().setProp(connection, MultiConsoleC::UPLOAD_FILENAME, 1, &marker);
    }
};

TEST_F(ShowUploadTest, ClientUploadIsStoredUnderItsBaseNameAndLoaded)
{
    Join(2);
    const std::string show = Pattern(70001, 5);
    const std::string local = (std::filesystem::path(root.Path()) / "console1" / "My Show.zod").string();
    WriteFile(local, show);
    const unsigned char filter[] = {'F', 'F'};
    Object(1).clientLoadShow(local.c_str(), filter, 2, 3);
    Pump();
    EXPECT_TRUE(Object(2).showTransfer().masterUploadBusy());
    Object(2).clientLoadShow(local.c_str(), nullptr, 0, 0);
    EXPECT_TRUE(Logged(2, "CLIENT: clientLoadShow failed, master is already busy"));
    RunUntilIdle();

    EXPECT_EQ(States(1), (std::vector<int>{0, 9, 10, 11, 0}));
    EXPECT_TRUE(ReadFile(ArchiveFile("My Show.zod").string()) == show);
    ASSERT_EQ(Listener(0).loads.size(), 1U);
    EXPECT_EQ(Listener(0).loads[0].path, ArchiveFile("My Show.zod").string());
    EXPECT_EQ(Listener(0).loads[0].filter, "FF");
    EXPECT_EQ(Listener(0).loads[0].importType, 3);
    EXPECT_TRUE(Logged(0, "MASTER: load of show from client completed"));
    EXPECT_EQ(Listener(1).uploadResults, std::vector<bool>{true});
    EXPECT_FALSE(Object(1).showTransfer().masterUploadBusy());
    EXPECT_FALSE(Object(2).showTransfer().masterUploadBusy());
    EXPECT_EQ(Master().showTransfer().uploadConnection(), -1);
    EXPECT_EQ(Counts(LogStartingWith(0, "MASTER: received uploaded show completed")),
              Counts(LogStartingWith(1, "CLIENT: sent show")));
}

TEST_F(ShowUploadTest, TwoClientsAskingAtOnceOneWins)
{
    Join(2);
    const std::string local1 = (std::filesystem::path(root.Path()) / "console1" / "one.zod").string();
    const std::string local2 = (std::filesystem::path(root.Path()) / "console2" / "two.zod").string();
    WriteFile(local1, Pattern(3000, 1));
    WriteFile(local2, Pattern(3000, 2));
    Object(1).clientLoadShow(local1.c_str(), nullptr, 0, 0);
    Object(2).clientLoadShow(local2.c_str(), nullptr, 0, 0);
    Pump();
    EXPECT_TRUE(Logged(2, "CLIENT: clientLoadShow failed, got wrong filename"));
    EXPECT_EQ(Listener(2).uploadResults, std::vector<bool>{false});
    RunUntilIdle();
    EXPECT_EQ(ArchiveEntries(), std::vector<std::string>{"one.zod"});
}

TEST_F(ShowUploadTest, UploadNamesLandInTheArchiveUnderTheirLastComponent)
{
    Join(1);
    const std::string outside = (std::filesystem::path(root.Path()) / "outside.zod").string();
    WriteFile(outside, "keep");
    for (const std::string name : {"../x.zod", "/tmp/x.zod", "..\\x.zod", "C:\\x.zod", "sub/../../x.zod"}) {
        std::filesystem::remove(ArchiveFile("x.zod"));
        std::filesystem::create_symlink(outside, ArchiveFile("x.zod"));
        const std::string show = Pattern(2000, 9);
        ASSERT_FALSE(Announce(name)) << name;
        SendData(2000, show);
        EXPECT_FALSE(End()) << name;
        EXPECT_FALSE(std::filesystem::is_symlink(ArchiveFile("x.zod"))) << name;
        EXPECT_TRUE(ReadFile(ArchiveFile("x.zod").string()) == show) << name;
        EXPECT_EQ(ReadFile(outside), "keep") << name;
        EXPECT_EQ(ArchiveEntries(), std::vector<std::string>{"x.zod"}) << name;
    }
    for (const std::string name : {".", "..", "a/..", "bad\x01name.zod", "a:b.zod"}) {
        EXPECT_TRUE(Announce(name)) << name;
        EXPECT_EQ(Master().showTransfer().uploadConnection(), -1) << name;
    }
    EXPECT_TRUE(Logged(0, "MASTER: upload refused, the file name is not usable"));
    EXPECT_EQ(ArchiveEntries(), std::vector<std::string>{"x.zod"});
}

TEST_F(ShowUploadTest, MasterTakesOnlyWellFormedRequestsAndOnlyTheUploadersData)
{
    Join(2);
    // Length word other than the size; no terminator inside.
    const std::uint8_t wrongLength[] = {9, 0, 'a', 0};
    const std::uint8_t unterminated[] = {4, 0, 'a', 'b'};
    EXPECT_TRUE(Master().setProp(HandleOf(1), MultiConsoleC::UPLOAD_FILENAME, 4, wrongLength));
    EXPECT_TRUE(Master().setProp(HandleOf(1), MultiConsoleC::UPLOAD_FILENAME, 4, unterminated));
    EXPECT_TRUE(Announce(""));

    ASSERT_FALSE(Announce("show.zod"));
    // Another console's request and data are refused while the upload runs.
    EXPECT_TRUE(Announce("other.zod", HandleOf(2)));
    const std::uint8_t stray[] = {1, 2, 3};
    EXPECT_TRUE(Master().setProp(HandleOf(2), MultiConsoleC::UPLOAD_DATA, 3, stray));
    EXPECT_TRUE(End(HandleOf(2)));
    const std::string show = Pattern(4000, 4);
    SendData(4000, show);
    EXPECT_FALSE(End());
    EXPECT_TRUE(ReadFile(ArchiveFile("show.zod").string()) == show);
}

TEST_F(ShowUploadTest, NoListenerNoUpload)
{
    Join(1);
    Master().setListener(nullptr);
    EXPECT_TRUE(Announce("show.zod"));
    EXPECT_EQ(Master().showTransfer().uploadConnection(), -1);
    EXPECT_TRUE(ArchiveEntries().empty());
}

TEST_F(ShowUploadTest, UploadOfTheWrongSizeIsRemoved)
{
    Join(1);
    ASSERT_FALSE(Announce("show.zod"));
    SendData(5000, Pattern(3000, 4));
    EXPECT_FALSE(End());
    EXPECT_TRUE(ArchiveEntries().empty());
    Master().takeActions();
    EXPECT_TRUE(Listener(0).loads.empty());
}

TEST_F(ShowUploadTest, ClientLostMidUploadFreesTheConnectionAndRemovesThePartial)
{
    Join(2);
    ASSERT_FALSE(Announce("show.zod"));
    SendData(50000, Pattern(20000, 4));
    EXPECT_EQ(ArchiveEntries().size(), 1U);
    EXPECT_TRUE(Master().removeConnection(HandleOf(1)));
    EXPECT_TRUE(Logged(0, "Client disconnected during file upload, aborting transfer!"));
    EXPECT_EQ(Master().showTransfer().uploadConnection(), -1);
    EXPECT_TRUE(ArchiveEntries().empty());
    // The next console may upload.
    EXPECT_FALSE(Announce("next.zod", HandleOf(2)));
}

TEST_F(ShowUploadTest, ClientRefusesWithoutAConnectionOrWhileBusy)
{
    Join(1);
    Object(1).clientLoadShow(nullptr, nullptr, 0, 0);
    EXPECT_TRUE(Logged(1, "CLIENT: clientLoadShow failed, wrong parameters"));
    Master().clientLoadShow("x.zod", nullptr, 0, 0);
    EXPECT_TRUE(Logged(0, "CLIENT: clientLoadShow failed, wrong parameters"));
    // A missing file fails before any packet.
    Object(1).clientLoadShow("/nonexistent/show.zod", nullptr, 0, 0);
    RunUntilIdle(20);
    EXPECT_TRUE(Logged(1, "CLIENT: clientLoadShow failed, bad show file"));
    EXPECT_EQ(Listener(1).uploadResults, (std::vector<bool>{false, false}));
    EXPECT_TRUE(ArchiveEntries().empty());
}
