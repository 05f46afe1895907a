/*
 * Builds the XML tree that MicrophoneLibraryXmlReader reads back, one element per microphone in
 * the order the library gives them, and returns its text as bytes.
 */
#include "ecosystem/MicrophoneLibraryXmlWriter.h"

#include "common/TextConversions.h"
#include "common/XmlWriting.h"
#include "ecosystem/DefaultMicrophoneLibrary.h"

namespace ecosystem
{
juce::MemoryBlock MicrophoneLibraryXmlWriter::write(const DefaultMicrophoneLibrary& library)
{
    juce::XmlElement root("micList");
    for (const auto* microphone : library.getMicrophones())
    {
        // The parent element owns the new child, so the pointer is not deleted here.
        auto* mic = root.createNewChildElement("mic");
        mic->setAttribute("Id", microphone->getId());
        mic->setAttribute("Name", microphone->getName());
        mic->setAttribute("Alias", microphone->getAlias());
        mic->setAttribute("Type", microphone->getType().value);
        const auto aliases = library.getAliases(*microphone);
        // No aliases element is written for an empty list; the reader then passes on an empty list
        // too.
        if (aliases.isEmpty())
            continue;
        auto* list = mic->createNewChildElement("aliases");
        for (const auto& alias : aliases)
            list->createNewChildElement("alias")->addTextElement(alias);
    }
    return common::toMemoryBlock(common::xmlDocumentText(root));
}
} // namespace ecosystem
