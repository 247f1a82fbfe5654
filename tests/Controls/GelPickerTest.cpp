// The gel picker over a small catalogue: its grid and navigation row, the
// filter list with its bar and paging, the pick through the filter's own
// curve, and a library that lost the chosen book.
#include "QtAppFixture.h"

#include "Controls/IGelCatalogueC.h"
#include "Controls/QColorPickerGelControl.h"
#include "Controls/SoftSelectButtonC.h"

#include <QSignalSpy>
#include <QTest>

#include <optional>
#include <utility>
#include <vector>

namespace {

struct FakeFilter {
    GelFilterC entry;
    std::optional<std::pair<double, double>> hueSat; // what its curve gives
};
struct FakeBook {
    QString name;
    std::vector<FakeFilter> filters;
};
struct FakeMaker {
    QString name;
    std::vector<FakeBook> books;
};

class FakeCatalogue : public IGelCatalogueC {
public:
    std::vector<FakeMaker> makers;

    int ManufacturerCount() const override { return int(makers.size()); }
    QString ManufacturerName(int m) const override { return makers.at(std::size_t(m)).name; }
    int BookCount(int m) const override { return m < ManufacturerCount() ? int(makers[std::size_t(m)].books.size()) : 0; }
    QString BookName(int m, int b) const override { return Book(m, b).name; }
    int FilterCount(int m, int b) const override { return int(Book(m, b).filters.size()); }
    GelFilterC Filter(int m, int b, int f) const override { return Book(m, b).filters.at(std::size_t(f)).entry; }
    bool FilterHueSat(int m, int b, int f, double& hue, double& saturation) const override
    {
        const auto& value = Book(m, b).filters.at(std::size_t(f)).hueSat;
        if (!value) {
            return false;
        }
        hue = value->first;
        saturation = value->second;
        return true;
    }

private:
    const FakeBook& Book(int m, int b) const { return makers.at(std::size_t(m)).books.at(std::size_t(b)); }
};

// Maker "Lee" with a short book of picks and a long plain book; maker
// "Rosco" with one more book.
FakeCatalogue MakeCatalogue()
{
    FakeCatalogue catalogue;
    FakeBook picks{"Picks", {}};
    picks.filters.push_back({GelFilterC{true, "Red", QColor(255, 0, 0)}, std::make_pair(12.9, 0.876)});
    picks.filters.push_back({GelFilterC{true, "No curve", QColor(0, 0, 255)}, std::nullopt});
    picks.filters.push_back({GelFilterC{false, "Diffusion", std::nullopt}, std::make_pair(1.0, 0.1)});
    picks.filters.push_back({GelFilterC{true, "Plain", std::nullopt}, std::make_pair(200.0, 0.5)});
    FakeBook longBook{"Long", {}};
    for (int i = 0; i < 45; ++i) {
        longBook.filters.push_back({GelFilterC{true, QString("F%1").arg(i), std::nullopt}, std::make_pair(double(i), 0.5)});
    }
    catalogue.makers.push_back({"Lee", {picks, longBook}});
    catalogue.makers.push_back({"Rosco", {FakeBook{"Cine", {}}}});
    return catalogue;
}

class GelPicker : public QtAppFixture {
protected:
    FakeCatalogue m_catalogue = MakeCatalogue();

