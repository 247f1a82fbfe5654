#pragma once
// The value of level kind 1: a level recorded into a cue (or a command
// context's working level) with its discrete time and delay, the part it
// belongs to, an effect number, the instruction's state code and a mark.
// -1 (-1.0) means not set. Setters report only when the value changes.
// No lock: used under the context lock.

#include <cstdint>

#include "ShowDataObjects/Core/ChangeNotifierC.h"
#include "ShowDataObjects/Core/LevelDataC.h"

class TambFile;

class RecordedLevelC : public ChangeNotifierC {
public:
    RecordedLevelC();
    ~RecordedLevelC() override;

    // The level data and every field back to the defaults; reports.
    void Reset();

    LevelDataC& GetLevelData() { return m_levelData; }
    const LevelDataC& GetLevelData() const { return m_levelData; }
    int GetTime() const { return m_time; }
    int GetDelay() const { return m_delay; }
    bool GetFlag() const { return m_flag; }
    double GetPart() const { return m_part; }
    double GetEffect() const { return m_effect; }
    int GetStateCode() const { return m_stateCode; }
    double GetMark() const { return m_mark; }

    void SetTime(int time);
    void SetDelay(int delay);
    void SetFlag(bool flag);
    void SetPart(double part);
    void SetEffect(double effect);
    void SetStateCode(int code);
    void SetMark(double mark);

    // Level data and every field equal.
    bool Equals(const RecordedLevelC& other) const;
    // Nothing when equal; else the level data is assigned, every field
    // copied, and one change reported.
    void CopyFrom(const RecordedLevelC& other);

    // One object of version 0: time, delay, part, effect, state code, mark,
    // flag, level data. A part number of exactly 0.0 held by the value
    // becomes -1.0 after the flag, when storing (0.0 is still written) as
    // when loading. Loading reports nothing.
    void Serialize(TambFile& archive);

private:
    // The state code first: it fills the space the base leaves, beside the
    // start of the level data, so that a tracking step that reads both
    // touches one cache line where it can. The flag goes into the space at
    // the end of the level data (every cue level is one of these values).
    std::int32_t m_stateCode;
    [[no_unique_address]] LevelDataC m_levelData;
    bool m_flag;
    std::int32_t m_time;
    std::int32_t m_delay;
    double m_part;
    double m_effect;
    double m_mark;
};
