// The pattern editor's grids and command texts: rows for the control's
// height, the window of steps around the current one, cell presses, arrow
// keys and strip buttons read back from the queue.

#include "tests/Console/Displays/Cia/PatternEditorFixture.h"

#include <QImage>
#include <QTranslator>

namespace {

using PatternEditorGrid = PatternEditorTest;

const std::string kReset = "<reset>";
const std::string kEnter = "<key 38 mode 5>";

TEST_F(PatternEditorGrid, RowsFollowTheControlHeight)
{
    struct Case {
        int controlHeight;
        int itemRows;
        int headingHeight; // both heading rows, -1 when there are none
    } cases[] = {
        {300, 8, 28}, // grid 264: 220 spare, 8 rows of 25 and 20 over
        {104, 0, -1}, // grid 68: too low for one item row, not even headings
        {105, 1, 18}, // grid 69: exactly one item row
    };
    MakeStepEffect(3);
    for (const Case& c : cases) {
        QPatternEditorControl& editor = MakeControl(456, c.controlHeight);
        ASSERT_EQ(editor.GetMode(), QPatternEditorControl::MODE_STEP_GRID);
        EXPECT_EQ(editor.Grid().height(), c.controlHeight - QPatternEditorControl::kStripHeight);
        EXPECT_EQ(editor.ItemRows(), c.itemRows) << c.controlHeight;
        if (c.headingHeight < 0) {
            EXPECT_EQ(editor.Grid().GetRowCount(), 0) << c.controlHeight;
        } else {
            EXPECT_EQ(editor.Grid().GetRowCount(), c.itemRows + 2);
            EXPECT_EQ(editor.Grid().CellRect(0, 0).height(), c.headingHeight);
            // The second heading's cell holds its 2-pixel line below.
            EXPECT_EQ(editor.Grid().CellRect(1, 0).height(), c.headingHeight + 2);
        }
    }
}

TEST_F(PatternEditorGrid, TheLastStepCurrentLeavesOneEmptyRowBelow)
{
    MakeStepEffect(10);
    context.currentStep = 10;
    // A grid of 169 pixels holds 5 item rows.
    QPatternEditorControl& editor = MakeControl(456, 169 + QPatternEditorControl::kStripHeight);
    ASSERT_EQ(editor.ItemRows(), 5);
    QString text;
    std::vector<std::string> shown;
    for (int row = 2; row < 7; ++row) {
        editor.Grid().GetCellText(row, 0, text);
        shown.push_back(text.toStdString());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"7", "8", "9", "10", ""}));
}

TEST_F(PatternEditorGrid, StepGridPressesBecomeCommandText)
{
    MakeStepEffect(3);
    QPatternEditorControl& editor = MakeControl(456, 300);
    const std::string effect = Keyword(KW_Effect) + " 5";
    const std::string step = Keyword(KW_Step);
    struct Case {
        int row;
        int column;
        std::vector<std::string> queued;
    } cases[] = {
        // Column 0 of a heading only resets the command line.
        {0, 0, {kReset}},
        {1, 3, {kReset, effect + " " + step + " 1 " + Keyword(KW_StepTime) + " "}},
        {3, 1, {kReset, effect + " " + step + " 2  " + Keyword(KW_Chan) + " "}},
        {4, 0, {kReset, effect + " " + step + " 3 "}},
        // An empty item row queues nothing.
        {6, 2, {}},
    };
    for (const Case& c : cases) {
        queue.queued.clear();
        editor.gridNotify(QGridControl::kNotifyPress, QGridControl::kHitScrolled, c.row, c.column, nullptr);
        EXPECT_EQ(queue.queued, c.queued) << c.row << "," << c.column;
    }
    // Anything but a press is not a command.
    queue.queued.clear();
    editor.gridNotify(QGridControl::kNotifyDoubleClick, QGridControl::kHitScrolled, 3, 1, nullptr);
    EXPECT_TRUE(queue.queued.empty());
}

