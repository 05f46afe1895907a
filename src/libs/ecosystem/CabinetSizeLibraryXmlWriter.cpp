/*
 * Builds the XML tree in memory, one child per size in the library's own order, using the element
 * and attribute names that CabinetSizeLibraryXmlReader looks for, then turns it into bytes.
 */
#include "ecosystem/CabinetSizeLibraryXmlWriter.h"

#include "common/TextConversions.h"
#include "common/XmlWriting.h"
#include "ecosystem/DefaultCabinetSizeLibrary.h"

namespace ecosystem
{
juce::MemoryBlock CabinetSizeLibraryXmlWriter::write(const DefaultCabinetSizeLibrary& library)
{
    juce::XmlElement root("cabinet-sizes");
    for (const auto* size : library.getCabinetSizes())
    {
        auto* element = root.createNewChildElement("cabinet-size");
        element->setAttribute("id", size->getId());
        element->setAttribute("name", size->getName());
    }
    return common::toMemoryBlock(common::xmlDocumentText(root));
}
} // namespace ecosystem
