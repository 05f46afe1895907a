#pragma once

#include "common/CommunicationChannelProbe.h"

#include <juce_core/juce_core.h>

namespace common::probe
{
// Appends a readable dump of every packet to a text file: a BEGIN line with the direction,
// the size, one line per byte in decimal, an END line. Each dump opens and closes the file, so
// it can be read or deleted between packets, and several channels may share one file.
class DataLoggingProbe : public CommunicationChannelProbe
{
public:
    static constexpr const char* writeTitle = "Write DUMP (Zadovo->Calvora)";
    static constexpr const char* readTitle = "Read DUMP (Calvora->Zadovo)";
    static constexpr const char* writeFailureTitle = "Write failure DUMP (Zadovo->Calvora)";

    // Deletes the file first when clear is true, then checks once that it can be appended to
    // (an error is logged when it cannot; the probe is usable either way).
    DataLoggingProbe(const juce::File& file, bool clear);

    void packetWritten(const std::uint8_t* bytes, std::uint64_t count) override;
    void packetRead(const std::uint8_t* bytes, std::uint64_t count) override;
    void writeFailed(const std::uint8_t* bytes, std::uint64_t count) override;
    void readFailed(const std::uint8_t* bytes, std::uint64_t count) override;

    // Deletes the dump file; true when it is gone.
    bool clearLogFile();
    // Packet kinds (first byte in decimal) that are not dumped; any character that is not a
    // letter or digit separates the entries, e.g. "8 9" or "1,4".
    void setPacketsToDrop(const juce::String& kinds);
    // At most this many bytes dumped per packet; 0 or negative dumps every byte.
    void setMaxLogCount(juce::int64 count);

    const juce::File& getFile() const { return file; }
    const juce::String& getPacketsToDrop() const { return packetsToDrop; }
    juce::int64 getMaxLogCount() const { return maxLogCount; }

private:
    void dump(const std::uint8_t* bytes, std::uint64_t size, const char* title);

    juce::File file;
    juce::String packetsToDrop;
    juce::int64 maxLogCount = 0;
};
} // namespace common::probe
