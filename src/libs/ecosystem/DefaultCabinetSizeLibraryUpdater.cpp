/*
 * Merges lists of cabinet sizes into the library given at construction and turns that library back
 * into bytes. A list is first read into a library of its own, and only ids the target lacks are
 * copied over.
 */
#include "ecosystem/DefaultCabinetSizeLibraryUpdater.h"

#include "ecosystem/CabinetSizeLibraryXmlReader.h"
#include "ecosystem/CabinetSizeLibraryXmlWriter.h"
#include "ecosystem/DefaultCabinetSizeLibrary.h"
#include "ecosystem/SarnetWebService.h"

namespace ecosystem
{
DefaultCabinetSizeLibraryUpdater::DefaultCabinetSizeLibraryUpdater(DefaultCabinetSizeLibrary& target)
    : ReferenceLibraryUpdater("ecosystem::DefaultCabinetSizeLibraryUpdater"), library(target)
{
}

common::URIInfo DefaultCabinetSizeLibraryUpdater::getRemoteListURI(SarnetWebService& webService)
{
    return webService.getCabinetSizeListURI();
}

bool DefaultCabinetSizeLibraryUpdater::merge(const juce::MemoryBlock& listBytes)
{
    // Reading into a temporary library keeps the target unchanged when the reader rejects the
    // bytes.
    DefaultCabinetSizeLibrary read;
    if (!CabinetSizeLibraryXmlReader::read(read, listBytes))
        return false;
    // Known ids keep their present name. With 1 and 2 known, a list of 2 and 3 adds only 3.
    for (const auto* size : read.getCabinetSizes())
        if (library.getCabinetSizeById(size->getId()) == nullptr)
            library.addCabinetSize(size->getId(), size->getName());
    return true;
}

juce::MemoryBlock DefaultCabinetSizeLibraryUpdater::writeList() const
{
    return CabinetSizeLibraryXmlWriter::write(library);
}

juce::String DefaultCabinetSizeLibraryUpdater::describeUpdate() const
{
    return "Local cabinet size library updated (" + juce::String((int) library.size()) + " sizes)";
}
} // namespace ecosystem
