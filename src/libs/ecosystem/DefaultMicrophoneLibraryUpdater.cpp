/*
 * Merges microphone lists into the library given at construction and writes that library back to
 * bytes. Bytes that come from the remote list pass through the codec first and then take the same
 * merge as plain list bytes. Existing microphones are left as they are; a merge only adds.
 */
#include "ecosystem/DefaultMicrophoneLibraryUpdater.h"

#include "common/Logger.h"
#include "common/TextConversions.h"
#include "ecosystem/DefaultMicrophoneLibrary.h"
#include "ecosystem/MicrophoneLibraryXmlReader.h"
#include "ecosystem/MicrophoneLibraryXmlWriter.h"
#include "ecosystem/ReferenceListCodec.h"
#include "ecosystem/SarnetWebService.h"

namespace ecosystem
{
DefaultMicrophoneLibraryUpdater::DefaultMicrophoneLibraryUpdater(DefaultMicrophoneLibrary& target)
    : ReferenceLibraryUpdater("ecosystem::DefaultMicrophoneLibraryUpdater"), library(target)
{
}

common::URIInfo DefaultMicrophoneLibraryUpdater::getRemoteListURI(SarnetWebService& webService)
{
    return webService.getMicrophoneListURI();
}

bool DefaultMicrophoneLibraryUpdater::merge(const juce::MemoryBlock& listBytes)
{
    // The list is read into a temporary library, so a failed read leaves the target as it was.
    DefaultMicrophoneLibrary read;
    if (!MicrophoneLibraryXmlReader::read(read, common::toString(listBytes)))
        return false;
    // The id is looked up in the target at each step, so a list that holds id 7 twice adds only
    // its first 7. The further aliases come from the temporary library, since the microphone
    // itself does not carry them here.
    for (const auto* microphone : read.getMicrophones())
        if (library.getMicrophoneById(microphone->getId()) == nullptr)
            library.addMicrophone(microphone->getId(), microphone->getName(), microphone->getAlias(),
                                  microphone->getType(), read.getAliases(*microphone));
    return true;
}

bool DefaultMicrophoneLibraryUpdater::updateWithRemoteData(const juce::MemoryBlock& loaded)
{
    juce::MemoryBlock listBytes;
    juce::String error;
    // The order matters: merge runs only when decoding succeeded, because listBytes is not filled
    // with a usable list otherwise.
    if (!ReferenceListCodec::decode(loaded, listBytes, error) || !merge(listBytes))
    {
        log(common::Logger::error, "updateWithRemoteData", __LINE__,
            "Fail to update with remote data " + getRemoteURI().toString());
        return false;
    }
    return true;
}

juce::MemoryBlock DefaultMicrophoneLibraryUpdater::writeList() const
{
    return MicrophoneLibraryXmlWriter::write(library);
}

juce::String DefaultMicrophoneLibraryUpdater::describeUpdate() const
{
    return "Local microphones library updated (" + juce::String((int) library.size()) + " microphones)";
}
} // namespace ecosystem
