#pragma once
// How one library fixture type takes imported levels: per parameter of its
// first mode, the offsets of its coarse and fine DMX slots and, per
// parameter type the parameter carries, the palette category of the type
// and the range sets that convert a value (a slot group's conditions and
// its slots' output-to-user ranges). Built once per import from the show's
// fixture library and parameter type table; plain data afterwards.

#include <vector>

#include "ImportExport/Usitt/UsittRangeSetC.h"

class FixtureDescC;
class IntMapC;

struct UsittTypeMapC {
    int type = 0;     // library parameter type
    int category = 0; // palette category: 1 intensity, 2 focus, 3 colour, 4 beam, 0 none
    std::vector<UsittRangeSetC> rangeSets;
};

struct UsittParameterMapC {
    static constexpr int NO_OFFSET = -1;

    int coarseOffset = NO_OFFSET;
    int fineOffset = NO_OFFSET;
    std::vector<UsittTypeMapC> types;

    bool Carries(int type) const;
};

class UsittFixtureMapC {
public:
    // The number of the generic dimmer's map; personalities take their own
    // numbers, the colour scroller the next free one.
    static constexpr int DIMMER_MAP = 0;

    int number = DIMMER_MAP;
    std::vector<UsittParameterMapC> parameters;

    // The map of description's first mode (none, or no mode: a map without
    // parameters). A condition on a parameter type resolves to the first
    // parameter map carrying it, the first parameter map when none does.
    // parameterTypes gives the categories (null: every category 0).
    static UsittFixtureMapC Build(int number, const FixtureDescC* description, const IntMapC* parameterTypes);
    // The index of the first parameter map carrying type; 0 when none does.
    int ParameterIndexOf(int type) const;
};
