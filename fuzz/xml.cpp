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
        // What the program then does with a tree: read it and write it again. JUCE's writer
        // joins neighbouring text nodes and writes a carriage return as it is, so the tree read
        // back may differ in its text nodes, but it must read.
        const auto text = root->toString();
        if (common::parseXml(text, error, limits) == nullptr)
            __builtin_trap();
    }
    common::parseXml(common::fromUtf8Bytes(data, size), error, limits);
    return 0;
}
