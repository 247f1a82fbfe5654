/*
 * Resets a slot and tests a page for blank slots.
 */
#include "Console/Surface/EncoderPageC.h"

void EncoderSlotC::Clear()
{
    *this = EncoderSlotC{};
    // A default slot carries "Home" here.
    pushLabel.clear();
}

bool EncoderPageC::IsBlank() const
{
    for (const EncoderSlotC& slot : slots)
        if (!slot.blank)
            return false;
    return true;
}
