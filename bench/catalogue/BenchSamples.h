#pragma once

// The runs of one benchmark step and their best and median; no dependency beyond the standard
// library, so that benchmarks of the programs as processes can use it too.

#include <algorithm>
#include <vector>

namespace benchsamples {

// The runs of one step, in milliseconds.
struct Samples
{
    std::vector<double> Ms;
    void Add(double AMs) { Ms.push_back(AMs); }
    double Best() const { return Ms.empty() ? 0 : *std::min_element(Ms.begin(), Ms.end()); }
    double Median() const
    {
        if (Ms.empty())
            return 0;
        std::vector<double> s = Ms;
        std::sort(s.begin(), s.end());
        return s.size() % 2 ? s[s.size() / 2] : (s[s.size() / 2 - 1] + s[s.size() / 2]) / 2;
    }
};

} // namespace benchsamples
