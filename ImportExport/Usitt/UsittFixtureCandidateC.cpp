/*
 * Boils a library fixture description down to flat slot tables that an imported personality can be
 * compared with. One pass over the modes, their parameters and their offsets fills everything, and
 * all modes write into the same candidate. Used slots therefore add up across modes, while a later
 * mode overwrites the role and fine-slot entries it shares with an earlier one. The slot shift has
 * to be settled before the pass, because every offset is read through it.
 */
#include "ImportExport/Usitt/UsittFixtureCandidateC.h"

#include <algorithm>
#include <cstring>

#include "Common/StringCopy.h"
#include "ImportExport/Usitt/UsittWantedProfileC.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"

namespace {

// Offset index of the library's list, NO_SLOT past its end, shifted by
// shift; a shifted offset below 0 is none.
int SlotAt(const FixtureParameterC& parameter, std::size_t index, int shift)
{
    const auto& offsets = parameter.Offsets();
    if (index >= offsets.size())
        return UsittFixtureCandidateC::NO_SLOT;
    // With shift 1, offset 1 becomes slot 0 and offset 0 becomes -1, which is reported as NO_SLOT.
    const int slot = offsets[index].m_offset - shift;
    return slot >= 0 ? slot : UsittFixtureCandidateC::NO_SLOT;
}

// Guards the indexing of slotUsed and fineSlot. It also keeps a fine slot below 64, so its byte
// cast cannot collide with NO_FINE.
bool IsMatchSlot(int slot) { return slot >= 0 && slot < UsittFixtureCandidateC::SLOT_MAX; }

} // namespace

UsittFixtureCandidateC UsittFixtureCandidateC::FromDescription(const FixtureDescC& description)
{
    UsittFixtureCandidateC candidate;
    candidate.identity = description.GetKey();
    candidate.intensityElsewhere = description.IsRemoteDimmer();
    const char* model = description.getModel();
    const char* manufacturer = description.getManufacturer();
    CopyStringBounded(candidate.model.data(), model != nullptr ? model : "", candidate.model.size());
    CopyStringBounded(candidate.manufacturer.data(), manufacturer != nullptr ? manufacturer : "",
                      candidate.manufacturer.size());
    // Compares the copied name, so it must come after the copy above.
    candidate.varanel = candidate.intensityElsewhere && std::strcmp(candidate.manufacturer.data(), VARANEL) == 0;
    const int shift = candidate.varanel ? 1 : 0;

    int highest = NO_SLOT;
    for (const FixtureModeC& mode : description.GetModes()) {
        for (const FixtureParameterC& parameter : mode.m_parameters) {
            // Runs before the coarse check and takes every offset, so third and later bytes, and
            // slots from 64 up, still widen the footprint.
            for (const OffsetEntryC& offset : parameter.Offsets())
                highest = std::max(highest, offset.m_offset - shift);
            const int coarse = SlotAt(parameter, 0, shift);
            if (coarse == NO_SLOT)
                continue; // drives no output
            const int fine = SlotAt(parameter, 1, shift);
            if (IsMatchSlot(coarse)) {
                candidate.slotUsed[static_cast<std::size_t>(coarse)] = true;
                if (IsMatchSlot(fine)) {
                    candidate.slotUsed[static_cast<std::size_t>(fine)] = true;
                    candidate.fineSlot[static_cast<std::size_t>(coarse)] = static_cast<std::uint8_t>(fine);
                }
            }
            for (const FixtureFunctionC& function : parameter.m_functions.Functions()) {
                const auto& types = UsittWantedProfileC::ROLE_TYPES;
                const auto role = std::find(types.begin(), types.end(), static_cast<int>(function.m_parameterType));
                // Not limited by SLOT_MAX: a role may hold a coarse slot of 64 or more, which has
                // no slotUsed entry.
                if (role != types.end())
                    candidate.roles[static_cast<std::size_t>(role - types.begin())] = coarse;
            }
        }
    }
    // Without any offset highest is still -1, giving a footprint of 0.
    candidate.footprint = highest + 1;
    return candidate;
}
