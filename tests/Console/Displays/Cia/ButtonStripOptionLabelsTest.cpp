// The CIA's parameter button strip and option labels row: what they show,
// light and queue.

#include "tests/Console/Displays/Cia/ChooserTestQueue.h"
#include "tests/Console/Displays/Cia/PatternEditorFixture.h"
#include "tests/Console/Displays/GalleryShot.h"

#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Cia/CIAButtonArrayButtonC.h"
#include "Console/Displays/Cia/DisplayCIAButtonArrayC.h"
#include "Console/Displays/Cia/DisplayCIAOptionLabelsC.h"
#include "Console/Input/ParameterKeyManager.h"
#include "ShowDataObjects/Core/IntMapC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"

namespace {

// Drives the parameter button strip and the option labels row with mouse events and notifier
// passes, and checks what they show, light and queue. The fixture builds the keys from five
// parameter types, and each test makes its own widget over them or over the shared queue. The
// queue records each command as text, and here also the edge of each call, which tells a press
// from a release. The option row takes its filters from a callback and refreshes on a notifier
// pass, so its test sets up display services first.
class EdgeQueueC : public ChooserTestQueueC {
public:
    void QueueCommands(const ControlCommandListC& items, const ControlQueueOptionsC& options) override
    {
        ChooserTestQueueC::QueueCommands(items, options);
        edges.push_back(options.edge);
    }
    std::vector<int> edges;
};

class ButtonStripTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp at once, so no keys are built and the test body does not
        // run.
        if (!EnsureWorkspaceApplication())
            GTEST_SKIP() << "needs a QApplication";
        IntMapC types;
        // In a name, "^" becomes a line break on the button and "_" a space: "Pan^Tilt" shows on
        // two lines, "Fine_Pan" as "Fine Pan".
        const struct {
            int id;
            const char* name;
            int category;
        } rows[] = {{1, "Intens", 1}, {20, "Pan^Tilt", 2}, {21, "Fine_Pan", 2}, {30, "Cyan", 3}, {40, "Gobo", 4}};
        for (const auto& row : rows)
            types.Insert(ParameterTypeC(row.id, row.name, row.name, row.category, 0, nullptr));
        // The rows must exist before a test makes its strip, which is expected to show the keys
        // right after construction.
        keys.BuildRows(types, ParameterKeyManager::EnabledCategories(0, 0));
    }

    // The button showing the key of parameter type id; null when none.
    CIAButtonArrayButtonC* ButtonOf(DisplayCIAButtonArrayC& strip, int parameter)
    {
        // Goes column by column and returns the first match. Special keys hold -1, so only real
        // type ids make sense here.
        for (int c = 0; c < DisplayCIAButtonArrayC::COLUMNS; ++c)
            for (int r = 0; r < DisplayCIAButtonArrayC::ROWS; ++r)
                if (strip.Button(c, r)->m_Parameter == parameter)
                    return strip.Button(c, r);
        return nullptr;
    }

    ParameterKeyManager keys;
    EdgeQueueC queue;
};

TEST_F(ButtonStripTest, KeysShowInTheirMirroredPlacesWithTheirLabels)
{
    DisplayCIAButtonArrayC strip(nullptr, &keys, &queue);
    strip.resize(540, 300);
    EXPECT_EQ(strip.GetDisplayType(), 16);
    // Every key column and row lands where the strip mirrors it.
    const int shownIn[] = {0, 1, 2, 4, 5, 3};
    for (int keyColumn = 0; keyColumn < 6; ++keyColumn) {
        for (int keyRow = 0; keyRow < 6; ++keyRow) {
            const ParameterKeyC* key = keys.GetKey(keyRow, keyColumn);
            // Columns go through shownIn and rows are turned upside down: the key at row 1, column
            // 5 is expected on Button(3, 4).
            CIAButtonArrayButtonC* button = strip.Button(shownIn[keyColumn], 5 - keyRow);
            if (key == nullptr)
                EXPECT_EQ(button->Text(), QString()) << keyColumn << "," << keyRow;
            else if (key->m_keyId == 223)
                EXPECT_EQ(button->m_Parameter, key->m_value);
        }
    }
    // shownIn covers strip columns 0 to 5, so no key can land in column 6.
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(strip.Button(6, r)->Text(), QString()) << "column 6 stays empty";
    CIAButtonArrayButtonC* pan = ButtonOf(strip, 20);
    // Stops the test here, since the lines below dereference the pointer.
    ASSERT_NE(pan, nullptr);
    EXPECT_EQ(pan->Text(), QStringLiteral("Pan\nTilt"));
    ASSERT_NE(ButtonOf(strip, 21), nullptr);
    EXPECT_EQ(ButtonOf(strip, 21)->Text(), QStringLiteral("Fine Pan"));

    // A press queues the key with value 1 and the parameter, as a typed key.
    SendMouse(*pan, QEvent::MouseButtonPress, QPoint(5, 5));
    SendMouse(*pan, QEvent::MouseButtonRelease, QPoint(5, 5));
    // One entry after both events shows that the release queues nothing.
    EXPECT_EQ(queue.queued, std::vector<std::string>{"k223v1 #20"});
    strip.show();
    strip.LoadButtons({20, 30});
    SaveGalleryShot(strip, "cia-button-strip.png");
}

