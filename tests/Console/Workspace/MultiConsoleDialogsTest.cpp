// The multi-console dialogs driven offscreen over a fake multi-console
// object and service list: the master list, Network Mode's state and
// actions, the connection dialog and where the dialogs open.

#include "tests/Console/Workspace/MultiConsoleDialogsFixture.h"

#include "Console/Core/ContextCommand.h"
#include "Console/Workspace/AnimatedLabel.h"
#include "Console/Workspace/DialogMCInfoDisconnect.h"
#include "Console/Workspace/DialogMasterSelect.h"
#include "Console/Workspace/DialogShowRequestConfirmation.h"
#include "Console/Workspace/MasterListItem.h"
#include "Controls/SoftSelectButtonC.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTimer>
#include <QTimerEvent>

#include <vector>

namespace {

// Drives the dialogs through their slots and button signals and checks labels, result codes and
// the calls recorded by the fake multi-console object. A test sets the fake's fields and the
// service list first and builds the dialog afterwards, because the texts and buttons are checked
// right after construction; later changes need DoRefresh. RunWith carries the modal parts, acting
// from inside the dialog's own event loop, and Fire replaces waiting for a timer. The fake's
// records grow through a test, so a step either clears them or expects the earlier entries as
// well.
class MultiConsoleDialogsTest : public MultiConsoleDialogsFixture {
protected:
    int EnabledRows(const MasterListWidget& list)
    {
        int count = 0;
        // An enabled row is one that shows a master; rows without an entry are disabled.
        for (int row = 0; row < MasterListWidget::ROWS; ++row)
            count += list.Row(row)->isEnabled() ? 1 : 0;
        return count;
    }
    // The rows' texts.
    std::vector<std::string> RowTexts(const MasterListWidget& list)
    {
        // The texts come in row order, top to bottom. The list can be empty, so call front() or
        // back() on it only where rows are expected.
        std::vector<std::string> texts;
        for (int row = 0; row < MasterListWidget::ROWS; ++row) {
            if (list.Row(row)->isEnabled())
                texts.push_back(list.Row(row)->text().toStdString());
        }
        return texts;
    }
    // Runs the dialog modally; then, from its loop, what acts does.
    // The context commands sent, without the show's blobs: the console's
    // first pass relays the default fader pages once it runs, which can be
    // while a dialog's event loop turns on a slow machine.
    std::vector<int> SentControlTypes()
    {
        std::vector<int> types = multiConsole.SentTypes();
        std::erase(types, ContextCommand::BLOB);
        return types;
    }
    int RunWith(DialogMCInfo& dialog, const std::function<void()>& acts)
    {
        // Queued before runModal, which does not return until the dialog closes; the zero timer
        // then fires from the dialog's loop. With the dialog as context, the call is dropped if
        // the dialog is destroyed first.
        QTimer::singleShot(0, &dialog, [&dialog, acts] {
            acts();
            // Only a dialog still open is ended here, since a second done() would replace the
            // result the action gave. 7 differs from Accepted (1), Rejected (0) and the -1 of a
            // dialog that did not run.
            if (dialog.isVisible())
                dialog.done(7); // the action left it open
        });
        return dialog.runModal();
    }
    // Fires a running single-shot timer at once.
    static void Fire(const QTimer& timer)
    {
        // QTimer reacts to an event with its own id just as if the interval had passed. The id is
        // valid only while the timer runs, so check isActive() first.
        QTimerEvent event(timer.timerId());
        QCoreApplication::sendEvent(const_cast<QTimer*>(&timer), &event);
    }
};

TEST_F(MultiConsoleDialogsTest, FifteenMastersShowTenRowsAndScrollToTheLastPage)
{
    StartOnline();
    SetRole(RoleE::CLIENT);
    for (int i = 1; i <= 15; ++i)
        AddMaster(100 + i, "Desk " + std::to_string(i), i);
    DialogMasterSelect dialog(Home(), nullptr);
    const MasterListWidget& list = *dialog.List();
    EXPECT_EQ(EnabledRows(list), 10);
    EXPECT_EQ(RowTexts(list).front(), "Desk 1");
    // isHidden() asks whether the button itself was hidden. isVisible() would be false for every
    // child here, as the dialog is not shown.
    EXPECT_FALSE(list.DownButton()->isHidden());
    EXPECT_TRUE(list.UpButton()->isHidden());
    EXPECT_TRUE(list.NoMastersLabel()->isHidden());

    // 15 masters less 10 rows leave 5 steps, so the down button disappears with the fifth.
    for (int scroll = 1; scroll <= 5; ++scroll) {
        Q_EMIT list.DownButton()->pressed();
        EXPECT_FALSE(list.UpButton()->isHidden()) << scroll;
        EXPECT_EQ(list.DownButton()->isHidden(), scroll == 5) << scroll;
    }
    // The index counts from 0, so 5 puts Desk 6 in the top row and Desk 15 in the tenth.
    EXPECT_EQ(list.FirstVisible(), 5);
    EXPECT_EQ(RowTexts(list).front(), "Desk 6");
    EXPECT_EQ(RowTexts(list).back(), "Desk 15");
    dialog.List()->onScrollDown(); // the last page is the end
    EXPECT_EQ(list.FirstVisible(), 5);

    // A refresh after masters left keeps the first row within the list.
    while (framework->multiConsoleServices.size() > 12) {
        // The service list holds plain pointers, so an entry taken out by the test is deleted by
        // the test.
        delete framework->multiConsoleServices.back();
        framework->multiConsoleServices.pop_back();
    }
    dialog.DoRefresh();
    // The old first row 5 would leave only 7 of 12 masters in view; it is pulled back to 12 - 10 =
    // 2.
    EXPECT_EQ(list.FirstVisible(), 2);
    EXPECT_EQ(RowTexts(list).back(), "Desk 12");
}

TEST_F(MultiConsoleDialogsTest, WithoutOnlineMastersTheListSaysSoAndShowsNoRows)
{
    StartOnline();
    SetRole(RoleE::CLIENT);
    AddMaster(101, "Gone", 1, false);
    // Online, but the handle -1 keeps it out of the list just as the offline flag does for the
    // entry before it.
    AddMaster(-1, "No component", 2);
    DialogMasterSelect dialog(Home(), nullptr);
    EXPECT_EQ(EnabledRows(*dialog.List()), 0);
    EXPECT_FALSE(dialog.List()->NoMastersLabel()->isHidden());
    EXPECT_EQ(dialog.List()->NoMastersLabel()->text().toStdString(), "No Online Masters Found...");
    EXPECT_TRUE(dialog.List()->UpButton()->isHidden());
    EXPECT_TRUE(dialog.List()->DownButton()->isHidden());
}

TEST_F(MultiConsoleDialogsTest, TheCurrentMasterOnlineButNotConnectedIsStruckAndSelected)
{
    StartOnline();
    SetRole(RoleE::CLIENT);
    multiConsole.masterHandle = 102;
    AddMaster(101, "Stage Left", 1);
    AddMaster(102, "Front of House", 2, true, false);
    DialogMasterSelect dialog(Home(), nullptr);
    const MasterListWidget& list = *dialog.List();
    // Entries are identified by their component handle, and the list opens with the handle of the
    // console's current master selected.
    EXPECT_EQ(list.SelectedId(), 102);
    EXPECT_TRUE(list.Row(1)->IsStruck());
    EXPECT_TRUE(list.Row(1)->IsSelected());
    EXPECT_FALSE(list.Row(0)->IsStruck());
    EXPECT_FALSE(list.Row(0)->IsSelected());
    // The selection stays on the master through a refresh.
    dialog.List()->onSelect(0);
    // The refresh must keep the operator's choice, 101, and not jump back to the current master,
    // 102.
    dialog.DoRefresh();
    EXPECT_EQ(list.SelectedId(), 101);
}

TEST_F(MultiConsoleDialogsTest, AClientChangesToAnotherMasterOrReconnectsToItsOwn)
{
    StartOnline();
    SetRole(RoleE::CLIENT);
    multiConsole.masterHandle = 101;
    AddMaster(101, "Primary A", 1);
    AddMaster(102, "Primary B", 2);
    {
        // Nothing is picked in this block: the dialog starts with the current master, 101, already
        // selected.
        DialogMasterSelect dialog(Home(), nullptr);
        EXPECT_TRUE(dialog.List()->IsSelectable());
        // The current master, while commands are not both queued and
        // processed: Reconnect, which re-joins by force and leaves the file.
        EXPECT_EQ(dialog.ChangeMode(), NetworkModeC::ChangeE::RECONNECT);
        EXPECT_EQ(dialog.ChangeMasterButton()->Text().toStdString(), "Reconnect");
        EXPECT_EQ(RunWith(dialog, [&] { Q_EMIT dialog.ChangeMasterButton()->pressed(); }), QDialog::Accepted);
        EXPECT_EQ(multiConsole.changes_, std::vector<std::string>{"changeMode 0 0 " + CidText(1) + " force"});
        // Reconnecting keeps the same master, so no CID is written to the settings.
        EXPECT_EQ(MasterCidSetting(), "<missing>");
    }
    // Emptied so that the next block compares its own request only.
    multiConsole.changes_.clear();
    {
        DialogMasterSelect dialog(Home(), nullptr);
        dialog.List()->onSelect(1);
        EXPECT_EQ(dialog.ChangeMode(), NetworkModeC::ChangeE::OTHER_MASTER);
        EXPECT_EQ(dialog.ChangeMasterButton()->Text().toStdString(), "Change Master");
        EXPECT_EQ(RunWith(dialog, [&] { Q_EMIT dialog.ChangeMasterButton()->pressed(); }), QDialog::Accepted);
        // Going to another master is requested without force, and this time the CID is stored as
        // well.
        EXPECT_EQ(multiConsole.changes_, std::vector<std::string>{"changeMode 0 0 " + CidText(2)});
        EXPECT_EQ(MasterCidSetting(), CidText(2));
    }
    multiConsole.changes_.clear();
    {
        // An entry that has left the service list changes nothing.
        DialogMasterSelect dialog(Home(), nullptr);
        dialog.List()->onSelect(1);
        // The entry goes without a DoRefresh, so the dialog still shows and selects it when the
        // handler looks it up.
        delete framework->multiConsoleServices.back();
        framework->multiConsoleServices.pop_back();
        // The 7 comes from RunWith and shows that the handler left the dialog open.
        EXPECT_EQ(RunWith(dialog, [&] { dialog.onChangeMaster(); }), 7);
        EXPECT_TRUE(multiConsole.changes_.empty());
    }
}

TEST_F(MultiConsoleDialogsTest, TheControlButtonsTakeReleaseOrLeave)
{
    StartOnline();
    // A master in control with its backup connected releases control to it.
    SetRole(RoleE::MASTER);
    multiConsole.inControl = true;
    multiConsole.backupConnected = true;
    {
        DialogMasterSelect dialog(Home(), nullptr);
        EXPECT_EQ(dialog.ControlButton()->Text().toStdString(), "Release Control");
        EXPECT_TRUE(dialog.ChangeMasterButton()->isHidden());
        EXPECT_FALSE(dialog.List()->IsSelectable());
        EXPECT_EQ(RunWith(dialog, [&] { Q_EMIT dialog.ControlButton()->pressed(); }), QDialog::Accepted);
    }
    // Releasing control leaves two traces: the context command sent and the activation call on the
    // object.
    EXPECT_EQ(SentControlTypes(), std::vector<int>{ContextCommand::BACKUP_ACTIVATED});
    EXPECT_EQ(multiConsole.backupActivations, std::vector<bool>{true});

    // A backup standing by takes control, from the connection dialog too.
    SetRole(RoleE::BACKUP);
    // The backup neither has control nor is active, and its master is connected: the state in
    // which it is offered control.
    multiConsole.inControl = false;
    multiConsole.backupActive = false;
    multiConsole.connectedToMaster = true;
    {
        DialogMCInfoDisconnect dialog(Home(), nullptr);
        EXPECT_EQ(RunWith(dialog,
                          [&] {
                              EXPECT_FALSE(dialog.TakeControlButton()->isHidden());
                              Q_EMIT dialog.TakeControlButton()->pressed();
                          }),
                  QDialog::Accepted);
    }
    // The first entry is still the release from the step before; only the second belongs to this
    // takeover.
    EXPECT_EQ(SentControlTypes(),
              (std::vector<int>{ContextCommand::BACKUP_ACTIVATED, ContextCommand::BACKUP_ACTIVATED}));
    EXPECT_EQ(multiConsole.backupActivations, (std::vector<bool>{true, true}));

    // Go Offline leaves the group.
    {
        DialogMasterSelect dialog(Home(), nullptr);
        EXPECT_EQ(RunWith(dialog, [&] { Q_EMIT dialog.OfflineButton()->pressed(); }), QDialog::Accepted);
    }
    // No master's CID goes with the request, hence "none".
    EXPECT_EQ(multiConsole.changes_, std::vector<std::string>{"changeMode 0 0 none"});
}

TEST_F(MultiConsoleDialogsTest, RoleAndStatusLinesFollowTheConsolesState)
{
    StartOnline();
    struct RowC {
        RoleE role;
        bool inControl;
        bool connected;
        int masterActive;
        int fileActivity;
        bool backupSeen;
        const char* roleText;
        const char* status; // "" hidden
    };
    // The rows pin which state wins. A client with masterActive 0 and a backup with 2 both report
    // lost control, while 1 and 3 let the file activity through: 1 syncing, 2 saving, 3 loading.
    // Without a connection the backup says "No Master". Only a connected client with none of these
    // reaches the queue check, and its queue is not enabled yet.
    const RowC rows[] = {
        {RoleE::MASTER, false, false, 1, 0, false, "Primary", "Not In Control"},
        {RoleE::MASTER, true, false, 1, 0, true, "Primary (Master)", "Lost Backup"},
        {RoleE::BACKUP, false, true, 2, 0, false, "Backup (Tracking)", "Master Lost Control"},
        {RoleE::CLIENT, false, true, 0, 0, false, "Client", "Master Lost Control"},
        {RoleE::CLIENT, false, true, 1, 1, false, "Client", "Master Busy Syncing"},
        {RoleE::CLIENT, false, true, 3, 2, false, "Client", "Master Busy Saving"},
        {RoleE::CLIENT, false, true, 1, 3, false, "Client", "Master Busy Loading"},
        {RoleE::BACKUP, false, false, 1, 0, false, "Backup", "No Master"},
        {RoleE::CLIENT, false, true, 1, 0, false, "Client", "Not Queueing Commands"},
        {RoleE::OFFLINE, false, false, 1, 0, false, "Offline", ""},
    };
    for (const RowC& row : rows) {
        // The state is complete before the dialog is built, and each row gets a new dialog, so
        // nothing carries over from the last one.
        SetRole(row.role);
        multiConsole.inControl = row.inControl;
        multiConsole.connectedToMaster = row.connected;
        multiConsole.masterActive = row.masterActive;
        multiConsole.fileActivity = row.fileActivity;
        multiConsole.backupSeen = row.backupSeen;
        DialogMasterSelect dialog(Home(), nullptr);
        EXPECT_EQ(dialog.RoleLabel()->text().toStdString(), row.roleText) << row.roleText << " " << row.status;
        EXPECT_EQ(dialog.StatusLabel()->text().toStdString(), row.status) << row.roleText;
        EXPECT_EQ(dialog.StatusLabel()->isHidden(), *row.status == '\0') << row.status;
        // "None" only on an offline console, where every option is hidden.
        EXPECT_EQ(dialog.NoneLabel()->isHidden(), row.role != RoleE::OFFLINE) << row.status;
    }

    // Queued but not processed: a client's queue never runs.
    SetRole(RoleE::CLIENT);
    multiConsole.connectedToMaster = true;
    multiConsole.masterActive = 1;
    multiConsole.fileActivity = 0;
    // Queueing on, processing off. The other fields match the table's "Not Queueing Commands" row,
    // so only the queue makes the difference.
    Wrapper().enableCommandQ(true, false);
    DialogMasterSelect dialog(Home(), nullptr);
    EXPECT_EQ(dialog.StatusLabel()->text().toStdString(), "Not Processing Commands");
}

TEST_F(MultiConsoleDialogsTest, OnlyAClientOrAnUnconnectedBackupMayPickAMaster)
{
    StartOnline();
    struct RowC {
        RoleE role;
        bool inControl;
        bool connected;
        bool selectable;
    };
    // A client may pick even while connected. A backup may pick only when it is neither connected
    // nor in control, so either flag alone refuses it.
    const RowC rows[] = {{RoleE::CLIENT, false, true, true},  {RoleE::BACKUP, false, false, true},
                         {RoleE::BACKUP, false, true, false}, {RoleE::BACKUP, true, false, false},
                         {RoleE::MASTER, true, false, false}, {RoleE::OFFLINE, false, false, false}};
    // One master gives onSelect(0) a real row, so a selection that stays at -1 means refused and
    // not empty.
    AddMaster(101, "Primary A", 1);
    for (const RowC& row : rows) {
        SetRole(row.role);
        multiConsole.inControl = row.inControl;
        multiConsole.connectedToMaster = row.connected;
        DialogMasterSelect dialog(Home(), nullptr);
        EXPECT_EQ(dialog.List()->IsSelectable(), row.selectable) << static_cast<int>(row.role);
        EXPECT_EQ(dialog.ChangeMasterButton()->isHidden(), !row.selectable) << static_cast<int>(row.role);
        dialog.List()->onSelect(0);
        EXPECT_EQ(dialog.List()->SelectedId(), row.selectable ? 101 : -1) << static_cast<int>(row.role);
    }
}

TEST_F(MultiConsoleDialogsTest, TheConnectionDialogWaitsWithMovingDotsAndClosesWhenTheMasterIsBack)
{
    StartOnline();
    SetRole(RoleE::CLIENT);
    DialogMCInfoDisconnect dialog(Home(), nullptr);
    dialog.Prepare();
    EXPECT_EQ(dialog.Label()->ShownText().toStdString(), "Lost connection to Primary.\n\nAttempting to reconnect");
    dialog.Finish();
    // Set before Prepare, which chooses the text: the first Prepare, without it, spoke of a lost
    // connection.
    dialog.SetWaiting(true);
    dialog.Prepare();
    EXPECT_TRUE(dialog.TakeControlButton()->isHidden()); // a client may not take control
    const std::string waiting = "Waiting for Primary.\n\nOne moment please";
    EXPECT_EQ(dialog.Label()->ShownText().toStdString(), waiting);
    EXPECT_TRUE(dialog.Label()->Timer().isActive());
    EXPECT_EQ(dialog.Label()->Timer().interval(), 250);
    // Five states in a ring: one to four dots, then none, then one again. The slot is called
    // directly, so the test does not wait for the 250 ms timer.
    for (const char* dots : {".", "..", "...", "....", "", "."}) {
        dialog.Label()->onAnimate();
        EXPECT_EQ(dialog.Label()->ShownText().toStdString(), waiting + dots);
    }

    // While open it follows the object: the master is back.
    const int result = RunWith(dialog, [&] {
        // Without a master the refresh must not start the countdown that closes the dialog.
        dialog.DoRefresh(); // still no master
        EXPECT_FALSE(dialog.CloseTimer().isActive());
        multiConsole.connectedToMaster = true;
        dialog.DoRefresh();
        EXPECT_EQ(dialog.Label()->ShownText().toStdString(),
                  "Connection to your Primary console has been established!");
        EXPECT_FALSE(dialog.Label()->Timer().isActive());
        EXPECT_TRUE(dialog.TakeControlButton()->isHidden());
        EXPECT_TRUE(dialog.TroubleshootButton()->isHidden());
        EXPECT_TRUE(dialog.CloseTimer().isActive());
        EXPECT_EQ(dialog.CloseTimer().interval(), 2000);
        // Ends the 2000 ms pause at once. The dialog is closed when RunWith looks, so the result
        // stays Accepted and does not become 7.
        Fire(dialog.CloseTimer());
    });
    EXPECT_EQ(result, QDialog::Accepted);
    // Closing also drops the waiting state set before the run.
    EXPECT_FALSE(dialog.IsWaiting());
}

TEST_F(MultiConsoleDialogsTest, TheConnectionDialogOpensItselfFromTheEventLoopWhenTheMasterIsLost)
{
    StartOnline();
    SetRole(RoleE::CLIENT);
    multiConsole.connectedToMaster = true;
    // The call creates the dialog even though it does not show it, so ConnectionDialog() is not
    // null below.
    Home().OpenConnectionDialog(); // the start-up check: a master, so it stays closed
    DialogMCInfoDisconnect* dialog = Home().ConnectionDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isVisible());

