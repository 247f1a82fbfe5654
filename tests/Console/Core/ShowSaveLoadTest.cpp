// Saving the show on the save thread and loading it: post-save on the next
// pass, refused second saves, the texts of failures, the show's name around
// a save outside the show folder, saves requested between consoles and
// loads that wait for a running save.

#include "Console/Core/ContextCommand.h"
#include "BrenixFramework/Interface/MultiConsoleNotifyC.h"
#include "ContextWrapperFixture.h"
#include "Engine/Live/EffectPlayerC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectListC.h"
#include "ShowDataObjects/Objects/MacroListC.h"

#include <chrono>
#include <filesystem>
#include <thread>

// Each test builds a started wrapper on a temporary root, drives saves or loads, and reads the
// outcome from the files under the root, the journal of event log calls and the console's log
// file. The multi-console state is set before the wrapper is made, so that start-up already sees
// the role of master or client.
class ShowSaveLoadTest : public ContextWrapperTest {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(root.Path() + "/d");
        // The journal entries compared below come from the event log, so it is asked for before
        // any test makes its wrapper.
        withEventLog = true;
    }

    // Brings a wrapper to the state of a running console: initialise, attach the show's context,
    // run one pass. The journal is cleared last, because the tests compare complete lists of
    // entries and start-up entries would break them.
    std::unique_ptr<ContextWrapperC> MakeStarted(bool network = false)
    {
        auto wrapper = Make(network);
        wrapper->Initialize();
        // The console's start opens the show's working files.
        wrapper->GetShowDocument()->SetContext(wrapper.get(), true);
        wrapper->UpdataData(); // the first pass makes the event log and resumes the storage
        journal.Clear();
        return wrapper;
    }

    // Runs passes until the save's post-save ran.
    static void PassUntilSaved(ContextWrapperC& wrapper)
    {
        // The post-save runs inside a pass, so waiting without calling UpdataData would never end
        // the saving state. The limit of 5000 passes, each with a sleep of at least 1 ms, turns a
        // stuck save into a failure after some seconds instead of a hang.
        for (int pass = 0; pass < 5000 && wrapper.IsSaving(); ++pass) {
            wrapper.UpdataData();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_FALSE(wrapper.IsSaving());
    }

    static ShowInformationC& Information(ContextWrapperC& wrapper)
    {
        return wrapper.GetShowDocument()->GetShowInformationRecord();
    }

    // Destroys the wrapper before reading, so that nothing of it is still writing to the log. The
    // caller's pointer is null afterwards, which is why the tests call this last.
    std::string LogOf(std::unique_ptr<ContextWrapperC>& wrapper)
    {
        wrapper.reset();
        return TempVekRoot::ReadFile(root.Mapped("D:\\TambConsole.log"));
    }

    // The event log's entries without the storage's progress texts.
    std::vector<std::string> Events()
    {
        std::vector<std::string> kept;
        for (const std::string& entry : JournalWith("event")) {
            // rfind with position 0 matches only at the start of the entry, so a text that merely
            // contains one of these words is kept.
            const bool progress = entry.rfind("event text Processing", 0) == 0 ||
                                  entry.rfind("event text Writing", 0) == 0 ||
                                  entry.rfind("event text Re-building", 0) == 0 ||
                                  entry.rfind("event text Applying", 0) == 0;
            if (!progress) {
                kept.push_back(entry);
            }
        }
        return kept;
    }

    bool Exists(const char* windowsPath) { return std::filesystem::exists(root.Mapped(windowsPath)); }
};

TEST_F(ShowSaveLoadTest, ASaveRunsOnItsThreadAndTheNextPassFinishesIt)
{
    auto wrapper = MakeStarted();
    wrapper->SaveShow("D:\\ShowArchive\\First.zod", 0, false, false);
    EXPECT_TRUE(wrapper->IsSaving());
    // The refusal is silent in the event log: the list below holds a single "Saving Show".
    wrapper->SaveShow("D:\\ShowArchive\\Second.zod", 0, false, false); // refused while the first runs
    PassUntilSaved(*wrapper);

    EXPECT_TRUE(Exists("D:\\ShowArchive\\First.zod"));
    EXPECT_FALSE(Exists("D:\\ShowArchive\\Second.zod"));
    // The show takes its name from the file, without folder and extension.
    EXPECT_STREQ(Information(*wrapper).GetShowName(), "First");
    const std::vector<std::string> events = {"event message Saving Show", "event text Success! rgb(0,128,0)",
                                             "event countdown"};
    EXPECT_EQ(Events(), events);
    const std::string log = LogOf(wrapper);
    EXPECT_NE(log.find("Pre-save finished in"), std::string::npos);
    EXPECT_NE(log.find("Save thread finished in"), std::string::npos);
}

