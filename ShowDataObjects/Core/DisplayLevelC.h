#pragma once
// The value of level kind 6: a level as the grids and the cue-list
// computations show it, with its state code, discrete time and delay, mark,
// effect and part numbers, a context flag and four further integers (A to D)
// that those computations fill. Setters report only when the value changes.
// No lock: used under the context lock.

#include <cstdint>

#include "ShowDataObjects/Core/ChangeNotifierC.h"
#include "ShowDataObjects/Core/LevelDataC.h"

class ParamValueC;
class TambFile;

class DisplayLevelC : public ChangeNotifierC {
public:
    DisplayLevelC();
    ~DisplayLevelC() override;

    // The level data and every field back to the defaults; reports.
    void Reset();

    LevelDataC& GetLevelData() { return m_levelData; }
    const LevelDataC& GetLevelData() const { return m_levelData; }
    int GetStateCode() const { return m_stateCode; }
    int GetTime() const { return m_time; }
    int GetDelay() const { return m_delay; }
    bool GetFlag() const { return m_flag; }
    int GetValueB() const { return m_valueB; }
    bool GetContextFlag() const { return m_contextFlag; }
    std::uint32_t GetValueA() const { return m_valueA; }
    int GetValueC() const { return m_valueC; }
    int GetValueD() const { return m_valueD; }
    double GetMark() const { return m_mark; }
    double GetEffect() const { return m_effect; }
    double GetPart() const { return m_part; }

    void SetStateCode(int code);
    void SetTime(int time);
    void SetDelay(int delay);
    void SetFlag(bool flag);
    void SetValueB(int value);
    void SetContextFlag(bool flag);
    void SetValueA(std::uint32_t value);
    void SetValueC(int value);
    void SetValueD(int value);
    void SetMark(double mark);
    void SetEffect(double effect);
    void SetPart(double part);

    // Level data and every field equal except the part number.
    bool Equals(const DisplayLevelC& other) const;
    // Nothing when equal; else the level data is assigned and every field
    // (the part number too) copied, with one change report.
    void CopyFrom(const DisplayLevelC& other);
    // A fading value copied across kinds: the level data as SetLevel(its
    // level, 0) then Assign(its level data) leave it, time, delay, flag,
    // state code, A and B; mark, effect and part to -1; context flag, C and
    // D kept. Values and reported marks end as the setters one by one leave
    // them, but the display reports once, after the last field, when any
    // setter would have reported.
    void CopyFrom(const ParamValueC& fading);

    // One object of version 0: time, delay, a placeholder int (-1), context
    // flag, A, mark, effect, B, C, state code, part, D, flag, level data.
    // Loading reports nothing.
    void Serialize(TambFile& archive);

private:
    LevelDataC m_levelData;
    std::int32_t m_stateCode;
    std::int32_t m_time;
    std::int32_t m_delay;
    bool m_flag;
    std::int32_t m_valueB;
    bool m_contextFlag;
    std::uint32_t m_valueA;
    std::int32_t m_valueC;
    std::int32_t m_valueD;
    double m_mark;
    double m_effect;
    double m_part;
};
