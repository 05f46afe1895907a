/*
 * Turns XML text into library entries in one pass: each microphone element's attributes and nested
 * aliases are gathered, then handed to the library together.
 */
#include "ecosystem/MicrophoneLibraryXmlReader.h"

#include "common/Logger.h"
#include "common/TextConversions.h"
#include "ecosystem/DefaultMicrophoneLibrary.h"

namespace ecosystem
{
bool MicrophoneLibraryXmlReader::read(DefaultMicrophoneLibrary& library, const juce::String& xmlText)
{
    library.clear();
    juce::String error;
    auto root = common::createXmlDocument(error, xmlText);
    if (root == nullptr)
    {
        VQ_LOG_ERROR("Failed to parse microphone library: " + error);
        return false;
    }
    for (auto* mic : root->getChildIterator())
    {
        // Element names match in any letter case, attribute names only as spelled here.
        if (!mic->getTagName().equalsIgnoreCase("mic"))
            continue;
        // An Id that is not a number becomes -1 and the entry is still added; such a Type becomes
        // 0.
        const int id = common::fromString<int>(mic->getStringAttribute("Id"), -1);
        const int type = common::fromString<int>(mic->getStringAttribute("Type"), 0);
        juce::StringArray aliases;
        for (auto* child : mic->getChildIterator())
        {
            if (!child->getTagName().equalsIgnoreCase("aliases"))
                continue;
            for (auto* alias : child->getChildIterator())
                if (alias->getTagName().equalsIgnoreCase("alias"))
                    aliases.add(alias->getAllSubText());
            // Only the first aliases element of a microphone counts.
            break;
        }
        library.addMicrophone(id, mic->getStringAttribute("Name"), mic->getStringAttribute("Alias"),
                              Microphone::Type(type), aliases);
    }
    return true;
}
} // namespace ecosystem
