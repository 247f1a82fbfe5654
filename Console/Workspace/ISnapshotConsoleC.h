#pragma once
// What a workspace snapshot reads and drives beyond the screens: the show's
// snapshot list and fader pages, the encoder and slider managers, the live
// playback state's loaded cues and master levels, the console user's
// filters, the motorised faders and the command queue. The workspace
// manager's default (ConsoleSnapshotSourcesC) works over the context
// wrapper; tests and the fuzz target hand in fakes. Plain defaults: no
// show, nothing loaded, nothing sent. GUI thread.

#include <cstdint>
#include <functional>
#include <set>

class CommandItemListC;
class FaderPagesC;
class SnapshotDataC;

class ISnapshotConsoleC {
public:
    virtual ~ISnapshotConsoleC() = default;

    // Runs the work under the context lock with the owner label.
    virtual void UnderContextLock(const char* owner, const std::function<void()>& work)
    {
        (void)owner;
        work();
    }
    // The show's snapshot of the number; with create a missing one is made
    // with every include flag set. Null without a snapshot list or when it
    // cannot be made. Needs the context lock.
    virtual SnapshotDataC* FindShowSnapshot(double number, bool create)
    {
        (void)number, (void)create;
        return nullptr;
    }
    // The snapshot reports itself as changed. Needs the context lock.
    virtual void ReportChanged(SnapshotDataC& snapshot) { (void)snapshot; }

    virtual int GetEncoderCategory() const { return 0; }
    virtual int GetEncoderPage() const { return 0; }
    virtual void SelectEncoderCategory(int category) { (void)category; }
    virtual void SelectEncoderPage(int page) { (void)page; }

    // The slider manager's current fader page.
    virtual int GetFaderPage() const { return 0; }
    virtual void SetFaderPage(int page) { (void)page; }
    // The show's fader pages; null without a show. Needs the context lock.
    virtual FaderPagesC* GetShowFaderPages() { return nullptr; }

    // The list and cue loaded on the playback (0 the main playback); false
    // when none is loaded. Takes the context lock.
    virtual bool GetLoadedCue(int playback, std::int32_t& list, double& cue)
    {
        (void)playback, (void)list, (void)cue;
        return false;
    }
    // The cached level of submaster or grandmaster n.
    virtual std::int32_t GetSubmasterLevel(int number) const
    {
        (void)number;
        return 0;
    }
    virtual std::int32_t GetGrandmasterLevel(int number) const
    {
        (void)number;
        return 0;
    }

    // The console user's parameter and category filters. Needs the context
    // lock.
    virtual void ReadFilters(std::set<int>& parameters, std::set<int>& categories) const
    {
        (void)parameters, (void)categories;
    }

    // The motorised faders follow the current page.
    virtual void SetMotorizedSliderPositions() {}
    // The input processor's fader update of one page and fader, moved to
    // the level.
    virtual void UpdateFader(int page, int fader, std::int32_t level) { (void)page, (void)fader, (void)level; }
    // A command for the console's own user, as a typed command.
    virtual void QueueCommand(const CommandItemListC& items) { (void)items; }
    // An event text for the console's own user (a word the event parser
    // knows and its numbers): it runs by itself and leaves the command line
    // as it is.
    virtual void QueueEvent(const CommandItemListC& items) { (void)items; }
};
