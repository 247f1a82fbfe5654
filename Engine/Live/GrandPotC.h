#pragma once
// A grand master fader (change kind 30): starts at 100; while blackout is
// set the executors send 0 instead of the level. Record 27 of the working
// data files.
//
// Under the context lock (folder rule).

#include "Engine/Live/FaderPotC.h"

class GrandPotC : public FaderPotC {
public:
    GrandPotC();

    // The first entry's fader position (its elapsed, rounded); 100 without
    // one.
    std::int32_t GetValue() const override;
    // True when the level list holds a channel.
    bool HasLevels() const;
    bool Archive(TambFile& archive);

    bool IsBlackout() const { return m_blackout; }
    void SetBlackout(bool on) { m_blackout = on; }

private:
    bool m_blackout;
};
