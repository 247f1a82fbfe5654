#pragma once
// The live value of one channel parameter: it fades from a start value to a
// target (the level of its level data) over a delay and a time, advanced by
// the elapsed milliseconds the fade engine hands to Tick at a rate in percent
// of real time. Hue (parameter type 7) is an angle and fades the short way
// round. The value also maps its levels to raw output values (8-bit, 16-bit
// or a fixture-defined range, see SetRangeFrom); in the reset state a level
// is a percentage of an 8-bit output.
//
// Setters report to the owner only when a value changes. Every change
// beside the progress (elapsed and state) also moves the progress block's
// change count on, which lets a holder of many values (the parameter
// store) tell a value that only moved on from one that changed. The
// progress may live in a block lent by such a holder (ShareProgress).
//
// No lock: the fade engine, the parameter store and the command engine
// hold the context lock.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>

#include "ShowDataObjects/Core/ChangeNotifierC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/ParamProgressC.h"
#include "ShowDataObjects/Core/ParameterRangeDescC.h"

class TambFile;

// A value starts on a cache line of its own, so that what a fade step reads
// lies in one line.
class alignas(64) ParamValueC : public ChangeNotifierC {
public:
    static constexpr int STATE_FADING = 1;
    static constexpr int STATE_DONE = 2;
    static constexpr int HUE_PARAMETER = 7;

    ParamValueC();
    ~ParamValueC() override;

    // Values made with new come from one arena of their own (SlabArenaC),
    // side by side in the order they are made: a fade step reads thousands.
    static void* operator new(std::size_t size, std::align_val_t alignment);
    static void* operator new(std::size_t /*size*/, void* where) noexcept { return where; }
    static void operator delete(void* value, std::size_t size, std::align_val_t alignment) noexcept;

