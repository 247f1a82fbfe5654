#pragma once
// A level with the place it comes from: a plain level, or a reference to a
// palette or preset (the referenced object's identity is the source; a
// palette's list number is its palette type: 1 intensity, 2 focus, 3 colour,
// 4 beam). Embedded in the recorded, stored, fading and display values of the
// channel level lists.
//
// Setters report to the owner only when a field changes. No lock: used
// under the context lock like every show object.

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
    int GetRefKind() const { return m_refKind; }
    // The level is taken from a palette or a preset.
    bool RefersToPaletteOrPreset() const { return m_refKind == REF_PALETTE || m_refKind == REF_PRESET; }
    const TObjectId& GetSource() const { return m_source; }
    bool GetFlag() const { return m_flag; }

    // Level, mode, reference kind, source and flag all equal.
    bool Equals(const LevelDataC& other) const
    {
        return m_level == other.m_level && m_mode == other.m_mode && m_refKind == other.m_refKind &&
               m_source == other.m_source && m_flag == other.m_flag;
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

private:
    // A value nobody observes copies its level data without the reports
    // (ParamValueC::CopyFrom).
    friend class ParamValueC;

    // The mode fills the space the base leaves and the flag ends the object,
    // so that a value holding the level data can use the space after it.
    int m_mode;
    double m_level;
    TObjectId m_source;
    int m_refKind;
    bool m_flag;
};
