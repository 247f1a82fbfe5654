// The context wrapper and the subsystems around it: show control, the input
// processor, the event log dialog, the multi-console object, the command
// history, the patch and the live state's change report.

#include "ContextWrapperFixture.h"

#include "Console/Core/ContextCommand.h"
#include "Console/Core/ServiceListNotifierC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Objects/CommandHistory.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"
#include "ShowDataObjects/Objects/CommandRecordC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "tests/ShowDataObjects/ShowDataTestSupport.h"

namespace {

// Counts notifications and ignores their arguments, so a test can tell one report from none or
// from two.
struct CountingObserverC : ChangeSetC::ChangeObserverC {
    void OnDataChanged(double, double, int) override { ++changes; }
    int changes = 0;
};

// The context command types the multi-console object was handed (-1 for
// bytes that are no context command).
std::vector<int> SentTypes(FakeMultiConsoleC& multiConsole)
{
    // A rejected message leaves the command empty, GetType then fails and the entry becomes -1.
    // The list therefore keeps one entry per message, in the order sent.
    std::vector<int> types;
    for (const auto& bytes : multiConsole.Sent()) {
        ContextCommand command;
        command.SetFromBytes(bytes.data(), static_cast<int>(bytes.size()));
        int type = -1;
        types.push_back(command.GetType(type) ? type : -1);
    }
    return types;
}

TEST_F(ContextWrapperTest, ShowControlTicksOncePerPassUnderTheContextLockAndQueuesItsItems)
{
    // Make reads this flag when it fills in the services, so it has to be set before the call.
    withShowControl = true;
    auto wrapper = Make();
    ASSERT_NE(showControl, nullptr);
    // The three links below exist as soon as the wrapper is constructed; Initialize has not run
    // yet.
    EXPECT_EQ(showControl->callback, static_cast<IShowCtrlCallback*>(wrapper.get()));
    EXPECT_EQ(framework->m_pShowControlSink, showControl->input);
    EXPECT_EQ(wrapper->GetRuntime()->GetShowControl(), static_cast<IShowControlC*>(showControl));
    // The fake gets the wrapper's own lock so that it can count the ticks that arrive while the
    // lock is held.
    showControl->contextLock = wrapper->GetLock();
    wrapper->Initialize();
    for (int pass = 0; pass < 3; ++pass)
        wrapper->UpdataData();
    // Three passes give three ticks, and the second count shows that none of them came without the
    // lock.
    EXPECT_EQ(showControl->ticks, 3);
    EXPECT_EQ(showControl->ticksUnderLock, 3);

    CommandItemListC items;
    items.AddKey(5, false, 1);
    items.AddNumber(7, false, 0);
    showControl->callback->OnShowControlItems(items);
    // The number at the end is the count of items, one key and one number. The entry also names
    // show control as the source, which the learned items below do not have.
    EXPECT_EQ(JournalWith("input"), std::vector<std::string>{"input show-control queue 2"});
    // A learned event is ordinary input.
    showControl->callback->OnLearnedItems(items);
    EXPECT_EQ(JournalWith("input"), (std::vector<std::string>{"input show-control queue 2", "input queue 2"}));
}

TEST_F(ContextWrapperTest, EngineRequestsGoToTheInputProcessor)
{
    auto wrapper = Make();
    // The calls go through the engine's callback interface, the way the engine sees the wrapper.
    IContextC::IContextCallbackC& callback = *wrapper;
    callback.Undo(4);
    callback.SetFaderLevel(2, 5.0, 70);
    callback.RecordSnapshot(3.0);
    callback.RecallSnapshot(8.0);
    auto* items = new CommandItemListC;
    items->AddKey(12, false, 1);
    callback.QueueCommandItems(items); // the wrapper frees it
    // One journal entry per request, in call order. The doubles appear without decimals, so 5.0
    // reads as 5.
    EXPECT_EQ(JournalWith("input"), (std::vector<std::string>{"input undo 4", "input fader 2 5 70", "input record 3",
                                                             "input recall 8", "input queue 1"}));
}

TEST_F(ContextWrapperTest, ThePassReportsTheLiveChangesOnce)
{
    auto wrapper = Make();
    wrapper->Initialize();
    CountingObserverC observer;
    ChannelLevelListC* manual = wrapper->GetRuntime()->GetManualList();
    manual->AddObserver(&observer);
    manual->Touch(3.0);
    // Touch only notes the change. Observers hear of it when the next pass reports, not from
    // inside the call that made the change.
    EXPECT_EQ(observer.changes, 0);
    wrapper->UpdataData();
    EXPECT_EQ(observer.changes, 1);
    wrapper->UpdataData();
    // The first pass used up the change, so a second pass without a new Touch stays silent.
    EXPECT_EQ(observer.changes, 1);
    // The observer was declared after the wrapper and is destroyed before it, so it leaves the
    // list while both still exist.
    manual->RemoveObserver(&observer);
}

TEST_F(ContextWrapperTest, TheServiceListReportsOnceOnTheNextPassOfAnOnlineConsole)
{
    auto wrapper = Make(true);
    wrapper->Initialize();
    CountingObserverC observer;
    wrapper->GetServiceListNotifier()->AddObserver(&observer);
    // Code 0 is the one that marks the list dirty. As with the live changes, nothing is reported
    // until a pass runs.
    wrapper->SetServiceListDirty(0);
    EXPECT_TRUE(wrapper->IsServiceListDirty());
    EXPECT_EQ(observer.changes, 0);
    wrapper->UpdataData();
    EXPECT_EQ(observer.changes, 1);
    // The pass that reports also clears the mark, which is why the following pass adds no second
    // report.
    EXPECT_FALSE(wrapper->IsServiceListDirty());
    wrapper->UpdataData();
    EXPECT_EQ(observer.changes, 1);
}

TEST_F(ContextWrapperTest, ThePassClearsTheRelaySuppression)
{
    auto wrapper = Make();
    wrapper->Initialize();
    // Suppression is kept per index: setting 1 leaves 0 alone. It lasts until the next pass, so
    // code that needs it longer has to ask again.
    wrapper->SuppressObjectRelay(1);
    EXPECT_TRUE(wrapper->IsObjectRelaySuppressed(1));
    EXPECT_FALSE(wrapper->IsObjectRelaySuppressed(0));
    wrapper->UpdataData();
    EXPECT_FALSE(wrapper->IsObjectRelaySuppressed(1));
}

TEST_F(ContextWrapperTest, LoadResultsReachTheEventLogOnTheNextPass)
{
    withEventLog = true;
    auto wrapper = Make(true);
    wrapper->Initialize();
    wrapper->clientLoadInitiated(); // no dialog before the first pass: nothing shown
    EXPECT_TRUE(JournalWith("event").empty());
    wrapper->UpdataData();
    ASSERT_NE(eventLog, nullptr);
    // The first pass makes the dialog and already refreshes it once.
    EXPECT_EQ(eventLog->refreshes, 1);

    wrapper->clientLoadInitiated();
    wrapper->clientLoadFileResult(true);
    wrapper->UpdataData();
    wrapper->UpdataData(); // the success is shown once
    wrapper->clientLoadFileResult(false);
    wrapper->UpdataData();
    wrapper->SetMasterLoadPending(true);
    wrapper->MasterLoadFailed();
    wrapper->UpdataData();
    wrapper->UpdataData();
    // The first line comes from the load's start, the next two from the success. Each failure then
    // gives a red text and a failed countdown. The client's failure is followed by three passes
    // and still appears once, so a result is used up by the pass that shows it.
    EXPECT_EQ(JournalWith("event"), (std::vector<std::string>{
                                        "event message Loading Show from Master",
                                        "event text Uploaded show to master",
                                        "event text Waiting for master to send show back...",
                                        "event text Error, client show file load failed red",
                                        "event countdown failed",
                                        "event text Error, master show file load failed red",
                                        "event countdown failed",
                                    }));
    // One refresh for each of the six passes, whether or not there was anything to show.
    EXPECT_EQ(eventLog->refreshes, 6);
}

TEST_F(ContextWrapperTest, StorageProgressGoesToTheEventLogOnceItExists)
{
    withEventLog = true;
    auto wrapper = Make();
    wrapper->Initialize();
    IEventLogSinkC* sink = wrapper->GetShowDocument()->GetEventLogSink();
    ASSERT_EQ(sink, static_cast<IEventLogSinkC*>(wrapper.get()));
    sink->LogEvent("Processing show...", 1); // no dialog yet: the message log
    wrapper->UpdataData();
    sink->LogEvent("Re-building show...", 1);
    // The second argument decides: 1 puts the text in the dialog, 0 keeps it out.
    sink->LogEvent("plain", 0);
    // One of three texts arrives. The first came before the dialog existed and is not replayed
    // later; the last was logged with 0.
    EXPECT_EQ(JournalWith("event"), std::vector<std::string>{"event text Re-building show..."});
}

TEST_F(ContextWrapperTest, PatchChangesReachTheEncodersAndThePatchListeners)
{
    auto wrapper = Make();
    int first = 0;
    int second = 0;
    wrapper->AddPatchListener([&] { ++first; });
    // Only this handle is kept, because only this listener is removed. The first one stays on to
    // show that removal takes out a single listener.
    const int handle = wrapper->AddPatchListener([&] { ++second; });
    PatchCollectionC* patch = wrapper->GetShowDocument()->GetPatch();
    EXPECT_EQ(wrapper->GetPatchCollection(), static_cast<IPatchCollectionC*>(patch));
    patch->MarkDirty();
    patch->NotifyObservers();
    wrapper->RemovePatchListener(handle);
    patch->MarkDirty();
    patch->NotifyObservers();
    // The first listener hears both rounds, the second only the one before its removal.
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);
    // The encoders are told in both rounds, independently of which listeners are registered. No
    // Initialize was needed: the wrapper follows the patch from its construction.
    EXPECT_EQ(JournalWith("input"), (std::vector<std::string>{"input encoders", "input encoders"}));
}

