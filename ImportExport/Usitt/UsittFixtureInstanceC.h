#pragma once
// One patched fixture as the import writes levels through it: its channel,
// its fixture map and, per parameter of the map, where its coarse and fine
// bytes come from in the level sources (0-based source index, -1 for
// none), and the value filled from there. A fixture whose intensity is on a
// dimmer of its own has a remote-dimmer parameter too (coarse byte only),
// written as the channel's intensity.

#include <vector>

#include "ImportExport/Usitt/UsittLevelSourcesC.h"
#include "ShowDataObjects/Core/TObjectId.h"

class ChannelLevelListC;
class ParamLevelC;
class UsittFixtureMapC;

class UsittFixtureInstanceC {
public:
    static constexpr int NO_SOURCE = -1;
    static constexpr int FINE_FACTOR = 256;
    static constexpr int INTENSITY_TYPE = 1;
    static constexpr int INTENSITY_CATEGORY = 1;
    // Category filter of WriteLevels that takes every category.
    static constexpr int ALL_CATEGORIES = 0;

    struct ParameterC {
        int coarseIndex = NO_SOURCE;
        int fineIndex = NO_SOURCE;
        UsittLevelSourceC level; // as filled
    };

    int channel = 0;
    const UsittFixtureMapC* map = nullptr; // parameters[i] belongs to map->parameters[i]
    std::vector<ParameterC> parameters;
    bool hasRemoteDimmer = false;
    ParameterC remoteDimmer; // coarse byte only

    // Fills every parameter from sources: the coarse entry as it stands; with
    // a fine byte the value becomes coarse x 256 plus the fine value (only
    // coarse x 256 when the coarse entry refers to a preset or palette), set
    // when either byte is; then, for a scale other than 1.0, value x scale
    // truncated. A parameter without a coarse source stays empty. The
    // remote-dimmer parameter is filled the same way.
    void Fill(const UsittLevelSourcesC& sources, double scale);
    // Every parameter back to empty (an instance with no levels to take).
    void Clear();
    // Writes each set parameter into list at the instance's channel, once
    // per parameter type of its map whose category passes the filter (0:
    // all): the value converted through the type's range sets, or the
    // reference it holds, with its part. A set remote dimmer (filter 0 or 1)
    // becomes the channel's intensity, 0 to 255 read as 0 to 100 %.
    void WriteLevels(ChannelLevelListC& list, int categoryFilter) const;
    // Some parameter, or the remote dimmer, was set by its source.
    bool HasSetParameter() const;
    // Gives entry the source's palette reference (in category), else its
    // preset reference, else value; then the source's part when it has one.
    static void SetParameterLevel(int category, double value, const UsittLevelSourceC& source, ParamLevelC& entry);
    // The identity a reference to preset number (hundredths) names.
    static TObjectId PresetReference(int hundredths);
};
