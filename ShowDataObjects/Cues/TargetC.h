#pragma once
// The show object that holds recorded levels with parts, a link, references
// and effects: every cue is a target, and every cue list holds one more, its
// base target.
//
// A target owns its parts (PartListC), references (TargetRefListC), recorded
// levels (a level list of kind 1), effect assignments (a level list of
// kind 5: the effect number started per channel and parameter, 0 to stop
// one) and effect entries (TargetEffectListC); it is the change owner of
// each, so their changes report the target's number. With parts disabled it
// behaves as one part, its base part (the part with the lowest number).
//
// Most cues only hold levels: the references, effect assignments and effect
// entries are made when first asked for through a non-const getter (the
// target becomes their change owner then). Until that, the const getters
// answer an empty list shared by every target, and the archive holds an
// empty list in their place; a load that brings none leaves them unmade.
// Readers that hold a non-const target use the const getters or the Find...
// helpers below, so that reading makes nothing.
//
// Setters report only when a value changes. A target is created, numbered
// and destroyed by its list. No lock: targets are used under the context
// lock.

#include <cstdint>
#include <memory>

#include "ShowDataObjects/Core/ShowObjectC.h"
#include "ShowDataObjects/Core/TObjectId.h"

class ChannelLevelListC;
class ParamLevelC;
class PartListC;
class PartTimingC;
class TambFile;
class TargetEffectC;
class TargetEffectListC;
class TargetPartC;
class TargetRefListC;

class TargetC : public ShowObjectC {
public:
    // Stored state codes of recorded entries that are no own move of the
    // target: a tracked placeholder, an assert, and (optionally) a move
    // that follows the previous cue.
    static constexpr int STATE_TRACKED_PLACEHOLDER = 1;
    static constexpr int STATE_ASSERTED = 4;
    static constexpr int STATE_FOLLOWS_PREVIOUS = 8;

    TargetC();
    // Destroys the levels, references, effect assignments, effect entries
    // and parts (those made), in this order.
    ~TargetC() override;

    double GetListNumber() const override { return m_listNumber; }

    // ---- own fields -------------------------------------------------------------
    void SetAllFade(bool on);
    void SetHold(bool on);
    void SetLoopCount(int count);
    void SetLink(const TObjectId& link);
    // An unset link stays as it is; a set one becomes unset together with
    // the loop count (-1), with one report.
    void ClearLink();
    // Loop count -1; reports when it was not.
    void ResetLoopCount();
    // Without a report: the holding list sets it.
    void SetListNumber(double number) { m_listNumber = number; }

    bool IsAllFade() const { return m_allFade; }
    bool IsHold() const { return m_hold; }
    int GetLoopCount() const { return m_loopCount; }
    const TObjectId& GetLink() const { return m_link; }
    bool ArePartsEnabled() const { return m_partsEnabled; }
    // A working value of the cue-list computations; never stored.
    int GetStamp() const { return m_stamp; }
    void SetStamp(int stamp) { m_stamp = stamp; }

    PartListC& GetParts() { return *m_parts; }
    const PartListC& GetParts() const { return *m_parts; }
    ChannelLevelListC& GetLevels() { return *m_levels; }
    const ChannelLevelListC& GetLevels() const { return *m_levels; }
    // Made when missing.
    TargetRefListC& GetReferences();
    ChannelLevelListC& GetEffectAssignments();
    TargetEffectListC& GetEffectEntries();
    // The shared empty list while the target's own is not made.
    const TargetRefListC& GetReferences() const;
    const ChannelLevelListC& GetEffectAssignments() const;
    const TargetEffectListC& GetEffectEntries() const;
    // Whether the list has been made (it may be empty all the same).
    bool HasReferenceList() const { return m_references != nullptr; }
    bool HasEffectAssignmentList() const { return m_effectAssignments != nullptr; }
    bool HasEffectEntryList() const { return m_effectEntries != nullptr; }
    // Look-ups that make nothing: the effect assignment of channel and
    // parameter, the effect entry of an effect number; null when there is
    // none.
    ParamLevelC* FindEffectAssignment(int channel, int parameter);
    TargetEffectC* FindEffectEntry(double effect);

