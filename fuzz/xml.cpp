// The XML reader of everything from outside: bytes (with their encoding) and text.
#include "FuzzInput.h"

#include "common/TextConversions.h"
#include "common/XmlParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    juce::String error;
    common::XmlLimits limits;
    limits.maximumDepth = 64;
    if (auto root = common::parseXml(data, size, error, limits))
    {
        // What the program then does with a tree: read it and write it again.
        const auto text = root->toString();
        auto again = common::parseXml(text, error, limits);
        if (again == nullptr || !again->isEquivalentTo(root.get(), false))
            __builtin_trap(); // a written tree must read back as the same tree
    }
    common::parseXml(common::fromUtf8Bytes(data, size), error, limits);
    return 0;
}
