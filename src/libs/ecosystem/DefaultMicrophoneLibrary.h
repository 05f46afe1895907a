#pragma once

#include "ecosystem/MicrophoneLibrary.h"

#include <map>
#include <memory>

namespace ecosystem
{
// The microphone library the editor ships: owns its microphones, in the order added. The
// first microphone added with an id or an alias keeps it.
class DefaultMicrophoneLibrary : public MicrophoneLibrary
{
public:
    std::vector<Microphone*> getMicrophones() const override;
    Microphone* getMicrophoneById(int id) const override;
    Microphone* getMicrophoneByAlias(const juce::String& alias) const override;
    std::vector<Microphone*> getMicrophonesByAliases(const juce::StringArray& aliases) const override;

    Microphone& addMicrophone(int id, const juce::String& name, const juce::String& alias, Microphone::Type type,
                              const juce::StringArray& furtherAliases);
    void clear();
    // The further aliases of a microphone of this library; empty for any other.
    juce::StringArray getAliases(const Microphone& microphone) const;
    size_t size() const { return microphones.size(); }

private:
    std::vector<std::unique_ptr<Microphone>> microphones;
    std::map<int, Microphone*> byId;
    std::map<juce::String, Microphone*> byAlias;
    std::map<const Microphone*, juce::StringArray> aliasLists;
};
} // namespace ecosystem
