// The product-update feed ("sarnet-updates") as downloaded.
#include "FuzzInput.h"

#include "common/ProductUpdateChecker.h"
#include "common/TextConversions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    juce::String error;
    const auto updates = common::ProductUpdateChecker::parseFeed(common::toString(fuzz::block(data, size)), error);
    if (updates.has_value() && error.isNotEmpty())
        __builtin_trap(); // success leaves no error text
    if (!updates.has_value() && error.isEmpty())
        __builtin_trap(); // a failure always says why
    return 0;
}
