/*
 * Turns packet notifications into text blocks at the end of a log file. The notification methods
 * differ only in the title they pass to dump, which applies the kind filter and the byte limit,
 * composes the block and writes it. No stream is kept between packets.
 */
#include "common/DataLoggingProbe.h"

#include "common/Logger.h"

#include <memory>

namespace common::probe
{
namespace
{
constexpr int streamBufferSize = 16384;

// JUCE opens an existing file positioned at its end and creates a missing one. Null when no file
// is set or it cannot be opened.
std::unique_ptr<juce::FileOutputStream> openForAppending(const juce::File& file)
{
    if (file == juce::File())
        return nullptr;
    auto stream = std::make_unique<juce::FileOutputStream>(file, streamBufferSize);
    if (!stream->openedOk())
        return nullptr;
    return stream;
}
} // namespace

DataLoggingProbe::DataLoggingProbe(const juce::File& f, bool clear) : file(f)
{
    if (clear)
        clearLogFile();
    if (openForAppending(file) == nullptr)
        VQ_LOG_ERROR("Cannot open " + file.getFullPathName() + " probe logging file");
}

void DataLoggingProbe::packetWritten(const std::uint8_t* bytes, std::uint64_t count)
{
    dump(bytes, count, writeTitle);
}

void DataLoggingProbe::packetRead(const std::uint8_t* bytes, std::uint64_t count)
{
    dump(bytes, count, readTitle);
}

void DataLoggingProbe::writeFailed(const std::uint8_t* bytes, std::uint64_t count)
{
    dump(bytes, count, writeFailureTitle);
}

// Reads that bring nothing leave no trace, so polling with time-outs adds no blocks to the log.
void DataLoggingProbe::readFailed(const std::uint8_t*, std::uint64_t) {}

bool DataLoggingProbe::clearLogFile()
{
    if (file == juce::File())
        return true;
    file.deleteFile();
    return !file.exists();
}

void DataLoggingProbe::setPacketsToDrop(const juce::String& kinds)
{
    packetsToDrop = kinds;
}

void DataLoggingProbe::setMaxLogCount(juce::int64 count)
{
    maxLogCount = count;
}

void DataLoggingProbe::dump(const std::uint8_t* bytes, std::uint64_t size, const char* title)
{
    // A transfer without bytes has nothing to show.
    if (bytes == nullptr && size > 0)
        return;

    auto stream = openForAppending(file);
    if (stream == nullptr)
        return;

    // Matches whole words only: with "1,4" a packet starting with 1 or 4 is dropped, one starting
    // with 14 is not.
    if (packetsToDrop.isNotEmpty() && size > 0 && packetsToDrop.indexOfWholeWord(juce::String((int) bytes[0])) >= 0)
        return;

    std::uint64_t count = size;
    // A negative limit becomes a huge unsigned number, so the packet size wins: for 64 bytes, a
    // limit of 16 gives 16 and -1 gives 64.
    if (maxLogCount != 0)
        count = juce::jmin(size, (std::uint64_t) maxLogCount);

    // The block is composed first and written in one piece, so blocks of several probes
    // sharing the file interleave only at block boundaries as far as the system allows.
    juce::String block;
    // A line such as "buf[999]: 255" takes 14 bytes with its line feed. This is only a size hint;
    // the string still grows when longer indices need more.
    block.preallocateBytes((size_t) (count * 14 + 128));
    block << " ================= BEGIN " << title << "\n";
    block << juce::String((juce::uint64) size) << " bytes (" << juce::String((juce::uint64) count) << " logged)\n";
    for (std::uint64_t i = 0; i < count; ++i)
        block << "buf[" << juce::String((juce::uint64) i) << "]: " << juce::String((int) bytes[i]) << "\n";
    block << " ================= END " << title << "\n";

    stream->writeText(block, false, false, nullptr);
    stream->flush();
}
} // namespace common::probe
