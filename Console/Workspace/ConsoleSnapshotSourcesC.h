#pragma once
// The console's side of the workspace snapshots (ISnapshotConsoleC) over
// the context wrapper (show document, live playback state, the own user's
// filters, the context lock), the slider manager, the encoder manager and
// the input processor. Each part that is missing (no wrapper, no show, no
// encoder manager, no input processor) answers the plain default. GUI
// thread.

#include "Console/Workspace/ISnapshotConsoleC.h"

class ContextWrapperC;
class IEncoderManagerC;

class ConsoleSnapshotSourcesC : public ISnapshotConsoleC {
public:
    // Commands are queued as the workspace queues them.
    using QueueF = std::function<void(const CommandItemListC&)>;

    ConsoleSnapshotSourcesC(std::function<ContextWrapperC*()> wrapper, IEncoderManagerC* encoders, QueueF queue);

    void UnderContextLock(const char* owner, const std::function<void()>& work) override;
    SnapshotDataC* FindShowSnapshot(double number, bool create) override;
    void ReportChanged(SnapshotDataC& snapshot) override;
    int GetEncoderCategory() const override;
    int GetEncoderPage() const override;
    void SelectEncoderCategory(int category) override;
    void SelectEncoderPage(int page) override;
    int GetFaderPage() const override;
    void SetFaderPage(int page) override;
    FaderPagesC* GetShowFaderPages() override;
    bool GetLoadedCue(int playback, std::int32_t& list, double& cue) override;
    std::int32_t GetSubmasterLevel(int number) const override;
    std::int32_t GetGrandmasterLevel(int number) const override;
    void ReadFilters(std::set<int>& parameters, std::set<int>& categories) const override;
    void SetMotorizedSliderPositions() override;
    void UpdateFader(int page, int fader, std::int32_t level) override;
    void QueueCommand(const CommandItemListC& items) override;
    // Straight to the input processor's queue as an event text of the own
    // user; nothing without an input processor.
    void QueueEvent(const CommandItemListC& items) override;

private:
    std::function<ContextWrapperC*()> m_wrapper;
    IEncoderManagerC* m_encoders;
    QueueF m_queue;
};
