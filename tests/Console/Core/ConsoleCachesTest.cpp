/*
 * Checks the console's caches and watchers on hand-made states: a test feeds in a state, repeats
 * or alters it, and counts the reports that reach an attached observer. Repeating a state shows
 * that a quiet pass stays silent, and altering one thing shows that the difference gets through.
 * The order of calls matters, because reading the count also clears it, so an expectation covers
 * the updates since the previous reading. The channel selection cache is fed in two steps,
 * SetTheData() and then DoUpdate(), while the other classes take their state in a single call.
 */
#include "Console/Core/CommandStateWatcherC.h"
#include "Console/Core/ConsoleChannelSelectionC.h"
#include "Console/Core/ConsoleCurrentCuesC.h"
#include "Console/Core/GrandMasterWatcherC.h"
#include "Console/Core/ParameterCategoryWatcherC.h"
#include "Console/Core/PlaybackCacheC.h"
#include "Console/Core/SubmasterCacheC.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"

#include <gtest/gtest.h>

namespace {

// Counts the reports of one cache or watcher.
class ReportCounterC : public ChangeSetC::ChangeObserverC {
public:
    // Registers on construction, so a counter has to be declared after its subject and before the
    // first update it should count.
    explicit ReportCounterC(ChangeSetC& subject) { subject.AddObserver(this); }
    // The arguments are ignored: a report counts as one, whatever it says has changed.
    void OnDataChanged(double, double, int) override { ++reports; }
    // The reports since the last call.
    int Take() { return std::exchange(reports, 0); }
    int reports = 0;
};

TEST(ConsoleChannelSelection, FlagsFollowTheListsAndReportOncePerChange)
{
    ConsoleChannelSelectionC cache;
    ReportCounterC counter(cache);
    ChannelLevelListC current;
    ChannelLevelListC last;
    ChannelLevelListC live;
    // All 20 channels need a live record here. A channel without one would turn unleveled, which
    // is a change and would spoil the count of 0 below.
    for (int channel = 1; channel <= 20; ++channel)
        live.FindChannel(channel, true);
    cache.SetTheData(&current, &last, &live, 20);
    cache.DoUpdate();
    EXPECT_EQ(counter.Take(), 0); // every flag as constructed

    // Channels count from 1 and entries from 0, so channel 12 is entry 11 and channel 3 is entry
    // 2. Both lists change before one DoUpdate(), which makes one report and not two.
    current.FindChannel(12, true);
    last.FindChannel(3, true);
    cache.SetTheData(&current, &last, &live, 20);
    cache.DoUpdate();
    EXPECT_EQ(counter.Take(), 1);
    ASSERT_NE(cache.GetEntry(11), nullptr);
    EXPECT_TRUE(cache.GetEntry(11)->m_selected);
    EXPECT_FALSE(cache.GetEntry(11)->m_lastSelected);
    EXPECT_TRUE(cache.GetEntry(2)->m_lastSelected);
    EXPECT_FALSE(cache.GetEntry(2)->m_selected);

    cache.SetTheData(&current, &last, &live, 20); // a quiet pass
    cache.DoUpdate();
    EXPECT_EQ(counter.Take(), 0);

    // Out of range; a lower channel count hides the entries above it.
    EXPECT_EQ(cache.GetEntry(-1), nullptr);
    EXPECT_EQ(cache.GetEntry(20), nullptr);
    // No DoUpdate() follows: the channel count takes effect in SetTheData() itself. Entry 11 is
    // only hidden while the count is 10, and its selected flag is still there when the count
    // returns to 20.
    cache.SetTheData(&current, &last, &live, 10);
    EXPECT_EQ(cache.GetEntry(11), nullptr);
    cache.SetTheData(&current, &last, &live, 20);
    EXPECT_TRUE(cache.GetEntry(11)->m_selected);
}

TEST(ConsoleChannelSelection, WithoutALiveChannelListEveryChannelIsUnleveled)
{
    ConsoleChannelSelectionC cache;
    ReportCounterC counter(cache);
    ChannelLevelListC live;
    // Only channel 2 has a live record, so of three channels entries 0 and 2 turn unleveled and
    // entry 1 does not.
    live.FindChannel(2, true);
    cache.SetTheData(nullptr, nullptr, &live, 3);
    cache.DoUpdate();
    EXPECT_EQ(counter.Take(), 1);
    EXPECT_TRUE(cache.GetEntry(0)->m_unleveled);
    EXPECT_FALSE(cache.GetEntry(1)->m_unleveled);

    // Losing the live list changes just entry 1, as the other two were unleveled already; that one
    // flag is enough for a report.
    cache.SetTheData(nullptr, nullptr, nullptr, 3);
    cache.DoUpdate();
    EXPECT_EQ(counter.Take(), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(cache.GetEntry(i)->m_unleveled) << i;
    cache.SetTheData(nullptr, nullptr, nullptr, 6000); // cut to the table
    EXPECT_EQ(cache.GetChannelCount(), ConsoleChannelSelectionC::MAX_CHANNELS);
}

TEST(ConsoleChannelSelection, AfterQuietPassesAChangeOfAnyListReachesTheObserver)
{
    ConsoleChannelSelectionC cache;
    ReportCounterC counter(cache);
    ChannelLevelListC current;
    ChannelLevelListC last;
    ChannelLevelListC live;
    ChannelLevelListC other;
    for (int channel = 1; channel <= 8; ++channel)
        live.FindChannel(channel, true);
    current.FindChannel(4, true);
    other.FindChannel(6, true);
    // The selection list is a parameter so that the last step can swap it; the other two lists
    // stay the same objects and are altered in place.
    const auto pass = [&](const ChannelLevelListC* selection) {
        cache.SetTheData(selection, &last, &live, 8);
        cache.DoUpdate();
    };
    // Lets the cache settle on unchanged lists, then drops the reports so far. What is counted
    // afterwards comes from the one change under test.
    const auto quietPasses = [&](const ChannelLevelListC* selection) {
        for (int i = 0; i < 3; ++i)
            pass(selection);
        counter.Take();
    };
    quietPasses(&current);
    ASSERT_TRUE(cache.GetEntry(3)->m_selected);

    // One record for another: the count stays, the layout does not.
    current.RemoveChannel(4);
    // Comparing sizes alone would miss this, as the list holds one record before and after. The
    // flag moves from entry 3 to entry 4.
    current.FindChannel(5, true);
    pass(&current);
    EXPECT_EQ(counter.Take(), 1);
    EXPECT_FALSE(cache.GetEntry(3)->m_selected);
    EXPECT_TRUE(cache.GetEntry(4)->m_selected);

    quietPasses(&current);
    live.RemoveChannel(2);
    pass(&current);
    EXPECT_EQ(counter.Take(), 1);
    EXPECT_TRUE(cache.GetEntry(1)->m_unleveled);

    quietPasses(&current);
    last.FindChannel(7, true);
    pass(&current);
    EXPECT_EQ(counter.Take(), 1);
    EXPECT_TRUE(cache.GetEntry(6)->m_lastSelected);

    // Another selection list in place of the first.
    quietPasses(&current);
    // Both selection lists hold one record, channel 5 in the first and channel 6 in the other, so
    // the swap has to be noticed without any list having been altered.
    pass(&other);
    EXPECT_EQ(counter.Take(), 1);
    EXPECT_TRUE(cache.GetEntry(5)->m_selected);
    EXPECT_FALSE(cache.GetEntry(4)->m_selected);
}

TEST(PlaybackCache, RunningPlaybackReportsEveryPassIdleOnlyOnChange)
{
    PlaybackCacheC cache;
    ReportCounterC counter(cache);
    PlaybackCacheC::ValuesC values;
    values.currentCue = TObjectId(3.0, 1.0, -1.0);
    values.levelPercent = 100;
    EXPECT_TRUE(cache.Update(4, values));
    EXPECT_FALSE(cache.Update(4, values)); // idle, nothing changed
    values.running = true;
    EXPECT_TRUE(cache.Update(4, values));
    EXPECT_TRUE(cache.Update(4, values));
    values.running = false;
    values.frozen = true; // compared last, reported on its own
    EXPECT_TRUE(cache.Update(4, values));
    EXPECT_FALSE(cache.Update(4, values));
    // Update() returns true exactly where it reports: of the six calls these are the first, the
    // two while running, and the one that stops and freezes. Frozen alone does not repeat the
    // report as running does.
    EXPECT_EQ(counter.Take(), 4);
    EXPECT_FALSE(cache.Update(31, values));
    EXPECT_FALSE(cache.Update(-1, values));
    EXPECT_EQ(cache.GetRecord(31), nullptr);
}

TEST(PlaybackCache, LinkValueAndCueTexts)
{
    PlaybackCacheC cache;
    // The reference is taken once and read after each update, so it relies on Update() changing
    // the record in place.
    const PlaybackCacheC::RecordC& record = *cache.GetRecord(0);
    PlaybackCacheC::LinkTimingC timing{true, true, 40};
    PlaybackCacheC::ValuesC values;
    // The timing is reached through the pointer, so altering it below is enough for the next
    // update to see it. Clearing either of its flags leaves the 40 standing; only a null link
    // resets the value.
    values.link = &timing;
    cache.Update(0, values);
    EXPECT_EQ(record.m_linkValue, 40);
    timing.set = false; // kept
    cache.Update(0, values);
    EXPECT_EQ(record.m_linkValue, 40);
    timing.present = false; // kept
    cache.Update(0, values);
    EXPECT_EQ(record.m_linkValue, 40);
    values.link = nullptr; // no link record: 0
    cache.Update(0, values);
    EXPECT_EQ(record.m_linkValue, 0);

    // An unset id gives an empty text, whereas the number -4 below gives "0", so the two cases
    // stay distinguishable. Stored 125000 divided by 10000 gives "12.5".
    EXPECT_EQ(cache.GetCurrentCueText(0), ""); // unset
    values.currentCue = TObjectId(-4.0, 2.0, -1.0);
    values.pendingCue = TObjectId(125000.0, 1.0, -1.0); // cue 12.5 as stored
    cache.Update(0, values);
    EXPECT_EQ(cache.GetCurrentCueText(0), "0");
    EXPECT_EQ(cache.GetPendingCueText(0), "12.5");
    EXPECT_EQ(cache.GetCurrentCueText(40), "");
}

TEST(SubmasterCache, DeletingASubmasterEmptiesItsRecordAndReportsOnce)
{
    SubmasterCacheC cache;
    ReportCounterC counter(cache);
    SubmasterCacheC::RecordC existing;
    existing.m_exists = true;
    existing.m_label = "Warm";
    existing.m_time1 = "1.5";
    existing.m_time2 = "1:00";
    existing.m_levelPercent = 50;
    EXPECT_TRUE(cache.Update(4, existing));
    EXPECT_FALSE(cache.Update(4, existing));
    // A default record stands for a deleted submaster. It replaces the old one whole, so the label
    // and times go as well, and repeating it is no change.
    EXPECT_TRUE(cache.Update(4, SubmasterCacheC::RecordC{}));
    EXPECT_FALSE(cache.Update(4, SubmasterCacheC::RecordC{}));
    EXPECT_EQ(counter.Take(), 2);
    const SubmasterCacheC::RecordC& record = *cache.GetRecord(4);
    EXPECT_FALSE(record.m_exists);
    EXPECT_EQ(record.m_label, "");
    EXPECT_EQ(record.m_time1, "");
    EXPECT_EQ(record.m_time2, "");
    EXPECT_FALSE(cache.Update(300, existing));
    EXPECT_EQ(cache.GetRecord(300), nullptr);
}

TEST(ConsoleWatchers, GrandMasterAtFullRaisesNothingOnTheNextPass)
{
    GrandMasterWatcherC watcher;
    ReportCounterC counter(watcher);
    watcher.SetLevel(1, 100);
    EXPECT_EQ(watcher.GetLevel(1), 100);
    EXPECT_EQ(counter.Take(), 1);
    watcher.SetLevel(1, 100);
    // Neither call reports: the first repeats the level, and the second is for number 3, which
    // raises nothing although 50 is new.
    watcher.SetLevel(3, 50);
    EXPECT_EQ(counter.Take(), 0);
}

TEST(ConsoleWatchers, ParameterCategoriesOfTheFilter)
{
    ParameterCategoryWatcherC watcher;
    ReportCounterC counter(watcher);
    ParameterTypeTableC types;
    // The fourth argument is the category the filter is matched by: 1 for type 1, 5 for type 20,
    // which is counted under 8, and 12 for type 30, which lies outside the categories.
    types.Add(ParameterTypeC(1, "Intens", "I", 1, 0, ""));
    types.Add(ParameterTypeC(20, "Zoom", "Z", 5, 0, ""));
    types.Add(ParameterTypeC(30, "Odd", "O", 12, 0, ""));

    watcher.Update({20}, &types); // form counts as beam
    EXPECT_TRUE(watcher.IsCategoryFiltered(8));
    EXPECT_FALSE(watcher.IsCategoryFiltered(5));
    watcher.Update({1, 99, 30}, &types); // unknown and out-of-range: nothing
    EXPECT_TRUE(watcher.IsCategoryFiltered(1));
    EXPECT_FALSE(watcher.IsCategoryFiltered(8));
    EXPECT_FALSE(watcher.IsCategoryFiltered(12));
    // Each update works the categories out afresh. Without a type table type 1 cannot be looked
    // up, so category 1 goes off again.
    watcher.Update({1}, nullptr);
    EXPECT_FALSE(watcher.IsCategoryFiltered(1));
    EXPECT_EQ(counter.Take(), 3); // every update reports
}

TEST(ConsoleWatchers, CommandStateReportsOnlyADifference)
{
    CommandStateWatcherC watcher;
    ReportCounterC counter(watcher);
    EXPECT_EQ(watcher.GetKind(), 6);
    SelectionListC list;
    list.GetOrCreate(5.0, true);
    watcher.Update(1, TObjectId(2.0, 1.0, -1.0), &list, false);
    watcher.Update(1, TObjectId(2.0, 1.0, -1.0), &list, false);
    EXPECT_EQ(counter.Take(), 1);
    // The same list object grows in place, so the watcher must compare with a copy of its own;
    // holding just the pointer, it would compare the list with itself. The added record and the
    // changed last argument make one report each.
    list.GetOrCreate(6.0, true);
    watcher.Update(1, TObjectId(2.0, 1.0, -1.0), &list, false);
    watcher.Update(1, TObjectId(2.0, 1.0, -1.0), &list, true);
    EXPECT_EQ(counter.Take(), 2);
    EXPECT_EQ(watcher.GetTarget().list, 1.0);
    EXPECT_TRUE(watcher.GetTargetList().Contains(6.0));
}

TEST(ConsoleWatchers, StartingACueRaisesCurrentCuesOnce)
{
    ConsoleCurrentCuesC watcher;
    ReportCounterC counter(watcher);
    const TObjectId target(1.0, 1.0, -1.0);
    // One playback with no running cue and an unset completed cue.
    std::vector<ConsoleCurrentCuesC::PlaybackCuesC> playbacks{{{}, TObjectId()}};
    watcher.Update(target, nullptr, &playbacks);
    EXPECT_EQ(counter.Take(), 1);
    watcher.Update(target, nullptr, &playbacks);
    EXPECT_EQ(counter.Take(), 0);

    // Altered in place again: the first update after it reports, the second finds the same cues.
    playbacks[0].running.push_back(TObjectId(2.0, 1.0, -1.0)); // cue 2 starts
    watcher.Update(target, nullptr, &playbacks);
    watcher.Update(target, nullptr, &playbacks);
    EXPECT_EQ(counter.Take(), 1);
    ASSERT_EQ(watcher.GetPlaybackCues().size(), 1u);
    EXPECT_EQ(watcher.GetPlaybackCues()[0].size(), 1u);

    playbacks[0].completed = TObjectId(2.0, 1.0, -1.0);
    watcher.Update(target, nullptr, &playbacks);
    // A null playback list neither reports nor clears, so the single report counted here belongs
    // to the completed cue.
    watcher.Update(target, nullptr, nullptr); // no live state: copies kept
    EXPECT_EQ(counter.Take(), 1);
    EXPECT_EQ(watcher.GetPlaybackCompleted()[0], TObjectId(2.0, 1.0, -1.0));
}

} // namespace