TEST_F(PatternEditorGrid, ActionGridPressesNameTheActionOrTheSelection)
{
    MakePattern(1, false, {{0.5, 1000}, {0.2, 2000}, {0.9, 500}});
    context.actions.numbers = {2, 3};
    QPatternEditorControl& editor = MakeControl(456, 300);
    ASSERT_EQ(editor.GetMode(), QPatternEditorControl::MODE_ACTION_GRID);
    const std::string effect = Keyword(KW_Effect) + " 5";
    editor.gridNotify(QGridControl::kNotifyPress, QGridControl::kHitScrolled, 3, 2, nullptr);
    editor.gridNotify(QGridControl::kNotifyPress, QGridControl::kHitScrolled, 1, 3, nullptr);
    EXPECT_EQ(queue.queued,
              (std::vector<std::string>{kReset, effect + " " + Keyword(KW_Action) + " 2  " + Keyword(KW_Dwell) + " ",
                                        kReset,
                                        effect + " " + Keyword(KW_Action) + " 2 " + Keyword(KW_Thru) + " 3 " +
                                            Keyword(KW_Value) + " "}));
}

TEST_F(PatternEditorGrid, ActionsThatReferToAPaletteOrPresetShowItsShortName)
{
    // Palettes and presets are stored as the user's number x 10000; a
    // palette's list is its category (3: colour).
    const TObjectId colourFive(50000.0, 3.0, -1.0);
    const TObjectId presetFive(50000.0, -1.0, -1.0);
    const auto cell = [this](int row, int column) {
        QString text;
        control->Grid().GetCellText(row, column, text);
        return text.toStdString();
    };

    // The step grid's two level columns (7 and 8): step 1 (row 2) takes
    // action 1 from colour palette 5 and shows action 2's level.
    MakeStepEffect(2);
    StepListC& steps = context.effect.FindOrCreateStep(1, false, false)->Pattern();
    steps.SetRelative(false);
    StepPointC* on = steps.FindOrCreate(1, true, false);
    on->SetOnKind(LevelSourceKind::PALETTE);
    on->SetSource(colourFive);
    steps.FindOrCreate(2, true, false)->SetCoordinate(0, 40.0);
    MakeControl(456, 300);
    ASSERT_EQ(control->GetMode(), QPatternEditorControl::MODE_STEP_GRID);
    EXPECT_EQ(cell(2, 7), "CP 5");
    EXPECT_EQ(cell(2, 8), "40");

    // The action grid's level column (3): action 2 (row 3) takes preset 5.
    context.effect.SetType(EffectC::TYPE_ABSOLUTE);
    StepListC& actions = MakePattern(1, false, {{40.0, 1000}, {0.0, 1000}});
    StepPointC* second = actions.FindPoint(2);
    second->SetOnKind(LevelSourceKind::PRESET);
    second->SetSource(presetFive);
    MakeControl(456, 300);
    ASSERT_EQ(control->GetMode(), QPatternEditorControl::MODE_ACTION_GRID);
    EXPECT_EQ(cell(2, 3), "40");
    EXPECT_EQ(cell(3, 3), "Pr 5");
}

TEST_F(PatternEditorGrid, ArrowKeysSelectAndHoldTheNextStep)
{
    MakeStepEffect(8);
    context.steps.numbers = {2, 3, 4, 5};
    context.currentStep = 2;
    const std::string effect = Keyword(KW_Effect) + " 5 " + Keyword(KW_Step);
    const std::string range = effect + " 2 " + Keyword(KW_Thru) + " 5";
    const std::string enter = Keyword(KW_ENTER);
    struct Case {
        int attribute; // the key id of the last attribute word
        int key;
        std::string text;
    } cases[] = {
        // Left from the step time column skips the parameters to the channels.
        {431, Qt::Key_Left, range + " " + enter + " " + range + " " + Keyword(KW_Chan) + " "},
        {460, Qt::Key_Right, range + " " + enter + " " + range + " " + Keyword(KW_StepTime) + " "},
        {-1, Qt::Key_Down, effect + " 3 " + enter + " " + effect + " 3"},
        {-1, Qt::Key_Up, effect + " 1 " + enter + " " + effect + " 1"},
        // Page down stops at the last step.
        {-1, Qt::Key_PageDown, effect + " 8 " + enter + " " + effect + " 8"},
    };
    QPatternEditorControl& editor = MakeControl(456, 300);
    for (const Case& c : cases) {
        context.attribute = c.attribute;
        queue.queued.clear();
        editor.OnKeyDown(c.key);
        EXPECT_EQ(queue.queued, (std::vector<std::string>{kEnter, kReset, c.text})) << c.key;
    }
}

