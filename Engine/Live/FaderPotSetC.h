#pragma once
// Every fader pot of the console in its collection: the 300 submaster
// faders, the 3 grand masters and the 31 playbacks, all made and bound to
// their level lists at start. Resets them when the show is cleared,
// archives them as one object, and answers the questions asked across all
// playbacks or submasters: which playback runs a cue or a cue list, which
// is free, which submaster gives a parameter its highest level.
//
// Under the context lock (folder rule).

#include <cstdint>

#include "Engine/Live/FaderStateListC.h"
#include "Engine/Live/GrandPotListC.h"
#include "Engine/Live/SourceCueMemoC.h"
#include "Engine/Live/SubPotListC.h"
#include "ShowDataObjects/ChannelData/IFaderPotSetC.h"
#include "ShowDataObjects/Core/TObjectId.h"

class ChannelLevelListC;
class IShowDataC;
class ParamLevelC;
class RuntimeDataC;

class FaderPotSetC : public IFaderPotSetC {
public:
    // Makes subs 1..300, playbacks 0..30 and grand masters 1..3, each bound
    // to the root's level list of its kind and number.
    explicit FaderPotSetC(RuntimeDataC* root);
    ~FaderPotSetC() override;
    FaderPotSetC(const FaderPotSetC&) = delete;
    FaderPotSetC& operator=(const FaderPotSetC&) = delete;

    // Playbacks reset with the default pending cue, subs additive at 0,
    // grand masters at 100 without blackout, the last cue cleared.
    void Reset();
    TObjectId GetLastCue() override { return m_lastCue; }
    void SetLastCue(const TObjectId& identity) { m_lastCue = identity; }
    void SetShowRoot(IShowDataC* showRoot) { m_showRoot = showRoot; }
    IShowDataC* GetShowRoot() const { return m_showRoot; }
    // Subs, playbacks, grand masters, last cue; false when a load failed.
    bool Archive(TambFile& archive);
    // The playbacks' owner lists and mark levels and the subs' saved levels
    // follow the show's channel definitions for the list's channels.
    void ApplyChannelChanges(const ChannelLevelListC* channels);

    // The highest positive output of a submaster for the entry's channel
    // parameter (0: none), its number in number (-1: none; the lower
    // number on a tie).
    double FindHighestSubLevel(const ParamLevelC& entry, std::int32_t* number);
    // The first playback whose current item runs exactly the cue (part
    // ignored); -1.
    std::int32_t FindPlaybackByCue(TObjectId cue);
    FaderStateC* GetPlaybackOfCue(const TObjectId& cue);
    // The first playback on a fader (playback 0 always counts) with nothing
    // running or pending; -1, also without a show root.
    std::int32_t FindFreePlayback();
    // Running the list, else pending on it, else (allowFree) a free one.
    std::int32_t FindPlaybackByCueList(double list, bool allowFree);
    double GetBestPlaybackOutput(const ParamLevelC& entry, std::int32_t* playback);
    TObjectId GetBestPlaybackCue(const ParamLevelC& entry);
    // What the entry's own value says of the playback that set it: 0 when
    // no playback did; 1 without a show root or the cue's list; else the
    // record mode of the playback's entry, or, where that is 0, the entry's
    // state at the cue in the cue list (CueListC::EntryStateAt); cue gets
    // that playback's current cue.
    std::int32_t GetSourcePlaybackCue(const ParamLevelC& entry, IShowDataC* showRoot, TObjectId* cue);
    // The same, the playback's look-ups kept in memo over a pass (see
    // SourceCueMemoC).
    std::int32_t GetSourcePlaybackCue(const ParamLevelC& entry, IShowDataC* showRoot, TObjectId* cue,
                                      SourceCueMemoC& memo);

    IFaderStateC* FindPlayback(double number) override { return m_playbacks.Get(number); }
    ShowObjectListC* GetSubPots() override { return &m_subs; }
    ShowObjectListC* GetGrandPots() override { return &m_grands; }
    ShowObjectListC* GetPlaybacks() override { return &m_playbacks; }
    SubPotListC& Subs() { return m_subs; }
    GrandPotListC& Grands() { return m_grands; }
    FaderStateListC& Playbacks() { return m_playbacks; }

private:
    // Calls visit(pot) for every pot in number order, looking up the next
    // number each step (a pot replaced meanwhile is still found).
    template <class List, class Visit>
    static void ForEach(List& list, Visit visit);
    bool IsOnFader(std::int32_t playback) const;

    RuntimeDataC* m_root;
    IShowDataC* m_showRoot;
    TObjectId m_lastCue;
    SubPotListC m_subs;
    GrandPotListC m_grands;
    FaderStateListC m_playbacks;
};
