#pragma once
// The range rows of one parameter type of a library parameter that apply
// together, under conditions on the fixture's other parameters (a colour
// wheel's rows while its mode parameter lies in a range, say). A set without
// conditions always applies.

#include <utility>
#include <vector>

#include "ImportExport/Usitt/UsittFixtureInstanceC.h"
#include "ImportExport/Usitt/UsittValueMapC.h"

struct UsittRangeConditionC {
    int parameter = 0;                    // index into the instance's parameters
    std::vector<std::pair<int, int>> ranges; // inclusive
};

class UsittRangeSetC {
public:
    std::vector<UsittRangeConditionC> conditions;
    std::vector<UsittValueMapC> maps;

    // Every condition holds: the value its parameter holds lies in one of
    // its ranges. A condition on a parameter the instance lacks fails.
    bool Holds(const std::vector<UsittFixtureInstanceC::ParameterC>& parameters) const;
    // value through the first set that holds: its first map whose input
    // range holds the value decides; no such map, or no set that holds,
    // leaves the value as it is.
    static double Convert(const std::vector<UsittRangeSetC>& sets,
                          const std::vector<UsittFixtureInstanceC::ParameterC>& parameters, double value);
};
