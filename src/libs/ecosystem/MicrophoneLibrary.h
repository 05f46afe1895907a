#pragma once

#include "ecosystem/Microphone.h"

#include <vector>

namespace ecosystem
{
// The microphones cabinets may name (service "ecosystem::MicrophoneLibrary"). Filled at
// start-up on the message thread, only read afterwards.
class MicrophoneLibrary
{
public:
    virtual ~MicrophoneLibrary() = default;
    virtual std::vector<Microphone*> getMicrophones() const = 0;
    // Null when no microphone has the id.
    virtual Microphone* getMicrophoneById(int id) const = 0;
    // The microphone whose alias or one of its further aliases is the text (case matters);
    // null when there is none.
    virtual Microphone* getMicrophoneByAlias(const juce::String& alias) const = 0;
    // One entry per text, in order: the microphone or null.
    virtual std::vector<Microphone*> getMicrophonesByAliases(const juce::StringArray& aliases) const = 0;
};
} // namespace ecosystem