    // ---- levels -------------------------------------------------------------------
    // The recorded entry of channel and parameter (never created); null as
    // well when its state code is 1 or 4, or 8 without includeState8.
    ParamLevelC* FindLevelEntry(int channel, int parameter, bool includeState8);
    // Whether the entry belongs to part n (-1.0: every part). An entry of
    // another kind stands for the recorded entry of its channel and
    // parameter. An entry without a part number (0 or less) lies in the base
    // part.
    bool EntryInPart(double part, const ParamLevelC* entry);
    // Whether an entry of the channel (every channel for 0 or less) that
    // lies in the part carries a mark (0 or more).
    bool HasMarkedEntries(int channel, double part);

    // ---- parts --------------------------------------------------------------------
    // With parts enabled the part numbered n, else (and when there is none)
    // the first part; part 1 is created when the target has none.
    TargetPartC* GetPart(double n);
    // The first part (created when there is none).
    TargetPartC* GetBasePart() { return GetPart(-1.0); }
    int GetPartMode(double n);
    int GetBasePartMode();
    void SetBasePartMode(int mode);
    // Clamps to 1..2000.
    void SetPartRate(int rate, double n);
    void ResetPartRate(double n);
    double GetPartValue(double n);
    void SetPartValue(double x, double n);
    PartTimingC& GetPartTiming(double n);
    bool GetPartFlagA(double n);
    // Slot 0: the timing record's own value; slots 1 to 5: that slot's
    // time; -1 for any other slot.
    int GetPartTimingValue(int slot, double n);
    // With parts enabled and n not -1.0 the part's label, else the target's.
    const char* GetPartLabel(double n);
    // For n above 0 the part's label, else the target's.
    void SetPartLabel(const char* text, double n);
    // True when parts are disabled and the base part has its own down time.
    bool HasOwnDownTime();
    // n = -1.0: whether any part is marked. Otherwise false when onlyIfLast
    // is set and a part above n is marked, else the mark of GetPart(n).
    bool IsPartMarked(double n, bool onlyIfLast);
    // n = -1.0: off unmarks every part, on marks the base part unless a part
    // is marked already. Otherwise the mark of GetPart(n).
    void SetPartMark(bool on, double n);
    // Enabling gives every recorded entry the base part's number. Reports
    // when the flag changes.
    void SetPartsEnabled(bool on);
    // Deletes part n. A lone part n is renumbered to 1 instead (and parts are
    // disabled). Entries of part n move to the (new) base part.
    void DeletePart(double n);
    // The timing of the whole target: the first part's timing, widened slot
    // by slot to the longest time of every part.
    void MergedPartTiming(PartTimingC& out);

    // ---- copy -----------------------------------------------------------------------
    // Content without identity (number and list number stay): parts, link (a
    // link into other's own list points into this target's list), hold, loop
    // count, all fade, label, references, parts enabled and effect entries.
    void CopyFrom(const TargetC& other);
    // Nothing for null; else CopyFrom, then the levels and the effect
    // assignments are made equal to other's.
    void Assign(const TargetC* other);

    // ---- archive ----------------------------------------------------------------------
    // One object of version 0; see the .cpp for the layout. A target loaded
    // with parts disabled always has its single part at 1.
    void Serialize(TambFile& archive);

private:
    std::int32_t m_loopCount;
    double m_listNumber;
    bool m_allFade;
    bool m_hold;
    std::unique_ptr<PartListC> m_parts;
    TObjectId m_link;
    std::unique_ptr<TargetRefListC> m_references;
    std::unique_ptr<ChannelLevelListC> m_levels;
    std::unique_ptr<ChannelLevelListC> m_effectAssignments;
    std::unique_ptr<TargetEffectListC> m_effectEntries;
    bool m_partsEnabled;
    int m_stamp;
};
