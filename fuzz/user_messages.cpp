// The user-message file ("config/usermessages.xml") and the formatting of its texts.
#include "FuzzInput.h"

#include "common/DefaultUserMessageLibrary.h"
#include "common/TextConversions.h"
#include "common/XmlParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Reader input(data, size);
    const int split = input.byte();
    const auto text = common::fromUtf8Bytes(input.rest(), input.restSize());
    const auto document = text.substring(0, text.length() - split);
    const auto argument = text.substring(text.length() - split);

    common::DefaultUserMessageLibrary library;
    juce::String error;
    if (auto root = common::parseXml(document, error))
        library.loadFromXml(*root);
    // Texts of the file filled with arguments of any content, and any text as a template.
    for (const auto& key : {"Choices", "Parameters", "a", "a.b", "Errors.Unknown"})
    {
        library.format(key, argument);
        library.format(key, argument, "{1}", "{-2}", argument);
    }
    common::DefaultUserMessageLibrary::fill(argument, {document, "{1}", "{-1}", ""});
    return 0;
}