TEST_F(ShowSaveLoadTest, TheSaveThreadsProgressTextReachesTheEventLogOnTheGuiThread)
{
    auto wrapper = MakeStarted();
    wrapper->SaveShow("D:\\ShowArchive\\First.zod", 0, false, false);
    PassUntilSaved(*wrapper);
    // The text arises on the save thread, but the event log may only be called from its owner's
    // thread, so it has to be handed over and shown by a pass. The full journal is compared here
    // because Events() would drop this very text.
    EXPECT_EQ(eventLog->callsOffOwner.load(), 0);
    const std::vector<std::string> events = {"event message Saving Show", "event text Writing show to file...",
                                             "event text Success! rgb(0,128,0)", "event countdown"};
    EXPECT_EQ(JournalWith("event"), events);
}

TEST_F(ShowSaveLoadTest, AFailedSaveSaysSo)
{
    auto wrapper = MakeStarted();
    // A plain file takes the name the save needs for a folder, so the folder cannot be made and
    // writing fails. The call itself only starts the save; the failure becomes visible in the
    // post-save.
    TempVekRoot::WriteFile(root.Mapped("D:\\ShowArchive\\Blocked"), "a file where a folder should be");
    wrapper->SaveShow("D:\\ShowArchive\\Blocked\\Show.zod", 0, false, false);
    PassUntilSaved(*wrapper);
    const std::vector<std::string> events = {"event message Saving Show", "event text Failed! red",
                                             "event countdown failed"};
    EXPECT_EQ(Events(), events);
    const std::string log = LogOf(wrapper);
    EXPECT_NE(log.find("FILE DID NOT SAVE...Showfile error!  Try again!"), std::string::npos) << log;
}

TEST_F(ShowSaveLoadTest, ASaveOutsideTheShowFolderKeepsTheShowsName)
{
    auto wrapper = MakeStarted();
    Information(*wrapper).SetShowName("Gala");
    wrapper->SaveShow("D:\\Elsewhere\\Copy.zod", 0, false, false);
    // The record carries the copy's name while the save is under way, and no pass has run yet to
    // put the old one back. By the time IsSaving turns false the name is "Gala" again.
    EXPECT_STREQ(Information(*wrapper).GetShowName(), "Copy");
    PassUntilSaved(*wrapper);
    EXPECT_TRUE(Exists("D:\\Elsewhere\\Copy.zod"));
    EXPECT_STREQ(Information(*wrapper).GetShowName(), "Gala");
}

// A client connected to its master starts no save thread and shows no message of its own. It sends
// one request holding the file name relative to the show archive, with forward slashes, so
// D:\ShowArchive\Tour\Night.zod travels as Tour/Night.zod.
TEST_F(ShowSaveLoadTest, AFollowingClientOnlyAsksItsMasterToSave)
{
    multiConsole.client = true;
    multiConsole.connectedToMaster = true;
    multiConsole.masterHandle = 7;
    auto wrapper = MakeStarted(true);
    wrapper->StartQueuedCommands(true);
    wrapper->SaveShow("D:\\ShowArchive\\Tour\\Night.zod", 1, false, true);
    EXPECT_FALSE(wrapper->IsSaving());
    EXPECT_EQ(multiConsole.SentTypes(), std::vector<int>{ContextCommand::SAVE_REQUEST});
    ContextCommand sent;
    const auto bytes = multiConsole.Sent().front();
    // The sent bytes are parsed back into a command, so the check covers what a receiver would
    // read and not just the type.
    sent.SetFromBytes(bytes.data(), static_cast<int>(bytes.size()));
    const char* name = nullptr;
    ASSERT_TRUE(sent.ReadSaveRequest(name));
    EXPECT_STREQ(name, "Tour/Night.zod");
    EXPECT_TRUE(JournalWith("event").empty());
}

