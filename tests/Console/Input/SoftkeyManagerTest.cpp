/*
 * Drives SoftkeyManager through parser reports, overlays and page turns, and checks the six keys
 * it then offers. A report is only stored by ParserStateChanged; the next Refresh applies it, may
 * open a display page or switch the encoder category, and rereads the settings that change single
 * keys. PushMode and PopMode act at once, without a pass. The fixture hands the manager fakes for
 * pages, encoders and workspace that record calls or supply state, while the show document,
 * context and command line come from a wrapper stage. The last two tests build their own wrapper
 * to check listener registration and the refresh from the main pass.
 */
#include "Console/Input/SoftkeyManager.h"
#include "tests/Console/Core/CountingObserverC.h"

#include "CommandLine/CommandLineC.h"
#include "CommandLine/CommandLineFactoryC.h"
#include "Console/Input/ICIAManagerC.h"
#include "Console/Input/IEncoderManagerC.h"
#include "Console/Input/IWorkspaceManagerC.h"
#include "Console/Input/ConsoleStateStagesC.h"
#include "tests/Console/Core/CoreWrapperStageC.h"
#include "Engine/Context/ContextC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Core/TObjectId.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "Support/CommandLineTestGrammarC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Records the pages the soft keys open; shows the page it is set to.
class FakeCIAC : public ICIAManagerC {
public:
    void ShowPage(int type, bool remember, int parameter, bool force, int option, const char* title,
                  const std::vector<int>* keyIds) override
    {
        // The call is flattened to one string, so a test compares all arguments at once. Flags
        // print as 0 or 1, and the title stays in quotes so that an empty one is visible.
        std::string call = "ShowPage " + std::to_string(type) + " " + std::to_string(remember) + " " +
                           std::to_string(parameter) + " " + std::to_string(force) + " " + std::to_string(option) +
                           " '" + title + "'";
        // Key ids are appended only when a list is passed, as in "ShowPage 82 1 26 1 0 '' 787 312
        // 788".
        if (keyIds != nullptr) {
            for (int key : *keyIds) {
                call += " " + std::to_string(key);
            }
        }
        calls.push_back(call);
        if (onShowPage) {
            onShowPage(type);
        }
    }
    int GetCurrentDisplayType() const override { return page; }
    void ShowRememberedPage() override { calls.push_back("ShowRememberedPage"); }
    void ClearEffectStatusFlag() override { calls.push_back("ClearEffectStatusFlag"); }

    int page = -1;
    std::vector<std::string> calls;
    // Runs inside ShowPage, so a test can call back into the manager in the middle of a Refresh.
    std::function<void(int)> onShowPage;
};

class FakeEncodersC : public IEncoderManagerC {
public:
    int GetCurrentCategory() const override { return category; }
    void SelectCategory(int selected) override
    {
        category = selected;
        selects.push_back(selected);
    }
    // Starts at a value the effect modes do not select (they use 7 and 8), so a restored category
    // can be told from a selected one.
    int category = 3;
    std::vector<int> selects;
};

class FakeMacroWorkspaceC : public IWorkspaceManagerC {
public:
    bool HasActiveMacroEditor() const override { return editor; }
    bool editor = false;
};

class SoftkeyManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the manager exists, so the tests start with the AutoMark key present and
        // switch it off where they need to.
        settings().SetAutoMark(true);
        keys = std::make_unique<SoftkeyManager>(SoftkeyServicesC{stage.wrapper.get(), &cia, &workspace, &encoders});
        keys->AddObserver(&observer);
    }
    // Runs while manager and observer are both still alive; the members are destroyed only
    // afterwards.
    void TearDown() override { keys->RemoveObserver(&observer); }

    SystemSettingsC& settings() { return *stage.wrapper->GetShowDocument()->GetSystemSettings(); }

    // A report and the pass that applies it.
    void Report(int mode)
    {
        // Two steps, because the report alone leaves the current mode as it was.
        keys->ParserStateChanged(mode);
        keys->Refresh();
    }
    std::vector<int> KeyIds() const
    {
        std::vector<int> ids;
        for (int key = 0; key < SoftkeyManager::KEY_COUNT; ++key) {
            ids.push_back(keys->GetKeyCode(key));
        }
        return ids;
    }
    std::vector<std::string> Labels() const
    {
        std::vector<std::string> labels;
        for (int key = 0; key < SoftkeyManager::KEY_COUNT; ++key) {
            labels.push_back(keys->GetLabel(key).toStdString());
        }
        return labels;
    }

    CoreWrapperStageC stage;
    FakeCIAC cia;
    FakeEncodersC encoders;
    FakeMacroWorkspaceC workspace;
    CountingObserverC observer;
    // Declared last and so destroyed first: the manager holds pointers to the stage's wrapper and
    // the fakes above, which must outlive it.
    std::unique_ptr<SoftkeyManager> keys;
};