    multiConsole.connectedToMaster = false;
    dialog->DoRefresh(); // inside a pass: only queued
    EXPECT_FALSE(dialog->isVisible());
    bool opened = false;
    // Queued behind the opening, so it runs while the dialog is up. It notes that and closes the
    // dialog again, which lets the loop showing it end and processEvents return.
    QTimer::singleShot(0, dialog, [&] {
        opened = dialog->isVisible();
        dialog->reject();
    });
    QCoreApplication::processEvents();
    EXPECT_TRUE(opened);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(MultiConsoleDialogsTest, TroubleshootOpensNetworkModeOrOnlyClosesWhenItIsOpen)
{
    StartOnline();
    SetRole(RoleE::CLIENT);
    {
        DialogMCInfoDisconnect dialog(Home(), nullptr);
        // Stands in for a Network Mode dialog that is already up: the button then opens no second
        // one and just accepts.
        Home().SetNetworkModeOpen(true);
        EXPECT_EQ(RunWith(dialog, [&] { Q_EMIT dialog.TroubleshootButton()->pressed(); }), QDialog::Accepted);
        Home().SetNetworkModeOpen(false);
    }
    DialogMCInfoDisconnect dialog(Home(), nullptr);
    bool networkModeShown = false;
    const int result = RunWith(dialog, [&] {
        // Queued before the button is pressed, because the press returns only after Network Mode
        // closes; the timer fires in that inner loop.
        QTimer::singleShot(0, [&] {
            networkModeShown = Home().IsNetworkModeOpen();
            // The button's handler makes the Network Mode dialog itself, so the test has no
            // pointer to it and searches the open windows.
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* networkMode = qobject_cast<DialogMasterSelect*>(widget); networkMode && widget->isVisible())
                    networkMode->reject();
            }
        });
        Q_EMIT dialog.TroubleshootButton()->pressed();
    });
    EXPECT_TRUE(networkModeShown);
    EXPECT_EQ(result, QDialog::Rejected); // Network Mode's result
    // The open flag is cleared again when Network Mode closes, or the next press would only close
    // the connection dialog.
    EXPECT_FALSE(Home().IsNetworkModeOpen());
}

