#pragma once
// The flexi channel lists' view of the console for the grid displays: the
// display services' context (its lock, show, selection, target levels,
// park lists, kind and command line), the show's cue lists and patch, and
// the level state colour that marks a moved level. Keeps no state; reads
// the services at every call. GUI thread; the lock rules are the
// interface's.

#include "Console/Core/IFlexiChannelSourceC.h"

class FlexiChannelSourceC : public IFlexiChannelSourceC {
public:
    TrackedMutexC* Lock() override;
    int ChannelCount() override;
    void ForEachCueListChannel(const std::function<void(int channel)>& add) override;
    bool IsPatched(int channel) override;
    const ChannelLevelListC* Selection() override;
    const ChannelLevelListC* TargetLevels(bool tracking) override;
    const ChannelLevelListC* RuntimeList(int changeKind) override;
    int ContextKind() override;
    bool CommandLineHoldsChannels() override;
    bool IsActiveIntensity(const ParamLevelC& intensity) override;
    bool IsMovedEntry(const ParamLevelC& entry) override;
};