TEST_F(SoftkeyManagerTest, StartsInModeZero)
{
    EXPECT_EQ(keys->GetKeyCode(0), 313);
    EXPECT_EQ(keys->GetLabel(0).toStdString(), "Make Man");
    EXPECT_EQ(KeyIds(), (std::vector<int>{313, 312, 311, 169, 144, -1}));
    // The preview shows what the same key will be after NextPage, here the first key of mode 0's
    // second page.
    EXPECT_EQ(keys->GetNextPageLabel(0).toStdString(), "Address");
    // The input processor's view of the same keys.
    ISoftkeyManagerC& seam = *keys;
    EXPECT_EQ(seam.GetKeyCode(1), 312);
    // Indexes outside 0 to 5 give -1, the same answer as a position without a key.
    EXPECT_EQ(seam.GetKeyCode(6), -1);
    EXPECT_EQ(seam.GetKeyCode(-1), -1);
}

TEST_F(SoftkeyManagerTest, CueKeysFollowTheAutoMarkSetting)
{
    settings().SetAutoMark(false);
    keys->ParserStateChanged(7);
    EXPECT_EQ(observer.changes, 1); // the report itself is told at once
    EXPECT_EQ(keys->GetCurrentMode(), 0);
    keys->Refresh();
    EXPECT_EQ(keys->GetCurrentMode(), 7);
    // With AutoMark off the sixth key is blank and its code is -1; the other five do not depend on
    // the setting.
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Rate/Hold", "AF/MF", "Manual", "Link/Loop", "Execute", ""}));
    EXPECT_EQ(KeyIds(), (std::vector<int>{72, 158, 237, 160, 393, -1}));

    settings().SetAutoMark(true);
    const int before = observer.changes;
    // No new report is needed: the pass compares the setting with the shown key, changes label and
    // code together, and tells the observers once.
    keys->Refresh();
    EXPECT_EQ(keys->GetLabel(5).toStdString(), "AutoMark Off");
    EXPECT_EQ(keys->GetKeyCode(5), 161);
    EXPECT_EQ(observer.changes, before + 1);
    keys->Refresh(); // nothing changed: nothing told
    EXPECT_EQ(observer.changes, before + 1);
    // Mode 8's copy of the key is never touched.
    settings().SetAutoMark(false);
    keys->Refresh();
    EXPECT_EQ(keys->GetKeyCodeOnPage(8, 1, 5), 161);
}

TEST_F(SoftkeyManagerTest, PagesOfATwoPageMode)
{
    Report(7);
    // Paging acts at once and wraps: from page 0 to 1, then back to 0. On the last page the
    // preview therefore shows the labels of the first.
    keys->NextPage();
    EXPECT_EQ(keys->GetLabel(0).toStdString(), "Curve");
    EXPECT_EQ(keys->GetKeyCode(0), 159);
    EXPECT_EQ(keys->GetNextPageLabel(0).toStdString(), "Rate/Hold");
    // The same ordinary mode reported again keeps the page.
    Report(7);
    EXPECT_EQ(keys->GetCurrentPage(), 1);
    keys->NextPage();
    EXPECT_EQ(keys->GetKeyCode(0), 72);

    Report(6);
    keys->NextPage(); // one page: stays
    EXPECT_EQ(keys->GetCurrentPage(), 0);
    EXPECT_EQ(keys->GetNextPageLabel(0).toStdString(), "");
    EXPECT_EQ(keys->GetKeyCode(0), 162);
}

