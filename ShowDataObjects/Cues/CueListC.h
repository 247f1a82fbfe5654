#pragma once
// A cue list: the numbered cues of one list (targets, numbers 1.0 to
// 99,999,900), its base target, its label and flags, its list references,
// and the indexes from which the tracking computation answers, for any cue
// and channel parameter, the entry whose value is in force there.
//
// A cue records only what changes in it; what it does not record tracks in
// from the latest earlier cue that moved it. Every cue list also holds one
// more target, its base target: addressed as cue -4.0 (the operator's cue 0),
// its own number stays -1.0, and its entries are the values every cue of the
// list starts from.
//
// Number rules: -4.0 addresses the base target (and is what the stepping
// answers for the place before the first cue, and the source number when
// nothing is found); -1.0 means none or unset (an unset end of a range, an
// unset part, every cue in RebuildTrackIndex).
//
// Indexes:
// - move index (level kind 7): per channel parameter, the own move of each
//   cue that moves it (any state code but 1 and 4; 8 included), under the
//   cue's negated number; the base target's entries lie under 1.0, before
//   every cue, and answer the source number -1.0;
// - effect index (kind 7): the same for the cues' effect assignments,
//   stops included;
// - channel index (plain entries): every channel parameter that a cue of the
//   list records a level or an effect for.
// The editing operations keep them current; RebuildTrackIndex restores them
// (after a cue record is loaded, after patch changes and after Assign).
// Moving, swapping, inserting, compacting and copying cues re-key only the
// cues they renumber or overwrite, once, when the outermost of those
// operations ends. Whatever takes a move or an assignment away
// (deleting cues, removing moves or asserts over them, stopping effects,
// loading a cue that no longer moves a parameter) also drops the index
// entries left empty, and the channel parameter leaves the channel index
// once neither index holds a key for it; so the computations that walk the
// channel index never visit a parameter that nothing moves.
//
// The operations are spread over several source files: lists, stepping,
// indexes and the archive (CueListC.cpp); the tracking computation
// (CueListTracking.cpp) and marks (CueListMarks.cpp); recording
// (CueListRecording.cpp) and editing (CueListEditing.cpp); effect
// assignments (CueListEffects.cpp); the timing summary
// (CueListTimingSummary.cpp); what a store in Live leaves to the list
// (CueListFold.cpp).
//
// A template is any level entry of which only the channel and parameter
// numbers are used.
//
// No lock of its own: every operation needs the context lock held by the
// caller.

#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <vector>

#include "ShowDataObjects/Core/TObjectId.h"
#include "ShowDataObjects/Core/TypedShowObjectListC.h"
#include "ShowDataObjects/Cues/TargetC.h"

class ChannelLevelC;
class ChannelLevelListC;
class CueBeforeValuesC;
class CueListReferenceListC;
class ICueListRootC;
class IntMapC;
class LevelDataC;
class ParamLevelC;
class ShowObjectListC;
class SystemSettingsC;
class TambFile;
class TargetEffectListC;

class CueListC : public TypedShowObjectListC<TargetC> {
public:
    static constexpr int CHANGE_CODE = 1;
    static constexpr double BASE_CUE = -4.0;
    static constexpr double NONE = -1.0;
    static constexpr double FIRST_CUE_NUMBER = 1.0;
    static constexpr double HIGHEST_CUE_NUMBER = 99999900.0;
    // The label buffer holds this many characters with its terminator; a
    // longer label is cut.
    static constexpr std::size_t LABEL_CAPACITY = 200;
    static constexpr int INTENSITY = 1;
    static constexpr int BLOCKED_CUE = 2;

