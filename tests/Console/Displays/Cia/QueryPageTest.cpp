// The query page: keywords and fixture types, their pages and arrows, the
// texts the buttons type, and entries that are not offered.

#include "tests/Console/Displays/Cia/ChooserTestQueue.h"
#include "tests/Console/Displays/Cia/PatternEditorFixture.h"

#include "Console/Displays/Cia/DisplayCIAQueryC.h"
#include "Console/Displays/Cia/QueryButtonC.h"
#include "Console/Displays/Cia/QueryPageEntries.h"
#include "Text/CommandKeywords.h"

namespace {

// Builds a query page over in-memory lists and a recording queue, then checks which buttons it
// offers and what they type. The page reads its entries through two callbacks that look at the
// fixture's fields and types whenever they are called. A test therefore assigns a list, calls
// DoRefresh and only then looks at the buttons. Presses travel as mouse events through the real
// button to the queue, where the typed text can be compared. The page has to be visible for all
// this, since a hidden one ignores DoRefresh.
class QueryPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!EnsureWorkspaceApplication())
            GTEST_SKIP() << "needs a QApplication";
        FillCommandKeywords();
        DisplayCIAQueryC::SourcesC sources;
        // The callback captures this, not a copy, so a list assigned later in a test reaches the
        // page at its next refresh without building a new page.
        sources.textFields = [this](std::vector<QString>& out) { out.insert(out.end(), fields.begin(), fields.end()); };
        sources.fixtureTypes = [this](std::vector<QueryPageEntries::FixtureTypeC>& out) {
            out.insert(out.end(), types.begin(), types.end());
        };
        page = std::make_unique<DisplayCIAQueryC>(nullptr, std::move(sources), &queue);
        page->resize(1000, 289);
        page->show();
        page->DoRefresh();
    }

    void Press(QWidget& widget)
    {
        SendMouse(widget, QEvent::MouseButtonPress, QPoint(5, 5));
        SendMouse(widget, QEvent::MouseButtonRelease, QPoint(5, 5));
    }
    int ShownButtons() const
    {
        int shown = 0;
        // isVisible also needs every parent to be shown, so the count is 0 while the page itself
        // is hidden.
        for (int index = 0; index < DisplayCIAQueryC::kPerPage; ++index)
            shown += page->QueryButton(index)->isVisible() ? 1 : 0;
        return shown;
    }

    std::vector<QString> fields;
    std::vector<QueryPageEntries::FixtureTypeC> types;
    ChooserTestQueueC queue;
    // Declared last so that it is destroyed first, while the queue it points to and the lists its
    // callbacks read still exist.
    std::unique_ptr<DisplayCIAQueryC> page;
};

TEST_F(QueryPageTest, TwentyFiveKeywordsMakeTwoPagesThatWrapBothWays)
{
    QString many;
    // Padding to two digits makes character order equal number order: w00, w01 up to w24. The
    // comma after w24 leaves an empty last piece, which must not become a 26th entry.
    for (int k = 0; k < 25; ++k)
        many += QStringLiteral("w%1,").arg(k, 2, 10, QLatin1Char('0'));
    fields = {many};
    page->DoRefresh();
    EXPECT_TRUE(page->PageUpButton()->isVisible());
    EXPECT_TRUE(page->PageDownButton()->isVisible());
    EXPECT_EQ(ShownButtons(), 24);
    EXPECT_EQ(page->QueryButton(0)->Text(), "w00");
    EXPECT_EQ(page->QueryButton(6)->Text(), "w06");
    // With two pages a step either way lands on the other one: up goes 0 to 1 and wraps to 0, then
    // down wraps from 0 to 1. The refresh after each step refills the buttons.
    page->PageUp();
    page->DoRefresh();
    EXPECT_EQ(page->Page(), 1);
    EXPECT_EQ(ShownButtons(), 1);
    EXPECT_EQ(page->QueryButton(0)->Text(), "w24");
    page->PageUp();
    page->DoRefresh();
    EXPECT_EQ(page->Page(), 0);
    page->PageDown();
    page->DoRefresh();
    EXPECT_EQ(page->Page(), 1);

    // Pieces 0 to 23 are w00 to w23, exactly one full page, so the arrows must go. The page index
    // is still 1 here, so the refresh also has to return to page 0 for 24 buttons to show.
    fields = {many.section(QLatin1Char(','), 0, 23)};
    page->DoRefresh();
    EXPECT_EQ(ShownButtons(), 24);
    EXPECT_FALSE(page->PageUpButton()->isVisible());
    EXPECT_FALSE(page->PageDownButton()->isVisible());
}

