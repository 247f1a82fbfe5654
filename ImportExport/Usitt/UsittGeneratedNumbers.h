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

// The first generated number of the maker's consoles, from the count of
// effect-step levels that may each need a preset: the numbers count down
// from 100000 (hundredths) far enough to leave room for them, started on a
// whole hundred plus one; 1 when they do not fit.
constexpr int QelGeneratedNumberStart(long long stepLevels)
{
    constexpr long long LIMIT = 100000;
    constexpr long long DIVISOR = 99;
    const long long scaled = stepLevels * QEL_ROUND_NUMBER / DIVISOR;
    return scaled < LIMIT ? static_cast<int>((LIMIT - scaled) / QEL_ROUND_NUMBER * QEL_ROUND_NUMBER + 1) : 1;
}

} // namespace Usitt
