#pragma once
// The console's side of IFaderSourceC: the fader pages of the context
// wrapper's show, the slider manager's page, the caches of the console's
// state stages, the wrapper's key latches and context lock, and the live
// fader states of the wrapper's playbacks. What the on-screen faders
// queue goes to the queue given (null: nowhere). The stages and the queue
// must outlive it; the wrapper and the slider manager are taken as they
// exist at each call. GUI thread.

#include "Console/Displays/Faders/IFaderSourceC.h"

class ConsoleStateStagesC;
class ContextWrapperC;

class ConsoleFaderSourceC : public IFaderSourceC {
public:
    ConsoleFaderSourceC(ConsoleStateStagesC& stages, IControlCommandQueueC* queue);

    EntryC Entry(int page, int fader) const override;
    int CurrentPage() const override;
    const PlaybackCacheC::RecordC* Playback(int number) const override;
    const SubmasterCacheC::RecordC* Submaster(int number) const override;
    int GrandMaster(int number) const override;
    bool KeyLatch(int index) const override;
    IControlCommandQueueC* Queue() const override { return m_queue; }
    TrackedMutexC* Lock() const override;

    LiveC Live(int playback) const override;
    CueListInfoC CueList(int number) const override;
    RunC Run(int playback) const override;

private:
    static ContextWrapperC* Wrapper();

    ConsoleStateStagesC& m_stages;
    IControlCommandQueueC* m_queue;
};
