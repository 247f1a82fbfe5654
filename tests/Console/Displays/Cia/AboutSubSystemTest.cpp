// The About Submaster page's texts for playbacks, submasters and
// grandmasters, its refresh rules, and the About System page's layout and
// Close.

#include "tests/Console/Displays/Base/DisplayFakes.h"
#include "tests/Console/Displays/Cia/AboutFakes.h"

#include "Console/Displays/Cia/DisplayCIASubAboutC.h"
#include "Console/Displays/Cia/DisplayCIASystemAboutC.h"
#include "Controls/SoftSelectButtonC.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>

namespace {

using T = DisplayCIASubAboutC;

// Checks the titles, texts and repaints of the submaster About page, then the layout, info text
// and close button of the system About page. A test fills the plain fields of a FakeAboutDataC,
// names a fader with SetFader, runs Dispatch and compares the page's texts by index. The page is
// built and resized but not shown by the fixture, so the texts must arrive through notifier passes
// alone. The system page needs no pass and is built inside its own test.
class AboutSubTest : public DisplayServicesTest {
protected:
    void SetUp() override
    {
        DisplayServicesTest::SetUp();
        if (IsSkipped())
            return;
        // Built only after the base SetUp has succeeded; in a skipped test page stays null.
        page = std::make_unique<DisplayCIASubAboutC>(nullptr, &data);
        page->resize(500, 289);
    }
    void TearDown() override
    {
        // The page goes before the base class tears its part down. GoogleTest also runs TearDown
        // after a skip in SetUp, where reset on the null pointer does nothing.
        page.reset();
        DisplayServicesTest::TearDown();
    }
    void Dispatch()
    {
        // Each call runs two passes, so the tests compare what stands after the second one.
        notifier.DispatchNotifications();
        notifier.DispatchNotifications();
    }
    QString Text(int index) const { return page->Texts().m_Texts[static_cast<std::size_t>(index)]; }