TEST_F(ShowSaveLoadTest, AMasterSavesWhatAClientAsksForInsideItsShowFolderOnly)
{
    multiConsole.master = true;
    multiConsole.inControl = true;
    multiConsole.connections[8] = {1, 2};
    auto wrapper = MakeStarted(true);
    // The name that climbs out comes first on purpose: it would lead to D:\Escaped.zod. Had it
    // started a save, the valid request after it would be turned away because a save was running.
    for (const char* name : {"../Escaped.zod", "Tour/Night.zod"}) {
        ContextCommand request;
        request.SetSaveRequest(name);
        ASSERT_FALSE(wrapper->receivedCommand(request.Length(), request.Data(), 8));
    }
    // The requests are only queued when received; this call carries them out, and the save starts
    // here.
    wrapper->processCommands(false);
    EXPECT_TRUE(wrapper->IsSaving());
    // Finishes the save without further passes, its post-save included, so the result sent to the
    // other consoles can be checked right away.
    wrapper->WaitForSave();
    EXPECT_TRUE(Exists("D:\\ShowArchive\\Tour\\Night.zod"));
    EXPECT_FALSE(Exists("D:\\Escaped.zod"));
    // The master announces its save to the others and its end.
    EXPECT_EQ(multiConsole.intCommands, (std::vector<int>{2, 0}));
    EXPECT_EQ(multiConsole.saveResults, std::vector<bool>{true});
    const std::string log = LogOf(wrapper);
    EXPECT_NE(log.find("refused show file name \"../Escaped.zod\""), std::string::npos) << log;
}

// No pass runs between the two calls, so LoadShow itself must wait for the save thread and run the
// post-save. The order of the events shows this: the save's success and countdown come before
// "Loading Show". The file being loaded is the one just saved, so starting early could meet a
// missing or half-written file.
TEST_F(ShowSaveLoadTest, ALoadDuringASaveFinishesTheSaveFirst)
{
    auto wrapper = MakeStarted();
    wrapper->SaveShow("D:\\ShowArchive\\Saved.zod", 0, false, false);
    const std::string path = root.Mapped("D:\\ShowArchive\\Saved.zod");
    EXPECT_TRUE(wrapper->LoadShow("D:\\ShowArchive\\Saved.zod", false, false, nullptr, 0));
    EXPECT_FALSE(wrapper->IsSaving());
    const std::vector<std::string> events = {"event message Saving Show", "event text Success! rgb(0,128,0)",
                                             "event countdown", "event message Loading Show",
                                             "event text Success! rgb(0,128,0)", "event countdown"};
    EXPECT_EQ(Events(), events);
}

