#pragma once
// The value of level kind 1: a level recorded into a cue (or a command
// context's working level) with its discrete time and delay, the part it
// belongs to, an effect number, the instruction's state code and a mark.
// -1 (-1.0) means not set. Setters report only when the value changes.
// The value is its level data (see LevelDataValueC). No lock: used under
// the context lock.

#include <cstdint>
#include <memory>

#include "ShowDataObjects/Core/ChangeNotifierC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/LevelDataValueC.h"

class TambFile;

class RecordedLevelC : public LevelDataValueC {
public:
    RecordedLevelC();
    ~RecordedLevelC() override;

    // The level data and every field back to the defaults; reports.
    void Reset();

    int GetTime() const { return m_details != nullptr ? m_details->time : NO_TIME; }
    int GetDelay() const { return m_details != nullptr ? m_details->delay : NO_TIME; }
    bool GetFlag() const { return m_details != nullptr && m_details->flag; }
    double GetPart() const { return m_details != nullptr ? m_details->part : NOT_SET; }
    double GetEffect() const { return m_details != nullptr ? m_details->effect : NOT_SET; }
    int GetStateCode() const { return m_stateCode; }
    double GetMark() const { return m_details != nullptr ? m_details->mark : NOT_SET; }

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
    // The entry that holds the value keeps it as its notifier.
    friend class ParamLevelC;

    static constexpr std::int32_t NO_TIME = -1;
    static constexpr double NOT_SET = -1.0;

    // Discrete time and delay, flag, part, effect and mark: at their
    // defaults in nearly every cue level, so held apart and only once one of
    // them is set.
    struct DetailsS {
        std::int32_t time = NO_TIME;
        std::int32_t delay = NO_TIME;
        bool flag = false;
        double part = NOT_SET;
        double effect = NOT_SET;
        double mark = NOT_SET;

        bool AtDefaults() const
        {
            return time == NO_TIME && delay == NO_TIME && !flag && part == NOT_SET && effect == NOT_SET &&
                   mark == NOT_SET;
        }
    };

    // Sets one detail when it differs, without a report; true when it did.
    template <typename T>
    bool StoreDetail(T DetailsS::*field, T x);
    // Takes all of them (null: the defaults), without a report.
    void StoreDetails(const DetailsS* details);

    // Every cue level is one of these values: the state code and the
    // details pointer follow the level data, 56 bytes in all.
    std::int32_t m_stateCode;
    std::unique_ptr<DetailsS> m_details; // null: all at their defaults
};