    // Computed state codes (output entries).
    static constexpr int STATE_TRACKED = 1;
    static constexpr int STATE_MOVES = 2;
    static constexpr int STATE_MOVES_DOWN = 3;
    static constexpr int STATE_ASSERTED = 4;
    static constexpr int STATE_MARKED = 5;
    static constexpr int STATE_BLOCKED = 7;
    static constexpr int STATE_FOLLOWS_PREVIOUS = 8;
    static constexpr int STATE_MARKED_INTENSITY = 9;
    static constexpr int STATE_REDUNDANT = 10;
    static constexpr int STATE_MARKED_INTO_PART = 11;
    // Stored state codes besides those: a move as recorded, a move written
    // to preserve a look.
    static constexpr int STATE_RECORDED = 0;
    static constexpr int STATE_SYSTEM_MOVE = 2;

    using CueIterator = ObjectMap::const_iterator;

    CueListC();
    // Destroys the move, effect and channel indexes, the list references
    // and the base target, then (as every numbered list) detaches and
    // deletes the cues without reporting.
    ~CueListC() override;

    // ---- list ---------------------------------------------------------------------
    // ---- list ---------------------------------------------------------------------
    // Reorders the entries of a numbered list (a cue list, or the events of
    // a show-control list) by the entries' own comparison: the entries keep
    // the set of numbers the list holds and exchange them so that ascending
    // numbers follow the comparison's order. An empty list is left alone.
    // Needs the context lock held by the caller.
    static void SortEntries(ShowObjectListC& list);
    // The show root (null: the plain defaults of ICueListRootC).
    void SetShowRoot(ICueListRootC* root)
    {
        NoteChange();
        m_root = root;
    }
    ICueListRootC* GetShowRoot() const { return m_root; }
    // The list's number; every cue and the base target take it as their list
    // number. Reports nothing.
    void SetCueListNumber(double number);

    TargetC& GetBaseTarget() { return *m_baseTarget; }
    const TargetC& GetBaseTarget() const { return *m_baseTarget; }
    ChannelLevelListC& GetChannelIndex() { return *m_channelIndex; }
    ChannelLevelListC& GetMoveIndex() { return *m_moveIndex; }
    ChannelLevelListC& GetEffectIndex() { return *m_effectIndex; }
    CueListReferenceListC& GetListReferences() { return *m_references; }
    const CueListReferenceListC& GetListReferences() const { return *m_references; }

    // ---- lookup and stepping (nothing is created unless asked) -----------------------
    // -4.0: the base target. Otherwise the cue (created with create); with a
    // part (not -1.0) and create, parts are enabled on the cue and the part
    // is found or created (a cue created now carries that part number alone).
    TargetC* FindTarget(double cue, bool create, double part);
    TargetC* FindCue(double cue, bool create, double part) { return FindTarget(cue, create, part); }
    // The cue with the smallest number above x (-4.0: the first cue).
    TargetC* NextCue(double x) const;
    // The cue with the greatest number below x; null for x below 0.
    TargetC* PrevCue(double x) const;
    // -1.0 when there is none.
    double NextCueNumber(double x) const;
    // -1.0 for -4.0; -4.0 when there is no cue before x.
    double PrevCueNumber(double x) const;
    // -4.0 for an empty list.
    double FirstCueNumber() const;
    // The link of target x when it has one; else the next cue in this list
    // (number -1.0 when none; for -4.0 the first cue, or -4.0 when empty).
    TObjectId FollowingCue(double x);
    TargetC* FirstCueIt(CueIterator& it) const;
    // Advances, then the cue there or null at the end.
    TargetC* NextCueIt(CueIterator& it) const;
    TargetC* AdvanceCueIt(CueIterator& it) const;
    // A cue without enabled parts counts 1; one with enabled parts its parts,
    // plus 1 unless partsOnly.
    int CountCues(bool partsOnly) const;

    // ---- attributes and whole-list operations ------------------------------------------
    // Null empties the label; reports only when the text differs.
    void SetLabel(const char* text);
    const char* GetLabel() const { return m_label; }
    void SetHTP(bool on);
    void SetIndependent(bool on);
    bool IsHTP() const { return m_htp; }
    bool IsIndependent() const { return m_independent; }
    // Deletes every cue, then copies other's cues (levels and effect
    // assignments with them), base target, flags and list references, and
    // rebuilds the indexes. Nothing more for null.
    void Assign(const CueListC* other);
    // One object: the list's number (read and dropped), independent, the
    // label, the channel index, the list references. Cues are records of
    // their own; the move and effect indexes are not stored.
    void Archive(TambFile& archive);
    // Deletes every list reference whose identity names the cue.
    void DeleteCueReferences(double cue);