TEST_F(MultiConsoleDialogsTest, RunModalCoversTheCiaBandOfAreaZeroInModalMode)
{
    StartOnline();
    DialogShowRequestConfirmation dialog(Home(), nullptr);
    // No parent was passed, so the dialog took the window of area 0 by itself.
    EXPECT_EQ(dialog.parentWidget(), &Area().window);
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    QRect placed;
    bool modal = false;
    const int result = RunWith(dialog, [&] {
        // Geometry and modal state are read while the dialog is open, as modal mode ends with it.
        placed = dialog.geometry();
        modal = workspace->IsModal();
        Q_EMIT dialog.YesButton()->pressed();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    // The top is 1024 - 389 = 635 and the height 353, so the dialog ends at 988 and leaves the
    // bottom 36 rows uncovered.
    EXPECT_EQ(placed, QRect(0, 1024 - 389, 1280, 389 - 36));
    EXPECT_TRUE(modal);
    EXPECT_FALSE(workspace->IsModal());
    // The same dialog object runs a second time, and the earlier Accepted must not stick.
    EXPECT_EQ(RunWith(dialog, [&] { Q_EMIT dialog.NoButton()->pressed(); }), QDialog::Rejected);
}

TEST_F(MultiConsoleDialogsTest, WithoutAWorkspaceOrAnAreaNoDialogRuns)
{
    StartOnline(false);
    DialogShowRequestConfirmation noArea(Home(), nullptr);
    // -1 is no QDialog result, so a caller can tell "did not run" from a rejection.
    EXPECT_EQ(noArea.runModal(), -1);
    MultiConsoleDialogsC alone(nullptr);
    DialogMasterSelect noWorkspace(alone, nullptr);
    EXPECT_EQ(noWorkspace.runModal(), -1);
    // A confirmation that cannot be shown counts as refused.
    EXPECT_FALSE(alone.ConfirmShowRequest());
}

TEST_F(MultiConsoleDialogsTest, WithoutAMultiConsoleObjectEveryHandlerDoesNothing)
{
    Start(); // offline: the wrapper has no multi-console object
    workspace->AddArea(&Area());
    DialogMasterSelect dialog(workspace->GetMultiConsoleDialogs(), nullptr);
    EXPECT_TRUE(dialog.RoleLabel()->text().isEmpty());
    // 7 again means that none of the three handlers closed the dialog.
    EXPECT_EQ(RunWith(dialog,
                      [&] {
                          dialog.onControl();
                          dialog.onOffline();
                          dialog.onChangeMaster();
                      }),
              7);
    DialogMCInfoDisconnect connection(workspace->GetMultiConsoleDialogs(), nullptr);
    connection.DoRefresh();
    // Gives an opening queued by the refresh the chance to run; without this the check below would
    // prove nothing.
    QCoreApplication::processEvents();
    EXPECT_FALSE(connection.isVisible());
    // Having no multi-console object is not the same as having lost the master.
    EXPECT_FALSE(connection.LacksMaster());
}

} // namespace
