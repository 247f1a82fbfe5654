/*
 * Edits the parameter sets of the tables in place, using the show only to look up a parameter's
 * category. Each category is first reduced to one of four groups, and a parameter without a
 * category belongs to none.
 */
#include "Console/Displays/Grids/CategoryDefaults.h"

#include "Console/Displays/Base/IDisplayShowC.h"
#include "Console/Displays/Grids/CategoryFlagsC.h"

#include <iterator>

namespace {

constexpr int kCdIntensity = 1;
constexpr int kCdPan = 2;
constexpr int kCdTilt = 3;
// The first parameter-type category a beam group takes in by default.
constexpr int kCdFirstBeamCategory = 4;
// The category of control parameters, which no beam-only set keeps.
constexpr int kCdControlCategory = 7;

// One bit per group: colour, group 2, has the value 4.
int CdGroupBit(int group) { return 1 << group; }

int CdGroupOf(const IDisplayShowC& show, int parameter)
{
    const int category = show.ParameterCategory(parameter);
    // The missing category is caught first, because CategoryIndexOf would count any unknown number
    // as beam.
    return category == IDisplayShowC::NO_CATEGORY ? -1 : CategoryIndexOf(category);
}

} // namespace

int CountParametersOfGroup(const IDisplayShowC& show, int group, const std::set<int>& parameters)
{
    int count = 0;
    for (int parameter : parameters) {
        // A negative group counts nothing; otherwise it would match the -1 of parameters without a
        // category.
        if (group >= 0 && CdGroupOf(show, parameter) == group)
            ++count;
    }
    return count;
}

void ApplyCategoryDefaults(const IDisplayShowC& show, std::set<int>& set, int& mask, int group,
                           const std::set<int>& used)
{
    // A set bit protects the operator's choice only while the group still has a parameter in the
    // set. Once it has none, the bit is cleared and the defaults come back.
    if ((mask & CdGroupBit(group)) != 0) {
        if (CountParametersOfGroup(show, group, set) > 0)
            return;
        mask &= ~CdGroupBit(group);
    }
    // Intensity is added even if the patch does not use it.
    if (group == CATEGORY_INTENSITY)
        set.insert(kCdIntensity);
    // The loop changes the set while walking the used parameters, so the two must be different
    // objects.
    for (int parameter : used) {
        const int category = show.ParameterCategory(parameter);
        if (category == IDisplayShowC::NO_CATEGORY || CategoryIndexOf(category) != group)
            continue;
        switch (group) {
        case CATEGORY_INTENSITY:
            if (parameter != kCdIntensity)
                set.erase(parameter);
            break;
        case CATEGORY_FOCUS:
            if (parameter == kCdPan || parameter == kCdTilt)
                set.insert(parameter);
            else
                set.erase(parameter);
            break;
        case CATEGORY_COLOUR:
            set.insert(parameter);
            break;
        default:
            // Beam also catches categories below 1, which are left out here.
            if (category >= kCdFirstBeamCategory)
                set.insert(parameter);
            break;
        }
    }
}

int ToggleSetParameter(const IDisplayShowC& show, std::set<int>& set, int parameter, const CategoryFlagsC* collapsed)
{
    if (parameter == kCdIntensity)
        return -1;
    int group = CATEGORY_INTENSITY;
    if (collapsed != nullptr) {
        group = CdGroupOf(show, parameter);
        // The group is tested before it serves as an index. An empty set lets even a collapsed
        // group's parameter in, so a table can get its first one.
        if (group < 0 || ((*collapsed)[static_cast<std::size_t>(group)] && !set.empty()))
            return -1;
    }
    if (set.erase(parameter) == 0)
        set.insert(parameter);
    return group;
}

CategoryFlagsC EmptyShownGroups(const IDisplayShowC& show, const std::set<int>& set, const CategoryFlagsC& collapsed,
                                int first)
{
    CategoryFlagsC empty{};
    for (int group = first < 0 ? 0 : first; group < CATEGORY_GROUPS; ++group) {
        const auto at = static_cast<std::size_t>(group);
        empty[at] = !collapsed[at] && CountParametersOfGroup(show, group, set) == 0;
    }
    return empty;
}

void DropUnusedParameters(const IDisplayShowC& show, std::set<int>& set, const std::set<int>& used, int onlyGroup)
{
    for (auto it = set.begin(); it != set.end();) {
        const int parameter = *it;
        // Intensity passes both tests, whatever the patch or the group says.
        bool keep = parameter == kCdIntensity || used.count(parameter) != 0;
        if (keep && onlyGroup >= 0 && parameter != kCdIntensity) {
            const int category = show.ParameterCategory(parameter);
            keep = category != IDisplayShowC::NO_CATEGORY && CategoryIndexOf(category) == onlyGroup &&
                   (onlyGroup != CATEGORY_BEAM || category != kCdControlCategory);
        }
        // Erasing returns the next valid iterator, so the loop has no step of its own.
        it = keep ? std::next(it) : set.erase(it);
    }
}
