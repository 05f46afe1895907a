/*
 * Loads a local file into memory in one go. The URI text becomes a juce::URL, its stream is read
 * into a local block, and only a complete block is swapped into data, so after a failure data is
 * empty.
 */
#include "common/FileHandler.h"

#include "common/Logger.h"
#include "common/URIInfo.h"

namespace common
{
bool FileHandler::open(const URIInfo& uri)
{
    data.reset();
    const auto text = uri.toString();
    // juce::URL undoes the escapes of the URI text ("%20", "%3A") when it names the file.
    const juce::URL url(text);

    std::unique_ptr<juce::InputStream> stream;
    // A URL that is not local, or that names a folder, leaves the stream null and ends in the
    // failure below.
    if (url.isLocalFile() && !url.getLocalFile().isDirectory())
        stream = url.createInputStream(juce::URL::InputStreamOptions(juce::URL::ParameterHandling::inAddress));

    if (stream == nullptr)
    {
        setError("Failed to open " + text);
        VQ_LOG_ERROR(getErrorMessage());
        return false;
    }

    const auto total = stream->getTotalLength();
    juce::MemoryBlock contents;
    // A negative length means unknown and counts as a failure; an empty file succeeds with an
    // empty block.
    bool complete = total >= 0;
    if (complete && total > 0)
    {
        contents.setSize((size_t) total);
        auto* dest = static_cast<char*>(contents.getData());
        juce::int64 done = 0;
        while (done < total)
        {
            // The stream takes an int count, so each read is limited to 1 MiB.
            const int wanted = (int) juce::jmin<juce::int64>(total - done, 1 << 20);
            const int n = stream->read(dest + done, wanted);
            if (n <= 0)
                break;
            done += n;
        }
        complete = done == total;
    }

    if (!complete)
    {
        setError("Failed to read " + text);
        VQ_LOG_ERROR(getErrorMessage());
        return false;
    }
    data.swapWith(contents);
    return true;
}
} // namespace common
