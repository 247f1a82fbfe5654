#pragma once
// The engine's random generator: one seeded generator that the console
// makes at start-up and hands to the users' contexts, so that shuffled
// selections can be repeated from the seed. Used under the context lock.

#include <cstdint>
#include <random>

class RandomSourceC {
public:
    explicit RandomSourceC(std::uint32_t seed)
        : m_engine(seed)
    {
    }

    // A uniform number in 0 .. bound - 1 (0 for a bound of 0).
    std::size_t Below(std::size_t bound)
    {
        if (bound == 0)
            return 0;
        return std::uniform_int_distribution<std::size_t>(0, bound - 1)(m_engine);
    }

    // A uniform random permutation (Fisher-Yates).
    template <class T>
    void Shuffle(T& sequence)
    {
        for (std::size_t i = sequence.size(); i > 1; --i) {
            const std::size_t j = Below(i);
            std::swap(sequence[i - 1], sequence[j]);
        }
    }

private:
    std::mt19937 m_engine;
};