    // ---- numbered-list operations (the indexes follow) -----------------------------------
    // Erases the keys of the cues being deleted from both indexes, then
    // deletes them.
    void DeleteRange(double from, double to) override;
    void DeleteCueRange(double from, double to) { DeleteRange(from, to); }
    // Moving, copying, inserting, compacting and swapping renumber cues: the
    // keys of every cue that changes number or contents leave the indexes
    // before it changes, and come back under its number when the outermost
    // of these operations ends.
    TargetC* Move(double from, double to, bool overwrite) override;
    TargetC* CopyOrMove(double from, double to, bool move) override;
    TargetC* InsertAt(double n) override;
    void Compact() override;
    void Swap(double a, double b) override;

    // ---- indexes ----------------------------------------------------------------------
    // Clears both indexes for the cue (-1.0: every cue; only the filter's
    // channels with a filter) and indexes again the visited targets (-4.0:
    // the base target; -1.0: every cue; else that cue); then the channel
    // index becomes the move index's entries plus the effect index's (an
    // entry whose map the clearing left empty goes first).
    void RebuildTrackIndex(const ChannelLevelListC* filter, double cue);
    // The entry under the greatest cue number not above x (source: its cue
    // number, -1.0 for the base target), or null with source -4.0.
    static ParamLevelC* IndexAtOrBefore(const ParamLevelC* indexEntry, double x, double* source);
    // The entry under the smallest cue number above x, or null (-4.0).
    static ParamLevelC* IndexAfter(const ParamLevelC* indexEntry, double x, double* source);
    // The first move of the template's channel parameter after the cue.
    ParamLevelC* NextMoveAfter(double cue, const ParamLevelC& templateEntry, double* source);
    // Sets (finding or creating the index entry) or erases the key -cue of
    // the template's channel parameter; cue is the own number of the target
    // that holds the entry (-1.0 for the base target).
    static void IndexEntry(ChannelLevelListC& index, double cue, ParamLevelC* entry);
    static void UnindexEntry(ChannelLevelListC& index, double cue, const ParamLevelC& templateEntry);

    // ---- tracking computation -------------------------------------------------------------
    // The entry that supplies the template's value at the cue, and the number
    // of the cue it comes from (a blocked cue in between takes over the
    // number). A follows-previous entry resolves to the value before it with
    // resolve (its level data is written), else the result is null.
    ParamLevelC* FindTrackedSource(TargetC* cue, const ParamLevelC& templateEntry, bool resolve, double* source);
    // The value in force at the cue; the home value and false when nothing
    // supplies one. A level that refers to a palette or preset plays the
    // level at the end of its chain of references (a preset's level may
    // refer on to a palette, a palette's to another); the reference itself
    // stays in out. A missing link leaves the level of the last entry found;
    // a chain that comes back on itself leaves the level stored with the
    // supplying entry (logged once per list: the computations meet it on
    // every pass).
    bool TrackedValueAt(TargetC* cue, const ParamLevelC& templateEntry, LevelDataC& out);
    bool IsRedundant(TargetC* cue, const ParamLevelC& templateEntry, bool includeBlocked);
    bool OthersRedundant(TargetC* cue, const ParamLevelC& templateEntry, bool includeBlocked);
    int EntryStateAt(double cue, const ParamLevelC& templateEntry);
    // The states of many entries at one cue: the cue and the cue before it
    // are found once, then each entry's state is the one EntryStateAt gives.
    // A place holds while no cue is added or removed.
    struct EntryStatePlaceC {
        TargetC* cue;
        TargetC* previous;
    };
    EntryStatePlaceC EntryStatePlaceOf(double cue);
    int EntryStateAt(const EntryStatePlaceC& place, const ParamLevelC& templateEntry);
    // With kept values (see CueBeforeValuesC) that hold at the place, the
    // value before the cue is taken from them.
    int EntryStateAt(const EntryStatePlaceC& place, const ParamLevelC& templateEntry, const CueBeforeValuesC* kept);
    bool HasRedundantMoves(double cue, double part);
    bool PartHasAsserts(double cue, double part);
    // The first cue after x that is a blocked cue or moves the template;
    // -1.0 when none.
    double FirstStopAfter(double x, const ParamLevelC& templateEntry);
    int ComputeChannelAtCue(TargetC* cue, ChannelLevelC& out, bool resolve, bool complete, bool withTiming,
                            double part);
    // ComputeChannelAtCue with the cue before it (PrevCue of its number)
    // given by the caller, which computes many channels at one cue.
    int ComputeChannelAfter(TargetC* cue, TargetC* previous, ChannelLevelC& out, bool resolve, bool complete,
                            bool withTiming, double part);
    int ComputeLevelsAt(double cue, ChannelLevelListC& out, bool resolve, bool complete, bool withTiming,
                        double part);
    // What ComputeLevelsAt(cue, out, true, false, false, NONE) changes in the
    // list, without computing the look: the follows-previous entries that
    // supply a value at the cue take the value they follow.
    void RefreshFollowsPreviousAt(double cue);
    // The record of the channel that ComputeLevelsAt(cue, out, true, false,
    // false, NONE) would leave in out, computed into out alone; null where
    // that computation leaves no record of the channel (no such cue, the
    // base target, a channel nothing in the list moves).
    ChannelLevelC* ComputeChannelLookAt(double cue, int channel, ChannelLevelListC& out);