    // Shown so that the resize reaches it, as the owner's layout does.
    void Layout(QColorPickerGelControl& gel, int width, int height)
    {
        gel.resize(width, height);
        gel.show();
    }
    static void Press(QColorPickerGelControl& gel, int row, int column)
    {
        QTest::mouseClick(&gel, Qt::LeftButton, {},
                          QPoint(column * QColorPickerGelControl::kCellWidth + 10, row * QColorPickerGelControl::kCellHeight + 10));
    }
    // Chooses a book and lays the control out again, as the owner does on 3.
    void EnterBook(QColorPickerGelControl& gel, int contentIndex)
    {
        Press(gel, contentIndex / gel.Columns(), contentIndex % gel.Columns());
        ASSERT_TRUE(gel.IsFilterMode());
        Layout(gel, 380, 241);
    }
};

TEST_F(GelPicker, BookListFillsTheGridAboveTheNavigationRow)
{
    QColorPickerGelControl gel(nullptr, &m_catalogue);
    Layout(gel, 380, 240);
    ASSERT_EQ(gel.Rows(), 5);
    ASSERT_EQ(gel.Columns(), 5);
    EXPECT_EQ(gel.Button(0, 0)->Text(), "Lee Picks");
    EXPECT_EQ(gel.Button(0, 1)->Text(), "Lee Long");
    EXPECT_EQ(gel.Button(0, 2)->Text(), "Rosco Cine");
    EXPECT_EQ(gel.Button(0, 3)->Text(), "");
    EXPECT_TRUE(gel.Button(3, 4)->isVisible());
    // Down and up show their arrows; Back only in the filter list.
    EXPECT_TRUE(gel.Button(4, 0)->isVisible() && gel.Button(4, 0)->IsIconShown());
    EXPECT_TRUE(gel.Button(4, 1)->isVisible() && gel.Button(4, 1)->IsIconShown());
    EXPECT_FALSE(gel.Button(4, 2)->isVisible());
    EXPECT_FALSE(gel.Button(4, 3)->isVisible());
    EXPECT_FALSE(gel.Button(4, 4)->isVisible());
    EXPECT_FALSE(gel.ScrollBar().isVisible());
    // Three books fit one page: neither arrow moves.
    Press(gel, 4, 0);
    Press(gel, 4, 1);
    EXPECT_EQ(gel.BookOffset(), 0);

    // Under two rows there is no content and no book shows.
    QColorPickerGelControl low(nullptr, &m_catalogue);
    Layout(low, 380, 95);
    EXPECT_EQ(low.Rows(), 1);
    for (int column = 0; column < low.Columns(); ++column) {
        const SoftSelectButtonC& button = *low.Button(0, column);
        EXPECT_TRUE(button.Text().isEmpty() || !button.isVisible()) << column;
    }
}

TEST_F(GelPicker, LongFilterListShowsTheBarAndPages)
{
    QColorPickerGelControl gel(nullptr, &m_catalogue);
    QSignalSpy spy(&gel, &QColorPickerGelControl::notify);
    Layout(gel, 380, 240);
    EnterBook(gel, 1);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), QColorPickerGelControl::NOTIFY_MODE_CHANGED);

    EXPECT_TRUE(gel.ScrollBar().isVisible());
    EXPECT_EQ(gel.Columns(), 4);
    EXPECT_EQ(gel.ScrollBar().Minimum(), 0);
    EXPECT_EQ(gel.ScrollBar().Maximum(), 2);
    EXPECT_TRUE(gel.Button(4, 2)->isVisible());
    EXPECT_EQ(gel.Button(4, 2)->Text(), "Back");
    EXPECT_EQ(gel.Button(0, 0)->BottomText(), "F0");

    Press(gel, 4, 1); // up on the first page
    EXPECT_EQ(gel.FilterOffset(), 0);
    Press(gel, 4, 0);
    Press(gel, 4, 0);
    EXPECT_EQ(gel.FilterOffset(), 32);
    EXPECT_EQ(gel.Button(0, 0)->BottomText(), "F32");
    EXPECT_EQ(gel.Button(3, 0)->BottomText(), "F44");
    EXPECT_EQ(gel.Button(3, 1)->BottomText(), ""); // past the last
    Press(gel, 4, 0); // down on the last page
    EXPECT_EQ(gel.FilterOffset(), 32);

    gel.ScrollBar().SetValue(1, RepaintMode::Later);
    gel.onScroll();
    EXPECT_EQ(gel.FilterOffset(), 16);
    EXPECT_EQ(gel.Button(0, 0)->BottomText(), "F16");

    spy.clear();
    Press(gel, 4, 2);
    EXPECT_FALSE(gel.IsFilterMode());
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), QColorPickerGelControl::NOTIFY_MODE_CHANGED);
}

TEST_F(GelPicker, FilterPickComesFromItsCurve)
{
    QColorPickerGelControl gel(nullptr, &m_catalogue);
    Layout(gel, 380, 240);
    EnterBook(gel, 0);
    EXPECT_FALSE(gel.ScrollBar().isVisible());
    EXPECT_EQ(gel.Columns(), 5);
    SoftSelectButtonC& red = *gel.Button(0, 0);
    EXPECT_EQ(red.BottomText(), "Red");
    EXPECT_EQ(red.FaceColor(), QColor(255, 0, 0));
    const QImage face = red.grab().toImage();
    EXPECT_EQ(face.pixelColor(face.width() / 2, face.height() / 2), QColor(255, 0, 0));
    // No RGB: no swatch; not a colour filter: no text.
    EXPECT_EQ(gel.Button(0, 3)->FaceColor(), SoftSelectButtonC::kDefaultFace);
    EXPECT_EQ(gel.Button(0, 2)->BottomText(), "");

    QSignalSpy spy(&gel, &QColorPickerGelControl::notify);
    Press(gel, 0, 1); // no curve: nothing to pick
    Press(gel, 0, 2); // not a colour filter
    Press(gel, 0, 4); // past the end
    EXPECT_TRUE(spy.isEmpty());
    Press(gel, 0, 0);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), QColorPickerGelControl::NOTIFY_PICKED);
    int hue = -1;
    int saturation = -1;
    gel.GetPick(hue, saturation);
    EXPECT_EQ(hue, 12);
    EXPECT_EQ(saturation, 87);
}

TEST_F(GelPicker, BookGoneFromTheLibraryReturnsToTheBookList)
{
    QColorPickerGelControl gel(nullptr, &m_catalogue);
    Layout(gel, 380, 240);
    EnterBook(gel, 2); // Rosco Cine
    m_catalogue.makers.pop_back();
    QSignalSpy spy(&gel, &QColorPickerGelControl::notify);
    Press(gel, 0, 0);
    EXPECT_FALSE(gel.IsFilterMode());
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), QColorPickerGelControl::NOTIFY_MODE_CHANGED);
    EXPECT_FALSE(gel.Button(4, 2)->isVisible());
    EXPECT_EQ(gel.Button(0, 0)->Text(), "Lee Picks");
    EXPECT_EQ(gel.Button(0, 2)->Text(), "");
}

} // namespace
