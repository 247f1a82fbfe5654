#pragma once
// One patched fixture as the import writes levels through it: its channel
// and, per parameter of its fixture map, where its coarse and fine bytes
// come from in the level sources (0-based source index, -1 for none), and
// the value filled from there.

#include <vector>

#include "ImportExport/Usitt/UsittLevelSourcesC.h"

class UsittFixtureInstanceC {
public:
    static constexpr int NO_SOURCE = -1;
    static constexpr int FINE_FACTOR = 256;

    struct ParameterC {
        int coarseIndex = NO_SOURCE;
        int fineIndex = NO_SOURCE;
        UsittLevelSourceC level; // as filled
    };

    int channel = 0;
    std::vector<ParameterC> parameters;

    // Fills every parameter from sources: the coarse entry as it stands; with
    // a fine byte the value becomes coarse x 256 plus the fine value (only
    // coarse x 256 when the coarse entry refers to a preset or palette), set
    // when either byte is; then, for a scale other than 1.0, value x scale
    // truncated. A parameter without a coarse source stays empty.
    void Fill(const UsittLevelSourcesC& sources, double scale);
};
