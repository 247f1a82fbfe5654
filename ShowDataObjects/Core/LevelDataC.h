#pragma once
// A level with the place it comes from: a plain level, or a reference to a
// palette or preset (the referenced object's identity is the source; a
// palette's list number is its palette type: 1 intensity, 2 focus, 3 colour,
// 4 beam). Held by the fading and display values of the channel level lists;
// the recorded and stored values are level data themselves (a private base),
// so the value and its level share one notifier: a change of the level is
// reported as a change of the value.
//
// Setters report to the owner only when a field changes. No lock: used
// under the context lock like every show object.

#include <memory>

#include "ShowDataObjects/Core/ChangeNotifierC.h"
#include "ShowDataObjects/Core/TObjectId.h"

class TambFile;

class LevelDataC : public ChangeNotifierC {
public:
    // Reference kinds.
    static constexpr int REF_PLAIN = 0;
    static constexpr int REF_PALETTE = 3;
    static constexpr int REF_PRESET = 4;

    LevelDataC();
    ~LevelDataC() override;

    // Level 0, mode 0, plain, no source, flag true; always reports.
    void Reset();
    // A plain level: a reference becomes plain and its source unset; level
    // and mode are stored; one report when anything changed. The flag stays.
    void SetLevel(double level, int mode);
    // The level alone.
    void SetValue(double level);
    // Reference kind and source together; nothing when both are equal.
    void SetSource(int refKind, const TObjectId& source);
    void SetMode(int mode);
    void SetRefKind(int refKind);
    void SetSourceId(const TObjectId& source);
    void SetFlag(bool flag);

    double GetLevel() const { return m_level; }
    int GetMode() const { return m_mode; }
    int GetRefKind() const { return m_reference != nullptr ? m_reference->refKind : REF_PLAIN; }
    // The level is taken from a palette or a preset.
    bool RefersToPaletteOrPreset() const
    {
        const int refKind = GetRefKind();
        return refKind == REF_PALETTE || refKind == REF_PRESET;
    }
    const TObjectId& GetSource() const { return m_reference != nullptr ? m_reference->source : UnsetSource(); }
    bool GetFlag() const { return m_flag; }

    // Level, mode, reference kind, source and flag all equal.
    bool Equals(const LevelDataC& other) const
    {
        return m_level == other.m_level && m_mode == other.m_mode && m_flag == other.m_flag &&
               SameReference(other);
    }
    // False for null; otherwise reference kinds, sources and flags equal and,
    // for a plain level, the levels too (a reference matches whatever level).
    bool Matches(const LevelDataC* other) const;
    // Level x, plain and mode 0.
    bool IsPlainLevel(double x) const;
    // Nothing for null or an Equals-equal other; else all five fields are
    // copied and one report follows.
    void CopyFrom(const LevelDataC* other);
    void Assign(const LevelDataC* other) { CopyFrom(other); }

    // One object of version 0: level, mode, reference kind, flag, source
    // object. The mode is written but loads as 0. Loading reports nothing.
    void Serialize(TambFile& archive);

protected:
    // Every field as Reset leaves it, without a report.
    void ClearLevelData();
    // Every field of other, without a report; true when any differed.
    bool StoreLevelData(const LevelDataC& other);

private:
    // A value nobody observes copies its level data without the reports
    // (ParamValueC::CopyFrom).
    friend class ParamValueC;

    // Where the level comes from. Nearly every level of a show is plain and
    // without a source: those hold no reference at all.
    struct ReferenceS {
        int refKind = REF_PLAIN;
        TObjectId source;
    };

    static const TObjectId& UnsetSource();
    bool SameReference(const LevelDataC& other) const
    {
        return GetRefKind() == other.GetRefKind() && GetSource() == other.GetSource();
    }
    // The reference, made when there is none.
    ReferenceS& Reference();
    // Stores both, without a report; a plain kind with an unset source
    // lets go of the reference.
    void StoreReference(int refKind, const TObjectId& source);

    // The flag and the mode fill the space the base leaves (a show holds
    // hundreds of thousands of levels), the level and the reference follow.
    bool m_flag;
    int m_mode;
    double m_level;
    std::unique_ptr<ReferenceS> m_reference; // null: plain, no source
};
