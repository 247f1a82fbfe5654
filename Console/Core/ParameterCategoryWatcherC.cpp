/*
 * Rebuilds a fixed array of per-category flags from a set of parameter numbers, resolving each
 * through the type table, so that displays can query one category at a time.
 */
#include "Console/Core/ParameterCategoryWatcherC.h"

#include "ShowDataObjects/Core/ParameterTypeC.h"

ParameterCategoryWatcherC::ParameterCategoryWatcherC()
    : ChangeSetC(false, true)
{
}

void ParameterCategoryWatcherC::Update(const std::set<int>& filter, const ParameterTypeTableC* types)
{
    m_filtered.fill(false);
    if (types != nullptr) {
        for (int parameter : filter) {
            const ParameterTypeC* type = types->Find(parameter);
            if (type == nullptr)
                continue;
            int category = type->GetCategory();
            // Categories 4, 5 and 6 all set slot 8, so slots 4 to 6 stay false.
            if (category >= 4 && category <= 6)
                category = CATEGORY_BEAM;
            if (category >= 0 && category < CATEGORY_COUNT)
                m_filtered[static_cast<std::size_t>(category)] = true;
        }
    }
    Touch(-1.0);
}

bool ParameterCategoryWatcherC::IsCategoryFiltered(int category) const
{
    return category >= 0 && category < CATEGORY_COUNT && m_filtered[static_cast<std::size_t>(category)];
}
