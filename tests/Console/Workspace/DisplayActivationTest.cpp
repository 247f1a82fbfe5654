// Display activation (the command line follows the display brought to the
// front), mode following (the display follows the command line) and the
// navigation between displays and areas.

#include "tests/Console/Workspace/CiaWorkspaceFixture.h"

#include "Console/Core/MagicSheetC.h"
#include "Console/Displays/MagicSheets/DisplayMagicSheetEditorC.h"

namespace {

// The workspace's reset before a command of its own: the command line's
// reset key.
constexpr int RESET_COMMAND = 552;
constexpr int CHANNELS = 11;
constexpr int PLAYBACK_STATUS = 10;
constexpr int CUE_INDEX = 23;
constexpr int MACRO_EDITOR = 25;
constexpr int GROUPS = 26;
constexpr int PRESETS = 76;

// A presets-and-palettes display in its palette list of a kind.
class PaletteListC : public StandInDisplayC {
public:
    // Reports list kind 3 with a chosen palette kind, the two values that let activation pick the
    // keys for one palette type instead of the plain presets list.
    PaletteListC(QWidget* parent, int paletteKind) : StandInDisplayC(PRESETS, parent), m_kind(paletteKind) {}
    int GetListKind() const override { return 3; }
    int GetPaletteKind() const override { return m_kind; }

private:
    int m_kind;
};

// The tests set the context mode and then open, show or activate a display. Activation is read
// back as queued commands, mode following as the display that ends up active. Two monitors give
// two areas, with the start displays in area 1.
class DisplayActivation : public CiaWorkspaceFixture {
protected:
    void SetUp() override
    {
        CiaWorkspaceFixture::SetUp();
        if (IsSkipped())
            return;
        StartWith(2);
        // Area 1 holds the channel and playback status displays.
        ASSERT_EQ(Area(1)->GetPages().size(), 2U);
        // Discards the commands of the start-up, so a test's first NewCommands returns only what
        // the test caused.
        NewCommands();
    }

