/*
 * Owns microphones in a vector and indexes them by id and by alias, with the primary and the
 * further aliases sharing one map. The indexes and the alias lists hold raw pointers into the
 * vector's heap objects, so they must be emptied together with it.
 */
#include "ecosystem/DefaultMicrophoneLibrary.h"

namespace ecosystem
{
std::vector<Microphone*> DefaultMicrophoneLibrary::getMicrophones() const
{
    std::vector<Microphone*> list;
    for (const auto& microphone : microphones)
        list.push_back(microphone.get());
    return list;
}

Microphone* DefaultMicrophoneLibrary::getMicrophoneById(int id) const
{
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
}

Microphone* DefaultMicrophoneLibrary::getMicrophoneByAlias(const juce::String& alias) const
{
    auto it = byAlias.find(alias);
    return it == byAlias.end() ? nullptr : it->second;
}

std::vector<Microphone*> DefaultMicrophoneLibrary::getMicrophonesByAliases(const juce::StringArray& aliases) const
{
    std::vector<Microphone*> found;
    // An unknown alias gives a null entry, so the result has the same length and order as the
    // aliases: the third pointer belongs to the third alias.
    for (const auto& alias : aliases)
        found.push_back(getMicrophoneByAlias(alias));
    return found;
}

Microphone& DefaultMicrophoneLibrary::addMicrophone(int id, const juce::String& name, const juce::String& alias,
                                                    Microphone::Type type, const juce::StringArray& furtherAliases)
{
    microphones.push_back(std::make_unique<Microphone>(id, name, alias, type));
    auto* microphone = microphones.back().get();
    byId.emplace(id, microphone);
    // emplace does nothing for an alias already taken, so a later microphone can be listed yet not
    // be found by that alias.
    byAlias.emplace(alias, microphone);
    for (const auto& further : furtherAliases)
        byAlias.emplace(further, microphone);
    aliasLists[microphone] = furtherAliases;
    return *microphone;
}

void DefaultMicrophoneLibrary::clear()
{
    byId.clear();
    byAlias.clear();
    aliasLists.clear();
    microphones.clear();
}

juce::StringArray DefaultMicrophoneLibrary::getAliases(const Microphone& microphone) const
{
    auto it = aliasLists.find(&microphone);
    return it == aliasLists.end() ? juce::StringArray() : it->second;
}
} // namespace ecosystem
