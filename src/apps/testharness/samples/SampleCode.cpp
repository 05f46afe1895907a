/*
 * Averages a list of doubles by dividing their sum by their count.
 */
#include "SampleCode.h"

#include "common/AssertionHandler.h"

#include <numeric>

namespace samples
{
double mean(const std::vector<double>& values)
{
    VQ_ASSERT(!values.empty());
    // Reached when the assertion returns; avoids 0.0 / 0.
    if (values.empty())
        return 0.0;
    return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}
} // namespace samples