TEST_F(ButtonStripTest, LoadButtonsLightsRowsOneToFiveOnlyAndNeverTheSpecialKeys)
{
    DisplayCIAButtonArrayC strip(nullptr, &keys, &queue);
    // Put a parameter into row 0 and a special key elsewhere by hand.
    strip.Button(0, 0)->m_Parameter = 99;
    strip.Button(1, 2)->m_Parameter = -1;
    strip.Button(1, 2)->SetText(QStringLiteral("All NPs"));
    // 99 and -1 are in the list on purpose: both buttons match by number, so only the rules for
    // row 0 and for missing parameters keep them dark.
    strip.LoadButtons({99, -1, 20});
    EXPECT_FALSE(strip.Button(0, 0)->IsSelected()) << "row 0 never lights";
    EXPECT_FALSE(strip.Button(1, 2)->IsSelected()) << "a button without a parameter never lights";
    ASSERT_NE(ButtonOf(strip, 20), nullptr);
    EXPECT_TRUE(ButtonOf(strip, 20)->IsSelected());
    // Lit by hand because LoadButtons leaves row 0 alone; ClearButtons must still reach it.
    strip.Button(0, 0)->SetSelected(true);
    strip.ClearButtons();
    for (int c = 0; c < 7; ++c)
        for (int r = 0; r < 6; ++r)
            EXPECT_FALSE(strip.Button(c, r)->IsSelected()) << c << "," << r;
    // The special keys carry no parameter.
    strip.FillFromKeys();
    for (int c = 0; c < 7; ++c)
        for (int r = 0; r < 6; ++r)
            if (strip.Button(c, r)->Text() == QStringLiteral("All NPs"))
                EXPECT_EQ(strip.Button(c, r)->m_Parameter, -1);
}

TEST_F(ButtonStripTest, OptionCellsQueueTheirCategoryOnPressAndRelease)
{
    std::set<int> filtered;
    DataNotifierC notifier;
    DisplayServicesC services;
    services.notifier = &notifier;
    // The scope is in place before the row is made. Locals go in reverse order, so the row is
    // destroyed before the scope, the services and the notifier.
    ScopedDisplayServicesC scope(&services);
    // The callback holds filtered by reference, so later changes to the set are seen the next time
    // the row asks.
    DisplayCIAOptionLabelsC row(nullptr, &queue, [&filtered](int category) { return filtered.count(category) != 0; });
    row.resize(540, 36);
    EXPECT_EQ(row.GetDisplayType(), 39);
    // Cells are 76 wide, so x = 314 lies 10 pixels into cell 4, which queues category 8.
    SendMouse(row, QEvent::MouseButtonPress, QPoint(4 * 76 + 10, 10));
    SendMouse(row, QEvent::MouseButtonRelease, QPoint(4 * 76 + 10, 10));
    EXPECT_EQ(queue.queued, (std::vector<std::string>{"k383v1 #8", "k383v1 #8"}));
    // The press comes with edge 2 and the release with edge 1; unlike the strip's keys, both are
    // queued.
    EXPECT_EQ(queue.edges, (std::vector<int>{2, 1}));
    queue.queued.clear();
    // 233, 385 and 461 fall in cells 3, 5 and 6, which queue nothing. 532 is 7 * 76, just past the
    // seventh cell, and 600 lies outside the row's width of 540.
    for (int x : {3 * 76 + 5, 5 * 76 + 5, 6 * 76 + 5, 532, 600}) {
        SendMouse(row, QEvent::MouseButtonPress, QPoint(x, 10));
        SendMouse(row, QEvent::MouseButtonRelease, QPoint(x, 10));
    }
    EXPECT_TRUE(queue.queued.empty());

    // A Focus filter shows at the next pass that reports kind 29.
    filtered = {2};
    // Cell 1 answers for category 2. The text follows the set at once, while the refresh count
    // waits for a pass.
    EXPECT_EQ(row.FilterText(1), QStringLiteral("Filter ON"));
    EXPECT_EQ(row.FilterText(0), QString());
    notifier.Notify(18);
    notifier.DispatchNotifications();
    // Kind 18 asks for no refresh, even though the filters have changed by now.
    EXPECT_EQ(row.RefreshCount(), 0);
    notifier.Notify(29);
    notifier.DispatchNotifications();
    EXPECT_EQ(row.RefreshCount(), 1);
    // Kind 29 comes every pass: the same filters ask no further repaint,
    // a filter taken off does.
    notifier.Notify(29);
    notifier.DispatchNotifications();
    EXPECT_EQ(row.RefreshCount(), 1) << "nothing changed";
    filtered.clear();
    notifier.Notify(29);
    notifier.DispatchNotifications();
    EXPECT_EQ(row.RefreshCount(), 2);
    filtered = {2};
    notifier.Notify(29);
    notifier.DispatchNotifications();
    EXPECT_EQ(row.RefreshCount(), 3);
    row.show();
    SaveGalleryShot(row, "cia-option-labels.png");
    // No separator at 304 or 380 (cells 3 to 5 form one block).
    const QImage shot = row.grab().toImage();
    // Cell edges are multiples of 76: 304 is where cell 4 starts and 380 where cell 5 does. Both
    // show the background colour, whereas 228, the start of cell 3, must not.
    EXPECT_EQ(shot.pixelColor(304, 18), QColor(15, 25, 35));
    EXPECT_EQ(shot.pixelColor(380, 18), QColor(15, 25, 35));
    EXPECT_NE(shot.pixelColor(228, 18), QColor(15, 25, 35)) << "the separator after cell 2";
}

} // namespace
