/*
 * Holds a value that fades from a start to the target kept in its level data, and converts the
 * result to output levels and raw numbers. Start or a setter changes the fields, Tick moves the
 * elapsed time on, and CurrentValue computes the level on demand, so no faded level is stored.
 * Elapsed and state are reached through m_progress, which points to the value's own block or to
 * one lent by a holder. Changes beside the progress go through CountChange so that holders and
 * readers of the stamp notice them. Ranges must be set before the raw conversions mean more than a
 * percentage.
 */
#include "ShowDataObjects/Core/ParamValueC.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Core/RangeNumbers.h"
#include "ShowDataObjects/Core/SlabArenaC.h"

namespace {

// Brings a 64-bit sum or difference of ints back into int range; it stops at the limits, where a
// plain cast would wrap to the other sign.
int ClampToInt(std::int64_t x)
{
    return static_cast<int>(std::clamp<std::int64_t>(x, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

} // namespace

namespace {

// Kept for the life of the process: values outlive any owner of the arena.
SlabArenaC& ValueArena()
{
    // A raw pointer that is never deleted: no destructor runs at process exit, so a static value
    // destroyed late can still hand its memory back.
    static SlabArenaC* const arena = new SlabArenaC(sizeof(ParamValueC), alignof(ParamValueC));
    return *arena;
}

} // namespace

void* ParamValueC::operator new(std::size_t size, std::align_val_t alignment)
{
    return ValueArena().AllocateFor(size, static_cast<std::size_t>(alignment));
}

// Size and alignment must be those given to operator new, as the arena gets nothing else beside
// the address to tell what is being freed.
void ParamValueC::operator delete(void* value, std::size_t size, std::align_val_t alignment) noexcept
{
    ValueArena().FreeFor(value, size, static_cast<std::size_t>(alignment));
}

// m_progress must point to the own block before the body runs, because Reset writes through it.
// Spans of 1 and offsets of 0 are set only here, as Reset keeps the ranges; they are the
// percentage mode that ScaleToRaw tests for.
ParamValueC::ParamValueC()
    : m_rate(100),
      m_delay(0),
      m_time(-1),
      m_progress(&m_ownProgress),
      m_flag(false),
      m_flagB(false),
      m_flagC(true),
      m_parameter(0),
      m_start(0.0),
      m_reserve(-1.0),
      m_offset(0.0),
      m_stateCode(1),
      m_valueB(32),
      m_valueA(0),
      m_levelSpan(1),
      m_levelOffset(0),
      m_rawSpan(1),
      m_rawOffset(0),
      m_outputStamp(0)
{
    // Attached before Reset, so that reports of the level data already arrive at this value's
    // OnChange.
    m_levelData.SetOwner(this, false);
    Reset();
}

ParamValueC::~ParamValueC()
{
    // A lent block belongs to its holder and outlives the value, so it is released, not freed. The
    // added change tells a holder that compares counts that the block no longer follows a value.
    if (m_progress != &m_ownProgress) {
        m_progress->SetInUse(false);
        m_progress->CountChange();
    }
}

void ParamValueC::Reset()
{
    m_start = 0.0;
    m_time = -1;
    m_delay = 0;
    m_flag = false;
    m_reserve = -1.0;
    m_offset = 0.0;
    // Written through m_progress: a value on a lent block stays on it after a reset.
    m_progress->state = STATE_FADING;
    m_progress->elapsed = 100;
    m_flagB = false;
    m_flagC = true;
    m_rate = 100;
    m_stateCode = 1;
    m_valueB = 32;
    m_valueA = 0;
    m_parameter = 0;
    CountChange();
    m_levelData.Reset();
}

void ParamValueC::Start(double target, int time, int delay)
{
    if (time != 0 || delay != 0) {
        m_progress->state = STATE_FADING;
        // Must be read before elapsed, time, delay and target are overwritten below, since
        // CurrentValue computes from all of them. A fade from 0 to 100 restarted at its middle
        // thus starts at 50 without a step.
        m_start = CurrentValue(); // a new fade goes on from where the old one stands
    } else {
        // A jump leaves the state alone. With time and delay 0, CurrentValue returns the target at
        // once; if the state is still fading, the next Tick with a step of 0 or more finishes it.
        m_start = target;
    }
    m_progress->elapsed = 0;
    m_time = time;
    m_delay = delay;
    m_flag = false;
    CountChange();
    m_levelData.SetLevel(target, 0);
    NotifyOwner();
}

bool ParamValueC::Finish(std::int64_t total)
{
    // Elapsed is set to the exact total, not to where the tick overshot: with a total of 2000, a
    // step from 1990 to 2015 is stored as 2000. IsSettled relies on this equality.
    m_progress->elapsed = ClampToInt(total);
    m_progress->state = STATE_DONE;
    CountChange();
    NotifyOwner();
    return true;
}

// Interpolates between start and target by the share of m_time that has passed. The caller must
// make sure that m_time is above 0, as it is the divisor.
double ParamValueC::FadeAt(double linearX, double angleX) const
{
    const double s = m_start;
    const double e = m_levelData.GetLevel();
    const double t = m_time;
    // The difference is truncated first, so 180.5 degrees still goes the direct way and 181 goes
    // round.
    if (m_parameter == HUE_PARAMETER && std::fabs(std::trunc(e - s)) > 180.0) {
        // The short way round: through 360 rather than across the circle.
        const double from = e > s ? s + 360.0 : s;
        // The smaller end is raised by 360 so that the path crosses the seam. From 350 to 10 it
        // runs 350 to 370: halfway gives 360, three quarters gives 365, which is wrapped to 5.
        // From 10 to 350 it runs down from 370 to 350.
        const double to = e > s ? e : e + 360.0;
        double v = from + (to - from) * angleX / t;
        if (v > 360.0) {
            v = std::fmod(v, 360.0);
            if (v <= 0.0)
                v += 360.0; // 360 rather than 0
        }
        return v;
    }
    return s + (e - s) * linearX / t;
}

double ParamValueC::CurrentValue() const
{
    const int d = m_delay;
    const int t = m_time;
    const double a = m_progress->elapsed;
    // During the delay the start value holds. With start 0, target 100, delay 1000 and time 2000,
    // an elapsed time of 500 gives 0 and one of 2000 gives 50, since only 1000 ms of the fade
    // itself have passed.
    if (d > 0) {
        if (a < d)
            return m_start;
        // A time that is not set (negative) finishes at the end of the delay
        // like a time of 0, rather than dividing by it.
        if (t <= 0)
            return m_levelData.GetLevel();
        return FadeAt(a - d, a - d);
    }
    // Also covers the reset state, whose time of -1 makes the value stand at its target whatever
    // elapsed holds.
    if (t <= 0)
        return m_levelData.GetLevel();
    return FadeAt(a, a - d);
}

double ParamValueC::ClampedOutputValue() const
{
    double v = CurrentValue() + m_offset;
    // Spans of 1 (the reset state) and 0 have no usable limits and pass unclamped. With offset 0
    // and span 100, a value of 95 plus an effect offset of 10 gives 100. The upper limit is added
    // as double, so large ints cannot overflow.
    if (m_levelSpan > 1) {
        const double lo = m_levelOffset;
        const double hi = static_cast<double>(m_levelOffset) + m_levelSpan;
        v = std::clamp(v, lo, hi);
    }
    return v;
}

double ParamValueC::CurrentOutput() const
{
    const double v = ClampedOutputValue();
    // A span of 0 would divide by zero below, so the level is simply rounded to a whole number.
    if (m_levelSpan == 0)
        return std::trunc(v + 0.5);
    // Whole raw steps per level unit, the fraction dropped: a raw span of 255 over 100 levels
    // gives 2, one of 65535 gives 655.
    const std::int64_t k = static_cast<std::int64_t>(m_rawSpan) / m_levelSpan;
    return RoundToScale(v, static_cast<double>(k));
}

std::int64_t ParamValueC::CurrentRaw() const
{
    return ScaleToRaw(ClampedOutputValue());
}

double ParamValueC::Progress() const
{
    // Summed in 64 bits, as delay and time together can exceed an int. The reset state gives 0 +
    // -1, hence 1.0; an elapsed time of 500 with delay 0 and time 2000 gives 0.25.
    const std::int64_t total = static_cast<std::int64_t>(m_delay) + m_time;
    if (total <= 0)
        return 1.0;
    return static_cast<double>(m_progress->elapsed) / static_cast<double>(total);
}

bool ParamValueC::IsSettled() const
{
    // The cheap comparison comes first and spares the fade computation for a finished value. The
    // second one also holds before the end, for instance when start and target are the same.
    return static_cast<std::int64_t>(m_progress->elapsed) == static_cast<std::int64_t>(m_delay) + m_time ||
           m_levelData.GetLevel() == CurrentValue();
}

// Unlike SetRangeFrom it takes the spans unchecked and does not turn a level span of 1 into 0. A
// level offset of 10 with d = 10 gives a raw offset of 0.
void ParamValueC::SetRange(int d, int levelOffset, int levelSpan, int rawSpan)
{
    m_levelOffset = levelOffset;
    m_levelSpan = levelSpan;
    m_rawSpan = rawSpan;
    m_rawOffset = ClampToInt(static_cast<std::int64_t>(levelOffset) - d);
    CountChange();
}

int ParamValueC::SetRangeFrom(const ParameterRangeDescC& description)
{
    std::int64_t rawLow = description.rawMin;
    std::int64_t rawHigh = description.rawMax;
    // Widths 1 and 2 assume the full 8-bit or 16-bit raw range at first; for other widths the
    // description's own limits stand.
    if (description.width == 1) {
        rawLow = 0;
        rawHigh = 255;
    } else if (description.width == 2) {
        rawLow = 0;
        rawHigh = 65535;
    }
    // Without a usable level range, levels are the raw numbers themselves.
    std::int64_t levelLow = rawLow;
    std::int64_t levelHigh = rawHigh;
    if (description.levelMin != 0 || description.levelMax != 0 || description.rangeFlag) {
        // The level range is taken when the raw range in use is the described one. If a width
        // replaced it, say 0 to 255 for a described 10 to 20, the described raw and level ranges
        // are used together only with rangeFlag set; otherwise levels stay 0 to 255.
        if (rawLow == description.rawMin && rawHigh == description.rawMax &&
            description.levelMin != description.levelMax) {
            levelLow = description.levelMin;
            levelHigh = description.levelMax;
        } else if (description.rangeFlag) {
            rawLow = description.rawMin;
            rawHigh = description.rawMax;
            levelLow = description.levelMin;
            levelHigh = description.levelMax;
        }
    }
    m_rawSpan = ClampToInt(rawHigh - rawLow);
    m_rawOffset = ClampToInt(rawLow);
    m_levelOffset = ClampToInt(levelLow);
    // 0 marks a range without steps, which CurrentOutput and ScaleToRaw test before dividing.
    // Equal level limits taken through rangeFlag end at 0 as well.
    m_levelSpan = levelHigh - levelLow == 1 ? 0 : ClampToInt(levelHigh - levelLow);
    CountChange();
    return m_levelSpan;
}

std::int64_t ParamValueC::ScaleToRaw(double x) const
{
    // Percentage mode: 100 gives 255.5, truncated to 255. The added 0.5 makes the truncation round
    // positive results to the nearest.
    if (m_rawSpan == 1 && m_levelSpan == 1)
        return TruncateToInt64(x * 255 * 0.01 + 0.5);
    if (m_levelSpan == 0)
        return static_cast<std::int64_t>(m_rawSpan) / 2 + m_rawOffset;
    // With levels 0 to 100 on raw 0 to 255, level 50 gives 127.5 + 0.5 = 128.
    return TruncateToInt64((x - m_levelOffset) * m_rawSpan / m_levelSpan + m_rawOffset + 0.5);
}

double ParamValueC::ScaleFromRaw(std::uint32_t raw) const
{
    // An empty raw range cannot be divided by; the middle of the level range is answered for any
    // raw number.
    if (m_rawSpan == 0)
        return static_cast<double>(static_cast<std::int64_t>(m_levelOffset) + m_levelSpan / 2);
    // raw becomes a double before the subtraction, so a raw number below the offset gives a
    // negative difference where unsigned arithmetic would wrap.
    return (static_cast<double>(raw) - m_rawOffset) * m_levelSpan / m_rawSpan + m_levelOffset;
}

namespace {

} // namespace

// The field is written and counted before the owner is told, so an owner that reads the value back
// in its handler sees the new state.
template <typename T>
void ParamValueC::SetAndReport(T& field, T x)
{
    if (field == x)
        return;
    field = x;
    CountChange();
    NotifyOwner();
}

void ParamValueC::SetStart(double start) { SetAndReport(m_start, start); }
void ParamValueC::SetTime(int time) { SetAndReport(m_time, time); }
void ParamValueC::SetDelay(int delay) { SetAndReport(m_delay, delay); }
void ParamValueC::SetFlag(bool flag) { SetAndReport(m_flag, flag); }
// The reference leads into the block in use, so the state lands in a lent block too. Unlike the
// steps of Tick, this change is counted.
void ParamValueC::SetState(int state) { SetAndReport(m_progress->state, state); }
void ParamValueC::SetFlagB(bool flag) { SetAndReport(m_flagB, flag); }
void ParamValueC::SetFlagC(bool flag) { SetAndReport(m_flagC, flag); }
void ParamValueC::SetRate(int rate) { SetAndReport(m_rate, rate); }
void ParamValueC::SetStateCode(int code) { SetAndReport(m_stateCode, code); }
void ParamValueC::SetValueA(int value) { SetAndReport(m_valueA, value); }
void ParamValueC::SetValueB(int value) { SetAndReport(m_valueB, value); }
void ParamValueC::SetParameter(int parameter) { SetAndReport(m_parameter, parameter); }
void ParamValueC::SetReserve(double value) { SetAndReport(m_reserve, value); }

// The ranges are not compared, so values that differ only there are equal; SameBesideProgress does
// include them. Change count and output stamp are bookkeeping and stay out as well.
bool ParamValueC::Equals(const ParamValueC& other) const
{
    // The fields a running fade changes on every tick come first: a fading
    // value is told apart without comparing its level data.
    return m_progress->elapsed == other.m_progress->elapsed && m_progress->state == other.m_progress->state &&
           m_levelData.Equals(other.m_levelData) &&
           m_start == other.m_start && m_delay == other.m_delay && m_time == other.m_time &&
           m_flag == other.m_flag && m_reserve == other.m_reserve && m_valueB == other.m_valueB &&
           m_valueA == other.m_valueA && m_flagB == other.m_flagB && m_flagC == other.m_flagC &&
           m_rate == other.m_rate && m_stateCode == other.m_stateCode && m_offset == other.m_offset &&
           m_parameter == other.m_parameter;
}

void ParamValueC::CopyFrom(const ParamValueC& other)
{
    if (&other == this)
        return;
    // Differing progress already rules out equality, so the full Equals runs only when elapsed and
    // state match.
    if (m_progress->elapsed != other.m_progress->elapsed || m_progress->state != other.m_progress->state) {
        // A fading value and its copy (the live output stages copy thousands
        // on every tick) mostly differ in the progress alone: then only that
        // is written, which leaves the rest of the value's cache lines clean.
        if (SameBesideProgress(other)) {
            m_progress->elapsed = other.m_progress->elapsed;
            m_progress->state = other.m_progress->state;
            // Counted; the output stamp stays (a reader compares the
            // progress itself), so that the value's last line stays clean.
            m_progress->CountChange();
            if (GetOwner() != nullptr)
                NotifyOwner();
            return;
        }
    } else if (Equals(other)) {
        return;
    }
    // From here on something beside the progress may differ. The fields are copied and counted
    // before any report, so that an owner never sees a half-copied set of them.
    CopyFieldsFrom(other);
    CountChange();
    if (m_levelData.Equals(other.m_levelData)) {
        if (GetOwner() != nullptr)
            NotifyOwner();
        return;
    }
    // The shortcut needs both conditions: no owner above this value, and level data that reports
    // to this value and not elsewhere.
    if (GetOwner() == nullptr && m_levelData.GetOwner() == this) {
        // Nobody to tell, as the level data's report would end here: its
        // fields are taken without the calls (the live output stages copy
        // thousands of values on every tick).
        m_levelData.m_level = other.m_levelData.m_level;
        m_levelData.m_mode = other.m_levelData.m_mode;
        // The reference is touched only when one side has one; a target's old reference must also
        // be replaced when the source has none.
        if (m_levelData.m_reference != nullptr || other.m_levelData.m_reference != nullptr)
            m_levelData.StoreReference(other.m_levelData.GetRefKind(), other.m_levelData.GetSource());
        m_levelData.m_flag = other.m_levelData.m_flag;
        m_levelData.SetReported(true); // as its report to this value leaves it
        return;
    }
    // The level data's own report passes through OnChange to the owner, so no separate NotifyOwner
    // follows here.
    m_levelData.Assign(&other.m_levelData);
}

bool ParamValueC::SameBesideProgress(const ParamValueC& other) const
{
    // Bit for bit: only then is copying the fields the same as leaving them
    // (0.0 and -0.0 compare equal but are not the same value).
    auto same = [](double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); };
    return m_levelData.Equals(other.m_levelData) && same(m_start, other.m_start) && m_time == other.m_time &&
           m_delay == other.m_delay && m_flag == other.m_flag && same(m_reserve, other.m_reserve) &&
           same(m_offset, other.m_offset) && m_flagB == other.m_flagB && m_flagC == other.m_flagC &&
           m_rate == other.m_rate && m_stateCode == other.m_stateCode && m_valueB == other.m_valueB &&
           m_valueA == other.m_valueA && m_parameter == other.m_parameter && m_levelSpan == other.m_levelSpan &&
           m_levelOffset == other.m_levelOffset && m_rawSpan == other.m_rawSpan && m_rawOffset == other.m_rawOffset;
}

// The contents of the progress block are copied, not the pointer: each value stays on its own or
// lent block and keeps its own count and stamp.
void ParamValueC::CopyFieldsFrom(const ParamValueC& other)
{
    m_start = other.m_start;
    m_time = other.m_time;
    m_delay = other.m_delay;
    m_flag = other.m_flag;
    m_reserve = other.m_reserve;
    m_offset = other.m_offset;
    m_progress->state = other.m_progress->state;
    m_progress->elapsed = other.m_progress->elapsed;
    m_flagB = other.m_flagB;
    m_flagC = other.m_flagC;
    m_rate = other.m_rate;
    m_stateCode = other.m_stateCode;
    m_valueB = other.m_valueB;
    m_valueA = other.m_valueA;
    m_parameter = other.m_parameter;
    m_levelSpan = other.m_levelSpan;
    m_levelOffset = other.m_levelOffset;
    m_rawSpan = other.m_rawSpan;
    m_rawOffset = other.m_rawOffset;
}

void ParamValueC::SetOwner(ChangeNotifierC* owner, bool onceMode)
{
    ChangeNotifierC::SetOwner(owner, onceMode);
    // The level data stays attached to this value even when owner is null, so its changes are
    // still counted. CopyFrom's silent path depends on this link.
    m_levelData.SetOwner(this, false);
    CountChange();
}

void ParamValueC::OnChange(double key, double listNumber, int changeCode)
{
    // Counted before passing on, so the owner finds the count and output stamp already moved when
    // it is told.
    CountChange();
    ChangeNotifierC::OnChange(key, listNumber, changeCode);
}

void ParamValueC::ShareProgress(ParamProgressC* block)
{
    if (block == nullptr || block == m_progress)
        return;
    // The new block is filled before m_progress switches to it, so elapsed and state carry over
    // and a running fade goes on unbroken. The block's earlier count is kept and moved on.
    block->elapsed = m_progress->elapsed;
    block->state = m_progress->state;
    block->SetInUse(true);
    block->CountChange();
    if (m_progress != &m_ownProgress)
        m_progress->SetInUse(false);
    // The block left behind is counted too, so a holder still comparing its count sees a
    // difference. Only the blocks' counts move: the output is unchanged, so the output stamp
    // stays.
    m_progress->CountChange();
    m_progress = block;
}

void ParamValueC::OwnProgress()
{
    if (m_progress == &m_ownProgress)
        return;
    // Copied back before the lent block is released, as its holder may reuse it for another value
    // afterwards.
    m_ownProgress.elapsed = m_progress->elapsed;
    m_ownProgress.state = m_progress->state;
    m_ownProgress.CountChange();
    m_progress->SetInUse(false);
    m_progress->CountChange();
    m_progress = &m_ownProgress;
}

void ParamValueC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "ParamValueC");
    if (!scope.Began())
        return;
    // Loading writes the fields directly, past the setters, so the change is counted once here for
    // all of them.
    if (!archive.IsStoring())
        CountChange();
    std::int32_t valueB = m_valueB;
    // A is archived as unsigned; the casts both ways keep its bits, so a negative number survives
    // storing and loading.
    std::uint32_t valueA = static_cast<std::uint32_t>(m_valueA);
    archive.SerializeInt(valueB).SerializeUInt(valueA);
    m_valueB = valueB;
    m_valueA = static_cast<int>(valueA);
    if (archive.GetVersion() >= TambFile::FIRST_VERSION_WITH_RUN_STATE) {
        // When storing, the archive's setting decides whether the run-time fields follow; when
        // loading, the bool read from the archive replaces this false. If it is not set, those
        // fields keep what they held before the load.
        bool runState = archive.IsStoring() && archive.GetRunStateFlag();
        archive.SerializeBool(runState);
        if (runState) {
            std::int32_t time = m_time, delay = m_delay, state = m_progress->state, elapsed = m_progress->elapsed;
            std::int32_t rate = m_rate, stateCode = m_stateCode, rawOffset = m_rawOffset;
            std::int32_t levelSpan = m_levelSpan, levelOffset = m_levelOffset, rawSpan = m_rawSpan;
            // The order of these calls is the archive format and serves both directions, so a
            // field moved or added here makes existing archives unreadable. The parameter number
            // is not among them.
            archive.SerializeDouble(m_start).SerializeInt(time).SerializeInt(delay);
            archive.SerializeDouble(m_reserve).SerializeDouble(m_offset).SerializeInt(state);
            archive.SerializeInt(elapsed).SerializeBool(m_flagB).SerializeBool(m_flagC);
            archive.SerializeInt(rate).SerializeInt(stateCode).SerializeInt(rawOffset);
            archive.SerializeInt(levelSpan).SerializeBool(m_flag).SerializeInt(levelOffset);
            archive.SerializeInt(rawSpan);
            // Written back through the locals in both directions; when storing this puts back the
            // same numbers.
            m_time = time;
            m_delay = delay;
            m_progress->state = state;
            m_progress->elapsed = elapsed;
            m_rate = rate;
            m_stateCode = stateCode;
            m_rawOffset = rawOffset;
            m_levelSpan = levelSpan;
            m_levelOffset = levelOffset;
            m_rawSpan = rawSpan;
        }
    }
    m_levelData.Serialize(archive);
}
