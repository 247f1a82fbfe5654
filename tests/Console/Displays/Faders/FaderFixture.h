/*
 * Stands in for the console's fader data so that displays can be driven without a show. A test
 * fills the public containers of the source, builds a display on it, and runs a pass with
 * DoRefresh or Dispatch; the display then pulls what it needs through the const overrides. The
 * read counters, the lock flag and the queue are mutable because those const calls change them,
 * and tests read them afterwards to see what a display did. The fixture must set up the
 * application and the command keywords before it creates the source.
 */
#pragma once
// The fader displays' test bench: a fader source over fake caches (plain
// records the test fills), entries by page and fader, the live fader
// states, cue lists and runs by playback, a context lock, and a queue that
// keeps every command the on-screen faders send as text ("Go #1").

#include "tests/Console/Workspace/WorkspaceTestApp.h"

#include "Common/TrackedMutexC.h"
#include "Console/Displays/Faders/IFaderSourceC.h"
#include "Controls/IControlCommandQueueC.h"
#include "Text/CommandKeywords.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The lock is held (by the test's thread): another thread cannot take it.
inline bool IsHeld(TrackedMutexC& lock)
{
    // Joining the probe before reading this plain bool makes the read well ordered, so it need not
    // be atomic.
    bool taken = false;
    std::thread probe([&lock, &taken] {
        taken = lock.TryLockUnrecorded();
        if (taken)
            lock.UnlockUnrecorded();
    });
    probe.join();
    return !taken;
}

class RecordingControlQueueC : public IControlCommandQueueC {
public:
    void QueueCommands(const ControlCommandListC& items, const ControlQueueOptionsC& options) override
    {
        (void)options;
        std::string text;
        for (const ControlCommandListC::ItemC& item : items.Items()) {
            if (!text.empty())
                text += ' ';
            // A number item gets a leading "#", so a word "Go" followed by the number 1 becomes
            // "Go #1".
            text += item.kind == ControlCommandListC::ItemKind::Number ? "#" + std::to_string(item.number) : item.text;
        }
        queued.push_back(text);
    }
    std::vector<std::string> queued;
};

class FakeFaderSourceC : public IFaderSourceC {
public:
    EntryC Entry(int page, int fader) const override
    {
        // Counts lookups that find nothing as well, so a test can tell from the difference whether
        // a display reloaded its pages.
        ++entryReads;
        const auto it = entries.find({page, fader});
        // A fader the test never set gets the interface's own default entry.
        return it == entries.end() ? IFaderSourceC::Entry(page, fader) : it->second;
    }
    int CurrentPage() const override { return page; }
    const PlaybackCacheC::RecordC* Playback(int number) const override
    {
        // Playbacks count from 0 and index the array directly; a number outside the range gives
        // null.
        return number >= 0 && number < PlaybackCacheC::FADER_COUNT ? &playbacks.at(static_cast<std::size_t>(number))
                                                                   : nullptr;
    }
    const SubmasterCacheC::RecordC* Submaster(int number) const override
    {
        // Submasters count from 1, so submaster 5 is submasters[4], and 0 is out of range.
        return number >= 1 && number <= SubmasterCacheC::SUBMASTER_COUNT
                   ? &submasters.at(static_cast<std::size_t>(number - 1))
                   : nullptr;
    }
    int GrandMaster(int number) const override
    {
        return number >= 1 && number <= 3 ? grandMasters.at(static_cast<std::size_t>(number - 1)) : -1;
    }
    bool KeyLatch(int index) const override { return latches.at(static_cast<std::size_t>(index)); }
    IControlCommandQueueC* Queue() const override { return &queue; }
    TrackedMutexC* Lock() const override { return &lock; }
    LiveC Live(int playback) const override
    {
        ++liveReads;
        // Once one read happens without the lock the flag stays false, however many locked reads
        // follow.
        heldWhileReading = heldWhileReading && IsHeld(lock);
        const auto it = live.find(playback);
        return it == live.end() ? LiveC() : it->second;
    }
    CueListInfoC CueList(int number) const override
    {
        const auto it = lists.find(number);
        return it == lists.end() ? CueListInfoC() : it->second;
    }
    RunC Run(int playback) const override
    {
        const auto it = runs.find(playback);
        return it == runs.end() ? RunC() : it->second;
    }

    void Set(int pageIndex, int fader, const char* type, const char* target)
    {
        entries[{pageIndex, fader}] = {QString::fromLatin1(type), QString::fromLatin1(target)};
    }

    std::map<std::pair<int, int>, EntryC> entries;
    int page = 0;
    std::array<PlaybackCacheC::RecordC, PlaybackCacheC::FADER_COUNT> playbacks{};
    std::array<SubmasterCacheC::RecordC, SubmasterCacheC::SUBMASTER_COUNT> submasters{};
    std::array<int, 3> grandMasters{};
    std::array<bool, 11> latches{};
    std::map<int, LiveC> live;
    std::map<int, CueListInfoC> lists;
    std::map<int, RunC> runs;
    mutable TrackedMutexC lock{"test context"};
    mutable RecordingControlQueueC queue;
    mutable int entryReads = 0;
    mutable int liveReads = 0;
    // Starts true, so it says something only in a test where live state was really read.
    mutable bool heldWhileReading = true;
};

class FaderDisplaysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The skip leaves this function alone; a derived SetUp goes on running, with source still
        // null.
        if (!EnsureWorkspaceApplication())
            GTEST_SKIP() << "needs a QApplication";
        FillCommandKeywords();
        source = std::make_shared<FakeFaderSourceC>();
    }

    static TObjectId Cue(double number, double list) { return TObjectId(number, list, -1.0); }

    std::shared_ptr<FakeFaderSourceC> source;
};