TEST_F(SoftkeyManagerTest, PageCountsAndLiveUnlabelledKeys)
{
    const std::vector<int> none = {1, 19, 21, 23, 24, 27, 29, 30, 31, 32, 33, 34, 36, 37, 38, 39, 51, 56};
    const std::vector<int> two = {0, 7, 8, 41};
    // Runs past both ends of the valid range 0 to 56, so that -1, 57 and 58 are seen to have no
    // pages.
    for (int mode = -1; mode <= 58; ++mode) {
        int expected = mode >= 0 && mode <= 56 ? 1 : 0;
        if (std::find(none.begin(), none.end(), mode) != none.end()) {
            expected = 0;
        }
        if (std::find(two.begin(), two.end(), mode) != two.end()) {
            expected = 2;
        }
        EXPECT_EQ(keys->GetPageCount(mode), expected) << "mode " << mode;
    }
    EXPECT_EQ(keys->GetPageCount(28), 1); // "StepBased" and the others
    // A page count of 0 does not mean dead keys: these modes count no page, yet their page 0 still
    // answers with key codes. Mode 21 below has neither.
    for (int mode : {24, 36, 37, 38, 39}) {
        EXPECT_EQ(keys->GetKeyCodeOnPage(mode, 0, 1), 439) << mode;
        EXPECT_EQ(keys->GetKeyCodeOnPage(mode, 0, 5), 802) << mode;
    }
    EXPECT_EQ(keys->GetKeyCodeOnPage(21, 0, 0), -1);
    EXPECT_EQ(keys->GetKeyCodeOnPage(1, 1, 0), -1);
    EXPECT_EQ(keys->GetLabelOnPage(7, 2, 0).toStdString(), "");
}

TEST_F(SoftkeyManagerTest, LabelsFromEverySource)
{
    struct Case {
        int mode;
        int page;
        int key;
        const char* label;
        int keyId;
    };
    // Read straight from the key tables by mode and page, without making the mode current. Mode 40
    // shows that a key may have a code, 802, and still no label.
    const Case cases[] = {
        {20, 0, 4, "Curves", 783},     {28, 0, 0, "StepBased", 451}, {48, 0, 1, "A", 683},
        {48, 0, 2, "B", 684},          {26, 0, 0, "UpdateAll", 787}, {26, 0, 2, "BreakNested", 788},
        {41, 1, 2, "Insert", 280},     {53, 0, 5, "Snapshot", 103},  {8, 1, 3, "Execute", 393},
        {8, 1, 4, "Link/Loop", 160},   {40, 0, 5, "", 802},          {55, 0, 4, "Off", 494},
        {3, 0, 3, "Balanced", 157},    {54, 0, 4, "Address", 473},   {0, 1, 5, "Cmd History", 794},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keys->GetLabelOnPage(c.mode, c.page, c.key).toStdString(), c.label) << c.mode << "/" << c.key;
        EXPECT_EQ(keys->GetKeyCodeOnPage(c.mode, c.page, c.key), c.keyId) << c.mode << "/" << c.key;
    }
}

TEST_F(SoftkeyManagerTest, FlexiOverlayKeepsItsKeys)
{
    Report(7);
    keys->NextPage();
    // The overlay shows its own first page although mode 7 was on its second.
    keys->PushMode(42);
    EXPECT_EQ(keys->GetKeyCode(0), 521);
    keys->PushMode(20); // already overlaid
    EXPECT_EQ(keys->GetCurrentMode(), 42);
    // A report under the overlay leaves the keys alone but replaces the mode to return to. The pop
    // then lands on mode 10, page 0, and not on mode 7, page 1.
    Report(10);
    EXPECT_EQ(keys->GetCurrentMode(), 42);
    EXPECT_EQ(keys->GetKeyCode(0), 521);
    keys->PopMode();
    EXPECT_EQ(keys->GetCurrentMode(), 10);
    EXPECT_EQ(keys->GetCurrentPage(), 0);
    EXPECT_EQ(keys->GetKeyCode(0), 170);

    // Without a report the overlay returns to the mode and page it covered.
    Report(7);
    keys->NextPage();
    keys->PushMode(42);
    keys->PopMode();
    EXPECT_EQ(keys->GetCurrentMode(), 7);
    EXPECT_EQ(keys->GetCurrentPage(), 1);
    // A pop without a push returns to mode 0.
    keys->PopMode();
    EXPECT_EQ(keys->GetCurrentMode(), 0);
}

TEST_F(SoftkeyManagerTest, CodesOutsideTheModesBecomeZero)
{
    Report(7);
    // 57 is one past the last mode. Mode 7 is applied before each bad code, so the 0 must come
    // from that code and is not left over.
    Report(57);
    EXPECT_EQ(keys->GetCurrentMode(), 0);
    Report(7);
    Report(-4);
    EXPECT_EQ(keys->GetCurrentMode(), 0);
}

