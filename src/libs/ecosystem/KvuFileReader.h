#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace ecosystem
{
// Reads a user impulse-response file (".kvu"): a short header, then 1,024 magnitudes and
// 1,024 phases of 24 bits and a phase scale, rebuilt with an inverse 2,048-point FFT into
// 1,792 samples at 96000 Hz. The header is checked when the reader is made; a file that
// fails the check (or holds a converted WAV file) yields nothing. Never writes files.
// One reader per file and per thread: construct, test the kind, extract once, drop.
class KvuFileReader
{
public:
    enum Kind
    {
        nothing = 0,
        impulseData = 1,
        convertedWav = 2
    };

    static constexpr juce::int64 exactSize = 18455;
    static constexpr juce::int64 minimumSize = 18463;
    static constexpr int binCount = 1024;
    static constexpr int sampleCount = 1792;
    static constexpr int sampleRate = 96000;

    explicit KvuFileReader(const juce::File& file);
    ~KvuFileReader();
    KvuFileReader(const KvuFileReader&) = delete;
    KvuFileReader& operator=(const KvuFileReader&) = delete;

    int getKind() const { return kind; }
    int getVersion() const { return version; }
    int getDataOffset() const { return dataOffset; }
    int getByte13() const { return byte13; }

    // The 1,792 samples of an impulse-data file; empty for any other kind (logged for a
    // converted WAV file) or when the tables cannot be read.
    std::vector<float> extract();

private:
    void readHeader();
    bool readInt24(juce::int64 position, int count, std::vector<juce::int32>& values);

    juce::File file;
    std::unique_ptr<juce::FileInputStream> stream;
    int kind = nothing;
    int version = -1;
    int dataOffset = -1;
    int byte13 = -1;
    juce::int32 phaseScale = 0;
};
} // namespace ecosystem
