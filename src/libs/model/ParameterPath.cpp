/*
 * Turns path text into a starting set and a list of names, without checking that they exist.
 */
#include "model/ParameterPath.h"

#include "model/ParameterSet.h"

namespace model
{
ParameterPath::ParameterPath(ParameterSet& from, const juce::String& path) : start(&from)
{
    auto rest = path;
    if (rest.startsWithChar('/'))
    {
        while (start->getParent() != nullptr)
            start = start->getParent();
        // Without this the leading slash would give an empty first name.
        rest = rest.substring(1);
    }
    names.addTokens(rest, "/", "");
}
} // namespace model
