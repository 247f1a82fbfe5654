#pragma once
// The five timing slots of one cue part: 1 intensity up, 2 intensity down,
// 3 focus, 4 colour, 5 beam; plus the part's longest time as the timing
// summary computed it. A change of a slot is reported as a change of the
// record and, through the record's owner, of the part. The system and user
// settings hold records of the same class as the defaults of new cues.
// No lock: used under the context lock.

#include <cstdint>

#include "ShowDataObjects/Core/ChangeNotifierC.h"
#include "ShowDataObjects/Core/TimingSlotC.h"

class TambFile;

class PartTimingC : public ChangeNotifierC {
public:
    static constexpr int SLOT_COUNT = 5;
    static constexpr int SLOT_INTENSITY_UP = 1;
    static constexpr int SLOT_INTENSITY_DOWN = 2;
    static constexpr int SLOT_FOCUS = 3;
    static constexpr int SLOT_COLOUR = 4;
    static constexpr int SLOT_BEAM = 5;

    PartTimingC();
    PartTimingC(const PartTimingC&) = delete;
    PartTimingC& operator=(const PartTimingC&) = delete;

    // Slot n for n from 1 to 5, else null.
    TimingSlotC* GetSlot(int n);
    const TimingSlotC* GetSlot(int n) const;
    // TimingSlotC::Set on slot n; any other n sets all five slots.
    void SetSlot(int time, int delay, int slot, bool isDefault);
    // Every slot back to its initial values (one report per slot that
    // differed), then longest 0 and one report of the record.
    void ResetAll();
    // Slot by slot, and the longest value.
    void CopyFrom(const PartTimingC& other);
    // False exactly when slot 2 holds the defaults (both flags set) with
    // slot 1's time and delay: an intensity moving down then fades with the
    // up time.
    bool HasOwnDownTime() const;
    // Longest 0, and in each slot has discrete and used false and longest 0;
    // no reports.
    void ClearSummary();

    void SetLongest(int longest) { m_longest = longest; }
    int GetLongest() const { return m_longest; }

    // Two values the record carries for its users; neither copied nor
    // stored.
    int GetSpareInt() const { return m_spareInt; }
    void SetSpareInt(int value) { m_spareInt = value; }
    double GetSpareDouble() const { return m_spareDouble; }
    void SetSpareDouble(double value) { m_spareDouble = value; }

    // One object: the slot count (5), then each slot's object; stored slots
    // beyond the fifth are skipped. Loading reports nothing.
    void Serialize(TambFile& archive);

private:
    TimingSlotC m_slots[SLOT_COUNT];
    std::int32_t m_longest;
    int m_spareInt;
    double m_spareDouble;
};
