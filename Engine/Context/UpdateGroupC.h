#pragma once
// One group of an update: the changed levels that one source supplies, in
// two lists of live values (those to write, and all of the source's), and
// the playback or submaster that runs it (-1: none). Its number is the
// source's packed identity.

#include <cmath>
#include <cstdint>
#include <memory>

#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/ShowObjectC.h"
#include "ShowDataObjects/Core/TObjectId.h"

class TambFile;

class UpdateGroupC : public ShowObjectC {
public:
    UpdateGroupC()
        : m_first(std::make_unique<ChannelLevelListC>(LEVEL_KIND_FADING))
        , m_second(std::make_unique<ChannelLevelListC>(LEVEL_KIND_FADING))
    {
    }
    void Serialize(TambFile& archive) { ShowObjectC::Serialize(archive); }

    // A cue update's group is numbered by its cue and list packed into one
    // number (a submaster update's by the submaster number).
    static constexpr double CUE_LIST_STRIDE = 99999900.0;
    static double PackCue(const TObjectId& cue) { return cue.number + cue.list * CUE_LIST_STRIDE; }
    static TObjectId UnpackCue(double key)
    {
        const double list = std::floor(key / CUE_LIST_STRIDE);
        return TObjectId(key - list * CUE_LIST_STRIDE, list, -1.0);
    }

    std::int32_t GetPlayback() const { return m_playback; }
    void SetPlayback(std::int32_t playback) { m_playback = playback; }
    ChannelLevelListC& First() { return *m_first; }
    ChannelLevelListC& Second() { return *m_second; }
    const ChannelLevelListC& First() const { return *m_first; }
    const ChannelLevelListC& Second() const { return *m_second; }

private:
    std::unique_ptr<ChannelLevelListC> m_first;
    std::unique_ptr<ChannelLevelListC> m_second;
    std::int32_t m_playback = -1;
};
