/*
 * Ties the type ids of the list displays to their constructors. The two arrays name the ids and
 * Make turns one id into a new display, so a further type needs both an array entry and a case in
 * the switch.
 */
#include "Console/Displays/Lists/ListDisplays.h"

#include "Console/Displays/Lists/DisplayCueListIndexC.h"
#include "Console/Displays/Lists/DisplayCurvesC.h"
#include "Console/Displays/Lists/DisplayGroupsC.h"
#include "Console/Displays/Lists/DisplayPatternEffectsC.h"
#include "Console/Displays/Lists/DisplayPresetsPalettesC.h"
#include "Console/Displays/Lists/DisplayShowControlC.h"
#include "Console/Displays/Lists/DisplaySnapshotsC.h"
#include "Console/Displays/Lists/DisplaySubsC.h"

namespace ListDisplays {

// The array length is part of the type, so adding an id means changing the count in the header's
// extern declaration as well.
const std::array<int, 6> TYPES = {DisplayCurvesC::TYPE,          DisplayGroupsC::TYPE,
                                  DisplayPatternEffectsC::TYPE,  DisplayPresetsPalettesC::TYPE,
                                  DisplaySnapshotsC::TYPE,       DisplaySubsC::TYPE};

const std::array<int, 2> SPLIT_TYPES = {DisplayCueListIndexC::TYPE, DisplayShowControlC::TYPE};

DisplayC* Make(int type, QWidget* parent)
{
    switch (type) {
    case DisplayCueListIndexC::TYPE: return new DisplayCueListIndexC(parent);
    case DisplayShowControlC::TYPE: return new DisplayShowControlC(parent);
    case DisplayCurvesC::TYPE: return new DisplayCurvesC(parent);
    case DisplayGroupsC::TYPE: return new DisplayGroupsC(parent);
    case DisplayPatternEffectsC::TYPE: return new DisplayPatternEffectsC(parent);
    case DisplayPresetsPalettesC::TYPE: return new DisplayPresetsPalettesC(parent);
    case DisplaySnapshotsC::TYPE: return new DisplaySnapshotsC(parent);
    case DisplaySubsC::TYPE: return new DisplaySubsC(parent);
    // An unknown id creates nothing, so a caller has to test the result before using it.
    default: return nullptr;
    }
}

} // namespace ListDisplays
