/*
 * Checks the fader page handling and the searches of SliderManager. The page tests set
 * m_CurrentPage directly, attach a counting observer, and read back the page and the number of
 * reports after SetPage or Notify. The search test fills a FaderPagesC and calls the static Find
 * functions, which answer through two pointers and write -1 to both when nothing matches.
 */
#include "Console/Input/SliderManager.h"
#include "tests/Console/Core/CountingObserverC.h"

#include "ShowDataObjects/Objects/FaderConfigC.h"
#include "ShowDataObjects/Objects/FaderPagesC.h"

#include <gtest/gtest.h>

namespace {

TEST(SliderManager, PagesWrapAfterTheComparison)
{
    struct Case {
        int current;
        int requested;
        int page;
        int reports;
    };
    // Requests past either end go to the opposite end and are not taken modulo 30: 45 gives page 0
    // rather than 15, and -7 gives 29 rather than 23.
    const Case cases[] = {
        {0, -1, 29, 1}, {29, 30, 0, 1}, {0, 30, 0, 1}, // wrapped to the page it was on, reported all the same
        {5, 5, 5, 0},   {5, 6, 6, 1},   {3, 45, 0, 1}, {3, -7, 29, 1},
    };
    for (const Case& c : cases) {
        SliderManager sliders;
        sliders.m_CurrentPage = c.current;
        CountingObserverC observer;
        sliders.AddObserver(&observer);
        sliders.SetPage(c.requested);
        EXPECT_EQ(sliders.m_CurrentPage, c.page) << c.current << " -> " << c.requested;
        EXPECT_EQ(observer.changes, c.reports) << c.current << " -> " << c.requested;
        sliders.RemoveObserver(&observer);
    }
}

TEST(SliderManager, NotifyReportsWithoutChange)
{
    SliderManager sliders;
    CountingObserverC observer;
    sliders.AddObserver(&observer);
    sliders.Notify();
    EXPECT_EQ(observer.changes, 1);
    EXPECT_EQ(sliders.m_CurrentPage, 0);
    sliders.RemoveObserver(&observer);
}

TEST(SliderManager, SearchesFindTheFirstEntryOfTheirKind)
{
    // Lower pages win, then lower faders, so submaster 7 is found at 3/8 and not at 3/9 or 12/4,
    // although 12/4 was set first. Kinds match in any letter case, and "2x" counts as number 2.
    FaderPagesC pages;
    pages.GetFader(12, 4)->Set("Submaster", "7");
    pages.GetFader(3, 8)->Set("submaster", "7");
    pages.GetFader(3, 9)->Set("SUBMASTER", "7");
    pages.GetFader(3, 2)->Set("submaster", "17"); // another number
    pages.GetFader(0, 0)->Set("playback", "7");   // another kind
    pages.GetFader(29, 9)->Set("grandmaster", "2x");
    pages.GetFader(1, 5)->Set("playback", "3");

    struct Case {
        void (*find)(const FaderPagesC*, const int&, int*, int*);
        int number;
        int page;
        int fader;
    };
    const Case cases[] = {
        {&SliderManager::FindSubmaster, 7, 3, 8},    {&SliderManager::FindSubmaster, 17, 3, 2},
        {&SliderManager::FindSubmaster, 3, -1, -1},  {&SliderManager::FindPlayback, 7, 0, 0},
        {&SliderManager::FindPlayback, 3, 1, 5},     {&SliderManager::FindGrandmaster, 2, 29, 9},
        {&SliderManager::FindGrandmaster, 7, -1, -1},
    };
    for (const Case& c : cases) {
        // 99 is no expected result, so a search that left its outputs unwritten would show.
        int page = 99;
        int fader = 99;
        c.find(&pages, c.number, &page, &fader);
        EXPECT_EQ(page, c.page) << c.number;
        EXPECT_EQ(fader, c.fader) << c.number;
    }
    int page = 99;
    int fader = 99;
    SliderManager::FindSubmaster(nullptr, 7, &page, &fader);
    EXPECT_EQ(page, -1);
    EXPECT_EQ(fader, -1);
}

} // namespace