TEST_F(SoftkeyManagerTest, ModesThatOnlyOpenTheirPage)
{
    Report(7);
    // Modes 1 and 21 open a page without becoming current, so the keys of mode 7 stay. The first
    // recorded call, for the remembered page, belongs to the ordinary mode 7.
    Report(1);
    Report(21);
    EXPECT_EQ(keys->GetCurrentMode(), 7);
    EXPECT_EQ(keys->GetKeyCode(0), 72);
    EXPECT_EQ(cia.calls, (std::vector<std::string>{"ShowRememberedPage", "ShowPage 83 0 0 0 0 ''",
                                                   "ShowPage 42 1 0 0 0 ''"}));
}

TEST_F(SoftkeyManagerTest, PagesOpenedByModes)
{
    struct Case {
        int mode;
        std::string call;
    };
    // The third number is the parameter, in most rows the mode itself: modes 24 and 40 share page
    // 50 and differ only there. Modes 51, 24 and 29 become current even though their page count is
    // 0, unlike modes 1 and 21.
    const Case cases[] = {
        {6, "ShowPage 80 1 0 0 0 ''"},
        {35, "ShowPage 60 1 0 0 0 ''"},
        {50, "ShowPage 87 1 50 0 0 ''"},
        {51, "ShowPage 88 1 51 0 0 ''"},
        {24, "ShowPage 50 1 24 0 0 ''"},
        {40, "ShowPage 50 1 40 0 0 ''"},
        {26, "ShowPage 82 1 26 1 0 '' 787 312 788"},
        {46, "ShowPage 82 1 46 1 0 'Snapshot' 578 579 549 580 799"},
        {29, "ShowPage 51 1 29 0 0 ''"},
    };
    for (const Case& c : cases) {
        cia.calls.clear();
        Report(c.mode);
        ASSERT_EQ(cia.calls.size(), 1u) << c.mode;
        EXPECT_EQ(cia.calls[0], c.call);
        EXPECT_EQ(keys->GetCurrentMode(), c.mode);
    }
}

TEST_F(SoftkeyManagerTest, KeyHelpPageDropsOrdinaryReports)
{
    Report(7);
    // Set only after mode 7 is in place, because with this page showing the report of 7 would be
    // dropped too.
    cia.page = 77;
    cia.calls.clear();
    Report(10);
    EXPECT_EQ(keys->GetCurrentMode(), 7);
    EXPECT_TRUE(cia.calls.empty());
    Report(6); // a mode with a page of its own still applies
    EXPECT_EQ(keys->GetCurrentMode(), 6);
}

TEST_F(SoftkeyManagerTest, EffectModesSwitchTheEncoders)
{
    // The display page at the time of the pass decides what mode 43 offers: the full key set and
    // category 8 here, only the Edit key and category 7 on page 51.
    cia.page = 73; // the effect status page
    Report(43);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Rate", "Size", "Axis", "Horiz Form", "Vert Form", "Edit"}));
    EXPECT_EQ(KeyIds(), (std::vector<int>{72, 385, 520, 386, 519, 528}));
    EXPECT_EQ(encoders.category, 8);

    cia.page = 51; // the effect editor
    // Reporting the same mode again applies it again. The category saved for later must stay the
    // original 3 and not become the 8 selected by the first report.
    Report(43);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"", "", "", "", "", "Edit"}));
    EXPECT_EQ(KeyIds(), (std::vector<int>{-1, -1, -1, -1, -1, 528}));
    EXPECT_EQ(encoders.category, 7);

    Report(7); // the next ordinary mode restores the category from before
    EXPECT_EQ(encoders.category, 3);
    EXPECT_EQ(encoders.selects, (std::vector<int>{8, 7, 3}));
    Report(10); // nothing saved any more
    EXPECT_EQ(encoders.selects.size(), 3u);

    cia.calls.clear();
    Report(45);
    EXPECT_EQ(cia.calls.front(), "ClearEffectStatusFlag");
}

TEST_F(SoftkeyManagerTest, AReapplyAskedForDuringThePassIsSpent)
{
    cia.page = 51;
    // Applying mode 43 opens page 51, and this asks for another pass from within the current one.
    // If that request survived, each Refresh would apply the mode and open the page again.
    cia.onShowPage = [this](int type) {
        if (type == 51) {
            keys->RequestModeReapply();
        }
    };
    Report(43);
    cia.calls.clear();
    keys->Refresh();
    EXPECT_TRUE(cia.calls.empty());
    keys->RequestModeReapply(); // made outside the pass: applied on the next
    keys->Refresh();
    EXPECT_EQ(cia.calls.size(), 1u);
}

