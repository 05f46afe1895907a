/*
 * Parses the bytes as XML text and, when the root has the expected name, adds one size to the
 * library per matching child, in document order.
 */
#include "ecosystem/CabinetSizeLibraryXmlReader.h"

#include "common/Logger.h"
#include "common/TextConversions.h"
#include "ecosystem/DefaultCabinetSizeLibrary.h"

namespace ecosystem
{
bool CabinetSizeLibraryXmlReader::read(DefaultCabinetSizeLibrary& library, const juce::MemoryBlock& xmlBytes)
{
    library.clear();
    juce::String error;
    auto root = common::createXmlDocument(error, common::toString(xmlBytes));
    // A parsed document with another root has no parse error to report, so the reason for the log
    // is set here.
    if (root != nullptr && root->getTagName() != "cabinet-sizes")
        error = "the root is not cabinet-sizes";
    if (root == nullptr || root->getTagName() != "cabinet-sizes")
    {
        VQ_LOG_ERROR("Failed to parse cabinet size library: " + error);
        return false;
    }
    for (auto* size : root->getChildIterator())
        if (size->getTagName() == "cabinet-size") // exactly: JUCE's own lookup ignores case
            library.addCabinetSize(common::fromString<int>(size->getStringAttribute("id"), -1),
                                   size->getStringAttribute("name"));
    return true;
}
} // namespace ecosystem
