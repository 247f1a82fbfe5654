/*
 * Turns a library fixture description into plain lookup data for converting levels. Build walks
 * parameters, functions and slot groups of the first mode in one pass, while RangeSetsOf sets
 * aside the parameter type that each range condition names. A second pass over the finished map
 * replaces those types with parameter indexes through ParameterIndexOf. The two passes must visit
 * the range sets in the same order, since position alone ties a set to its types.
 */
#include "ImportExport/Usitt/UsittFixtureMapC.h"

#include <algorithm>

#include "ShowDataObjects/Core/ParameterCategories.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"

namespace {

// Offsets of a parameter as the library lists them; NO_OFFSET past the end.
int OffsetAt(const FixtureParameterC& parameter, std::size_t index)
{
    const auto& offsets = parameter.Offsets();
    return index < offsets.size() ? offsets[index].m_offset : UsittParameterMapC::NO_OFFSET;
}

// Range sets of one function; conditions name their parameter type until
// the whole map exists (resolved afterwards).
std::vector<UsittRangeSetC> RangeSetsOf(const FixtureFunctionC& function, std::vector<std::vector<int>>& types)
{
    // Appends exactly one entry to types per slot group, an empty one for a group without
    // conditions, so that sets and type lists stay in step across all calls that share the vector.
    std::vector<UsittRangeSetC> sets;
    for (const SlotGroupC& group : function.m_slotGroups) {
        UsittRangeSetC set;
        std::vector<int> conditionTypes;
        for (const SlotConditionC& condition : group.m_conditions) {
            UsittRangeConditionC converted;
            converted.ranges.assign(condition.m_ranges.begin(), condition.m_ranges.end());
            set.conditions.push_back(std::move(converted));
            conditionTypes.push_back(static_cast<int>(condition.m_parameterType));
        }
        for (const FixtureSlotC& slot : group.m_slots)
            set.maps.push_back({static_cast<int>(slot.m_outputFrom), static_cast<int>(slot.m_outputTo),
                                static_cast<double>(slot.m_userMinimum), static_cast<double>(slot.m_userMaximum)});
        sets.push_back(std::move(set));
        types.push_back(std::move(conditionTypes));
    }
    return sets;
}

} // namespace

bool UsittParameterMapC::Carries(int type) const
{
    return std::any_of(types.begin(), types.end(), [type](const UsittTypeMapC& map) { return map.type == type; });
}

int UsittFixtureMapC::ParameterIndexOf(int type) const
{
    // The first match wins when several parameters carry the type. A result of 0 therefore means
    // either the first parameter or no match at all.
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].Carries(type))
            return static_cast<int>(i);
    }
    return 0;
}

UsittFixtureMapC UsittFixtureMapC::Build(int number, const FixtureDescC* description, const IntMapC* parameterTypes)
{
    UsittFixtureMapC map;
    map.number = number;
    if (description == nullptr || description->GetModes().empty())
        return map;
    // The parameter type each condition names, in the order of the map's
    // parameters, type maps, range sets and conditions.
    std::vector<std::vector<int>> conditionTypes;
    for (const FixtureParameterC& parameter : description->GetModes().front().m_parameters) {
        UsittParameterMapC parameterMap;
        parameterMap.coarseOffset = OffsetAt(parameter, 0);
        parameterMap.fineOffset = OffsetAt(parameter, 1);
        for (const FixtureFunctionC& function : parameter.m_functions.Functions()) {
            UsittTypeMapC typeMap;
            typeMap.type = static_cast<int>(function.m_parameterType);
            typeMap.category = CategoryGroup(typeMap.type, parameterTypes);
            typeMap.rangeSets = RangeSetsOf(function, conditionTypes);
            parameterMap.types.push_back(std::move(typeMap));
        }
        map.parameters.push_back(std::move(parameterMap));
    }
    // Resolving has to wait until here because a condition may name a type carried by a later
    // parameter: a condition in parameter 0 on a type of parameter 3 would find nothing during the
    // first pass and fall back to 0.
    auto types = conditionTypes.begin();
    for (UsittParameterMapC& parameter : map.parameters)
        for (UsittTypeMapC& typeMap : parameter.types)
            for (UsittRangeSetC& set : typeMap.rangeSets) {
                for (std::size_t c = 0; c < set.conditions.size(); ++c)
                    set.conditions[c].parameter = map.ParameterIndexOf((*types)[c]);
                // Moves on once per range set, also for one without conditions, matching the one
                // entry RangeSetsOf pushed for it.
                ++types;
            }
    return map;
}
