#pragma once
// One point of an effect step's pattern (StepListC): the value the step's
// parameters take at this point of the cycle, the time to reach it (in
// time), how long it is held (dwell), and an optional fade back to an off
// value (decay). The value is a plain coordinate per dimension (x, y, z), the
// channel's own value (value kind 6), or a per-channel level from the point's
// on levels; its off value comes from the off levels the same way.
//
// In a stored pattern a point's number is its position (1, 2, 3 ...) and its
// times are milliseconds. In the timeline copy that a running effect makes
// (StepListC::ConvertToTimeline) the number and the start are the point's
// place in the cycle and the times are fractions of the cycle; ValueOf and
// ValueAt work on such a copy.
//
// The on and off level lists hold one double per channel parameter (level
// kind 5) and are made on first use. Setters report only a change. No lock:
// callers hold the context lock.

#include <memory>

#include "ShowDataObjects/Core/ShowObjectC.h"
#include "ShowDataObjects/Core/TObjectId.h"

class ChannelLevelListC;
class ParamLevelC;
class TambFile;

class StepPointC : public ShowObjectC {
public:
    // Value and off kinds the pattern itself understands; any other kind is
    // the source kind of a level taken from another show object.
    static constexpr int VALUE_KIND_PLAIN = 0;
    static constexpr int VALUE_KIND_BASE = 6;
    static constexpr int COORDINATE_COUNT = 3;
    static constexpr double DEFAULT_IN_TIME = 1000.0;

    StepPointC();
    ~StepPointC() override;

    // Empties (but keeps) both level lists; in time 1000, decay 0, dwell 0,
    // start -1, coordinates 0, on and off kind 0, source cleared. Reports.
    void Reset();

    // The level lists; with create an empty list is made when there is none
    // (no change is reported for it), without it null is returned then.
    ChannelLevelListC* GetOnLevels(bool create);
    ChannelLevelListC* GetOffLevels(bool create);
    const ChannelLevelListC* OnLevels() const { return m_onLevels.get(); }
    const ChannelLevelListC* OffLevels() const { return m_offLevels.get(); }
    // Either level list is there (made, even when empty).
    bool HasLevels() const { return m_onLevels != nullptr || m_offLevels != nullptr; }

    // In time, dwell, the coordinates, on kind, source and start; the on
    // levels become a copy of the source's (or go when it has none), the
    // same for the off levels; then off kind and decay. Reports once.
    void CopyFrom(const StepPointC& source);
    // Exchanges the on and off level lists. Reports.
    void SwapLevels();
    // The on levels become a copy of the off levels (none when there are
    // none). Reports.
    void CopyOffLevelsToOn();

    // The point's value for the coordinate (0 x, 1 y, 2 z) on the channel
    // entry (may be null). With useOff and off levels: off kind 6 gives the
    // base value, the channel's entry in the off levels its level. Otherwise
    // on kind 6 gives the base value; with on levels the channel's level (0
    // when it has none); else the coordinate, rotated by angle degrees
    // (RotatePair) when the angle is not 0.
    double ValueOf(int coordinate, const ParamLevelC* channel, double angle, double baseValue, bool useOff) const;
    // The value at time t of a timeline point (t a fraction of the cycle;
    // below the start it belongs to the next cycle): the decay from the
    // value to the off value, the held value during the dwell, the fade from
    // previous to the value between start and in time, else the off value.
    double ValueAt(double t, double previous, int coordinate, const ParamLevelC* channel, double angle,
                   double baseValue) const;

    // One object of version 0: the coordinate count (3) and the coordinates,
    // in time, on kind, dwell, the source when the on kind is not 0, and from
    // archive version 5 the run-state bool with, when it is set, start, which
    // level lists follow, decay, off kind and the lists. Loading reports
    // nothing (but tells the point list, as ChangedSilently); a bad stored
    // count stops the load of the point there.
    void Serialize(TambFile& archive);

    double GetInTime() const { return m_inTime; }
    double GetDecayTime() const { return m_decayTime; }
    int GetOffKind() const { return m_offKind; }
    double GetDwellTime() const { return m_dwellTime; }
    double GetStart() const { return m_start; }
    // 0.0 for an index outside 0 .. 2.
    double GetCoordinate(int index) const;
    int GetOnKind() const { return m_onKind; }
    const TObjectId& GetSource() const { return m_source; }

    // Each stores and reports when the value changes.
    void SetInTime(double ms);
    void SetDecayTime(double ms);
    void SetOffKind(int kind);
    void SetDwellTime(double ms);
    void SetStart(double start);
    // Nothing for an index outside 0 .. 2.
    void SetCoordinate(int index, double value);
    void SetOnKind(int kind);
    void SetSource(const TObjectId& source);

    // A fade from a to b over the span d, e into it (the whole way when d
    // is 0 or less).
    static double FadeBetween(double a, double b, double e, double d)
    {
        const double x = d > 0.0 ? e / d : 1.0;
        return a + (b - a) * x;
    }

    // The level a channel entry of an on or off list holds (the double of a
    // kind-5 entry, the stored level of the other kinds).
    static double EntryLevel(const ParamLevelC& entry);

private:
    // The point changed without a report: the point list that holds it is
    // told (StepPointListC::PointChangedSilently).
    void ChangedSilently();
    // The channel's entry (same channel and parameter) in the list, or null.
    static const ParamLevelC* FindLevel(const ChannelLevelListC* levels, const ParamLevelC* channel);
    std::unique_ptr<ChannelLevelListC> NewLevelList();

    double m_inTime;
    double m_decayTime;
    int m_offKind;
    double m_dwellTime;
    double m_start;
    double m_coordinates[COORDINATE_COUNT];
    int m_onKind;
    TObjectId m_source;
    std::unique_ptr<ChannelLevelListC> m_onLevels;
    std::unique_ptr<ChannelLevelListC> m_offLevels;
};
