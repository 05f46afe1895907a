/*
 * Checks how the settings for the web services are read from a configuration section and passed
 * on. readFrom changes only what the section names and what is valid; a refused entry keeps its
 * old value and leaves an error text. EcosystemSettings::set then makes the settings current for
 * the whole process and hands the authorities file to the network code.
 */
#include "ecosystem/EcosystemSettings.h"
#include "common/Configuration.h"
#include "common/NetworkRead.h"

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
    // A single slash at the end is accepted as part of an origin, but any further path is not.
    for (const char* good : {"https://store.example", "http://127.0.0.1:8088", "https://store.example/"})
        EXPECT_TRUE(EcosystemSettings::isOrigin(good)) << good;
    for (const char* bad : {"", "store.example", "ftp://store.example", "file:///tmp", "https://", "https://a/b",
                            "https://a?b", "https://user@a", "https://a b"})
        EXPECT_FALSE(EcosystemSettings::isOrigin(bad)) << bad;
}

TEST(EcosystemSettings, TheSectionReplacesWhatItNames)
{
    EcosystemSettings settings;
    // The section below does not name this server, so the value must still be there after reading.
    settings.libraryServer = "https://lib.example";
    juce::String error;
    auto xml = section("<value name=\"storeServer\">https://store.example/</value>"
                       "<value name=\"downloadServer\">http://127.0.0.1:9000</value>"
                       "<value name=\"passwordSalt\">abc123</value>"
                       "<value name=\"passwordKey\">AAECAw==</value>");
    ASSERT_NE(nullptr, xml);
    EXPECT_TRUE(settings.readFrom(*xml, error)) << error;
    // The slash at the end is dropped, so paths can be appended to the stored origin in one way.
    EXPECT_EQ(juce::String("https://store.example"), settings.storeServer);
    EXPECT_EQ(juce::String("http://127.0.0.1:9000"), settings.downloadServer);
    EXPECT_EQ(juce::String("https://lib.example"), settings.libraryServer);
    EXPECT_EQ(juce::String("abc123"), settings.passwordSalt);
    // The key is Base64 text in the section and raw bytes in the settings; the salt stays text.
    EXPECT_EQ((std::vector<unsigned char>{0, 1, 2, 3}), settings.passwordKey);
}

TEST(EcosystemSettings, BadEntriesAreRefusedAndLeaveTheOldValues)
{
    EcosystemSettings settings;
    settings.storeServer = "https://store.example";
    settings.passwordKey = {9};
    juce::String error;
    // Both entries are bad in their own way, an origin with the wrong scheme and a key that is not
    // Base64, and neither may touch its old value.
    auto xml = section("<value name=\"storeServer\">file:///etc</value><value name=\"passwordKey\">***</value>");
    EXPECT_FALSE(settings.readFrom(*xml, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(juce::String("https://store.example"), settings.storeServer);
    EXPECT_EQ(std::vector<unsigned char>{9}, settings.passwordKey);
}

TEST(EcosystemSettings, TrustedAuthoritiesAreAnExistingFileAndReachNetworkReads)
{
    juce::TemporaryFile authorities(".pem");
    ASSERT_TRUE(authorities.getFile().replaceWithText("-----BEGIN CERTIFICATE-----\n"));
    const auto path = authorities.getFile().getFullPathName();

    EcosystemSettings settings;
    juce::String error;
    EXPECT_TRUE(settings.readFrom(*section("<value name=\"trustedAuthorities\">" + path + "</value>"), error)) << error;
    EXPECT_EQ(path, settings.trustedAuthorities);
    // A relative path, a missing file and a folder are all refused. The error has to contain the
    // path, so that the wrong entry can be found.
    for (const juce::String& bad : {juce::String("relative/authorities.pem"), path + ".missing",
                                    authorities.getFile().getParentDirectory().getFullPathName()})
    {
        error.clear();
        EXPECT_FALSE(settings.readFrom(*section("<value name=\"trustedAuthorities\">" + bad + "</value>"), error))
            << bad;
        EXPECT_TRUE(error.contains(bad)) << error;
        EXPECT_EQ(path, settings.trustedAuthorities);
    }

    // The current settings are shared by the whole process. They are kept here and put back at the
    // end, so that other tests do not see this file.
    const auto old = EcosystemSettings::get();
    EcosystemSettings::set(settings);
    EXPECT_EQ(path, common::getTrustedAuthoritiesFile());
    // An empty value is no error but the way to remove the authorities file, and set passes that
    // on as well.
    EXPECT_TRUE(settings.readFrom(*section("<value name=\"trustedAuthorities\"></value>"), error)); // none again
    EcosystemSettings::set(settings);
    EXPECT_TRUE(common::getTrustedAuthoritiesFile().isEmpty());
    EcosystemSettings::set(old);
}
} // namespace
