#pragma once

#include <vector>

namespace samples
{
// A small piece of code for the sample suites to test: the mean of some values, which asserts
// that it is given at least one.
double mean(const std::vector<double>& values);
} // namespace samples
