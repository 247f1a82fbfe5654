#pragma once
// The console's side of what the effect editor, curve and effect status
// pages read (IEffectPagesSourceC): the soft-key manager's current page,
// the own command context over the context wrapper, the effect player's
// running effects, the live fader list and the show's cues, effects and
// curves; keys go to the input processor. Each of the wrapper, the soft-key
// manager and the processor is the application's, looked up at each call
// (none: the plain answer, nothing queued).
//
// The running effects carry no changed mark: the effect player keeps no
// copy that a command changes apart from the show (an edit goes into the
// show's effect and the running copy is reloaded from it), so every record
// reads as unchanged.
//
// Lock: as IEffectPagesSourceC. GUI thread.

#include "Console/Displays/Cia/IEffectPagesSourceC.h"

#include <memory>
#include <vector>

class ChannelLevelListC;
class ContextC;
class EffectInstanceC;
class ContextWrapperC;
class IShowDataC;

class ConsoleEffectPagesSourceC : public IEffectPagesSourceC {
public:
    // Null wrapper: the application's, when it exists at the time of a call.
    explicit ConsoleEffectPagesSourceC(ContextWrapperC* wrapper = nullptr) : m_wrapper(wrapper) {}

    TrackedMutexC* Lock() override;
    QString SoftKeyLabel(int key) override;
    int SoftKeyCode(int key) override;
    TObjectId CurrentTarget(int targetType) override;
    int ContextMode() override;
    QString CurveLabel(double number) override;
    void QueueCommands(const CommandItemListC& items, int inputKind, int feedMode) override;
    void QueueResetCommand() override;
    std::vector<LiveEffectC> LiveEffects() override;
    TObjectId PlaybackCue(int playback) override;
    bool CueEffects(const TObjectId& cue, TargetEffectListC& running, const TargetEffectListC*& own) override;
    int EffectKind(double number) override;

private:
    ContextWrapperC* Wrapper() const;
    ContextC* Context() const;
    IShowDataC* Show() const;
    // The channels the instance runs on: its settings' list, else one made
    // from the channels its values drive (kept until the next LiveEffects).
    // Needs the lock.
    const ChannelLevelListC* RunningChannels(const EffectInstanceC& instance);

    ContextWrapperC* m_wrapper;
    std::vector<std::unique_ptr<ChannelLevelListC>> m_liveChannels;
};
