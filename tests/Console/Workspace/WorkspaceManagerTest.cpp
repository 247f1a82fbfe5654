// The workspace manager: construction and teardown around the singletons
// and the sound thread, the data kinds it handles, the display settings,
// modal mode, quitting and show loading.

#include "tests/Console/Workspace/WorkspaceFixture.h"

#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/FontCache.h"
#include "Console/Workspace/VekVersion.h"
#include "Platform/PrivateProfile.h"
#include "Text/KeyHelpManager.h"

#include <QWidget>

namespace {

// Adds nothing of its own; the journal, the questions, the exits and the answerYes switch used
// below are inherited members.
class WorkspaceManager : public WorkspaceFixture {};

// Returns a copy without the entries that begin with prefix, the others in their old order. With
// "sound", "sound start" is dropped and "main SetHighContrast 0" stays; an empty prefix would drop
// every entry.
std::vector<std::string> Without(const std::vector<std::string>& journal, const std::string& prefix)
{
    std::vector<std::string> kept;
    for (const std::string& entry : journal) {
        // Searching backwards from position 0 can match only at position 0, so this is a
        // starts-with test that leaves alone an entry holding the prefix further in.
        if (entry.rfind(prefix, 0) != 0)
            kept.push_back(entry);
    }
    return kept;
}

TEST_F(WorkspaceManager, ConstructionMakesTheConsoleAndTeardownStopsTheSoundFirst)
{
    Start();
    EXPECT_NE(VekVersion::Existing(), nullptr);
    EXPECT_NE(FontCache::Existing(), nullptr);
    EXPECT_NE(KeyHelpManager::Existing(), nullptr);
    ContextWrapperC* wrapper = workspace->GetCore().GetWrapper();
    ASSERT_NE(wrapper, nullptr);
    EXPECT_TRUE(wrapper->IsUpdateTimerActive()); // initialised
    // The comparison covers the whole journal, so any other entry made during the start fails the
    // test too.
    EXPECT_EQ(journal, std::vector<std::string>{"sound start"});

    // Registered for 23, 18, 40 and 3: each kind reaches DoRefresh, in the
    // order in which the notifier collected them.
    FakeAreaC area(1);
    RecordingDisplayC display(journal, "d");
    // The display is made known twice, as a page of the area and by registration, before the first
    // update.
    area.pages = {&display};
    workspace->AddArea(&area);
    workspace->RegisterDisplay(&display);
    wrapper->UpdataData(); // the notifier initialises
    journal.clear();
    DataNotifierC& notifier = workspace->GetCore().GetNotifier();
    // Three kinds are sent before a single update, and the exact comparison then wants two
    // entries, ReloadPatch ahead of OnModeChanged. An extra call or the opposite order would fail.
    notifier.Notify(18);
    notifier.Notify(23);
    notifier.Notify(3);
    wrapper->UpdataData();
    EXPECT_EQ(journal, (std::vector<std::string>{"d ReloadPatch", "d OnModeChanged"}));
    journal.clear();

    workspace->Teardown();
    // The entry's text records that the wrapper still existed when the sound stopped, so
    // destroying the wrapper first would show up here.
    EXPECT_EQ(journal, std::vector<std::string>{"sound stop, wrapper alive"});
    EXPECT_EQ(VekVersion::Existing(), nullptr);
    EXPECT_EQ(KeyHelpManager::Existing(), nullptr);
    EXPECT_EQ(ConsoleInputProcessorC::Existing(), nullptr);
    // No expectation follows; the test passes if this call returns without harm after everything
    // has been taken down.
    workspace->Teardown(); // a second teardown does nothing
}

TEST_F(WorkspaceManager, MonitorOffsetsShiftEveryPageOfTheArea)
{
    // 0.02 as a float lies just below 0.02: 50 gives 10 - 9, 100 gives 10 - 19.
    EXPECT_EQ(MonitorInfoC::Correction(0), 10);
    // The fraction is cut off, so the result stays one above the round value: an exact 0.02 would
    // give 0 for 50 and -10 for 100.
    EXPECT_EQ(MonitorInfoC::Correction(50), 1);
    EXPECT_EQ(MonitorInfoC::Correction(100), -9);

    // The last two numbers of each monitor go through Correction: 0 and 50 become 10 and 1, 100
    // and 100 become -9 and -9. Areas find their monitor by its number.
    monitors = {{1, QRect(0, 0, 1920, 1080), 0, 50}, {2, QRect(1920, 0, 1280, 1024), 100, 100}};
    Start();
    FakeAreaC first(1);
    FakeAreaC second(2);
    FakeAreaC nowhere(7); // no such monitor: untouched
    RecordingDisplayC a(journal, "a");
    RecordingDisplayC b(journal, "b");
    RecordingDisplayC c(journal, "c");
    first.pages = {&a, &b};
    second.pages = {&c};
    // Page c is shared with the second area on purpose: if the area without a monitor were handled
    // as well, c would appear twice in the journal.
    nowhere.pages = {&c};
    // None of the three displays is registered with the workspace, so the offsets can only reach
    // them through the pages of their areas.
    workspace->AddArea(&first);
    workspace->AddArea(&second);
    workspace->AddArea(&nowhere);
    ContextWrapperC* wrapper = workspace->GetCore().GetWrapper();
    wrapper->UpdataData();
    journal.clear();
    workspace->GetCore().GetNotifier().Notify(40);
    wrapper->UpdataData();
    EXPECT_EQ(journal, (std::vector<std::string>{"a SetChildOffset 10 1", "b SetChildOffset 10 1",
                                                 "c SetChildOffset -9 -9"}));
}

TEST_F(WorkspaceManager, SettingsAreWrittenAndReachEveryDisplay)
{
    // Both values have to be in the file before Start, because the getters are checked right after
    // it. They are chosen to differ from what the setters write later, so each write is visible.
    Platform::WritePrivateProfileString("VEK", "HighContrast", "1", "vek.ini");
    Platform::WritePrivateProfileString("VEK", "GroupBy5", "0", "vek.ini");
    Start();
    EXPECT_TRUE(workspace->GetHighContrast());
    // Nothing was written for this setting or for ConfirmQuit, so these two checks show the values
    // used without an entry: false and true.
    EXPECT_FALSE(workspace->GetShowRefString());
    EXPECT_FALSE(workspace->GetGroupBy5());
    EXPECT_TRUE(workspace->GetConfirmQuit());

    RecordingDisplayC main(journal, "main");
    RecordingDisplayC ciaPage(journal, "cia");
    workspace->RegisterDisplay(&main);
    workspace->RegisterDisplay(&ciaPage);
    journal.clear();
    workspace->SetHighContrast(false);
    EXPECT_EQ(Ini("HighContrast"), "0");
    EXPECT_FALSE(workspace->GetHighContrast());
    // This change is checked only in the file; the journal comparison below has no entry for it.
    workspace->SetGroupBy5(true);
    EXPECT_EQ(Ini("GroupBy5"), "1");
    // The toggle is already true at the second call. The list below therefore holds one
    // SetGlobalToggle for each display from the pair of calls, and the ApplyGlobalToggle entries
    // come after both of them.
    workspace->SetGlobalToggle(true, false);
    workspace->SetGlobalToggle(true, true);
    EXPECT_TRUE(workspace->GetGlobalToggle());
    // Sound entries are taken out first because only the calls on the displays, in registration
    // order, matter here.
    EXPECT_EQ(Without(journal, "sound"),
              (std::vector<std::string>{"main SetHighContrast 0", "cia SetHighContrast 0", "main SetGlobalToggle 1",
                                        "cia SetGlobalToggle 1", "main ApplyGlobalToggle", "cia ApplyGlobalToggle"}));
}

TEST_F(WorkspaceManager, NestedModalModeDisablesUntilTheLastUnset)
{
    Start();
    FakeAreaC primary(1);
    FakeAreaC side(2);
    workspace->AddArea(&primary);
    workspace->AddArea(&side);
    QWidget module;
    workspace->SetFaderModule(nullptr, &module);
    QWidget dialog;
    // A plain QWidget has the policy Qt::NoFocus; StrongFocus lets the dialog take the keyboard
    // focus by Tab and by click.
    dialog.setFocusPolicy(Qt::StrongFocus);

    workspace->SetModalMode(true, false, &dialog);
    // The same dialog is set twice and both calls count, so the count goes 2, 1, 0 and the widgets
    // stay disabled after the first unset.
    workspace->SetModalMode(true, false, &dialog);
    EXPECT_FALSE(side.areaEnabled);
    EXPECT_FALSE(primary.tabsEnabled);
    EXPECT_TRUE(primary.areaEnabled); // the dialogs' parent stays usable
    EXPECT_FALSE(module.isEnabled());
    workspace->SetModalMode(false, false, nullptr);
    EXPECT_EQ(workspace->ModalCount(), 1);
    EXPECT_FALSE(side.areaEnabled);
    workspace->SetModalMode(false, false, nullptr);
    EXPECT_EQ(workspace->ModalCount(), 0);
    EXPECT_TRUE(side.areaEnabled);
    EXPECT_TRUE(primary.tabsEnabled);
    EXPECT_TRUE(module.isEnabled());

    // A message box's bracket only activates area 0's window.
    primary.activations = 0;
    // With the second argument true, the side area and the primary tabs stay enabled, unlike in
    // the bracket above. The unset below closes this bracket and leaves the workspace without
    // modal mode.
    workspace->SetModalMode(true, true, nullptr);
    EXPECT_TRUE(side.areaEnabled);
    EXPECT_TRUE(primary.tabsEnabled);
    EXPECT_EQ(primary.activations, 1);
    workspace->SetModalMode(false, false, nullptr);
    EXPECT_FALSE(workspace->IsModal());
}

TEST_F(WorkspaceManager, AnUnmatchedUnsetAssertsAndKeepsZero)
{
    Start();
    workspace->SetModalMode(false, false, nullptr);
    EXPECT_EQ(workspace->ModalCount(), 0);
    // The assertion log lies in the log folder ("D:\logs") once it exists.
    const std::string asserts = TempVekRoot::ReadFile(root.Mapped("D:\\VekAsserts.txt")) +
                                TempVekRoot::ReadFile(root.Mapped("D:\\logs\\VekAsserts.txt"));
    // The two files are joined, so it does not matter which of them took the assertion; the whole
    // text is printed when the search fails.
    EXPECT_NE(asserts.find("EXP(m_ModalMode>0 && \"Unmatched unset modal mode\")"), std::string::npos) << asserts;
    // Had the unmatched unset taken the count to -1, this set would only bring it back to 0. The 1
    // below shows that the count stopped at zero.
    workspace->SetModalMode(true, false, nullptr);
    EXPECT_EQ(workspace->ModalCount(), 1);
    workspace->SetModalMode(false, false, nullptr);
}

TEST_F(WorkspaceManager, QuitWithoutConfirmationSavesAndExitsOnce)
{
    Platform::WritePrivateProfileString("VEK", "ConfirmQuit", "0", "vek.ini");
    Start();
    journal.clear();
    EXPECT_TRUE(workspace->AskQuit());
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(exits, std::vector<int>{0});
    // The order is part of the check: wsconfig.dat is saved before wsconfig.vek is written, and
    // nothing else is journaled while quitting.
    EXPECT_EQ(journal, (std::vector<std::string>{"save wsconfig.dat", "write wsconfig.vek"}));
    EXPECT_EQ(workspace->ModalCount(), 0);
    // A second request after the first started does nothing and says true.
    EXPECT_TRUE(workspace->SaveAndExit(true));
    // The second request passed true, which on its own would exit with the power-off code; the
    // list still holds only the first 0.
    EXPECT_EQ(exits, std::vector<int>{0});
}

TEST_F(WorkspaceManager, ConfirmedQuitAsksAndADeclineStays)
{
    Start();
    // The fixture gives this answer to the questions that follow, so it has to be set before
    // AskQuit.
    answerYes = false;
    EXPECT_FALSE(workspace->AskQuit());
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "Close the console application? Please confirm ...");
    EXPECT_TRUE(exits.empty());
    // The decline must not count as an exit already started, or this request would return true
    // without adding the 0 to the list.
    answerYes = true;
    EXPECT_TRUE(workspace->AskQuit());
    EXPECT_EQ(exits, std::vector<int>{0});
}

