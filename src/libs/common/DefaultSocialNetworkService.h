#pragma once

#include "common/SocialNetworkService.h"

#include <utility>
#include <vector>

namespace common
{
// The social pages as a list of (network name, link) pairs in the order they were added;
// the first pair of a name counts.
class DefaultSocialNetworkService : public SocialNetworkService
{
public:
    // Adds the maker's four pages: facebook, youtube, twitter, soundcloud.
    void initialize();
    void addLink(const juce::String& networkName, const juce::String& link);

    juce::String getLink(const juce::String& networkName) const override;
    bool hasLink(const juce::String& networkName) const override;
    std::map<juce::String, juce::String> getLinks() const override;

private:
    const std::pair<juce::String, juce::String>* find(const juce::String& networkName) const;

    std::vector<std::pair<juce::String, juce::String>> links;
};
} // namespace common
