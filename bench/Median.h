#pragma once
// The median of a benchmark's timed runs: every benchmark reports medians, so one slow run (the
// machine busy for a moment) does not move its figure.
#include <algorithm>
#include <vector>

namespace korbench {

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace korbench
