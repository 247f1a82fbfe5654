#pragma once
// A palette: a label and stored channel and parameter levels (a level list
// of kind 2: each level plain or referring to a palette or preset). The
// palette is the change owner of its level list, so a change of a level is a
// change of the palette. No lock: used under the context lock.

#include <memory>

#include "ShowDataObjects/Core/ShowObjectC.h"

class ChannelLevelListC;
class TambFile;

class PaletteC : public ShowObjectC {
public:
    PaletteC();
    ~PaletteC() override;

    ChannelLevelListC& GetLevels() { return *m_levels; }
    const ChannelLevelListC& GetLevels() const { return *m_levels; }

    // The source's levels and label; one report.
    void CopyFrom(const PaletteC& source);

    // One object of version 0: the show-object fields, the level list.
    void Serialize(TambFile& archive);

private:
    std::unique_ptr<ChannelLevelListC> m_levels;
};