TEST_F(SoftkeyManagerTest, MacroEditorKeys)
{
    // Target 13 is the one for which the pass asks the workspace about an active macro editor.
    stage.wrapper->GetOwnContext()->SetCurrentTarget(13, TObjectId(1.0, -1.0, -1.0), nullptr);
    Report(25);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Move To", "", "", "", "", "Edit"}));
    workspace.editor = true;
    // The editor state is read on each pass, so the keys change without a new report. The sixth
    // key keeps code 213 throughout and only its label switches between Edit and Done.
    keys->Refresh();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Loop Begin", "Loop End", "Wait", "Delete", "", "Done"}));
    EXPECT_EQ(KeyIds(), (std::vector<int>{389, 390, 392, 534, -1, 213}));
    workspace.editor = false;
    keys->Refresh();
    EXPECT_EQ(KeyIds(), (std::vector<int>{168, -1, -1, -1, -1, 213}));
    // Outside the macro target the editor is not looked at. (The command
    // line reports its own state for the new target; the macro mode is
    // reported again.)
    stage.wrapper->GetOwnContext()->SetCurrentTarget(1, TObjectId(1.0, -1.0, -1.0), nullptr);
    workspace.editor = true;
    Report(25);
    EXPECT_EQ(keys->GetLabel(0).toStdString(), "Move To");
}

TEST_F(SoftkeyManagerTest, SetModeWaitsForThePassUnreported)
{
    const int before = observer.changes;
    keys->SetMode(20);
    // Unlike ParserStateChanged, which tells the observers at once, SetMode stays silent until the
    // pass.
    EXPECT_EQ(observer.changes, before);
    EXPECT_EQ(keys->GetCurrentMode(), 0);
    keys->Refresh();
    EXPECT_EQ(keys->GetCurrentMode(), 20);
    EXPECT_EQ(keys->GetKeyCode(0), 492);
}

TEST(SoftkeyManagerListener, ListensToTheOwnCommandLineWhileItLives)
{
    TempVekRoot root;
    TestGrammarC grammar;
    CommandLineFactoryC lines{grammar};
    ContextWrapperServicesC services;
    services.commandLines = &lines;
    services.startFadeThread = false;
    ContextWrapperC wrapper(std::move(services));
    auto* line = dynamic_cast<CommandLineC*>(wrapper.GetOwnCommandLine());
    ASSERT_NE(line, nullptr);
    // Counts the manager's entries in the listener list, so a double registration would show as 2.
    const auto listens = [line](const SoftkeyManager* keys) {
        return std::count(line->GetListeners().begin(), line->GetListeners().end(), keys);
    };
    {
        // Lives only in this block, so the check after it sees whether the destructor took the
        // manager off the command line. The three null services are not needed for mode 41.
        SoftkeyManager keys(SoftkeyServicesC{&wrapper, nullptr, nullptr, nullptr});
        EXPECT_EQ(listens(&keys), 1);
        line->SetParserState(41, 0); // as the grammar reports it
        keys.Refresh();
        EXPECT_EQ(keys.GetCurrentMode(), 41);
        keys.Attach(SoftkeyServicesC{&wrapper, nullptr, nullptr, nullptr}); // again: still once
        EXPECT_EQ(listens(&keys), 1);
    }
    EXPECT_TRUE(line->GetListeners().empty());
}

TEST(SoftkeyManagerPass, TheMainPassRefreshesTheManager)
{
    // The stage needs the stages at construction, while the wrapper exists only once the stage is
    // built; hence the separate SetWrapper call.
    ConsoleStateStagesC stages; // the console's stages refresh the soft keys
    CoreWrapperStageC stage(&stages);
    stages.SetWrapper(stage.wrapper.get());
    // Drops an instance an earlier test may have left. Existing only looks, whereas Instance
    // creates one when there is none.
    SoftkeyManager::Shutdown();
    EXPECT_EQ(SoftkeyManager::Existing(), nullptr);
    stage.wrapper->UpdataData(); // none made: nothing to refresh
    SoftkeyManager* keys = SoftkeyManager::Instance();
    keys->Attach({stage.wrapper.get(), nullptr, nullptr, nullptr});
    keys->ParserStateChanged(7);
    stage.wrapper->UpdataData();
    EXPECT_EQ(keys->GetCurrentMode(), 7);
    // The shared instance would otherwise outlive the wrapper it is attached to.
    SoftkeyManager::Shutdown();
}

} // namespace
