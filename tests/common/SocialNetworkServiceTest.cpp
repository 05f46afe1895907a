/*
 * Checks that initialize fills a table of links keyed by network name, and that getLink, hasLink
 * and the table from getLinks agree. Names match exactly, a name without a link yields an empty
 * string, and the first link added under a name stays when a second one follows.
 */
#include "common/DefaultSocialNetworkService.h"

#include <gtest/gtest.h>

TEST(SocialNetworkService, InitializeListsTheFourNetworks)
{
    common::DefaultSocialNetworkService service;
    service.initialize();
    const auto links = service.getLinks();
    // With the size fixed at four, finding the four distinct names below also rules out any
    // further entry.
    ASSERT_EQ(links.size(), 4u);
    for (const char* name : {"facebook", "youtube", "twitter", "soundcloud"})
    {
        EXPECT_TRUE(service.hasLink(name)) << name;
        EXPECT_TRUE(service.getLink(name).startsWith("https://")) << name;
        EXPECT_EQ(links.at(name), service.getLink(name));
    }
}

TEST(SocialNetworkService, UnknownNetworksHaveNoLink)
{
    common::DefaultSocialNetworkService service;
    service.initialize();
    // An unlisted network, and a listed name in other case or with a trailing space.
    for (const char* name : {"lutebook", "Youtube", "", "youtube "})
    {
        EXPECT_FALSE(service.hasLink(name)) << name;
        EXPECT_EQ(service.getLink(name), juce::String()) << name;
    }
}

TEST(SocialNetworkService, TheFirstLinkOfANameCounts)
{
    common::DefaultSocialNetworkService service;
    service.addLink("video", "https://first.example");
    service.addLink("video", "https://second.example");
    EXPECT_EQ(service.getLink("video"), "https://first.example");
    EXPECT_EQ(service.getLinks().at("video"), "https://first.example");
}

TEST(SocialNetworkService, EmptyServiceHasNoLinks)
{
    // Without initialize or addLink the table stays empty; construction alone adds nothing.
    const common::DefaultSocialNetworkService service;
    EXPECT_TRUE(service.getLinks().empty());
    EXPECT_FALSE(service.hasLink("video"));
}
