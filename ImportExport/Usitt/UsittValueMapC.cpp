/*
 * Places a value on the output line; outside the input range it extrapolates, unclamped.
 */
#include "ImportExport/Usitt/UsittValueMapC.h"

double UsittValueMapC::Convert(double value) const
{
    if (outLow == outHigh)
        return value;
    if (inLow == inHigh)
        return (outLow + outHigh) / 2.0;
    return (value - inLow) * (outHigh - outLow) / (inHigh - inLow) + outLow;
}
