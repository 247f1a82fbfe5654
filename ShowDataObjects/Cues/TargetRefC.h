#pragma once
// One reference of a target: another show object named by its identity,
// with a kind, a source (the object's target type) and two small values.
// Kind 1 is the cue's follow or hang (flag set: hang; value: the time in
// milliseconds, -3 for manual); any other non-zero kind names an object.
//
// The record's key is its number in its list (0 outside a list). Setters
// report to the owner (the list) only when the value changes. No lock:
// used under the context lock.

#include <cstdint>

#include "ShowDataObjects/Core/ChangeNotifierC.h"
#include "ShowDataObjects/Core/TObjectId.h"

class TambFile;

class TargetRefC : public ChangeNotifierC {
public:
    static constexpr int KIND_NONE = 0;
    static constexpr int KIND_FOLLOW_HANG = 1;
    static constexpr int KIND_OFF = 4;

    TargetRefC();
    explicit TargetRefC(int key);

    // Value 0, kind 0, flag false, identity unset, source 0; reports.
    void Reset();
    void SetValue(int value);
    void SetFlag(bool flag);
    void SetKind(int kind);
    void SetSource(int source);
    void SetIdentity(const TObjectId& identity);

    int GetRecordKey() const { return m_key; }
    int GetValue() const { return m_value; }
    bool GetFlag() const { return m_flag; }
    int GetKind() const { return m_kind; }
    int GetSource() const { return m_source; }
    const TObjectId& GetIdentity() const { return m_identity; }

    // One object: key, value (unsigned), flag, kind, source, identity object.
    // Loading drops the stored key (the record keeps the one its list gave
    // it), gives a kind-1 record of an archive below version 1 source 0, and
    // reports nothing. False when no stored object was there.
    bool Serialize(TambFile& archive);

private:
    std::int32_t m_key;
    std::int32_t m_value;
    bool m_flag;
    std::int32_t m_kind;
    TObjectId m_identity;
    std::int32_t m_source;
};
