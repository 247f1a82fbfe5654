#pragma once
// Which parameter categories the console user's parameter filter covers;
// the option-label row reads the flags. Reports a change (data kind 29) on
// every Update, changed or not. GUI thread only, no lock.

#include "ShowDataObjects/Core/ChangeSetC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"

#include <array>
#include <set>

class ParameterCategoryWatcherC : public ChangeSetC {
public:
    static constexpr int CATEGORY_COUNT = 10;
    static constexpr int CATEGORY_BEAM = 8;

    ParameterCategoryWatcherC();

    // Sets the flag of each filtered parameter's category (image, form and
    // shutter all count as beam); parameters the table does not know, and
    // categories outside 0..9, set nothing; a null table sets nothing.
    void Update(const std::set<int>& filter, const ParameterTypeTableC* types);
    // False for a category outside 0..9.
    bool IsCategoryFiltered(int category) const;

private:
    std::array<bool, CATEGORY_COUNT> m_filtered{};
};