    // ---- marks ------------------------------------------------------------------------------
    void MarkDisplay(TargetC* cue, ChannelLevelC& out, bool checkPart, bool withTiming, double part);
    TargetC* FindMarkSourceCue(TargetC* cue, int channel, bool isExplicit, bool* crossed);
    double IntensityAt(TargetC* cue, int channel);
    bool IntensityUpFromDark(double cue, int channel, double stop, bool anyLevel);
    double LastMarkCueBefore(double x) const;
    bool PartHasPendingMarks(double cue, double part);

    // ---- recording and editing ----------------------------------------------------------------
    int RecordLevel(double cue, const ParamLevelC& templateEntry, const LevelDataC& value, bool preserveFollowing,
                    bool atSource, bool systemBlocks, double until, double part);
    int RecordMerge(double cue, const ChannelLevelListC& levels, bool preserveFollowing, bool atSource,
                    double until);
    // levels receives the home levels of what the cue stops doing.
    int RecordReplace(double cue, ChannelLevelListC& levels, bool preserveFollowing, bool atSource);
    int RecordCue(double cue, ChannelLevelListC& levels, bool replace, bool preserveFollowing, bool atSource,
                  double part);
    // RecordCue keeping the values before the cue that it looks up (kept is
    // emptied first; nothing is kept when recording at the source, which
    // changes cues before this one).
    int RecordCue(double cue, ChannelLevelListC& levels, bool replace, bool preserveFollowing, bool atSource,
                  double part, CueBeforeValuesC* kept);
    int RemoveMove(double cue, const ParamLevelC& templateEntry, bool preserveFollowing, bool atSource,
                   double until);
    int MakeChannelMovesAt(double cue, const ParamLevelC& templateEntry, bool skipHome, double part,
                           bool needSource);
    int RemoveRedundant(double cue, const ChannelLevelListC* channels, bool includeBlocked);
    void SetCueMode(double cue, int mode);
    void AssertRange(double cue, const ChannelLevelListC& channels, bool toggle, double to, double part);
    void BlockRange(double cue, const ChannelLevelListC& channels, bool toggle, double to, double part);
    void FollowPreviousRange(double cue, const ChannelLevelListC& channels, bool toggle, bool preserveFollowing,
                             bool atSource, double to);
    void MarkRange(double cue, const ChannelLevelListC& channels, double markCue, double to, double part);
    void SetMarkCue(double cue, bool on, double part);
    int SetDiscreteTiming(double cue, const ParamLevelC& templateEntry);
    void DeleteCue(double cue, double part, bool preserveFollowing, double until);
    int CopyCueValues(double cue, double part, TargetC* source, double sourcePart);

