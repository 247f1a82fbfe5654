// The central information area: page requests, the slide-in, the
// remembered page, the effect status page, the setup group's keys, the
// closed CIA and the advisory's change table.

#include "tests/Console/Workspace/CiaWorkspaceFixture.h"

#include "Console/Input/SoftkeyManager.h"
#include "Console/Workspace/CIAChangeTableC.h"
#include "Console/Workspace/CIATextPanelC.h"

namespace {

// The workspace's reset before a command of its own: the command line's
// reset key.
constexpr int RESET_COMMAND = 552;
constexpr int BROWSER = 14;
constexpr int PATCH = 50;
constexpr int EFFECT_EDITOR = 51;
constexpr int SETUP = 60;
constexpr int ABOUT = 65;
constexpr int EFFECT_STATUS = 73;
constexpr int KEY_HELP = 77;
constexpr int ADVISORY = 82;
constexpr int HISTORY = 88;

class CIAManager : public CiaWorkspaceFixture {
protected:
    void SetUp() override
    {
        CiaWorkspaceFixture::SetUp();
        if (IsSkipped())
            return;
        // The flags stand for wide, tall and focus. The patch page is wide and tall, so it must
        // end at x 0 and cover the label rows; the browser takes the focus, which the
        // repeated-request test depends on.
        StartWith(1, {{PATCH, {true, true, false}}, {BROWSER, {false, false, true}}});
        // A failed ASSERT inside StartWith returns only from StartWith, so this check is what
        // keeps FinishSlide from using a null manager.
        ASSERT_NE(cia, nullptr);
        FinishSlide();
    }

    // Focus keeping stays off here; a test that needs it or an advisory text calls ShowDisplay
    // itself.
    void Show(int type, bool remember = false, int argument = 0, bool force = false)
    {
        cia->ShowDisplay(type, remember, argument, force, false, QString(), 1, {}, {}, 1);
    }

    // Steps the clock 22 ms at a time until the slide ends; the x after
    // each step.
    std::vector<int> FinishSlide()
    {
        // Stays empty when no slide is running, so a caller that reads front() or back() must have
        // started one.
        std::vector<int> xs;
        // The guard ends the loop after 100 steps, 2200 ms on the test clock, so a slide that
        // never finishes fails a check instead of hanging the run.
        for (int guard = 0; cia->IsSliding() && guard < 100; ++guard) {
            // The clock has to move before the step, because the manager reads the time through
            // the ciaClock service and would otherwise see none elapsed.
            now += CIAManagerC::SLIDE_INTERVAL_MS;
            cia->SlideStep();
            xs.push_back(cia->GetShownPage()->GetWidget()->x());
        }
        return xs;
    }