TEST_F(ShowSaveLoadTest, LoadFailuresShowTheirTexts)
{
    TempVekRoot::WriteFile(root.Mapped("D:\\ShowArchive\\Broken.zod"), "not a show file");
    struct Row {
        const char* name;
        const char* path;
        int type;
        const char* errorText; // null: none
    };
    // A failed import gives only the general failure, while the other two rows show a specific
    // error text before it.
    const Row rows[] = {
        {"failed import (code 1)", "D:\\ShowArchive\\Missing.asc", ShowDocumentC::KIND_USITT_ASCII, nullptr},
        {"missing file", "D:\\ShowArchive\\Missing.zod", 0, "Show File Error: Unable to open file"},
        {"not a show file", "D:\\ShowArchive\\Broken.zod", 0, "Show File Error: Incompatible show file version"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        journal.Clear();
        // A new wrapper for each row, because LogOf destroys the one it reads from.
        auto wrapper = MakeStarted();
        EXPECT_FALSE(wrapper->LoadShow(row.path, false, false, nullptr, row.type));
        std::vector<std::string> events = {"event message Loading Show"};
        if (row.errorText != nullptr) {
            events.push_back(std::string("event text ") + row.errorText + " rgb(199,139,7)");
        }
        events.push_back("event text Failed! red");
        events.push_back("event countdown failed");
        EXPECT_EQ(Events(), events);
        const std::string log = LogOf(wrapper);
        EXPECT_NE(log.find("FILE DID NOT OPEN...Showfile error!  Try again!"), std::string::npos) << log;
    }
}

// A master in control sends a show it loaded to the other consoles, and
// only then: an uploaded file that is not a show stays on the master.
TEST_F(ShowSaveLoadTest, AMasterSendsOnlyAShowThatLoaded)
{
    multiConsole.master = true;
    multiConsole.inControl = true;
    TempVekRoot::WriteFile(root.Mapped("D:\\ShowArchive\\Upload.zod"), "not a show file");
    auto wrapper = MakeStarted(true);
    wrapper->SaveShow("D:\\ShowArchive\\Good.zod", 0, false, false);
    // The save has to be over before the journal and the commands are cleared, or its own
    // announcements would appear in the lists checked below.
    wrapper->WaitForSave();
    journal.Clear();
    multiConsole.intCommands.clear();

    // A packed show filter: fourteen flag bytes, here with flags 0 to 3 and 8 to 11 set, and the
    // open flag as the fifteenth. Its length reappears as the "/ 15" in the recorded new show.
    const unsigned char filter[15] = {1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 1};
    EXPECT_FALSE(wrapper->LoadUploadedShow("D:\\ShowArchive\\Upload.zod", filter, 15, 0));
    EXPECT_FALSE(wrapper->LoadShow("D:\\ShowArchive\\Missing.zod", false, true, nullptr, 0));
    EXPECT_TRUE(multiConsole.newShows.empty());
    // Each failed load ends its own message (no transfer follows to end it).
    const std::vector<std::string> failed = {
        "event message Loading Show", "event text Show File Error: Incompatible show file version rgb(199,139,7)",
        "event text Failed! red", "event countdown failed",
        "event message Loading Show", "event text Show File Error: Unable to open file rgb(199,139,7)",
        "event text Failed! red", "event countdown failed"};
    EXPECT_EQ(Events(), failed);

    EXPECT_TRUE(wrapper->LoadUploadedShow("D:\\ShowArchive\\Good.zod", filter, 15, 0));
    EXPECT_EQ(multiConsole.newShows, std::vector<std::string>{"D:\\ShowArchive\\Good.zod / 15"});
    // The others hear each load announced and ended, failed or not.
    EXPECT_EQ(multiConsole.intCommands, (std::vector<int>{3, 0, 3, 0, 3, 0}));
    const std::string log = LogOf(wrapper);
    std::size_t notSent = 0;
    // Two of the three loads fail, so the line must appear exactly twice. Each search resumes one
    // character after the last hit, which keeps it from finding the same place again.
    for (std::size_t at = log.find("new show not sent"); at != std::string::npos; at = log.find("new show not sent", at + 1)) {
        ++notSent;
    }
    EXPECT_EQ(notSent, 2u) << log;
}

TEST_F(ShowSaveLoadTest, ATransferredShowStartsOrStopsTheQueue)
{
    multiConsole.client = true;
    multiConsole.masterHandle = 7;
    auto wrapper = MakeStarted(true);
    wrapper->enableCommandQ(true, false);
    wrapper->SaveShow("D:\\ShowArchive\\Source.zod", 0, false, false);
    wrapper->WaitForSave();
    // A failed transfer load switches the queue off, so it has to be enabled again before the
    // second attempt; the successful load then leaves it running.
    EXPECT_FALSE(wrapper->loadFile("D:\\ShowArchive\\Missing.zod", true, nullptr, 0, 0, nullptr));
    EXPECT_FALSE(wrapper->IsCommandQueueEnabled());

    wrapper->enableCommandQ(true, false);
    EXPECT_TRUE(wrapper->loadFile("D:\\ShowArchive\\Source.zod", true, nullptr, 0, 0, "Tour/Source.zod"));
    EXPECT_TRUE(wrapper->IsCommandQueueRunning());
    // The show's path comes from the name passed last, not from the file that was read: the
    // archive folder is put in front and the name is kept as it is, hence the mixed separators.
    EXPECT_STREQ(Information(*wrapper).GetShowFilePath(), "D:\\ShowArchive\\Tour/Source.zod");
}

// The show's name goes to the other consoles relative to the show archive
// (the receiver puts it under its own); an uploaded show lands in the
// archive under its last component.
TEST_F(ShowSaveLoadTest, ShowNamesTravelRelativeToTheArchive)
{
    multiConsole.master = true;
    multiConsole.inControl = true;
    auto wrapper = MakeStarted(true);
    MultiConsoleNotifyC& listener = *wrapper;
    EXPECT_EQ(listener.ShowFileRelativePath("D:\\ShowArchive\\Tour\\Lear.zod"), "Tour/Lear.zod");
    EXPECT_EQ(listener.ShowFileRelativePath(""), "");
    Information(*wrapper).SetShowFilePath("D:\\ShowArchive\\Hamlet.zod");
    // Null asks for the current show's path, whereas an empty name above stays empty.
    EXPECT_EQ(listener.ShowFileRelativePath(nullptr), "Hamlet.zod");
    // Only the last component survives, with both kinds of slash taken as separators, so a
    // received "..\" cannot lead out of the archive. An empty name must not turn into the bare
    // archive folder.
    EXPECT_EQ(listener.ArchivePathOf("..\\sub/x.zod"), "D:\\ShowArchive\\x.zod");
    EXPECT_EQ(listener.ArchivePathOf(""), "");
}

TEST_F(ShowSaveLoadTest, ASynchronisationStartsFromAResetLiveState)
{
    multiConsole.client = true;
    auto wrapper = MakeStarted(true);
    wrapper->SaveShow("D:\\ShowArchive\\Source.zod", 0, false, false);
    wrapper->WaitForSave();
    // The same player is read after both loads, so the reset has to empty this object. One running
    // effect makes the difference visible: the count stays 1 after the first load and drops to 0
    // after the second.
    EffectPlayerC& player = *wrapper->GetRuntime()->GetEffectPlayer();
    EffectC* effect = wrapper->GetShowDocument()->GetEffectList()->FindOrCreate(3, true);
    const ChannelLevelListC noChannels;
    ASSERT_NE(player.StartEffect(*effect, nullptr, -2, 0, noChannels), nullptr);
    // An ordinary transfer load leaves the live state alone; a synchronisation resets it.
    EXPECT_TRUE(wrapper->loadFile("D:\\ShowArchive\\Source.zod", true, nullptr, 0, 0, nullptr));
    EXPECT_EQ(player.Count(), 1u);
    EXPECT_TRUE(wrapper->loadFile("D:\\ShowArchive\\Source.zod", false, nullptr, 0, 0, nullptr));
    EXPECT_EQ(player.Count(), 0u);
}

// The macro player's macros reach the show at set-up and before every save
// and load; a synchronising transfer load restores the workspace layout, an
// ordinary one does not.
TEST_F(ShowSaveLoadTest, TheMacroPlayersMacrosReachTheShowAndASyncRestoresTheLayout)
{
    MacroListC first;
    MacroListC second;
    MacroListC* given = &first;
    int restores = 0;
    // The lambda captures the pointer by reference, so changing given alters what the wrapper
    // receives the next time it asks. That shows the list is fetched anew before each save and
    // load instead of being kept from set-up.
    macroData = [&] { return given; };
    restoreLayout = [&] { ++restores; };
    auto wrapper = MakeStarted(true);
    ShowDocumentC& show = *wrapper->GetShowDocument();
    EXPECT_EQ(show.GetMacroList(), &first) << "at set-up";

    given = &second;
    wrapper->SaveShow("D:\\ShowArchive\\Macros.zod", 0, false, false);
    PassUntilSaved(*wrapper);
    EXPECT_EQ(show.GetMacroList(), &second) << "before the save";

    given = &first;
    ASSERT_TRUE(wrapper->LoadShow("D:\\ShowArchive\\Macros.zod", false, false, nullptr, 0));
    EXPECT_EQ(show.GetMacroList(), &first) << "before the load";
    // An ordinary LoadShow leaves the layout alone too; only loadFile with false as its second
    // argument restores it.
    EXPECT_EQ(restores, 0);

    EXPECT_TRUE(wrapper->loadFile("D:\\ShowArchive\\Macros.zod", true, nullptr, 0, 0, nullptr));
    EXPECT_EQ(restores, 0) << "an ordinary transfer load keeps the layout";
    EXPECT_TRUE(wrapper->loadFile("D:\\ShowArchive\\Macros.zod", false, nullptr, 0, 0, nullptr));
    EXPECT_EQ(restores, 1) << "a synchronisation brings the master's layout";
    // The lists are locals of this test, so the show lets go of the pointer before they end.
    show.SetMacroList(nullptr);
}