TEST_F(ContextWrapperTest, FixtureChangesGoToThePatchManager)
{
    auto wrapper = Make();
    wrapper->Initialize();
    FixtureDescListC* library = wrapper->GetShowDocument()->GetFixtureLibrary();
    EXPECT_EQ(library->GetNotifier(), static_cast<FixtureDescListC::FixtureListNotifier*>(wrapper.get()));
    // The fixture pointer may be null here because the journal records only the flag: true reads
    // as added, false as removed.
    library->GetNotifier()->FixtureChanged(nullptr, true);
    library->GetNotifier()->FixtureChanged(nullptr, false);
    EXPECT_EQ(JournalWith("fixture"), (std::vector<std::string>{"fixture added", "fixture removed"}));
}

TEST_F(ContextWrapperTest, TheCommandHistoryIsSharedByRole)
{
    struct Row {
        const char* name;
        bool network;
        bool master;
        bool inControl;
        bool mayRecord;
        std::vector<int> sent; // after a record, an undo step and a clear
    };
    // A standalone console records but has nobody to send to, and a client does neither. In
    // control, the record goes out as type 7. Only the master also sends the undo step's number as
    // type 5 and the clear as type 6; a backup in control keeps those two to itself.
    const Row rows[] = {
        {"standalone", false, false, false, true, {}},
        {"client", true, false, false, false, {}},
        {"master in control", true, true, true, true, {7, 5, 6}},
        {"backup in control", true, false, true, true, {7}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The history is a single shared object, so each row makes a new one. Otherwise the counts
        // checked below would include records of the rows before.
        CommandHistory::Create();
        // The fake belongs to the fixture and outlives each row's wrapper, so its list has to be
        // emptied by hand.
        multiConsole.sent.clear();
        multiConsole.master = row.master;
        multiConsole.inControl = row.inControl;
        auto wrapper = Make(row.network);
        wrapper->Initialize();
        CommandHistory& history = *CommandHistory::Instance();
        history.AddRecord(new CommandRecordC("USER 1", "Chan 1 @ 50", 0, 0), false);
        EXPECT_EQ(history.Count(), row.mayRecord ? 1u : 0u);
        wrapper->OnNewUndoStep(4);
        history.ClearUndo();
        EXPECT_EQ(SentTypes(multiConsole), row.sent);
        // The wrapper reacts to the history's records, so it is destroyed while the history still
        // exists.
        wrapper.reset();
        CommandHistory::Shutdown();
    }
}

TEST_F(ContextWrapperTest, ATransferSaveTellsTheClientItEnded)
{
    struct Row {
        const char* name;
        bool inControl;
        int transfer;
        bool sends;
    };
    // Both conditions are needed, being in control and a transfer in its saving state. The second
    // and third rows each drop one of them.
    const Row rows[] = {{"in control, transfer saving", true, IMultiConsoleC::TRANSFER_SAVING, true},
                        {"in control, no transfer", true, 0, false},
                        {"client", false, IMultiConsoleC::TRANSFER_SAVING, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        multiConsole.sent.clear();
        multiConsole.inControl = row.inControl;
        multiConsole.transfer = row.transfer;
        auto wrapper = Make(true);
        wrapper->Initialize();
        wrapper->OnSaveFinished();
        const auto sent = multiConsole.Sent();
        if (row.sends) {
            // The message is the single byte 10, not a context command, which would need at least
            // five bytes.
            EXPECT_EQ(sent, (std::vector<std::vector<unsigned char>>{{10}}));
        } else {
            EXPECT_TRUE(sent.empty());
        }
    }
}

TEST_F(ContextWrapperTest, AChangedShowDescriptionIsShownToTheOtherConsoles)
{
    auto wrapper = Make(true);
    wrapper->Initialize();
    wrapper->GetShowDocument()->GetShowInformationRecord().SetText1("Hamlet, act 2");
    wrapper->UpdataData();
    // The pass compares nothing the test has to trigger: changing the record is enough, and one
    // pass sends one text.
    EXPECT_EQ(multiConsole.serviceTexts, std::vector<std::string>{"Hamlet, act 2 / 1"});
}

TEST_F(ContextWrapperTest, ClosingTheEventLogAbortsASynchronisation)
{
    auto wrapper = Make(true);
    wrapper->Initialize();
    wrapper->OnEventLogClosing(); // nothing to abort
    EXPECT_EQ(multiConsole.aborts, 0);
    wrapper->SetSynchronizing(true);
    wrapper->OnEventLogClosing(); // the object refuses
    // An opening that had been posted would run now, so the empty list below really means that
    // none was asked for.
    QCoreApplication::processEvents();
    EXPECT_TRUE(multiConsole.dialogs.empty());
    // Now the fake agrees to abort. Its counter goes up for the refused call too, hence 2 below.
    multiConsole.synchronizing = true;
    wrapper->OnEventLogClosing();
    EXPECT_EQ(multiConsole.aborts, 2);
    // Network Mode opens from the event loop, not inside the closing.
    EXPECT_TRUE(multiConsole.dialogs.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(multiConsole.dialogs, std::vector<std::string>{"master selection"});
}

TEST_F(ContextWrapperTest, ChannelAccessors)
{
    auto wrapper = Make();
    wrapper->Initialize();
    ShowDocumentC& show = *wrapper->GetShowDocument();
    // Sets the valid channels to 1 through 6, which makes 0 and 7 in the tables below the values
    // just outside.
    show.GetSystemSettings()->SetNumberOfChannels(6);
    using namespace ShowDataTest;
    const auto intensity = Parameter(Function(1, 0, {Group({Slot("i", 0, 255, 0, 100)})}), 0);
    const auto pan = Parameter(Function(2, 0, {Group({Slot("p", 0, 255, 0, 100)})}), 1);
    FixtureModeC dimmer;
    dimmer.m_parameters.push_back(intensity);
    FixtureModeC mover;
    mover.m_parameters = {intensity, pan};
    FixtureModeC scroller;
    scroller.m_parameters.push_back(pan);
    AddFixture(show, "dimmer", {dimmer});
    AddFixture(show, "mover", {mover});
    AddFixture(show, "scroller", {scroller});
    Patch(show, 1, "dimmer", 1, 1);
    Patch(show, 2, "mover", 2, 3);
    Patch(show, 3, "scroller", 4, 4);
    // Channel 4 gets two fixtures, so the answer has to take both into account and not stop at the
    // first.
    Patch(show, 4, "dimmer", 5, 5);
    Patch(show, 4, "mover", 6, 7);
    struct Row {
        int channel;
        bool intensityOnly;
    };
    // Channel 1 has a dimmer only. Channel 2 adds pan, 3 has pan alone, and the mover on 4
    // outweighs its dimmer, so these three are false. Channel 5 has no fixture and 0 and 7 lie
    // outside the show, and all three answer true.
    const Row rows[] = {{0, true}, {1, true}, {2, false}, {3, false}, {4, false}, {5, true}, {7, true}};
    for (const Row& row : rows)
        EXPECT_EQ(wrapper->IsIntensityOnlyChannel(row.channel), row.intensityOnly) << row.channel;

    ContextC& context = *wrapper->GetOwnContext();
    // Each list gets a different entry so that the flags can be told apart: the user's selection
    // feeds flag 0, the last selection flag 1 and the live channels flag 2.
    context.GetUserSelection(false)->FindEntry(2, 1, true);
    context.GetUserLastSelection()->FindEntry(3, 1, true);
    wrapper->GetLiveChannels()->FindEntry(2, 1, true);
    for (int channel : {0, 1, 2, 3, 7}) {
        SCOPED_TRACE(channel);
        EXPECT_EQ(wrapper->GetChannelFlag0(channel), channel == 2);
        EXPECT_EQ(wrapper->GetChannelFlag1(channel), channel == 3);
        // Flag 2 works the other way round: it is set for a channel within 1 to 6 that is not
        // live. So 1 and 3 have it, while 2 is live and 0 and 7 are out of range.
        EXPECT_EQ(wrapper->GetChannelFlag2(channel), channel >= 1 && channel <= 6 && channel != 2);
    }

    ASSERT_NE(wrapper->GetParameterFilter(), nullptr);
    // The accessor hands out the wrapper's own set, so the insert changes the filter itself and
    // the copy taken below contains it.
    wrapper->GetParameterFilter()->insert(7);
    wrapper->GetCategoryFilter()->insert(2);
    EXPECT_EQ(wrapper->CopyParameterFilter(), std::set<int>{7});
    EXPECT_EQ(*wrapper->GetCategoryFilter(), std::set<int>{2});
    EXPECT_EQ(wrapper->GetChannelLevels(), wrapper->GetRuntime()->GetLevelStore());
    EXPECT_TRUE(wrapper->GetPatchGridMap().empty());
}

TEST_F(ContextWrapperTest, TargetAccessors)
{
    auto wrapper = Make();
    wrapper->Initialize();
    ShowDocumentC& show = *wrapper->GetShowDocument();
    constexpr int EFFECT = 10;
    constexpr int SUBMASTER = 2;
    // Passing true makes the effect if it is missing, so the target set below refers to an effect
    // that exists.
    ASSERT_NE(show.FindEffect(3.0, true), nullptr);
    TObjectId effect;
    effect.Set(3.0, -1.0);
    wrapper->GetOwnContext()->SetCurrentTarget(EFFECT, effect, nullptr);
    EXPECT_EQ(wrapper->GetCurrentTarget(EFFECT, -1.0, false, true).number, 3.0);

    // The submaster's references are brought up to the show's last dispatch.
    TObjectId sub;
    sub.Set(5.0, -1.0);
    ChannelLevelListC* levels = show.GetTargetLevelList(SUBMASTER, sub, true);
    ASSERT_NE(levels, nullptr);
    // Puts the list out of step with the show, so the equality below can only come from the
    // refresh.
    levels->SetRefreshStamp(-1);
    wrapper->RefreshReferences(SUBMASTER, sub);
    // The list keeps its stamp signed and the show its dispatch time unsigned; the cast lets both
    // be compared as the same 32 bits.
    EXPECT_EQ(static_cast<std::uint32_t>(levels->GetRefreshStamp()), show.GetLastDispatchTime());
    TObjectId missing;
    missing.Set(6.0, -1.0);
    wrapper->RefreshReferences(SUBMASTER, missing); // nothing to refresh, nothing made
    // Looked up with false, which does not create. With true the lookup itself would make the list
    // and hide what is being checked.
    EXPECT_EQ(show.GetTargetLevelList(SUBMASTER, missing, false), nullptr);
}

} // namespace
