#include "ImportExport/Usitt/UsittFixtureInstanceC.h"

namespace {

// The source at index; one outside the table reads as empty.
const UsittLevelSourceC* Source(const UsittLevelSourcesC& sources, int index)
{
    static const UsittLevelSourceC EMPTY;
    if (index == UsittFixtureInstanceC::NO_SOURCE)
        return nullptr;
    const UsittLevelSourceC* source = sources.Find(index + 1);
    return source != nullptr ? source : &EMPTY;
}

} // namespace

void UsittFixtureInstanceC::Fill(const UsittLevelSourcesC& sources, double scale)
{
    for (ParameterC& parameter : parameters) {
        parameter.level = UsittLevelSourceC();
        const UsittLevelSourceC* coarse = Source(sources, parameter.coarseIndex);
        if (coarse == nullptr)
            continue;
        parameter.level = *coarse;
        if (const UsittLevelSourceC* fine = Source(sources, parameter.fineIndex)) {
            parameter.level.set = coarse->set || fine->set;
            parameter.level.value = coarse->value * FINE_FACTOR;
            if (!coarse->HasReference())
                parameter.level.value |= fine->value;
        }
        if (scale != 1.0)
            parameter.level.value = static_cast<int>(parameter.level.value * scale);
    }
}