TEST_F(QueryPageTest, KeywordsKeepTheirBlanksAsUnderscoresAndCountOnce)
{
    // The fields split at commas without trimming: "a" comes from two fields but counts once, the
    // empty piece in "a,,c" is dropped, and "B" stays apart from " b". That leaves four entries.
    fields = {QStringLiteral("a, b"), QStringLiteral("a,,c"), QStringLiteral("B")};
    page->DoRefresh();
    ASSERT_EQ(ShownButtons(), 4);
    // Sorted by character code: " b" < "B" < "a" < "c".
    EXPECT_EQ(page->QueryButton(0)->Text(), "_b");
    EXPECT_EQ(page->QueryButton(1)->Text(), "B");
    EXPECT_EQ(page->QueryButton(2)->Text(), "a");
    EXPECT_EQ(page->QueryButton(3)->Text(), "c");
    Press(*page->QueryButton(0));
    EXPECT_EQ(queue.queued, std::vector<std::string>{"\"Notes _b\""});
    // Keywords again while shown: nothing changes.
    page->KeywordsPressed();
    EXPECT_EQ(page->Mode(), DisplayCIAQueryC::MODE_KEYWORDS);
    EXPECT_TRUE(page->KeywordsButton()->IsSelected());
}

TEST_F(QueryPageTest, FixtureTypesShowOnceWithBlanksButQueryAsStored)
{
    types = {{"Acme", "Spot_500"}, {"Acme", "Spot_500"}, {"Bolt", "Wash"}};
    page->FixTypesPressed();
    page->DoRefresh();
    EXPECT_TRUE(page->FixtureTypesButton()->IsSelected());
    EXPECT_FALSE(page->KeywordsButton()->IsSelected());
    ASSERT_EQ(ShownButtons(), 2);
    EXPECT_EQ(page->QueryButton(0)->Text(), "Spot 500");
    Press(*page->QueryButton(0));
    Press(*page->QueryButton(1));
    // The label's blank is for display only; the command keeps the stored underscore. The outer
    // parentheses stop the macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ(queue.queued, (std::vector<std::string>{"\"Type Acme Spot_500\"", "\"Type Bolt Wash\""}));
}

TEST_F(QueryPageTest, TextsThatWouldBreakTheCommandLineAreNotOffered)
{
    // Of the four pieces one holds a newline, one a tab and one is 300 characters long, so only
    // "ok" remains.
    fields = {QStringLiteral("ok,bad\nline,tab\there,") + QString(300, QLatin1Char('x'))};
    // A blank inside the second text or a control character in the first rules out the whole
    // fixture type, which leaves only the last pair.
    types = {{"Acme", "Two words"}, {"Acme\r", "Spot"}, {"Acme", "Fine"}};
    page->DoRefresh();
    ASSERT_EQ(ShownButtons(), 1);
    EXPECT_EQ(page->QueryButton(0)->CommandText(), "Notes ok");
    page->FixTypesPressed();
    page->DoRefresh();
    ASSERT_EQ(ShownButtons(), 1);
    EXPECT_EQ(page->QueryButton(0)->CommandText(), "Type Acme Fine");
}

TEST_F(QueryPageTest, WithoutEntriesEveryButtonAndBothArrowsAreHiddenAndAHiddenPageDoesNotRefresh)
{
    // SetUp has already refreshed with both lists empty, so no further refresh is needed here.
    EXPECT_EQ(ShownButtons(), 0);
    EXPECT_FALSE(page->PageUpButton()->isVisible());
    page->hide();
    fields = {QStringLiteral("late")};
    page->DoRefresh();
    EXPECT_EQ(page->QueryButton(0)->Text(), QString());
}

} // namespace
