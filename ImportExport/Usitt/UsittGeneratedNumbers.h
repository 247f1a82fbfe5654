#pragma once
// The running numbers the dialect importers give objects they make: each
// call answers the current number and moves on by one, stepping over the
// multiples of a round number (10 for Solmaris, 100 for the maker's
// consoles).

namespace Usitt {

constexpr int SOLMARIS_ROUND_NUMBER = 10;
constexpr int QEL_ROUND_NUMBER = 100;

inline int TakeGeneratedNumber(int& counter, int roundNumber)
{
    const int number = counter++;
    if (roundNumber > 0 && counter % roundNumber == 0)
        ++counter;
    return number;
}

} // namespace Usitt