    // ---- after a store in Live (CueListFold.cpp) ------------------------------------------------
    // Re-tracks the entries (null: every channel parameter of the list)
    // from the cue up to the range end without touching their effects: the
    // value in force at the cue reaches every later cue below the range end,
    // each giving up its own move of the entry. A blocked cue or a blocked
    // entry ends the walk for that entry; so do a range end of -1.0 or one
    // not above the cue (nothing changes). With preserve following, the
    // cue where the walk ends keeps the value it played; without it, a
    // blocked cue where the value stops tracking keeps its look.
    void RetrackRange(double cue, const ChannelLevelListC* entries, bool preserveFollowing, double to);
    // The cue's own move of the manual entry's channel parameter takes the
    // attributes the operator gave the entry in Live: its discrete time,
    // delay and luminaire flag (as SetDiscreteTiming) and its part (the
    // cue's part is made when missing). Nothing without a manual entry or
    // an own move. Answers 0.
    int UpdateEntry(double cue, const ParamLevelC* manual);

    // ---- effect assignments ------------------------------------------------------------------
    ParamLevelC* EffectAt(TargetC* cue, const ParamLevelC& templateEntry, double* assignmentCue);
    ParamLevelC* NextEffectAfter(TargetC* cue, const ParamLevelC& templateEntry, double* assignmentCue);
    void SetEffectAt(TargetC* cue, double effect, const ParamLevelC& templateEntry);
    void SetEffectRange(double cue, double effect, const ChannelLevelListC* channels, bool preserveFollowing,
                        double to, bool reorder);
    void RemoveEffectAssignment(double cue, const ParamLevelC& templateEntry, double effect);
    void CleanEffectStops(TargetC* cue, const ParamLevelC& templateEntry);
    void RunningEffects(double cue, TargetEffectListC& out, bool includeStops);

    // ---- timing summary ------------------------------------------------------------------------
    // Refreshes the summary fields of the cue's parts, at most once per
    // change dispatch of the show.
    void RefreshCueTimingSummary(double cue);

protected:
    void OnCreated(ShowObjectC* element) override;
    // Copies the cue's values; its index keys are made again afterwards.
    void CopyElement(TargetC& to, const TargetC& from) override;

private:
    friend class CueBeforeValuesC;

    // The blocked cues (base part mode 2) for the duration of a computation
    // that changes no cue mode; nests. They are gathered again only when a
    // cue's parts or the list's cues changed since the last gathering, so a
    // look at an unchanged list does not walk every cue.
    class BlockedCueScope {
    public:
        explicit BlockedCueScope(CueListC& list);
        ~BlockedCueScope();
        BlockedCueScope(const BlockedCueScope&) = delete;
        BlockedCueScope& operator=(const BlockedCueScope&) = delete;

    private:
        CueListC& m_list;
    };
    // Holds the re-keying of renumbered cues back while a renumbering runs;
    // the outermost scope re-keys them once (FinishRenumbering).
    class RenumberScope {
    public:
        explicit RenumberScope(CueListC& list);
        ~RenumberScope();
        RenumberScope(const RenumberScope&) = delete;
        RenumberScope& operator=(const RenumberScope&) = delete;

    private:
        CueListC& m_list;
    };

    void OnCueCreated(TargetC* cue);

    static constexpr double NO_KEPT_VALUES = -std::numeric_limits<double>::infinity();

    // One channel parameter, taken from a list before the list changes.
    struct LevelKey {
        int channel;
        int parameter;
    };
    static std::vector<LevelKey> KeysOf(const ChannelLevelListC& list);

