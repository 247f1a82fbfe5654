/*
 * Picks the input that normally drives a slot and stores it, with the first addresses, inside the
 * slot.
 */
#include "PatchManager/OutputSlotC.h"

int OutputSlotC::NormalInput() const
{
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (inputs[i].alternative == 0)
            return static_cast<int>(i);
    }
    return inputs.empty() ? -1 : static_cast<int>(inputs.size()) - 1;
}

bool OutputSlotC::UsesParameter(std::uint32_t parameter) const
{
    for (const OutputInputC& input : inputs) {
        if (input.parameter == parameter)
            return true;
    }
    return false;
}

void OutputSlotC::Finish()
{
    normalInput = NormalInput();
    normal = normalInput >= 0 ? inputs[static_cast<std::size_t>(normalInput)] : OutputInputC{};
    intensityWithAlternative = inputs.size() >= 2 && inputs[0].parameter == PARAMETER_INTENSITY;
    // AddressData reads this copy while there are at most 4 addresses, so Finish must run again
    // after the addresses change.
    for (std::size_t i = 0; i < addresses.size() && i < INLINE_ADDRESSES; ++i)
        m_inline[i] = addresses[i];
}
