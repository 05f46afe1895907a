#include "ecosystem/EcosystemSettings.h"
#include "common/Configuration.h"

#include <gtest/gtest.h>

namespace
{
using ecosystem::EcosystemSettings;

std::unique_ptr<juce::XmlElement> section(const juce::String& entries)
{
    return juce::parseXML("<section name=\"WebService\">" + entries + "</section>");
}

TEST(EcosystemSettings, OriginsAreSchemeHostAndPortOnly)
{
    for (const char* good : {"https://store.example", "http://127.0.0.1:8088", "https://store.example/"})
        EXPECT_TRUE(EcosystemSettings::isOrigin(good)) << good;
    for (const char* bad : {"", "store.example", "ftp://store.example", "file:///tmp", "https://", "https://a/b",
                            "https://a?b", "https://user@a", "https://a b"})
        EXPECT_FALSE(EcosystemSettings::isOrigin(bad)) << bad;
}

TEST(EcosystemSettings, TheSectionReplacesWhatItNames)
{
    EcosystemSettings settings;
    settings.libraryServer = "https://lib.example";
    juce::String error;
    auto xml = section("<value name=\"storeServer\">https://store.example/</value>"
                       "<value name=\"downloadServer\">http://127.0.0.1:9000</value>"
                       "<value name=\"passwordSalt\">abc123</value>"
                       "<value name=\"passwordKey\">AAECAw==</value>");
    ASSERT_NE(nullptr, xml);
    EXPECT_TRUE(settings.readFrom(*xml, error)) << error;
    EXPECT_EQ(juce::String("https://store.example"), settings.storeServer);
    EXPECT_EQ(juce::String("http://127.0.0.1:9000"), settings.downloadServer);
    EXPECT_EQ(juce::String("https://lib.example"), settings.libraryServer);
    EXPECT_EQ(juce::String("abc123"), settings.passwordSalt);
    EXPECT_EQ((std::vector<unsigned char>{0, 1, 2, 3}), settings.passwordKey);
}

TEST(EcosystemSettings, BadEntriesAreRefusedAndLeaveTheOldValues)
{
    EcosystemSettings settings;
    settings.storeServer = "https://store.example";
    settings.passwordKey = {9};
    juce::String error;
    auto xml = section("<value name=\"storeServer\">file:///etc</value><value name=\"passwordKey\">***</value>");
    EXPECT_FALSE(settings.readFrom(*xml, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(juce::String("https://store.example"), settings.storeServer);
    EXPECT_EQ(std::vector<unsigned char>{9}, settings.passwordKey);
}
} // namespace