    // ---- helpers (CueListC.cpp) ---------------------------------------------------------
    // The target a number addresses (-4.0: the base target), never created.
    TargetC* CueAt(double cue);
    // The number that addresses the target (-4.0 for the base target).
    double AddressOf(const TargetC* cue) const;
    bool IsBase(const TargetC* cue) const { return cue == m_baseTarget.get(); }
    // The targets of the range a .. e: a alone for e = -1.0, else every cue
    // from a up to e; from -4.0 the base target comes first.
    std::vector<TargetC*> RangeOf(double a, double e);
    // Before a cue changes number or contents in a renumbering: erases its
    // keys under number from the move and effect indexes and notes the
    // number and the channel parameters for FinishRenumbering.
    void UnkeyCue(TargetC* cue, double number);
    // Notes a number whose cue FinishRenumbering keys again.
    void NoteRenumbered(double number) { m_renumbered.push_back(number); }
    // Keys the cues now held under the noted numbers, then forgets the noted
    // channel parameters that no key is left for.
    void FinishRenumbering();
    // The cue held under exactly that number, or null.
    TargetC* CueHeldAt(double number) const;
    // The blocked cues are gathered again at the next computation.
    void ForgetBlockedCues() { ++m_partRevision; }
    // Erases the keys of the cues numbered from .. to from both indexes and
    // forgets the channel parameters left without a key.
    void EraseIndexKeys(double from, double to);
    // The level at the end of the reference chain that starts at the level
    // data (see TrackedValueAt), written into it.
    void ResolveReferenceChain(const ParamLevelC& templateEntry, LevelDataC& levelData) const;
    // A computed entry that refers to a palette or preset takes the level
    // the referred object holds now (the level stored with a cue's entry
    // is the one of the last refresh).
    void PlayReferredLevel(const ParamLevelC& templateEntry, ParamLevelC& output) const;
    // The greatest blocked cue number in (above, atMost]; -4.0 when none.
    double LastBlockedCueIn(double above, double atMost) const;
    // Puts an entry into the move index or takes it out, after its state
    // code decides whether it is an own move.
    void SyncMoveIndex(TargetC* cue, ParamLevelC* entry);
    // IndexEntry, and the channel parameter joins the channel index.
    void Index(ChannelLevelListC& index, double cue, ParamLevelC* entry);
    // UnindexEntry, then ForgetIfUnused.
    void Unindex(ChannelLevelListC& index, double cue, const ParamLevelC& templateEntry);
    // Drops the channel parameter's move- and effect-index entries whose
    // maps are empty and, when neither index holds a key for it any more,
    // its channel-index entry (and the channel's record when that was its
    // last entry).
    void ForgetIfUnused(int channel, int parameter);
    // Drops every move- and effect-index entry whose map is empty, then the
    // channel index becomes the move index's entries plus the effect
    // index's.
    void SyncChannelIndex();

    // Root services with their plain defaults.
    SystemSettingsC* Settings() const;
    const IntMapC* ParameterTypes() const;
    int NumberOfChannels() const;
    bool AutoMark() const;
    double ParameterHome(TargetC* cue, int channel, int parameter) const;
    // The parameter types linked to the parameter in its channel's colour
    // system (empty when it has none).
    std::set<int> LinkedTypes(int channel, int parameter) const;

