#pragma once

#include <juce_core/juce_core.h>

#include <map>

namespace common
{
// The maker's pages on social networks, by network name ("facebook", "youtube", ...).
// Reached as the service "common::SocialNetworkService".
class SocialNetworkService
{
public:
    virtual ~SocialNetworkService() = default;
    // The link of the network with exactly that name; empty when it is not listed.
    virtual juce::String getLink(const juce::String& networkName) const = 0;
    virtual bool hasLink(const juce::String& networkName) const = 0;
    virtual std::map<juce::String, juce::String> getLinks() const = 0;
};
} // namespace common
