#pragma once
// One parameter entry of a channel record: the parameter and channel
// numbers, and the value object of the list's kind (none for kind 0), which
// the entry owns and whose changes it passes on to its record.
//
// The accessors below read or write one field of the value when the entry's
// kind has it; a getter on a kind without the field answers a default, a
// setter does nothing. Setters report through the value, only on a change.
// No lock: used under the context lock.

#include <cstddef>
#include <cstdint>

#include "ShowDataObjects/Core/ChangeNotifierC.h"

class ChannelLevelC;
class DisplayLevelC;
class ForeignLevelValueC;
class ForeignLevelValueFactoryC;
class IntMapC;
class LevelDataC;
class LevelRecordPoolC;
class LevelValueC;
class OrderedEntryMapC;
class ParamValueC;
class RecordedLevelC;
class SingleValueC;
class TambFile;

class ParamLevelC : public ChangeNotifierC {
public:
    // Makes the value object of the kind; kinds 8 and 9 need the factory
    // (without one the entry holds no value).
    explicit ParamLevelC(int kind, const ForeignLevelValueFactoryC* factory = nullptr);
    ~ParamLevelC() override;

    // As the base; with an owner, the entry also becomes its value's owner.
    void SetOwner(ChangeNotifierC* owner, bool onceMode) override;

    // Each reports when changed; a fading value is also told its parameter.
    void SetChannel(int channel);
    void SetParamNumber(int parameter);
    int GetChannel() const { return m_channel; }
    int GetParamNumber() const { return m_parameter; }
    int GetKind() const { return m_kind; }

    // The chain of the record that holds the entry (null outside one).
    ParamLevelC* Next() const
    {
        return (m_link & RECORD_MARK) != 0 ? nullptr : reinterpret_cast<ParamLevelC*>(m_link);
    }
    // Walks the record's chain from its first entry.
    ParamLevelC* Prev() const;
    // The record whose chain holds the entry (null outside one): found at
    // the end of the chain, a few entries on.
    ChannelLevelC* GetRecord() const;

    // Parameter, channel and kind equal, and equal values (kinds 1, 2, 4, 5
    // and 6 only: entries of other kinds never compare equal).
    bool Equals(const ParamLevelC& other) const;
    // Parameter and channel numbers, then the value (CopyValue without a
    // palette check).
    void CopyFrom(const ParamLevelC& other);
    // Copies other's value into this entry, across kinds field by field.
    // paletteTypes, the parameter types of the command context that copies,
    // enables the palette check: a level that refers to a palette whose type
    // this entry's parameter does not belong to becomes a plain level. Null
    // skips the check.
    void CopyValue(const ParamLevelC& other, const IntMapC* paletteTypes);
    // The value back to its initial state.
    void ResetValue();
    // Discrete time plus discrete delay (each 0 when negative) for kinds 1,
    // 4 and 6; 0 for the others.
    int TotalTime() const;

    // One object of version 0 holding the value's own object (nothing for
    // kinds 0 and 7).
    void Serialize(TambFile& archive);

    // ---- accessor family (default for kinds without the field) ----------
    LevelDataC* GetLevelData();             // 1, 2, 4, 6; null
    const LevelDataC* GetLevelData() const;
    double GetStoredLevel() const;          // 1, 2, 4, 6; -1.0
    void SetLevel(double level);            // LevelDataC::SetLevel(level, 0)
    void SetValue(double level);            // LevelDataC::SetValue
    void SetLevelData(const LevelDataC* levelData); // assigns; null resets
    double GetCurrentLevel() const;         // 4: current output; else stored level; -1.0
    bool GetLevelFlag() const;              // 1, 2, 4, 6; true
    void SetLevelFlag(bool flag);
    int GetTime() const;                    // 1, 4, 6; 0
    void SetTime(int time);
    int GetDelay() const;                   // 1, 4, 6; 0
    void SetDelay(int delay);
    bool GetFlag() const;                   // 1, 4, 6; false
    void SetFlag(bool flag);
    int GetRate() const;                    // 4; 100
    void SetRate(int rate);
    int GetState() const;                   // state code: 1, 4, 6; 0
    void SetState(int code);
    double GetMark() const;                 // 1, 6; -1.0
    void SetMark(double mark);
    double GetEffect() const;               // 1, 5 (the double), 6; -1.0
    void SetEffect(double effect);
    double GetPart() const;                 // 1, 6; -1.0
    void SetPart(double part);
    int GetValueA() const;                  // 4, 6; 0
    void SetValueA(int value);
    int GetValueB() const;                  // 4, 6; 0
    // The change kind of the live source that supplies the value (value B
    // of kinds 4 and 6); 32, no source, for the other kinds.
    int GetSourceKind() const { return m_kind == 4 || m_kind == 6 ? GetValueB() : 32; }
    void SetValueB(int value);
    double GetKind5Level() const;           // 5; 0.0
    void SetKind5Level(double level);

    // The typed value of one kind, null for any other kind.
    RecordedLevelC* GetRecorded() const;    // 1
    LevelValueC* GetLevelValue() const;     // 2
    ParamValueC* GetValue() const;          // 4
    SingleValueC* GetSingle() const;        // 5
    DisplayLevelC* GetDisplay() const;      // 6
    OrderedEntryMapC* GetEntryMap() const;  // 7
    ForeignLevelValueC* GetPlayback() const;    // 8
    ForeignLevelValueC* GetFixtureType() const; // 9

private:
    friend class ChannelLevelC;
    friend class LevelRecordPoolC;

    // The bytes a pool sets aside after each entry of the kind for its value
    // (0: the value is made on its own).
    static std::size_t InPlaceValueBytes(int kind);
    // An entry whose value is made in valueSlot, InPlaceValueBytes(kind)
    // bytes that outlive the entry (the pool's block holds both, side by
    // side); a kind without such a value makes it on its own.
    ParamLevelC(int kind, const ForeignLevelValueFactoryC* factory, void* valueSlot);

    // Back to the state of a new entry, for reuse from a pool.
    void Reinitialise();

    static constexpr std::uintptr_t RECORD_MARK = 1;
    // The chain links (see m_link).
    void LinkNext(const ParamLevelC* next) { m_link = reinterpret_cast<std::uintptr_t>(next); }
    void LinkEnd(const ChannelLevelC* record) { m_link = reinterpret_cast<std::uintptr_t>(record) | RECORD_MARK; }
    void Unlink() { m_link = 0; }

    // A show holds hundreds of thousands of entries, in 48 bytes: the
    // vtable pointer, the owner and the base's flags, the flag and the
    // parameter number in the space the flags leave, the value, the channel
    // and kind, and one link.
    bool m_valueInPlace;
    int m_parameter;
    ChangeNotifierC* m_value;
    int m_channel;
    int m_kind;
    // In a record's chain, the next entry, or for the last one the record's
    // address marked with RECORD_MARK; 0 outside a record (the pool's free
    // list links its entries here, unmarked).
    std::uintptr_t m_link;
};