    FakeAboutDataC data;
    std::unique_ptr<DisplayCIASubAboutC> page;
};

TEST_F(AboutSubTest, TitlesNameTheFader)
{
    EXPECT_EQ(page->Title(), "Playback A/B");
    page->SetFader(T::KIND_PLAYBACK, 3);
    EXPECT_EQ(page->Title(), "Playback 3");
    // Playback numbers are shown as given, while submasters and grandmasters count from zero:
    // index 3 reads "Submaster 4".
    page->SetFader(T::KIND_SUBMASTER, 3);
    EXPECT_EQ(page->Title(), "Submaster 4");
    page->SetFader(T::KIND_GRANDMASTER, 0);
    EXPECT_EQ(page->Title(), "Grandmaster 1");
    // A kind outside the three known ones gives an empty title.
    page->SetFader(5, 0);
    EXPECT_EQ(page->Title(), "");
}

TEST_F(AboutSubTest, PlaybackTextsFromTheStateAndCache)
{
    AboutPlaybackC playback;
    playback.list = 2;
    playback.currentCue = QStringLiteral("4.5");
    // The pending cue is held in ten-thousandths, so 55000 reads 5.5; the current cue is already
    // text.
    playback.pendingCue = 55000;
    playback.timingDisabled = true;
    playback.independent = true;
    data.playbacks[3] = playback;
    page->SetFader(T::KIND_PLAYBACK, 3);
    Dispatch();
    EXPECT_EQ(Text(T::TEXT_LIST), "List: 2");
    EXPECT_EQ(Text(T::TEXT_CURRENT), "Current Cue: 4.5");
    EXPECT_EQ(Text(T::TEXT_PENDING), "Pending Cue: 5.5");
    EXPECT_EQ(Text(T::TEXT_TIMING), "Timing Disabled");
    EXPECT_EQ(Text(T::TEXT_INDEPENDENT), "Independent Enabled");
    // These indexes belong to no playback text and must stay empty; the streamed index names the
    // one that fails.
    for (int empty : {3, 4, 7, 8, 9, 12})
        EXPECT_EQ(Text(empty), "") << empty;

    // Playback 4 has no entry in the data, so the defaults must also replace every text left from
    // playback 3.
    page->SetFader(T::KIND_PLAYBACK, 4); // nothing held
    Dispatch();
    EXPECT_EQ(Text(T::TEXT_LIST), "List: None");
    EXPECT_EQ(Text(T::TEXT_CURRENT), "Current Cue: ");
    EXPECT_EQ(Text(T::TEXT_PENDING), "Pending Cue: None");
    EXPECT_EQ(Text(T::TEXT_TIMING), "Timing Enabled");
    EXPECT_EQ(Text(T::TEXT_INDEPENDENT), "Independent Disabled");
}

TEST_F(AboutSubTest, SubmasterTextsAndItsFaderByNumber)
{
    AboutSubmasterC sub;
    sub.level = 75;
    sub.inhibitive = true;
    sub.independent = true;
    sub.times = {QStringLiteral("1"), QStringLiteral("2.5"), QStringLiteral("Man")};
    data.submasters[3] = sub;
    // The fader map is keyed by the submaster's number, 4, not its index, 3. The place counts from
    // zero, so {1, 6} reads "Page 2 Slider 7".
    data.faders[{IAboutDataC::FADER_SUBMASTER, 4}] = AboutFaderPlaceC{1, 6};
    page->SetFader(T::KIND_SUBMASTER, 3);
    Dispatch();
    EXPECT_EQ(Text(T::TEXT_LEVEL), "75%");
    EXPECT_EQ(Text(T::TEXT_MODE), "Inhibited,   Independent On");
    EXPECT_EQ(Text(T::TEXT_TIMES), "Time 1 / 2.5 / Man");
    EXPECT_EQ(Text(T::TEXT_FADER), "Page 2 Slider 7");
    EXPECT_EQ(Text(T::TEXT_LIST), "");

    // Index 5 has neither levels nor a fader entry.
    page->SetFader(T::KIND_SUBMASTER, 5);
    Dispatch();
    EXPECT_EQ(Text(T::TEXT_MODE), "Additive,   Independent Off");
    EXPECT_EQ(Text(T::TEXT_FADER), "Unmapped");
}

TEST_F(AboutSubTest, GrandmasterOneFindsItsFader)
{
    data.grandmasterLevels[0] = 80;
    // The level sits at index 0 but the fader under number 1, as with submasters.
    data.faders[{IAboutDataC::FADER_GRANDMASTER, 1}] = AboutFaderPlaceC{0, 9};
    page->SetFader(T::KIND_GRANDMASTER, 0);
    Dispatch();
    EXPECT_EQ(Text(T::TEXT_LEVEL), "80%");
    EXPECT_EQ(Text(T::TEXT_CHANNELS), "All Channels");
    EXPECT_EQ(Text(T::TEXT_FADER), "Page 1 Slider 10");
}

TEST_F(AboutSubTest, RefreshesWhileHiddenAndRepaintsOnlyOnChange)
{
    ASSERT_FALSE(page->isVisible());
    data.submasters[0].level = 10;
    page->SetFader(T::KIND_SUBMASTER, 0);
    Dispatch();
    EXPECT_EQ(Text(T::TEXT_LEVEL), "10%");
    // The baseline is taken after the first refresh, so only later repaints count.
    const int repaints = page->RepaintCount();

    page->SetFader(T::KIND_SUBMASTER, 0); // same fader: no refresh owed
    notifier.Notify(15);
    Dispatch(); // a change of a watched kind, same texts
    EXPECT_EQ(page->RepaintCount(), repaints);

    data.submasters[0].level = 20;
    notifier.Notify(32);
    Dispatch();
    // One changed text, 10% to 20%, must cost exactly one more repaint.
    EXPECT_EQ(Text(T::TEXT_LEVEL), "20%");
    EXPECT_EQ(page->RepaintCount(), repaints + 1);

    data.submasters[0].level = 30;
    notifier.Notify(2); // not watched
    Dispatch();
    // The data already says 30, so the old 20% proves that the pass did not read it.
    EXPECT_EQ(Text(T::TEXT_LEVEL), "20%");
}

TEST_F(AboutSubTest, AnUnknownKindDrawsOnlyTheBackground)
{
    page->SetFader(7, 0);
    Dispatch();
    const QImage image = page->grab().toImage();
    // The count equals the whole area only if not one pixel of text was drawn.
    EXPECT_EQ(CountColour(image, image.rect(), QColor(15, 25, 35)), image.width() * image.height());
}

class AboutSystemTest : public DisplayServicesTest {};

TEST_F(AboutSystemTest, TextSitsRightOfThePictureAndCloseGoesHome)
{
    FakeAboutDataC data;
    DisplayCIASystemAboutC page(nullptr, &data);
    page.resize(500, 289);
    EXPECT_TRUE(page.TakesFocus());
    EXPECT_EQ(page.TextRect().left(), 30 + page.Picture().width() / 2 + 10);
    EXPECT_EQ(page.TextRect().top(), 30);
    // QRect's bottom is top + height - 1, so 30 to 149 is a height of 120.
    EXPECT_EQ(page.TextRect().bottom(), 149);
    EXPECT_EQ(page.CloseButton()->geometry(), QRect(50, 250, 70, 25));

    page.SetInfo({QStringLiteral("Vek"), QStringLiteral("1.2.3.4.5.6"), QStringLiteral("Version 1.2 Patch 3.4"),
                  QStringLiteral("Notice"), QStringLiteral("Dec 16 2026")});
    EXPECT_EQ(page.InfoText(),
              "Vek Version  1.2.3.4.5.6\n\nVersion 1.2 Patch 3.4\n\nNotice\n\nCreated on Dec 16 2026");

    // The signal is emitted directly, so this tests the connection and not the mouse handling.
    Q_EMIT page.CloseButton()->pressed();
    EXPECT_EQ(data.homeRequests, 1);
}

} // namespace
