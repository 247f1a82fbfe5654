#pragma once
// The value of level kind 5: one double (a cue's effect number per channel
// and parameter, 0 stopping an effect; an effect step's on and off levels).
// No lock: used under the context lock.

#include "ShowDataObjects/Core/ChangeNotifierC.h"

class TambFile;

class SingleValueC : public ChangeNotifierC {
public:
    SingleValueC() = default;

    double Get() const { return m_value; }
    // Stores and reports when it differs.
    void Set(double value);
    void Reset() { Set(0.0); }

    // One object of version 0: the value (double). Loading reports nothing.
    void Serialize(TambFile& archive);

private:
    double m_value = 0.0;
};