TEST_F(PatternEditorGrid, StripButtonsQueueTheHeaderOrTheirKey)
{
    MakeStepEffect(3);
    context.currentStep = 2;
    QPatternEditorControl& editor = MakeControl(456, 300);
    editor.DoSlotSelection(1);
    EXPECT_EQ(queue.queued, (std::vector<std::string>{kReset, "Effect 5 / 2  ", Keyword(KW_Time) + " "}));
    // Step: the header names the effect alone, the step is asked for.
    queue.queued.clear();
    editor.DoSlotSelection(0);
    EXPECT_EQ(queue.queued, (std::vector<std::string>{kReset, "Effect 5 / -1  ", Keyword(KW_Step) + " "}));
    // Insert and Move To: their key, no header and no reset.
    queue.queued.clear();
    editor.DoSlotSelection(4);
    editor.DoSlotSelection(5);
    EXPECT_EQ(queue.queued, (std::vector<std::string>{"<key 280 mode 0>", "<key 168 mode 0>"}));
    // A header longer than the limit is cut to 98 characters and a blank.
    context.header = std::string(150, 'h');
    queue.queued.clear();
    editor.DoSlotSelection(3);
    ASSERT_EQ(queue.queued.size(), 3u);
    EXPECT_EQ(queue.queued[1], std::string(98, 'h') + " ");
}

// A translation whose command words are as long as a keyword may be.
class LongWordsC : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (QByteArray(context) != "Command Line" || QByteArray(source).trimmed().isEmpty())
            return {};
        return QString::fromLatin1(source).leftJustified(127, QLatin1Char('x'), true);
    }
    bool isEmpty() const override { return false; }
};

TEST_F(PatternEditorGrid, LongTranslatedWordsReachTheCommandLineWhole)
{
    MakeStepEffect(3);
    QPatternEditorControl& editor = MakeControl(456, 300);
    LongWordsC words;
    QCoreApplication::installTranslator(&words);
    FillCommandKeywords();
    ASSERT_EQ(Keyword(KW_Effect).size(), 127u);
    editor.gridNotify(QGridControl::kNotifyPress, QGridControl::kHitScrolled, 2, 8, nullptr);
    editor.OnKeyDown(Qt::Key_Down);
    QCoreApplication::removeTranslator(&words);
    const std::string effect = Keyword(KW_Effect);
    const std::string step = Keyword(KW_Step);
    const std::string off = Keyword(KW_OffState);
    const std::string next = effect + " 5 " + step + " 2";
    const std::string enter = Keyword(KW_ENTER);
    FillCommandKeywords();
    ASSERT_EQ(queue.queued.size(), 5u);
    EXPECT_EQ(queue.queued[1], effect + " 5 " + step + " 1  " + off + " ");
    EXPECT_EQ(queue.queued[4], next + " " + enter + " " + next);
}

TEST_F(PatternEditorGrid, TheStripShowsItsImageAndLabelsOnly)
{
    // Between the labelled buttons the strip is its image alone: the column
    // at the first button's right edge is as in a control that shows no
    // effect yet (no labels).
    context.hasEffect = false;
    const QImage bare = MakeControl(456, 300).grab().toImage().convertToFormat(QImage::Format_RGB32);
    context.hasEffect = true;
    MakeStepEffect(3);
    const QImage labelled = MakeControl(456, 300).grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int edge = QPatternEditorControl::kButtonWidth - 1;
    for (int y = 300 - QPatternEditorControl::kStripHeight; y < 300; ++y) {
        EXPECT_EQ(labelled.pixel(edge, y), bare.pixel(edge, y)) << y;
    }
}

} // namespace
