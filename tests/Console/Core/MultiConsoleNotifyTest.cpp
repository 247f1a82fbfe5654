// What the multi-console object calls on the console: the wrapper is its
// listener while both live, the transfer progress bars of the event log
// and the show request that waits for the operator's confirmation.

#include "Console/Core/ContextCommand.h"
#include "BrenixFramework/Interface/MultiConsoleNotifyC.h"
#include "ContextWrapperFixture.h"

class MultiConsoleNotifyTest : public ContextWrapperTest {
protected:
    std::unique_ptr<ContextWrapperC> MakeOnline()
    {
        auto wrapper = Make(true);
        wrapper->Initialize();
        wrapper->UpdataData(); // the first pass makes the event log
        journal.Clear();
        return wrapper;
    }
};

TEST_F(MultiConsoleNotifyTest, TheWrapperIsTheListenerOfItsMultiConsoleObjectWhileItLives)
{
    multiConsole.master = true;
    multiConsole.inControl = true;
    versionText = "2.1.0.9.0.184";
    languageName = "1033";
    auto wrapper = MakeOnline();
    MultiConsoleNotifyC* listener = multiConsole.listener;
    ASSERT_EQ(listener, static_cast<MultiConsoleNotifyC*>(wrapper.get()));

    EXPECT_STREQ(listener->TransferSourceFile(), "transfer_src.zod");
    EXPECT_STREQ(listener->TransferDestinationFile(), "transfer_dst.zod");
    EXPECT_EQ(listener->VersionText(), "2.1.0.9.0.184.1033");
    listener->RoleChanged();
    EXPECT_EQ(JournalWith("patch manager"), std::vector<std::string>{"patch manager role"});
    // A peer's command through the listener lands in the queue.
    multiConsole.connections[4] = {1, -1};
    ContextCommand command;
    command.SetText("Chan 1", 2, 0, nullptr);
    EXPECT_FALSE(listener->receivedCommand(command.Length(), command.Data(), 4));
    EXPECT_EQ(wrapper->QueuedCommandCount(), 1);
    bool enabled = false;
    bool running = false;
    listener->getCommandQState(enabled, running);
    EXPECT_TRUE(enabled && running);

    wrapper.reset();
    EXPECT_EQ(multiConsole.listener, nullptr);
}

TEST_F(MultiConsoleNotifyTest, AConsoleWithoutLanguageSendsItsVersionAlone)
{
    versionText = "2.1.0.9.0.184";
    auto wrapper = MakeOnline();
    EXPECT_EQ(wrapper->VersionText(), "2.1.0.9.0.184");
}

TEST_F(MultiConsoleNotifyTest, TransferProgressShowsOneBarPerTransferUntilItEnds)
{
    withEventLog = true;
    auto wrapper = MakeOnline();
    wrapper->TransferProgress(0, MultiConsoleNotifyC::TRANSFER_DOWNLOAD, 50, 200);
    wrapper->TransferProgress(0, MultiConsoleNotifyC::TRANSFER_DOWNLOAD, 100, 200);
    wrapper->TransferProgress(1, MultiConsoleNotifyC::TRANSFER_UPLOAD, 0, 0); // nothing known yet: empty bar
    wrapper->TransferProgress(0, MultiConsoleNotifyC::TRANSFER_DOWNLOAD_DONE, 200, 200);
    // Reported every pass while idle, or out of range: nothing.
    wrapper->TransferProgress(0, 0, 0, 0);
    wrapper->TransferProgress(2, MultiConsoleNotifyC::TRANSFER_DOWNLOAD, 1, 2);
    wrapper->TransferProgress(-1, MultiConsoleNotifyC::TRANSFER_UPLOAD, 1, 2);
    wrapper->TransferProgress(1, 7, 1, 2);
    wrapper->TransferProgress(1, MultiConsoleNotifyC::TRANSFER_UPLOAD_ABORTED, 10, 20);
    // An abort with no bar shown makes one, as a download.
    wrapper->TransferProgress(0, MultiConsoleNotifyC::TRANSFER_DOWNLOAD_ABORTED, 0, 0);
    const std::vector<std::string> events = {
        "event message Downloading Show",
        "event text bar Downloading rgb(199,139,7)",
        "event bar 7 25%",
        "event bar 7 50%",
        "event message Uploading Show",
        "event text bar Uploading rgb(10,130,255)",
        "event bar 8 0%",
        "event bar 7 100%",
        "event countdown",
        "event text Transfer Error, Download Aborted! red",
        "event countdown failed",
        "event message Downloading Show",
        "event text bar Downloading rgb(199,139,7)",
        "event text Transfer Error, Download Aborted! red",
        "event countdown failed",
    };
    EXPECT_EQ(JournalWith("event"), events);
}