    IDisplayC* Open(int type) { return workspace->OpenDisplay(type, true); }
};

TEST_F(DisplayActivation, TheCueListIndexSendsListViewCueUnlessTheContextIsThereFromAList)
{
    // The last field marks a context reached from a list. With kind 1 and that flag set, the
    // command line already matches the index and nothing may be queued.
    mode = {1, 0, true};
    Open(CUE_INDEX);
    EXPECT_TRUE(NewCommands().empty());

    mode = {6, 0, false};
    // The index is already open in area 1, so it is activated again instead of opened; only the
    // mode has changed, and that alone makes the keys go out.
    workspace->ActivateDisplay(Area(1), true);
    EXPECT_EQ(NewCommands(), (std::vector<QueuedItemsC>{{6, {RESET_COMMAND}}, {6, {553, 26, 38}}}));
}

TEST_F(DisplayActivation, EachDisplaySendsItsOwnKeys)
{
    struct CaseC {
        int type;
        std::vector<int> keys;
    };
    // This kind stays set for the whole table, and each display in it still sends its keys, always
    // after a separate reset command.
    mode = {27, 0, false};
    // TEXT_ITEM stands where the list holds an item that is not a key: the macro editor's middle
    // item is text, which the fixture records as -2.
    for (const CaseC& c : {CaseC{GROUPS, {45, 16, 38}}, CaseC{MACRO_EDITOR, {45, TEXT_ITEM, 38}},
                           CaseC{20, {45, 433, 38}}, CaseC{44, {45, 20, 38}}, CaseC{PLAYBACK_STATUS, {44, 38}}}) {
        Open(c.type);
        EXPECT_EQ(NewCommands(), (std::vector<QueuedItemsC>{{6, {RESET_COMMAND}}, {6, c.keys}})) << "type " << c.type;
    }
    workspace->GetDisplayFactory().RegisterMaker(
        PRESETS, [](const DisplayMakeArgsC& args) -> IDisplayC* { return new PaletteListC(args.parent, 2); });
    Open(PRESETS);
    EXPECT_EQ(NewCommands(), (std::vector<QueuedItemsC>{{6, {RESET_COMMAND}}, {6, {553, 117, 38}}}))
        << "focus palettes";
}

TEST_F(DisplayActivation, TheChannelDisplayInViewKindFiveQueuesTheResetKeyAndAnEmptyList)
{
    // View kind 5 has no keys of its own. The reset is still queued, but the empty list after it
    // adds no record, so one command is expected instead of two.
    workspace->SetChannelDisplayMode(5, 0);
    mode = {1, 0, false};
    ASSERT_TRUE(workspace->ShowDisplayByNumber(1));
    EXPECT_EQ(NewCommands(), (std::vector<QueuedItemsC>{{6, {RESET_COMMAND}}})) << "the empty list queues nothing";

    workspace->SetChannelDisplayMode(3, 4);
    // Display 1 is already in front, so the new view kind is applied by activating its area
    // directly.
    workspace->ActivateDisplay(Area(1), true);
    EXPECT_EQ(NewCommands(), (std::vector<QueuedItemsC>{{6, {RESET_COMMAND}}, {6, {45, 115, 38}}})) << "beam palettes";
}

TEST_F(DisplayActivation, ModeChangesBringTheFollowingDisplayUp)
{
    // Playback status current: live needs no switch.
    ASSERT_TRUE(workspace->ShowDisplayByNumber(2));
    ASSERT_EQ(workspace->GetActiveDisplay()->GetDisplayType(), PLAYBACK_STATUS);
    mode = {6, 0, false};
    workspace->OnModeChanged();
    EXPECT_EQ(workspace->GetActiveDisplay()->GetDisplayType(), PLAYBACK_STATUS);

    // Groups: opened when none is open, shown when one is.
    mode = {5, 0, false};
    // No groups display exists yet, so this call has to open one; the same mode further down must
    // find it again, and the count stays 1.
    workspace->OnModeChanged();
    EXPECT_EQ(workspace->GetActiveDisplay()->GetDisplayType(), GROUPS);
    EXPECT_EQ(workspace->CountDisplaysOfType(GROUPS), 1);
    mode = {1, 0, false};
    workspace->OnModeChanged();
    EXPECT_EQ(workspace->GetActiveDisplay()->GetDisplayType(), CHANNELS);
    // Following the mode also sets the channel display's own view kind, not just which tab is in
    // front.
    EXPECT_EQ(workspace->GetChannelDisplayMode(), 1) << "the channel display follows blind cues";
    mode = {5, 0, false};
    workspace->OnModeChanged();
    EXPECT_EQ(workspace->GetActiveDisplay()->GetDisplayType(), GROUPS);
    EXPECT_EQ(workspace->CountDisplaysOfType(GROUPS), 1);
}

TEST_F(DisplayActivation, ClosingTheOnlyMacroEditorInMacroKindBringsUpTheChannelDisplay)
{
    mode = {13, 0, false};
    Open(MACRO_EDITOR);
    ASSERT_EQ(workspace->GetActiveDisplay()->GetDisplayType(), MACRO_EDITOR);
    // With the editor gone the context is still kind 13, yet no new editor may be opened for it;
    // the channel display comes up instead.
    EXPECT_TRUE(workspace->CloseActiveDisplay());
    EXPECT_EQ(workspace->CountDisplaysOfType(MACRO_EDITOR), 0);
    EXPECT_EQ(workspace->GetActiveDisplay()->GetDisplayType(), CHANNELS);
    // The refusal is reported as false, so a caller can tell that nothing was closed.
    EXPECT_FALSE(workspace->CloseActiveDisplay()) << "the first channel display stays";
}

TEST_F(DisplayActivation, StepTabWrapsFromTheLastTabOfTheLastAreaAndMovedDisplaysKeepNumberAndTitle)
{
    // Area 0 gets a tab of its own by a move.
    IDisplayC* groups = Open(GROUPS);
    // Taken before the move, because the number must survive the change of area and appear again
    // in the new tab's title and value.
    const int number = groups->GetNumber();
    ASSERT_TRUE(workspace->MoveActiveDisplay(true));
    ASSERT_EQ(Area(0)->GetPages(), std::vector<IDisplayC*>{groups});
    EXPECT_EQ(groups->GetNumber(), number);
    EXPECT_EQ(*Area(0)->GetTabControl()->GetTabText(0), QString::number(number) + QStringLiteral(". Groups"));
    EXPECT_EQ(Area(0)->GetTabControl()->GetValue(0), number);
    EXPECT_EQ(workspace->GetActiveArea(), Area(0));

    // Area 1's last tab steps on to area 0 and back around.
    workspace->ShowDisplayByNumber(2);
    EXPECT_EQ(workspace->GetActiveArea(), Area(1));
    workspace->StepTab(true);
    EXPECT_EQ(workspace->GetActiveArea(), Area(0)) << "wrapped to the first area";
    EXPECT_EQ(workspace->GetActiveDisplay(), groups);
    workspace->StepTab(true);
    EXPECT_EQ(workspace->GetActiveArea(), Area(1));
    EXPECT_EQ(workspace->GetActiveDisplay()->GetNumber(), 1) << "its first tab";
    // Stepping back from the first tab of area 1 goes to the last tab of area 0, the reverse of
    // the step before.
    workspace->StepTab(false);
    EXPECT_EQ(workspace->GetActiveDisplay(), groups);
}

} // namespace

TEST_F(DisplayActivation, OpenMagicSheetEditsNewSheetsNamedInTurnInOneEditor)
{
    constexpr int EDITOR = DisplayMagicSheetEditorC::DISPLAY_TYPE;
    // Looks the editor up again on each call and gives a marker text when there is no editor or no
    // sheet, so a failed open does not end in a null pointer.
    auto editedName = [this]() -> QString {
        auto* editor = dynamic_cast<DisplayMagicSheetEditorC*>(workspace->GetDisplayFactory().FindDisplayOfType(EDITOR));
        return editor != nullptr && editor->Sheet() != nullptr ? editor->Sheet()->Name() : QStringLiteral("<none>");
    };
    ASSERT_TRUE(workspace->OpenMagicSheet(QString()));
    const QString first = editedName();
    EXPECT_FALSE(first.isEmpty());
    // An empty name asks for a new sheet. The base name is taken by now, so the second one gets
    // the suffix (2).
    ASSERT_TRUE(workspace->OpenMagicSheet(QString()));
    EXPECT_EQ(editedName(), first + QStringLiteral(" (2)"));
    EXPECT_EQ(workspace->CountDisplaysOfType(EDITOR), 1) << "a second sheet reuses the open editor";
    // A name that exists brings that sheet back into the same editor instead of creating a third
    // one.
    ASSERT_TRUE(workspace->OpenMagicSheet(first));
    EXPECT_EQ(editedName(), first);
    EXPECT_EQ(workspace->GetActiveDisplay()->GetDisplayType(), EDITOR);
}
