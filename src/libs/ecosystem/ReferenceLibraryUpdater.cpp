/*
 * Runs the update sequence of a reference library, while a derived class supplies the list format,
 * the remote address and the merging. start sets the path and address that the other steps rely
 * on, so it comes first; afterwards the timer repeats the remote half through refresh. The local
 * copy passes through ReferenceListCodec in both directions, whereas remote bytes reach
 * mergeRemote as they were loaded.
 */
#include "ecosystem/ReferenceLibraryUpdater.h"

#include "common/Logger.h"
#include "ecosystem/ReferenceListCodec.h"
#include "ecosystem/SarnetWebServiceProvider.h"

#include "common/ServiceRegistry.h"

#include <juce_cryptography/juce_cryptography.h>

namespace ecosystem
{
ReferenceLibraryUpdater::ReferenceLibraryUpdater(const juce::String& name)
    : className(name), timer([this] { refresh(); })
{
}

// The timer is the last member and so is destroyed first, before the path and address that its
// callback uses.
ReferenceLibraryUpdater::~ReferenceLibraryUpdater() = default;

void ReferenceLibraryUpdater::log(int level, const char* operation, int line, const juce::String& message) const
{
    common::Logger::getInstance().write(level,
                                        className + "::" + operation + "@" + juce::String(line) + ": " + message);
}

bool ReferenceLibraryUpdater::start(const juce::String& path, int minutes)
{
    localPath = path;
    auto* provider = common::ServiceRegistry::getInstance().getService<SarnetWebServiceProvider>(
        SarnetWebServiceProvider::serviceName);
    // Without a provider the start goes on, with the remote address left as it was.
    if (provider != nullptr)
    {
        if (auto webService = provider->createWebService())
            remoteURI = getRemoteListURI(*webService);
    }
    else
    {
        log(common::Logger::warning, "start", __LINE__, "WebServiceProvider not initialized");
    }

    // The local copy goes first: as merging only adds unknown ids, its entries win over remote
    // ones with the same id.
    if (!tryReadLocalFile())
        return false;
    // Without a remote address there is nothing to repeat, so the timer is not started either.
    if (remoteURI.toString().isEmpty())
        return true;
    // Saves only after a successful remote merge. A failure of either is no reason for start to
    // fail, as the local list is already in use.
    if (loadRemoteFile() && !saveLocalFile())
        log(common::Logger::error, "start", __LINE__, "Fail to save local file " + localPath);
    // Minutes to milliseconds: 60 gives 3,600,000. The product must fit in an int, which allows up
    // to 35791 minutes.
    if (minutes != 0)
        timer.startTimer(minutes * 60000);
    return true;
}

void ReferenceLibraryUpdater::refresh()
{
    if (loadRemoteFile() && !saveLocalFile())
        log(common::Logger::error, "start", __LINE__, "Fail to save local file " + localPath);
}

bool ReferenceLibraryUpdater::tryReadLocalFile()
{
    // An empty or relative path becomes the empty File; saveLocalFile then refuses that path, and
    // the result is false.
    const juce::File file =
        localPath.isNotEmpty() && juce::File::isAbsolutePath(localPath) ? juce::File(localPath) : juce::File();
    if (file == juce::File() || !file.existsAsFile())
        return saveLocalFile();

    juce::MemoryBlock stored;
    if (!file.loadFileAsData(stored))
    {
        log(common::Logger::error, "tryReadLocalFile", __LINE__, "Fail to read local file " + localPath);
        return false;
    }
    juce::MemoryBlock listBytes;
    juce::String error;
    if (!ReferenceListCodec::decode(stored, listBytes, error) || !merge(listBytes))
    {
        log(common::Logger::error, "tryReadLocalFile", __LINE__, "Fail to use local file " + localPath);
        return false;
    }
    return true;
}

bool ReferenceLibraryUpdater::loadRemoteFile()
{
    // Loads into a copy, so the member keeps the bare address for the next refresh and does not
    // hold on to the data.
    auto uri = remoteURI;
    if (!uri.load())
        return false;
    if (uri.getData().isEmpty())
    {
        log(common::Logger::error, "loadRemoteFile", __LINE__, "Fail to read all remote data " + uri.toString());
        return false;
    }
    return mergeRemote(uri.getData());
}

bool ReferenceLibraryUpdater::saveLocalFile()
{
    if (localPath.isEmpty() || !juce::File::isAbsolutePath(localPath))
        return false;
    const juce::File file(localPath);
    const auto stored = ReferenceListCodec::encode(writeList());
    if (file.existsAsFile())
    {
        // Compares the compressed bytes, not the lists. An equal copy counts as saved, without a
        // write or an information line.
        juce::MemoryBlock current;
        if (file.loadFileAsData(current) && juce::MD5(current) == juce::MD5(stored))
            return true;
    }
    // Written beside the file and renamed into place.
    if (!file.replaceWithData(stored.getData(), stored.getSize()))
        return false;
    common::Logger::getInstance().write(common::Logger::information, describeUpdate());
    return true;
}
} // namespace ecosystem
