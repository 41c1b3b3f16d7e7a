#pragma once

// The runs of one benchmark step and their best, median, spread and worst; no dependency beyond
// the standard library, so that benchmarks of the programs as processes can use it too.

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
    double Worst() const { return Ms.empty() ? 0 : *std::max_element(Ms.begin(), Ms.end()); }
    // The run below which AShare (0..1) of the runs lie (nearest rank).
    double Percentile(double AShare) const
    {
        if (Ms.empty())
            return 0;
        std::vector<double> s = Ms;
        std::sort(s.begin(), s.end());
        const auto rank = size_t(std::max(1.0, AShare * double(s.size()) + 0.999999));
        return s[std::min(s.size(), rank) - 1];
    }
};

} // namespace benchsamples
