#pragma once
// A preset: a label and stored channel and parameter levels (a level list
// of kind 2: each level plain or referring to a palette or preset). The
// preset is the change owner of its level list, so a change of a level is a
// change of the preset. No lock: used under the context lock.

#include <memory>

#include "ShowDataObjects/Core/ShowObjectC.h"

class ChannelLevelListC;
class TambFile;

class PresetC : public ShowObjectC {
public:
    PresetC();
    ~PresetC() override;

    ChannelLevelListC& GetLevels() { return *m_levels; }
    const ChannelLevelListC& GetLevels() const { return *m_levels; }

    // The source's levels and label; one report.
    void CopyFrom(const PresetC& source);

    // One object of version 0: the show-object fields, the level list.
    void Serialize(TambFile& archive);

private:
    std::unique_ptr<ChannelLevelListC> m_levels;
};
