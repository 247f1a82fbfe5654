// The CIA's soft-key list: scrolling, which presses reach the macro editor
// and how the arrows fit a narrow page.

#include "tests/Console/Displays/Cia/PatternEditorFixture.h"
#include "tests/Console/Displays/GalleryShot.h"

#include "Console/Displays/Cia/DisplayCIASoftKeyListC.h"
#include "Controls/SoftSelectButtonC.h"

namespace {

// Modes 3 (5 pages) and 10 (3 pages): 8 rows; key k of page p of mode m has
// code 1000 m + 10 p + k, except key 5 of mode 3's first page (no key) and
// keys 0 and 1 of mode 10's last page (213, 214).
DisplayCIASoftKeyListC::SourcesC EightRows(std::vector<int>& keys, std::vector<int>& qtKeys, bool& recording)
{
    DisplayCIASoftKeyListC::SourcesC sources;
    sources.pageCount = [](int mode) { return mode == 3 ? 5 : mode == 10 ? 3 : 0; };
    sources.label = [](int mode, int page, int key) { return QString("%1/%2/%3").arg(mode).arg(page).arg(key); };
    sources.keyCode = [](int mode, int page, int key) {
        if (mode == 3 && page == 0 && key == 5)
            return -1;
        if (mode == 10 && page == 2 && key < 2)
            return key == 0 ? 213 : 214;
        return 1000 * mode + 10 * page + key;
    };
    sources.macroEditorRecording = [&recording] { return recording; };
    sources.macroEditorKey = [&keys](int key) { keys.push_back(key); };
    sources.macroEditorQtKey = [&qtKeys](int key) { qtKeys.push_back(key); };
    return sources;
}

class SoftKeyListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!EnsureWorkspaceApplication())
            GTEST_SKIP() << "needs a QApplication";
        page = std::make_unique<DisplayCIASoftKeyListC>(nullptr, EightRows(keys, qtKeys, recording));
        page->resize(WIDTH, 325);
        page->show();
    }

    // The middle of key (row, column).
    static QPoint Key(int row, int column) { return {WIDTH - 456 + 76 * column + 38, 2 + 48 * row + 20}; }

    static constexpr int WIDTH = 900;
    std::vector<int> keys;
    std::vector<int> qtKeys;
    bool recording = true;
    std::unique_ptr<DisplayCIASoftKeyListC> page;
};

TEST_F(SoftKeyListTest, DownMovesToTheSecondSixRowsOnceAndUpBack)
{
    EXPECT_EQ(page->RowCount(), 8);
    const QPoint down = page->DownButton()->geometry().center();
    const QPoint up = page->UpButton()->geometry().center();
    EXPECT_EQ(page->KeyButton(5, 0)->Text(), "10/0/0");
    page->PressAt(down);
    EXPECT_EQ(page->FirstRow(), 6);
    EXPECT_EQ(page->KeyButton(0, 2)->Text(), "10/1/2");
    EXPECT_EQ(page->KeyButton(1, 0)->Text(), "10/2/0");
    EXPECT_EQ(page->KeyButton(2, 0)->Text(), "");
    page->PressAt(down);
    EXPECT_EQ(page->FirstRow(), 6);
    page->PressAt(up);
    EXPECT_EQ(page->FirstRow(), 0);
    page->PressAt(up);
    EXPECT_EQ(page->FirstRow(), 0);
    EXPECT_TRUE(keys.empty());
}

TEST_F(SoftKeyListTest, PressesReachOnlyARecordingMacroEditor)
{
    page->PressAt(Key(1, 2));
    EXPECT_EQ(keys, std::vector<int>{3012});
    // The gap below a row counts for the row above.
    page->PressAt({Key(1, 3).x(), 2 + 48 * 1 + 47});
    EXPECT_EQ(keys.back(), 3013);
    // No key: nothing.
    keys.clear();
    page->PressAt(Key(0, 5));
    EXPECT_TRUE(keys.empty());
    // 213 and 214 go as Return and Escape.
    page->PressAt(page->DownButton()->geometry().center());
    page->PressAt(Key(1, 0));
    page->PressAt(Key(1, 1));
    EXPECT_EQ(qtKeys, (std::vector<int>{Qt::Key_Return, Qt::Key_Escape}));
    // Empty rows below the list, and left of the grid: nothing.
    page->PressAt(Key(3, 0));
    page->PressAt({WIDTH - 456 - 30, 30 + 96});
    EXPECT_TRUE(keys.empty());
    // Without a recording macro editor: nothing.
    recording = false;
    page->PressAt(Key(0, 0));
    EXPECT_TRUE(keys.empty());
}

TEST_F(SoftKeyListTest, ArrowsSitLeftOfTheGridAndNeverGetANegativeWidth)
{
    EXPECT_EQ(page->UpButton()->geometry(), QRect(WIDTH - 532, 2, 76, 47));
    EXPECT_EQ(page->DownButton()->geometry(), QRect(WIDTH - 532, 50, 76, 47));
    SaveGalleryShot(*page, "cia_softkey_list.png");
    const std::vector<std::pair<int, int>> cases = {{500, 44}, {456, 0}, {300, 0}};
    for (const auto& [width, arrow] : cases) {
        page->resize(width, 325);
        QCoreApplication::processEvents();
        EXPECT_EQ(page->UpButton()->geometry().x(), 0) << width;
        EXPECT_EQ(page->UpButton()->width(), arrow) << width;
    }
}

} // namespace
