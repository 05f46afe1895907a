/*
 * Walks a copy of the cabinet list from the current position, wrapping at either end, and returns
 * the first cabinet the callback accepts.
 */
#include "remote/CabinetStepping.h"

#include <algorithm>
#include <vector>

namespace remote
{
ecosystem::Cabinet* stepCabinet(const std::list<ecosystem::Cabinet*>& list, const ecosystem::Cabinet* current,
                                bool forward, const std::function<bool(const ecosystem::Cabinet&)>& qualifies)
{
    const std::vector<ecosystem::Cabinet*> cabinets(list.begin(), list.end());
    if (cabinets.empty())
        return nullptr;
    const auto found = std::find(cabinets.begin(), cabinets.end(), current);
    const size_t start = found != cabinets.end() ? (size_t) (found - cabinets.begin()) : 0;
    const size_t n = cabinets.size();
    for (size_t step = 1; step <= n; ++step)
    {
        // Adding n before subtracting keeps the unsigned index from going below zero: with n = 4
        // and start = 1, backward visits 0, 3, 2, 1 and forward 2, 3, 0, 1.
        const size_t index = forward ? (start + step) % n : (start + n - step % n) % n;
        auto* candidate = cabinets[index];
        if (candidate != nullptr && (!qualifies || qualifies(*candidate)))
            return candidate;
    }
    return cabinets[start];
}
} // namespace remote