TEST_F(WorkspaceManager, PowerOffExitsEvenWhenTheConfigurationCannotBeWritten)
{
    // Both configuration writes are made to fail, and SaveAndExit must still return true and exit.
    files.layoutWritten = false;
    files.monitorsWritten = false;
    Start();
    EXPECT_TRUE(workspace->SaveAndExit(true));
    EXPECT_EQ(exits, std::vector<int>{WorkspaceManagerC::EXIT_POWER_OFF});
    // The line above follows the constant wherever it goes; this one pins its number, so changing
    // the constant alone fails the test.
    EXPECT_EQ(exits[0], 57005);
    // Once an exit has started, neither a plain save and exit nor a direct Quit adds another one.
    EXPECT_TRUE(workspace->SaveAndExit(false));
    workspace->Quit(true);
    EXPECT_EQ(exits.size(), 1u);
}

TEST_F(WorkspaceManager, AClientNotInControlAsksTheMasterToLoadWithThePackedFilter)
{
    withMultiConsole = true;
    Start();
    workspace->LoadShow("Shows\\tour.zod", true, {686, 699, 700, 685}, false, 3);
    ASSERT_EQ(multiConsole.loads, std::vector<std::string>{"Shows\\tour.zod"});
    // Each filter code sets the byte at its distance from 686: 686 sets index 0, 699 index 13 and
    // 700 index 14. Code 685 lies just below the range and leaves no trace in the 15 bytes.
    const std::vector<unsigned char> expected = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1};
    EXPECT_EQ(multiConsole.filters[0], expected);
    EXPECT_EQ(multiConsole.options[0], 3);

    // In control, the console loads itself: nothing more goes to the master.
    multiConsole.inControl = true;
    workspace->LoadShow("missing.zod", false, {686}, false, 0);
    EXPECT_EQ(multiConsole.loads.size(), 1u);
}

