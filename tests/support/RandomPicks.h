#pragma once

#include <random>
#include <string>
#include <vector>

namespace esiti::test {

// Reproducible random choices for the generators of random documents.
class RandomPicks {
public:
    explicit RandomPicks(unsigned seed)
        : m_random(seed)
    {
    }

    // A whole number from `low` to `high`, both included.
    int between(int low, int high)
    {
        return std::uniform_int_distribution<int>(low, high)(m_random);
    }

    const std::string& oneOf(const std::vector<std::string>& choices)
    {
        return choices[static_cast<std::size_t>(between(0, static_cast<int>(choices.size()) - 1))];
    }

private:
    std::mt19937 m_random;
};

} // namespace esiti::test
