/*
 * Loads audio from a reader or a float array into a one-channel buffer, and separately writes a
 * device record from the stored name and integers given by the caller. Both loaders clear the old
 * state, work out a count from the requested duration and what the source holds, then resize and
 * copy. The count and the buffer length are kept apart, and code that reads samples has to respect
 * both.
 */
#include "ImpulseResponse.h"

#include "DeviceUserIR.h"

#include <array>
#include <cmath>
#include <limits>

namespace ecosystem
{
namespace
{
// The 64 characters a unit accepts in a name; built once before any use, read only afterwards.
const std::array<bool, 256>& allowedNameBytes()
{
    static const std::array<bool, 256> table = []
    {
        std::array<bool, 256> allowed{};
        for (int c = 'A'; c <= 'Z'; ++c)
            allowed[static_cast<size_t>(c)] = true;
        for (int c = 'a'; c <= 'z'; ++c)
            allowed[static_cast<size_t>(c)] = true;
        for (int c = '0'; c <= '9'; ++c)
            allowed[static_cast<size_t>(c)] = true;
        allowed['-'] = true;
        allowed[' '] = true;
        return allowed;
    }();
    return table;
}

// The last component of a path by this platform's rules, without the text from its last dot.
juce::String nameWithoutExtension(const juce::String& path)
{
    // Without a separator the search gives -1, so the name starts at 0.
    const auto lastSeparator = path.lastIndexOfChar(juce::File::getSeparatorChar()) + 1;
    const auto lastDot = path.lastIndexOfChar('.');
    // A dot counts only after the first character of the last component: "a.b.wav" gives "a.b",
    // ".wav" stays whole, and a dot in a folder name is ignored.
    if (lastDot > lastSeparator)
        return path.substring(lastSeparator, lastDot);
    return path.substring(lastSeparator);
}

// Works on UTF-8 bytes, not characters: a two-byte letter such as "é" becomes two spaces, and the
// cut falls after 58 bytes. The result is plain ASCII, so its length in characters equals its
// length in bytes.
juce::String safeName(const juce::String& baseName)
{
    const auto utf8 = baseName.toStdString();
    const auto kept = std::min(utf8.size(), static_cast<size_t>(DeviceUserIR::nameLength));
    const auto& allowed = allowedNameBytes();
    std::string result(kept, ' ');
    for (size_t i = 0; i < kept; ++i)
    {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (allowed[byte])
            result[i] = static_cast<char>(byte);
    }
    return juce::String(result);
}

int boundedCount(std::uint64_t available, std::uint64_t wanted)
{
    // The minimum raises a short request, but what is available has the last word, so a source of
    // 100 frames never gives more than 100.
    const auto n = std::min(available, std::max<std::uint64_t>(ImpulseResponse::minimumLoadedSamples, wanted));
    return static_cast<int>(std::min<std::uint64_t>(n, static_cast<std::uint64_t>(std::numeric_limits<int>::max())));
}

// The most frames the reader's stream can hold, whatever its header claims: a stream's bytes
// over the bytes of one frame (uncompressed data, as every format read here has).
std::uint64_t framesHeldBy(const juce::AudioFormatReader& reader)
{
    const auto unbounded = std::numeric_limits<std::uint64_t>::max();
    if (reader.input == nullptr)
        return unbounded;
    const auto bytes = reader.input->getTotalLength();
    // For 16-bit stereo a frame takes 2 * 16 / 8 = 4 bytes, so a 4000-byte stream holds at most
    // 1000 frames. This keeps a false length in a header from causing a huge allocation.
    const auto bytesPerFrame = static_cast<std::uint64_t>(reader.numChannels) * reader.bitsPerSample / 8;
    if (bytes < 0 || bytesPerFrame == 0)
        return unbounded;
    return static_cast<std::uint64_t>(bytes) / bytesPerFrame;
}

std::uint64_t truncatedCount(double value)
{
    // Written as a negation so that NaN also ends here, along with zero and negative values.
    if (!(value > 0.0))
        return 0;
    // Converting a double beyond the 64-bit range is undefined behaviour; this limit lies just
    // below 2^64, about 1.845e19.
    if (value >= 1.8e19)
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(value);
}
} // namespace

juce::String getDeviceSafeName(const juce::File& file)
{
    return getDeviceSafeNameOfPath(file.getFullPathName());
}

juce::String getDeviceSafeNameOfPath(const juce::String& path)
{
    return safeName(nameWithoutExtension(path));
}

ImpulseResponse::ImpulseResponse(const juce::File& file) : name(getDeviceSafeName(file)) {}

ImpulseResponse::ImpulseResponse(const juce::String& nameToUse) : name(nameToUse) {}

ImpulseResponse::~ImpulseResponse() = default;

void ImpulseResponse::resize(int count)
{
    if (samples.getNumChannels() != 1 || samples.getNumSamples() != count)
        samples.setSize(1, count);
    sampleCount = count;
}

bool ImpulseResponse::isPlausibleSampleRate(double rate)
{
    return rate >= lowestSampleRate && rate <= highestSampleRate; // false for NaN
}

bool ImpulseResponse::loadFromReader(juce::AudioFormatReader& reader, float seconds)
{
    // Clearing comes before the rate check, so a refused reader leaves no samples of an earlier
    // load.
    clear();
    if (!isPlausibleSampleRate(reader.sampleRate))
        return false;
    const auto available =
        std::min(static_cast<std::uint64_t>(std::max<juce::int64>(0, reader.lengthInSamples)), framesHeldBy(reader));
    const auto wanted = truncatedCount(static_cast<double>(seconds) * reader.sampleRate);
    const auto n = boundedCount(available, wanted);
    resize(n);

    // A memory-mapped reader can read only the section that has been mapped, so the frames needed
    // are mapped before the read.
    if (auto* mapped = dynamic_cast<juce::MemoryMappedAudioFormatReader*>(&reader))
        if (!mapped->mapSectionOfFile({0, static_cast<juce::int64>(n)}))
            return false;

    if (n > 0)
    {
        if (reader.numChannels <= 1)
        {
            reader.read(&samples, 0, n, 0, true, false);
        }
        else
        {
            // With two or more channels, the first two are read into a temporary buffer and only
            // the first is kept; they are not mixed.
            juce::AudioBuffer<float> both(2, n);
            reader.read(&both, 0, n, 0, true, true);
            samples.copyFrom(0, 0, both, 0, 0, n);
        }
    }
    return sampleCount == samples.getNumSamples();
}

bool ImpulseResponse::loadFromSamples(const std::vector<float>& source, int sampleRate, float seconds)
{
    clear();
    // The product is rounded to float here but computed in double in loadFromReader, so the counts
    // can differ by one: 0.7 s at 48000 gives 33600 here and 33599 there.
    const auto wanted = truncatedCount(static_cast<double>(static_cast<float>(sampleRate) * seconds));
    const auto n = boundedCount(source.size(), wanted);
    resize(n);
    if (n > 0)
        samples.copyFrom(0, 0, source.data(), n);
    return sampleCount == samples.getNumSamples();
}

void ImpulseResponse::clear()
{
    // Zeroes the samples but keeps the buffer's size, so until the next resize the count can be
    // smaller than the buffer.
    sampleCount = 0;
    samples.clear();
}

int ImpulseResponse::getOnsetIndex() const
{
    const auto count = std::min(sampleCount, samples.getNumSamples());
    if (samples.getNumChannels() == 0 || count == 0)
        return 0;
    const auto* data = samples.getReadPointer(0);
    double peak = 0.0;
    for (int i = 0; i < count; ++i)
        peak = std::max(peak, static_cast<double>(std::abs(data[i])));
    // The onset is the first sample that reaches a tenth of the peak: with a peak of 0.5, the
    // first magnitude of at least 0.05. In silence the threshold is 0 and index 0 qualifies at
    // once. The search stops at 255 even if nothing has reached the threshold.
    const auto threshold = peak / 10.0;
    int i = 0;
    while (i < count && i < 255 && static_cast<double>(std::abs(data[i])) < threshold)
        ++i;
    return i;
}

void ImpulseResponse::writeDeviceName(DeviceUserIR& record) const
{
    record.bytes[1] = static_cast<std::uint8_t>(DeviceUserIR::dataOffset);
    const auto length = name.length();
    // Takes the low byte of each character, which is exact for names made by safeName; a name
    // given directly to the constructor is not filtered. Shorter names are filled up with zero
    // bytes, longer ones cut.
    for (int i = 0; i < DeviceUserIR::nameLength; ++i)
        record.bytes[static_cast<size_t>(DeviceUserIR::nameOffset + i)] =
            i < length ? static_cast<std::uint8_t>(name[i] & 0xFF) : 0;
    for (int i = 0; i < DeviceUserIR::reservedLength; ++i)
        record.bytes[static_cast<size_t>(DeviceUserIR::reservedOffset + i)] = 0;
}

void ImpulseResponse::toDeviceUserIR(const std::vector<int>& values, juce::MemoryBlock& out) const
{
    // The loaded buffer is not used here. The name has to be in place before writeChecksums,
    // because the header sum includes its bytes.
    auto record = DeviceUserIR::create();
    writeDeviceName(*record);
    DeviceUserIR::writeSamples(*record, values);
    DeviceUserIR::writeChecksums(*record);
    DeviceUserIR::copyTo(*record, out);
}
} // namespace ecosystem