    // Start 0, time -1, delay 0, flags off (flag C on), reserve -1, offset 0,
    // state fading, elapsed 100, rate 100, state code 1, B 32, A 0,
    // parameter 0; the level data is reset (which reports). The level and
    // raw ranges are kept.
    void Reset();
    // Fades to target over time after delay (ms). A fade (time or delay not
    // 0) starts where the value stands now; a jump starts at the target.
    void Start(double target, int time, int delay);
    // A jump to target without a fade.
    void SetValue(double target) { Start(target, 0, 0); }
    // Advances a running fade by ms of real time scaled by the rate; true
    // when the fade finished with this tick. Inline: the parameter store
    // advances every running source on every tick.
    bool Tick(int ms)
    {
        if (m_progress->state != STATE_FADING || StepWithin(*m_progress, ms, m_rate, m_delay, m_time))
            return false;
        return Finish(static_cast<std::int64_t>(m_delay) + m_time);
    }
    // Tick's step of a running fade's progress, for a holder that keeps a
    // value's rate, delay and time: advances elapsed by ms at the rate
    // unless that reaches delay + time, which Tick must finish; true when it
    // advanced (or stood still).
    static bool StepWithin(ParamProgressC& progress, int ms, int rate, int delay, int time)
    {
        const std::int64_t step = static_cast<std::int64_t>(ms) * rate / 100;
        const std::int64_t total = static_cast<std::int64_t>(delay) + time;
        const std::int64_t next = static_cast<std::int64_t>(progress.elapsed) + step;
        if (next >= total)
            return false;
        if (step != 0)
            progress.elapsed = static_cast<std::int32_t>(std::clamp<std::int64_t>(
                next, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
        return true;
    }
    // The faded value in level units.
    double CurrentValue() const;
    // The current value plus the offset, clamped to the level range and
    // rounded to the resolution that the raw steps per level unit allow.
    double CurrentOutput() const;
    // The current value plus the offset, clamped, as a raw output value.
    std::int64_t CurrentRaw() const;
    // elapsed / (delay + time); 1.0 when there is no duration.
    double Progress() const;
    // The fade has run its full time, or the value already stands at the
    // target.
    bool IsSettled() const;

    // Level offset, level span and raw span as given; raw offset is the
    // level offset minus d.
    void SetRange(int d, int levelOffset, int levelSpan, int rawSpan);
    // Takes the ranges of a fixture parameter; returns the level span (0 for
    // a level range exactly 1 wide, whose levels all map to the middle raw
    // value).
    int SetRangeFrom(const ParameterRangeDescC& description);
    std::int64_t ScaleToRaw(double level) const;
    double ScaleFromRaw(std::uint32_t raw) const;

    void SetStart(double start);
    void SetTime(int time);
    void SetDelay(int delay);
    void SetFlag(bool flag);
    void SetState(int state);
    void SetFlagB(bool flag);
    void SetFlagC(bool flag);
    void SetRate(int rate);
    void SetStateCode(int code);
    void SetValueA(int value);
    void SetValueB(int value);
    void SetParameter(int parameter);
    // Inline: the effect playback sets it for every value on every tick.
    // Without an owner there is nobody to tell.
    void SetOffset(double offset)
    {
        if (m_offset == offset)
            return;
        m_offset = offset;
        CountChange();
        if (GetOwner() != nullptr)
            NotifyOwner();
    }
    void SetReserve(double value);
    // Exactly these bits, neither counted nor reported: for a holder that
    // keeps the value in step itself and watches the count for the changes
    // of others (the parameter store's effect stages). A change moves the
    // output stamp on.
    void SetOffsetUncounted(double offset)
    {
        if (m_offset == offset)
            return;
        m_offset = offset;
        ++m_outputStamp;
    }
    // Where the offset lies, for a holder that fetches it early.
    const double* OffsetField() const { return &m_offset; }
    // Without a report (progress alone: the change count stays).
    void SetElapsed(int elapsed) { m_progress->elapsed = elapsed; }

    void SetTargetLevel(double x) { m_levelData.SetLevel(x, 0); }
    void SetTargetValue(double x) { m_levelData.SetValue(x); }
    void SetLevelData(const LevelDataC* levelData) { m_levelData.Assign(levelData); }
    void CopyLevelData(const ParamValueC& other) { m_levelData.Assign(&other.m_levelData); }

    LevelDataC& GetLevelData() { return m_levelData; }
    const LevelDataC& GetLevelData() const { return m_levelData; }
    double GetTarget() const { return m_levelData.GetLevel(); }
    double GetStart() const { return m_start; }
    int GetTime() const { return m_time; }
    int GetDelay() const { return m_delay; }
    bool GetFlag() const { return m_flag; }
    double GetReserve() const { return m_reserve; }
    double GetOffset() const { return m_offset; }
    int GetState() const { return m_progress->state; }
    int GetElapsed() const { return m_progress->elapsed; }
    bool GetFlagB() const { return m_flagB; }
    bool GetFlagC() const { return m_flagC; }
    int GetRate() const { return m_rate; }
    int GetStateCode() const { return m_stateCode; }
    int GetValueB() const { return m_valueB; }
    int GetValueA() const { return m_valueA; }
    int GetParameter() const { return m_parameter; }
    int GetLevelSpan() const { return m_levelSpan; }
    int GetLevelOffset() const { return m_levelOffset; }
    int GetRawSpan() const { return m_rawSpan; }
    int GetRawOffset() const { return m_rawOffset; }

    // The level data and every other field but the ranges equal.
    bool Equals(const ParamValueC& other) const;
    // Nothing when equal; otherwise every field but the level data is copied
    // silently, then the level data is assigned (or, when equal, one report).
    void CopyFrom(const ParamValueC& other);
    // Every field the same as the other's, the ranges included (bit for bit;
    // the level data equal): CopyFrom(other) would change nothing, and after
    // the other only moves on it would copy just the progress.
    bool IsCopyOf(const ParamValueC& other) const
    {
        return m_progress->elapsed == other.m_progress->elapsed && m_progress->state == other.m_progress->state &&
               SameBesideProgress(other);
    }

    // As the base; the value also becomes its level data's owner.
    void SetOwner(ChangeNotifierC* owner, bool onceMode) override;
    // A change of the level data: counted, then reported as the base does.
    void OnChange(double key, double listNumber, int changeCode) override;

    // ---- progress --------------------------------------------------------------
    // The block that holds elapsed and state now, with the change count.
    const ParamProgressC& GetProgress() const { return *m_progress; }
    std::uint32_t GetChangeCount() const { return m_progress->changes; }
    // Moves on with every change of the value that can move its output
    // (CurrentValue, CurrentOutput, CurrentRaw) other than the progress:
    // every counted change and every change of the offset, counted or not.
    // Unlike the change count nobody clears it, so a reader that keeps the
    // stamp and the elapsed time it last saw can tell that the output still
    // is what it computed then. Starts at 0; wraps (compare for equality
    // only).
    std::uint32_t GetOutputStamp() const { return m_outputStamp; }
    // Elapsed and state move to the holder's block, which the value uses
    // from now on (a block used before is given up). The block must outlive
    // the use: its holder calls OwnProgress before it goes. A value destroyed
    // first marks the block unused.
    void ShareProgress(ParamProgressC* block);
    // Elapsed and state back into the value's own block.
    void OwnProgress();
    bool SharesProgress(const ParamProgressC* block) const { return m_progress == block; }

    // One object of version 0: B, A, then (archive version 5 and later) the
    // run-state bool and, when it is set, the run-time fields; then the level
    // data. Loading reports nothing.
    void Serialize(TambFile& archive);

private:
    // The value of the fade after x ms of its time.
    double FadeAt(double linearX, double angleX) const;
    // CurrentValue plus offset, clamped to the level range when it has one.
    double ClampedOutputValue() const;
    // Every field but the progress (elapsed and state) the same as the
    // other's, the level data equal.
    bool SameBesideProgress(const ParamValueC& other) const;
    // Every field but the level data, silently.
    void CopyFieldsFrom(const ParamValueC& other);
    // A change beside the progress: counted, and the output stamp moves on.
    void CountChange()
    {
        m_progress->CountChange();
        ++m_outputStamp;
    }
    // The end of a running fade at total ms: done, counted, reported; true.
    bool Finish(std::int64_t total);
    // Sets the field when it differs: counted and reported.
    template <typename T>
    void SetAndReport(T& field, T x);

    // What a fade step reads of a running value comes first, in the first
    // cache line with the base: its own progress, rate, delay, time and the
    // progress in use.
    ParamProgressC m_ownProgress;
    int m_rate;
    int m_delay;
    int m_time;
    ParamProgressC* m_progress;
    bool m_flag;
    bool m_flagB;
    bool m_flagC;
    int m_parameter;
    LevelDataC m_levelData;
    double m_start;
    double m_reserve;
    double m_offset;
    int m_stateCode;
    int m_valueB;
    int m_valueA;
    int m_levelSpan;
    int m_levelOffset;
    int m_rawSpan;
    int m_rawOffset;
    // Moves on with every change that can move the output beside the
    // progress (see GetOutputStamp); in the last cache line, with the
    // offset that the parameter store writes uncounted on every tick.
    std::uint32_t m_outputStamp;
};

static_assert(sizeof(ParamValueC) == 192, "a value fills three cache lines");
