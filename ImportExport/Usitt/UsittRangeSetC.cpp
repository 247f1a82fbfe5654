/*
 * Converts a value through the range rows that fit a fixture's current parameter values; Convert
 * asks Holds of the sets in vector order, so an earlier set wins an overlap.
 */
#include "ImportExport/Usitt/UsittRangeSetC.h"

#include <algorithm>

bool UsittRangeSetC::Holds(const std::vector<UsittFixtureInstanceC::ParameterC>& parameters) const
{
    // An empty conditions list makes all_of true, but a condition with an empty ranges list makes
    // any_of false and fails the set.
    return std::all_of(conditions.begin(), conditions.end(), [&](const UsittRangeConditionC& condition) {
        if (condition.parameter < 0 || condition.parameter >= static_cast<int>(parameters.size()))
            return false;
        const int value = parameters[static_cast<std::size_t>(condition.parameter)].level.value;
        return std::any_of(condition.ranges.begin(), condition.ranges.end(),
                           [value](const std::pair<int, int>& range) {
                               return value >= range.first && value <= range.second;
                           });
    });
}

double UsittRangeSetC::Convert(const std::vector<UsittRangeSetC>& sets,
                               const std::vector<UsittFixtureInstanceC::ParameterC>& parameters, double value)
{
    for (const UsittRangeSetC& set : sets) {
        if (!set.Holds(parameters))
            continue;
        for (const UsittValueMapC& map : set.maps) {
            if (map.Contains(value))
                return map.Convert(value);
        }
        // The first set that holds ends the search; later sets are not tried.
        return value;
    }
    return value;
}
