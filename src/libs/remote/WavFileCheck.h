#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

#include <memory>

namespace remote
{
// Walks the chunks of RIFF (or RF64) WAVE data from the stream's current position to its end,
// as the framework's WAV reader will, and says why the data may not be handed to that reader:
// not a WAVE form, or a chunk (the form itself, a sample loop, the data...) that claims more bytes
// than the stream holds. An empty text when every chunk lies inside. The stream is left at an
// unspecified position.
juce::String checkWavChunks(juce::InputStream& stream);

// A WAV file a user picked, opened for reading once its chunks passed the check; null with the
// reason ("cannot open the file", "not a WAV file", or what the check found) otherwise.
std::unique_ptr<juce::AudioFormatReader> openCheckedWavFile(const juce::File& file, juce::String& reason);
// The same over bytes held in memory.
std::unique_ptr<juce::AudioFormatReader> openCheckedWavData(const juce::MemoryBlock& bytes, juce::String& reason);
} // namespace remote
