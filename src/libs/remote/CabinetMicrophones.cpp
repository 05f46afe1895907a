/*
 * Stateless lookups in a cabinet's microphone list, which find a microphone by index, carry one
 * over to another cabinet or step round the list.
 */
#include "remote/CabinetMicrophones.h"

#include "ecosystem/Cabinet.h"
#include "ecosystem/Microphone.h"

#include <algorithm>

namespace remote
{
const ecosystem::Microphone* microphoneAt(const ecosystem::Cabinet& cabinet, int index)
{
    const auto& list = cabinet.microphones.getValue();
    return index >= 0 && index < (int) list.size() ? list[(size_t) index] : nullptr;
}

int matchingMicrophoneIndex(const ecosystem::Cabinet& cabinet, const ecosystem::Microphone* current)
{
    if (current == nullptr)
        return 0;
    const auto& list = cabinet.microphones.getValue();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] != nullptr && list[i]->getName() == current->getName())
            return (int) i;
    // A separate second pass, so a microphone of the same name late in the list still wins over an
    // earlier one that shares only the type.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] != nullptr && list[i]->getType() == current->getType())
            return (int) i;
    return 0;
}

const ecosystem::Microphone* adjacentMicrophone(const ecosystem::Cabinet& cabinet, const ecosystem::Microphone* current,
                                                bool forward)
{
    const auto& list = cabinet.microphones.getValue();
    if (list.empty())
        return nullptr;
    const auto found = std::find(list.begin(), list.end(), current);
    if (found == list.end())
        return forward ? list.front() : list.back();
    const size_t n = list.size();
    const size_t index = (size_t) (found - list.begin());
    // Adding n before subtracting keeps the unsigned index from going below zero: with n = 3, back
    // from 0 gives (0 + 3 - 1) % 3 = 2.
    return list[forward ? (index + 1) % n : (index + n - 1) % n];
}
} // namespace remote