    QWidget* Widget(int type) { return cia->GetPage(type)->GetWidget(); }
};

TEST_F(CIAManager, IsOpenAt389AndClosedAt100WithTheRowsPlaced)
{
    EXPECT_EQ(CIAManagerC::CIAHeightFor(true), 389);
    EXPECT_EQ(CIAManagerC::CIAHeightFor(false), 100);
    EXPECT_EQ(cia->geometry(), QRect(0, HEIGHT - 389, WIDTH, 389));
    EXPECT_EQ(cia->GetShownType(), BROWSER) << "the browser is the first page";
    // Label positions are relative to the CIA: 353 + 36 = 389 puts the row on the bottom edge when
    // open, and 64 + 36 = 100 does the same when closed.
    EXPECT_EQ(cia->GetSoftKeyLabels()->geometry(), QRect(WIDTH - 456, 353, 456, 36));
    EXPECT_EQ(Area(0)->GetTabControl()->geometry(), QRect(0, 0, WIDTH, HEIGHT - 389));

    workspace->ToggleCIASize();
    EXPECT_EQ(cia->GetCIAHeight(), 100);
    EXPECT_EQ(cia->geometry(), QRect(0, HEIGHT - 100, WIDTH, 100));
    // The area gets whatever height the CIA leaves: 1024 - 389 = 635 rows when open, 1024 - 100 =
    // 924 when closed.
    EXPECT_EQ(Area(0)->GetTabControl()->geometry(), QRect(0, 0, WIDTH, HEIGHT - 100));
    EXPECT_EQ(cia->GetOptionLabels()->geometry(), QRect(0, 64, WIDTH - 456, 36));
    EXPECT_FALSE(Widget(BROWSER)->isVisible());

    // A closed CIA shows nothing.
    Show(ABOUT);
    EXPECT_EQ(cia->GetShownPage(), nullptr);

    workspace->ToggleCIASize();
    EXPECT_EQ(cia->GetCIAHeight(), 389);
    EXPECT_EQ(cia->geometry(), QRect(0, HEIGHT - 389, WIDTH, 389));
}

TEST_F(CIAManager, NarrowPageSlidesInFromTheRightEdgeAndStopsBesideTheSidePage)
{
    Show(ABOUT);
    EXPECT_EQ(Widget(ABOUT)->x(), WIDTH - 1) << "starts just off the right edge";
    EXPECT_EQ(Widget(ABOUT)->geometry().size(), QSize(WIDTH - 533, 289));
    const std::vector<int> xs = FinishSlide();
    ASSERT_GE(xs.size(), 2U);
    EXPECT_EQ(xs.front(), WIDTH - 1 - 66) << "3 pixels a millisecond, 22 ms a step";
    // From 1279, eleven steps of 66 reach 553; a twelfth would land on 487, so it is cut to 533,
    // the width kept for the side page.
    EXPECT_EQ(xs.back(), 533) << "never past the target";
    EXPECT_FALSE(cia->IsSliding());
    EXPECT_FALSE(Widget(BROWSER)->isVisible()) << "the outgoing page hides when the slide ends";
    EXPECT_TRUE(cia->GetSidePage()->GetWidget()->isVisible());
    EXPECT_TRUE(cia->GetOptionLabels()->isVisible());

    Show(PATCH);
    EXPECT_EQ(Widget(PATCH)->x(), WIDTH - 1);
    EXPECT_EQ(FinishSlide().back(), 0) << "a wide page stops at 0";
    // The narrow page is 289 high; the 36 of a label row on top gives 325, which is why the option
    // labels must be hidden here.
    EXPECT_EQ(Widget(PATCH)->geometry().size(), QSize(WIDTH, 325)) << "a tall page takes the label rows' height";
    EXPECT_FALSE(cia->GetSidePage()->GetWidget()->isVisible());
    EXPECT_FALSE(cia->GetOptionLabels()->isVisible());
    EXPECT_FALSE(Widget(ABOUT)->isVisible());
}

TEST_F(CIAManager, TheShownTypeAgainOnlyHandsTheArgumentOnOrMovesTheFocus)
{
    Show(PATCH, false, 7);
    FinishSlide();
    Show(PATCH, false, 9);
    EXPECT_FALSE(cia->IsSliding()) << "no new slide";
    EXPECT_EQ(Page(PATCH)->m_arguments, (std::vector<int>{7, 9}));

    // The history page is told whether it was asked for from the effect editor: that type as
    // argument is recorded as 1, another value such as 3 as 0.
    Show(HISTORY, false, EFFECT_EDITOR);
    FinishSlide();
    Show(HISTORY, false, 3);
    EXPECT_EQ(Page(HISTORY)->m_effectHistory, (std::vector<int>{1, 0}));

    Show(BROWSER);
    FinishSlide();
    // Takes the focus away from the CIA first, so the two requests below show which of them brings
    // it back.
    workspace->SetActiveArea(Area(0), false);
    EXPECT_FALSE(workspace->IsCIAFocused());
    cia->ShowDisplay(BROWSER, false, 0, false, true, QString(), 1, {}, {}, 1);
    EXPECT_FALSE(workspace->IsCIAFocused()) << "keep focus";
    Show(BROWSER);
    EXPECT_TRUE(workspace->IsCIAFocused());
}

TEST_F(CIAManager, KeyHelpWithRememberReturnsToThePreviousPageOnce)
{
    Show(ABOUT, false, 4);
    FinishSlide();
    Show(KEY_HELP, true);
    EXPECT_EQ(cia->GetRememberedType(), ABOUT);
    EXPECT_EQ(Page(KEY_HELP)->m_returnRequest.type, ABOUT) << "key help keeps the request to return to";
    EXPECT_EQ(Page(KEY_HELP)->m_returnRequest.argument, 4);

    cia->ShowRememberedPage();
    EXPECT_EQ(cia->GetShownType(), ABOUT);
    EXPECT_EQ(cia->GetRememberedType(), -1);
    // Returning has already reset the remembered type to -1, so the second call finds nothing to
    // return to and the patch page stays.
    Show(PATCH);
    cia->ShowRememberedPage();
    EXPECT_EQ(cia->GetShownType(), PATCH) << "only once";
}

TEST_F(CIAManager, WhileHelpIsHeldKeyHelpOnlyGivesWayToKeyHelpAndTheBrowser)
{
    ConsoleInputProcessorC* processor = ConsoleInputProcessorC::Existing();
    // Sends only the down edge of the help key; with no up edge the processor reports it as held
    // for the rest of the test.
    processor->ProcessCommandItems(CommandItemListC(ConsoleInputProcessorC::HELP_KEY, false, 1),
                                   ConsoleInputProcessorC::SOURCE_CIA_AREA, ConsoleInputProcessorC::EDGE_DOWN, 0, -1,
                                   true);
    ASSERT_TRUE(processor->IsHelpKeyHeld());
    Show(KEY_HELP, true);
    ASSERT_EQ(cia->GetShownType(), KEY_HELP);
    Show(ABOUT);
    EXPECT_EQ(cia->GetShownType(), KEY_HELP);
    Show(BROWSER);
    EXPECT_EQ(cia->GetShownType(), BROWSER);
}

TEST_F(CIAManager, EffectEditorRequestsFollowTheContextKindAndTheStatusMode)
{
    struct CaseC {
        int kind;
        bool statusMode;
        int shown;
    };
    // The flag decides only for kind 6 here: kind 1 gets the status page even after the flag is
    // cleared, and kind 10 gets the editor without clearing it.
    for (const CaseC c : {CaseC{6, true, EFFECT_STATUS}, CaseC{1, false, EFFECT_STATUS},
                          CaseC{6, false, EFFECT_EDITOR}, CaseC{10, true, EFFECT_EDITOR}}) {
        mode.kind = c.kind;
        // Leaves the effect pages first, since a request for the type already shown takes the
        // short path that only hands the argument on.
        Show(ABOUT);
        if (!c.statusMode)
            cia->ClearEffectStatusFlag();
        // Settles a pending key mode left by the earlier requests, so the pending state checked
        // below can come only from the effect editor request.
        SoftkeyManager::Existing()->Refresh();
        ASSERT_FALSE(SoftkeyManager::Existing()->IsModePending());
        Show(EFFECT_EDITOR, false, 12);
        EXPECT_EQ(cia->GetShownType(), c.shown) << "kind " << c.kind;
        EXPECT_TRUE(SoftkeyManager::Existing()->IsModePending()) << "every effect editor request reapplies the keys";
        if (c.shown == EFFECT_STATUS)
            EXPECT_TRUE(cia->GetEffectStatusMode());
    }
    EXPECT_EQ(Page(EFFECT_EDITOR)->m_arguments.back(), 12);
}

// The Edit/Status key (and the editor's Status tab) flips the status mode
// and shows the page it names, in whatever mode the command line is; the
// CIA stays open.
TEST_F(CIAManager, TheLayoutToggleSwitchesBetweenTheEffectPagesAndKeepsTheCiaOpen)
{
    for (const int kind : {6, 10, 1}) {
        mode.kind = kind;
        Show(EFFECT_EDITOR, false, 12);
        // The starting page depends on the kind and on the flag left by the previous round, so it
        // is read, not assumed. Starting from status, the three presses give editor, status,
        // editor.
        const bool status = cia->GetShownType() == EFFECT_STATUS;
        for (int press = 0; press < 3; ++press) {
            cia->ToggleLayout();
            const bool nowStatus = press % 2 == 0 ? !status : status;
            EXPECT_EQ(cia->GetShownType(), nowStatus ? EFFECT_STATUS : EFFECT_EDITOR)
                << "kind " << kind << ", press " << press;
            EXPECT_EQ(cia->GetEffectStatusMode(), nowStatus);
            EXPECT_TRUE(cia->IsOpen());
        }
    }
}

TEST_F(CIAManager, SetupRequestsQueueTheResetKeyThenPreviewSetupEnterAndPickTheSubPage)
{
    // Drops what starting the workspace queued, so the first comparison sees only the loop's own
    // requests.
    NewCommands();
    for (const auto& [type, subPage] : std::vector<std::pair<int, int>>{{53, 0}, {55, 2}, {85, 4}}) {
        Show(ABOUT);
        Show(type);
        EXPECT_EQ(cia->GetShownType(), SETUP);
        EXPECT_EQ(Page(SETUP)->m_subPage, subPage);
        // The reset must be a separate command ahead of the keys, not the first item of their
        // list. Since the about page was also requested after the last read, this shows too that
        // it queues nothing.
        EXPECT_EQ(NewCommands(), (std::vector<QueuedItemsC>{{6, {RESET_COMMAND}}, {6, {45, 48, 38}}}))
            << "type " << type;
    }
}

TEST_F(CIAManager, UnknownTypesClearTheLastRequestAndTheSliderDialogWaitsForTheEventLoop)
{
    Show(ABOUT, false, 5);
    EXPECT_EQ(cia->GetLastRequest().type, ABOUT);
    Show(99);
    EXPECT_EQ(cia->GetLastRequest().type, -1);
    EXPECT_EQ(cia->GetLastRequest().argument, 0);
    EXPECT_EQ(cia->GetShownPage(), nullptr);

    Show(40);
    EXPECT_EQ(cia->GetShownPage(), nullptr) << "nothing modal inside the request";
    ASSERT_EQ(later.size(), 1U);
    // The fixture's later service only stores the call; running it here plays the part of the
    // event loop.
    later.front()();
    EXPECT_EQ(cia->GetShownType(), BROWSER) << "the default page after the dialog";
    EXPECT_EQ(workspace->ModalCount(), 0);
}

TEST_F(CIAManager, PageAndCategoryKeysReachOnlyThePagesThatTakeThem)
{
    Show(PATCH);
    cia->HandlePageKey(439);
    cia->HandlePageKey(802);
    cia->HandlePageKey(452);
    // Only 439 arrives as a key. The last argument is '$' and not the 0 that Show handed over, so
    // one of the other keys is passed on as an argument.
    EXPECT_EQ(Page(PATCH)->m_keys, (std::vector<int>{439}));
    EXPECT_EQ(Page(PATCH)->m_arguments.back(), '$');

    Show(SETUP);
    cia->HandlePageKey(455);
    EXPECT_EQ(Page(SETUP)->m_subPage, 3);

    // The setup page is narrow, so the option labels own the category keys and the manager reports
    // the key as not taken. The wide patch page hides the labels and receives it.
    EXPECT_FALSE(cia->HandleCategoryKey(2)) << "the option labels are visible beside a narrow page";
    Show(PATCH);
    FinishSlide();
    EXPECT_TRUE(cia->HandleCategoryKey(2));
    EXPECT_EQ(Page(PATCH)->m_categories, (std::vector<int>{2}));
}

TEST_F(CIAManager, AdvisoryRefreshShowsTheChangeTableOnlyForTheUpdateAdvisory)
{
    cia->ShowDisplay(ADVISORY, true, CIAManagerC::ADVISORY_UPDATE, true, false, QStringLiteral("Update?"), 1, {}, {},
                     1);
    EXPECT_EQ(Page(ADVISORY)->m_advisoryKind, 26);
    EXPECT_EQ(Page(ADVISORY)->m_advisoryText, QStringLiteral("Update?"));
    cia->RefreshAdvisory();
    EXPECT_FALSE(cia->GetChangeTablePanel()->isHidden());
    // A QRect built from two points includes both corners, so the panel is 909 - 10 + 1 = 900 wide
    // and 250 high.
    EXPECT_EQ(cia->GetChangeTablePanel()->geometry(), QRect(QPoint(10, 10), QPoint(909, 259)));
    EXPECT_EQ(Page(ADVISORY)->m_softKeys.size(), 1U);

    Show(ABOUT);
    cia->RefreshAdvisory();
    EXPECT_TRUE(cia->GetChangeTablePanel()->isHidden());
}

TEST(CIAChangeTable, HoldsTwoFullEntriesAndTheHeaderAndTwoRowsOfAThird)
{
    CIAChangeChannelC channel;
    channel.channel = 12;
    channel.cells[0].source = QStringLiteral("C5");
    channel.cells[1].hasParameters = true;
    channel.cells[2].source = QStringLiteral("P1");
    channel.cells[2].mixed = true;
    const CIAChangeEntryC entry{QStringLiteral("Cue 1"), {channel}};
    const auto lines = CIAChangeTableC::Build({entry, entry, entry});

    // The label column is 17 characters wide and each channel adds 10, so one channel gives 27. A
    // cell without a source but with parameters shows a lone +, and a mixed one gets the + after
    // its source.
    EXPECT_EQ(lines[0], QStringLiteral("Cue 1            12        "));
    EXPECT_EQ(lines[1], QStringLiteral("Int              C5        "));
    EXPECT_EQ(lines[2], QStringLiteral("Foc              +         "));
    EXPECT_EQ(lines[3], QStringLiteral("Col              P1+       "));
    EXPECT_EQ(lines[4], QStringLiteral("Beam                       "));
    EXPECT_TRUE(lines[5].isEmpty());
    EXPECT_EQ(lines[6], lines[0]);
    EXPECT_EQ(lines[12], lines[0]) << "the third entry's header";
    EXPECT_EQ(lines[14], lines[2]) << "and its first two rows";
    // left(17) returns less when the line is shorter, so this checks that rows are padded to the
    // full label column, even the one with no values.
    for (const QString& line : {lines[0], lines[1], lines[4]})
        EXPECT_EQ(line.left(17).size(), 17);

    CIAChangeEntryC wide{QStringLiteral("Unowned"), std::vector<CIAChangeChannelC>(20)};
    // Of the 20 channels 12 are kept: 17 + 120 = 137 characters, where all of them would need 217.
    EXPECT_EQ(CIAChangeTableC::Build({wide})[0].size(), 17 + 12 * 10) << "at most 12 channels";
}

} // namespace
