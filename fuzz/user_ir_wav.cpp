// WAV files a user picks as impulse responses, as the import, the read command and the
// conversion tasks open them: the chunk walk first, then the framework's reader and the
// conversion into the unit's record. A file refused only for its data chunk also goes to the
// framework's reader directly, to show that loading stays bounded by the bytes it holds.
#include "FuzzInput.h"

#include "ecosystem/ImpulseResponse.h"
#include "remote/UserIRConversion.h"
#include "remote/WavFileCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto bytes = fuzz::block(data, size);
    static const juce::MemoryBlock reference = []
    {
        juce::MemoryBlock kernel(64 * sizeof(float), true);
        static_cast<float*>(kernel.getData())[3] = 1.0f;
        return kernel;
    }();

    juce::String reason;
    if (auto reader = remote::openCheckedWavData(bytes, reason))
    {
        for (int layout : {0, 3})
        {
            juce::MemoryBlock output;
            remote::convertWavReader(ecosystem::ImpulseResponse(juce::String("fuzz")), *reader, layout, reference,
                                     output, layout == 0 ? 0 : 1);
        }
        return 0;
    }
    if (reason.isEmpty())
        __builtin_trap(); // a refusal always says why

    if (reason.startsWith("the \"data\" chunk"))
    {
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatReader> raw(
            format.createReaderFor(new juce::MemoryInputStream(bytes, false), true));
        if (raw != nullptr)
        {
            ecosystem::ImpulseResponse ir(juce::String("fuzz"));
            ir.loadFromReader(*raw, 60.0f);
            const auto bytesPerFrame = (std::size_t) raw->numChannels * raw->bitsPerSample / 8;
            if (bytesPerFrame > 0 && (std::size_t) ir.getSampleCount() > size / bytesPerFrame)
                __builtin_trap(); // more frames than the bytes hold
        }
    }
    return 0;
}