TEST_F(MultiConsoleNotifyTest, TheEndOfATransferEndsTheLoadingMessageToo)
{
    withEventLog = true;
    auto wrapper = MakeOnline();
    EXPECT_FALSE(wrapper->LoadShow("D:\\ShowArchive\\Missing.zod", true, false, nullptr, 0));
    journal.Clear();
    // The failed load above left its message shown (an online console
    // waits for the transfer); the transfer's end counts it down.
    wrapper->TransferProgress(0, MultiConsoleNotifyC::TRANSFER_DOWNLOAD_DONE, 5, 5);
    const std::vector<std::string> events = {"event message Downloading Show",
                                             "event text bar Downloading rgb(199,139,7)", "event bar 7 100%",
                                             "event countdown", "event countdown"};
    EXPECT_EQ(JournalWith("event"), events);
    journal.Clear();
    wrapper->TransferProgress(0, MultiConsoleNotifyC::TRANSFER_DOWNLOAD_DONE, 5, 5);
    EXPECT_EQ(JournalWith("event countdown"), std::vector<std::string>{"event countdown"});
}

TEST_F(MultiConsoleNotifyTest, AShowRequestIsConfirmedFromTheEventLoopOnceTheConnectionDialogMayShow)
{
    multiConsole.client = true;
    multiConsole.transfer = IMultiConsoleC::TRANSFER_PROMPTED;
    auto wrapper = MakeOnline();
    EXPECT_EQ(wrapper->ShowRequested(), 0);
    EXPECT_EQ(wrapper->ShowRequested(), 1); // already waiting
    wrapper->UpdataData();
    QCoreApplication::processEvents();
    EXPECT_TRUE(multiConsole.dialogs.empty()); // the workspace's window is not up yet

    wrapper->ScheduleConnectionDialog();
    // The pass only queues the dialog; passes that run while it is open
    // leave the request alone.
    int passesDuringDialog = 0;
    dialogs.duringConfirmation = [&] {
        EXPECT_EQ(wrapper->ShowRequestState(), 2);
        wrapper->UpdataData();
        ++passesDuringDialog;
    };
    wrapper->UpdataData();
    EXPECT_TRUE(multiConsole.dialogs.empty());
    EXPECT_EQ(wrapper->ShowRequestState(), 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(passesDuringDialog, 1);
    // Declining opens Network Mode, queued in its turn.
    QCoreApplication::processEvents();
    EXPECT_EQ(multiConsole.dialogs,
              (std::vector<std::string>{"confirmation", "cancel sync", "master selection"}));
    EXPECT_EQ(wrapper->ShowRequestState(), 0);

    multiConsole.dialogs.clear();
    dialogs.confirm = true;
    dialogs.duringConfirmation = nullptr;
    EXPECT_EQ(wrapper->ShowRequested(), 0);
    wrapper->UpdataData();
    wrapper->UpdataData();
    QCoreApplication::processEvents();
    EXPECT_EQ(multiConsole.dialogs, (std::vector<std::string>{"confirmation", "current show"}));
}

TEST_F(MultiConsoleNotifyTest, WithoutDialogsAShowRequestWaitsForTheOperatorsAnswer)
{
    withDialogs = false;
    multiConsole.client = true;
    multiConsole.transfer = IMultiConsoleC::TRANSFER_PROMPTED;
    auto wrapper = MakeOnline();
    EXPECT_EQ(wrapper->ShowRequested(), 0);
    wrapper->ScheduleConnectionDialog();
    wrapper->UpdataData();
    QCoreApplication::processEvents();
    EXPECT_EQ(wrapper->ShowRequestState(), 1);
    EXPECT_TRUE(multiConsole.dialogs.empty());
}

// Without the dialog (the headless console) the operator's answer takes the
// dialog's path; a request that no longer waits (answered, aborted, its
// link lost) is forgotten by the next pass.
TEST_F(MultiConsoleNotifyTest, AnAnswerWithoutTheDialogTakesTheDialogsPath)
{
    using AnswerC = ContextWrapperC::ShowRequestAnswerC;
    multiConsole.client = true;
    auto wrapper = MakeOnline();
    EXPECT_FALSE(wrapper->AnswerShowRequest(AnswerC::CONFIRM));
    EXPECT_TRUE(multiConsole.dialogs.empty());

    multiConsole.transfer = IMultiConsoleC::TRANSFER_PROMPTED;
    EXPECT_TRUE(wrapper->AnswerShowRequest(AnswerC::DECLINE));
    QCoreApplication::processEvents();
    EXPECT_EQ(multiConsole.dialogs, (std::vector<std::string>{"cancel sync", "master selection"}));
    multiConsole.dialogs.clear();
    EXPECT_EQ(wrapper->ShowRequested(), 0);
    EXPECT_TRUE(wrapper->AnswerShowRequest(AnswerC::CONFIRM));
    EXPECT_EQ(multiConsole.dialogs, std::vector<std::string>{"current show"});
    EXPECT_EQ(wrapper->ShowRequestState(), 0);

    EXPECT_EQ(wrapper->ShowRequested(), 0);
    multiConsole.transfer = 0;
    wrapper->ScheduleConnectionDialog();
    wrapper->UpdataData();
    EXPECT_EQ(wrapper->ShowRequestState(), 0);
    EXPECT_EQ(multiConsole.dialogs, std::vector<std::string>{"current show"});
}
