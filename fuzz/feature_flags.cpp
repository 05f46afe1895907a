// The ".features" file.
#include "FuzzInput.h"

#include "common/FeatureFlagChecker.h"

// Loads the input as a feature file and queries one flag through each getter, but only after a
// successful load. The results are ignored; only crashes and sanitizer reports count.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const auto file = juce::File::createTempFile(".features");
    if (!file.replaceWithData(data, size))
        return 0;
    common::FileBasedFeatureFlagChecker checker;
    if (checker.load(file))
    {
        checker.isEnabled("CommunicationTrafficLog");
        checker.getValue("CommunicationTrafficLog");
        checker.getAttribute("CommunicationTrafficLog", "name");
    }
    return 0;
}
