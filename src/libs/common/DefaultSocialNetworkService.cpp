/*
 * Keeps social network links in a list that lookups search from the front, so the first pair added
 * under a name decides. Filling it only ever appends, so calling initialize twice stores the four
 * pages twice without changing any lookup.
 */
#include "common/DefaultSocialNetworkService.h"

#include <algorithm>

namespace common
{
void DefaultSocialNetworkService::initialize()
{
    addLink("facebook", "https://www.sarnet-audio.example/social/facebook");
    addLink("youtube", "https://www.sarnet-audio.example/social/youtube");
    addLink("twitter", "https://www.sarnet-audio.example/social/twitter");
    addLink("soundcloud", "https://www.sarnet-audio.example/social/soundcloud");
}

void DefaultSocialNetworkService::addLink(const juce::String& networkName, const juce::String& link)
{
    links.emplace_back(networkName, link);
}

const std::pair<juce::String, juce::String>* DefaultSocialNetworkService::find(const juce::String& networkName) const
{
    auto it = std::find_if(links.begin(), links.end(), [&](const auto& entry) { return entry.first == networkName; });
    // The pointer leads into the vector and holds only until the next addLink, which may move the
    // elements; the callers here use it at once.
    return it != links.end() ? &*it : nullptr;
}

juce::String DefaultSocialNetworkService::getLink(const juce::String& networkName) const
{
    auto* entry = find(networkName);
    // An empty result can also come from a name stored with an empty link; hasLink tells the two
    // cases apart.
    return entry != nullptr ? entry->second : juce::String();
}

bool DefaultSocialNetworkService::hasLink(const juce::String& networkName) const
{
    return find(networkName) != nullptr;
}

std::map<juce::String, juce::String> DefaultSocialNetworkService::getLinks() const
{
    std::map<juce::String, juce::String> result;
    for (const auto& entry : links)
        result.emplace(entry.first, entry.second); // keeps the first link of a name
    return result;
}
} // namespace common