    // ---- helpers of the computations --------------------------------------------------------
    // What becomes of a follows-previous entry met as the source: left
    // alone and answered as null (SKIP), resolved and answered (RESOLVE), or
    // resolved and answered as null (REFRESH: the entry holds what a
    // resolving computation would have written, the answer stays that of
    // SKIP).
    enum class Follows { SKIP, RESOLVE, REFRESH };
    ParamLevelC* TrackedSource(TargetC* cue, const ParamLevelC& templateEntry, Follows follows, double* source);
    bool TrackedValueAt(TargetC* cue, const ParamLevelC& templateEntry, LevelDataC& out, Follows follows);
    // ComputeLevelsAt, without the channels of which given (when not null)
    // holds every parameter that the channel index names.
    int ComputeLevelsLacking(double cue, ChannelLevelListC& out, bool resolve, bool complete, bool withTiming,
                             double part, const ChannelLevelListC* given);
    // RecordLevel and RecordMerge; with refresh, the level before the cue
    // is looked up with REFRESH (not past the channel count), so that the
    // follows-previous entries before the cue end as a resolving look at
    // the previous cue leaves them (see RecordReplace).
    int RecordLevelIn(double cue, const ParamLevelC& templateEntry, const LevelDataC& value, bool preserveFollowing,
                      bool atSource, bool systemBlocks, double until, double part, bool refresh);
    int RecordMergeIn(double cue, const ChannelLevelListC& levels, bool preserveFollowing, bool atSource,
                      double until, bool refresh);
    // The targets a record into a cue reads: the cue (null: none), the cue
    // before it and the number of the cue after the range (until, or the cue
    // itself when until is -1.0 or a part is given). Recording creates no
    // cue, so a merge finds them once for all its levels.
    struct RecordPlaceC {
        TargetC* cue;
        TargetC* previous;
        double next;
    };
    RecordPlaceC PlaceOf(double cue, double until, double part);
    // RecordLevelIn at a place found before.
    int RecordLevelAt(const RecordPlaceC& place, double cue, const ParamLevelC& templateEntry,
                      const LevelDataC& value, bool preserveFollowing, bool atSource, bool systemBlocks, double until,
                      double part, bool refresh);
    // The last part that is marked, else the first part.
    double LastMarkedPartNumber(TargetC* cue);
    // Gives an output entry its rate and its fade time and delay from the
    // cue's part.
    void ApplyPartTiming(TargetC* cue, ParamLevelC* entry, double part, int movement);
    // The entry's part and whether its flag A is set.
    bool EntryPartFlagA(TargetC* cue, const ParamLevelC* entry);
    // Removes an own entry of the cue and its move-index key.
    void RemoveOwnEntry(TargetC* cue, const ParamLevelC& templateEntry);
    // A level of the cue addressed so (-4.0: the base target) may change:
    // kept values before a later cue let go (see CueBeforeValuesC).
    // NoteChange: a level anywhere, or which cue comes before which, may
    // change.
    void NoteChangeAt(double cue)
    {
        if (cue <= m_keptBefore)
            DetachKept();
    }
    void NoteChange() { DetachKept(); }
    // Lets go of the kept values attached to the list, if any.
    void DetachKept();
    // Attaches kept values (emptied) that hold before the cue after
    // previous (null: before the first cue).
    void AttachKept(CueBeforeValuesC* kept, TargetC* previous);

    ICueListRootC* m_root;
    bool m_htp;
    bool m_independent;
    char m_label[LABEL_CAPACITY];
    std::unique_ptr<CueListReferenceListC> m_references;
    std::unique_ptr<TargetC> m_baseTarget;
    std::unique_ptr<ChannelLevelListC> m_channelIndex;
    std::unique_ptr<ChannelLevelListC> m_moveIndex;
    std::unique_ptr<ChannelLevelListC> m_effectIndex;

    mutable bool m_referenceLoopLogged;
    // Ascending; gathered when the outermost BlockedCueScope opens and the
    // list changed since (m_blockedAt differs from m_partRevision), valid
    // while m_blockedScopes > 0.
    std::vector<double> m_blockedCues;
    int m_blockedScopes;
    // Advanced by every change of a cue's parts (PartListC's counter) and by
    // every operation that adds, removes, renumbers or reloads cues.
    std::uint64_t m_partRevision = 0;
    std::uint64_t m_blockedAt = ~std::uint64_t{0};
    int m_renumberScopes;
    // Noted while a renumbering runs (see UnkeyCue).
    std::vector<double> m_renumbered;
    std::vector<LevelKey> m_unkeyed;
    // The kept values that hold for this list (at most one set), and the
    // set a record fills now.
    CueBeforeValuesC* m_kept = nullptr;
    CueBeforeValuesC* m_filling = nullptr;
    // The address of the cue before which m_kept holds; below every
    // address when none is attached.
    double m_keptBefore = NO_KEPT_VALUES;
};