TEST_F(WorkspaceManager, ConvertingTheShowReloadsThePatchOfEveryDisplayOnYes)
{
    Start();
    RecordingDisplayC a(journal, "a");
    RecordingDisplayC b(journal, "b");
    workspace->RegisterDisplay(&a);
    workspace->RegisterDisplay(&b);
    journal.clear();
    // The refusal comes first, while the journal is empty, so a reload made before the answer was
    // known would be seen.
    answerYes = false;
    EXPECT_FALSE(workspace->ConfirmConvertShow());
    EXPECT_TRUE(journal.empty());
    answerYes = true;
    EXPECT_TRUE(workspace->ConfirmConvertShow());
    EXPECT_EQ(journal, (std::vector<std::string>{"a ReloadPatch", "b ReloadPatch"}));
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0],
              "Are you sure you want to convert show data to use existing fixtures? Please confirm ...");
    // Each question has to give back the modal mode it took, for a no as well as for a yes.
    EXPECT_EQ(workspace->ModalCount(), 0);

    // Reset System goes to the input processor's queue as one record.
    const std::size_t queued = ConsoleInputProcessorC::Existing()->QueueLength();
    // The length is compared with the one read just before, since earlier steps may have left
    // records in the queue.
    workspace->ResetSystem();
    EXPECT_EQ(ConsoleInputProcessorC::Existing()->QueueLength(), queued + 1);
}

} // namespace
