#include "KivoUpdate/AppcastReader.h"

#include "XmlInput.h"

#include <vector>

namespace
{
// The namespace that Sparkle's own elements and attributes live in.
const juce::String sparkleNamespace = "http://www.andymatuschak.org/xml-namespaces/sparkle";

void writeDiagnostic(const juce::String& line)
{
    juce::Logger::outputDebugString(line);
}

// The numbers of a version text, each as its decimal digits without leading zeros, so that
// numbers of any length compare correctly without overflowing an integer.
std::vector<juce::String> splitVersion(const juce::String& version)
{
    std::vector<juce::String> numbers;
    juce::String run;
    auto finishRun = [&]
    {
        if (run.isNotEmpty())
        {
            auto digits = run.initialSectionContainingOnly("0123456789").trimCharactersAtStart("0");
            numbers.push_back(digits);
        }
        run.clear();
    };
    for (auto p = version.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c == 'v' || c == 'V' || c == '.')
            finishRun();
        else
            run += juce::String::charToString(c);
    }
    finishRun();
    return numbers;
}

int compareNumbers(const juce::String& a, const juce::String& b)
{
    if (a.length() != b.length())
        return a.length() > b.length() ? -1 : 1;
    const int order = a.compare(b);
    return order > 0 ? -1 : (order < 0 ? 1 : 0);
}

// The prefix that the document binds to Sparkle's namespace ("sparkle" in nearly every
// appcast, but any prefix is allowed).
juce::String findSparklePrefix(const juce::XmlElement& rss)
{
    for (int i = 0; i < rss.getNumAttributes(); ++i)
    {
        const auto name = rss.getAttributeName(i);
        if (name.startsWith("xmlns:") && rss.getAttributeValue(i) == sparkleNamespace)
            return name.fromFirstOccurrenceOf(":", false, false);
    }
    return "sparkle";
}

// The release version an item announces; false when the item offers nothing to download.
bool readItemVersion(const juce::XmlElement& item, const juce::String& versionName, juce::String& version)
{
    const auto* enclosure = item.getChildByName("enclosure");
    if (enclosure == nullptr)
        return false;
    if (enclosure->hasAttribute(versionName))
        version = enclosure->getStringAttribute(versionName);
    else if (const auto* element = item.getChildByName(versionName))
        version = element->getAllSubText().trim();
    else
        version = {};
    return true;
}

// The self test's appcast around the given "item" elements.
juce::String sampleAppcast(const juce::String& items)
{
    return R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle" xmlns:dc="http://purl.org/dc/elements/1.1/">
  <channel>
    <title>Sparkle Test App Changelog</title>
    <link>http://sparkle-project.org/files/sparkletestcast.xml</link>
    <description>Most recent changes with links to updates.</description>
    <language>en</language>
)" + items +
           R"(  </channel>
</rss>
)";
}

const char* const sampleRelease20 = R"(    <item>
      <title>Version 2.0</title>
      <description>First release of the test app.</description>
      <pubDate>Sat, 26 Jul 2014 15:20:11 +0000</pubDate>
      <enclosure url="http://localhost/Sparkle_Test_App.zip" sparkle:version="2.0" length="107758" type="application/octet-stream" />
    </item>
)";

const char* const sampleRelease21 = R"(    <item>
      <title>Version 2.1</title>
      <description>Second release of the test app.</description>
      <pubDate>Sun, 27 Jul 2014 10:02:51 +0000</pubDate>
      <enclosure url="http://localhost/Sparkle_Test_App_2.1.zip" sparkle:version="2.1" length="107960" type="application/octet-stream" />
    </item>
)";

// Registers the self test with JUCE's list of all unit tests.
AppcaspParserTests appcastParserTests;
} // namespace

int compareVersions(const juce::String& first, const juce::String& second)
{
    const auto a = splitVersion(first);
    const auto b = splitVersion(second);
    const auto count = std::max(a.size(), b.size());
    for (size_t i = 0; i < count; ++i)
    {
        const auto order = compareNumbers(i < a.size() ? a[i] : juce::String(), i < b.size() ? b[i] : juce::String());
        if (order != 0)
            return order;
    }
    return 0;
}

juce::String getLatestVersionNumber(const juce::XmlElement* document)
{
    if (document == nullptr)
        return {};
    if (!document->hasTagName("rss"))
    {
        writeDiagnostic("getLatestVersionNumber: RSS tag not found");
        return {};
    }
    const auto* channel = document->getChildByName("channel");
    if (channel == nullptr)
    {
        writeDiagnostic("getLatestVersionNumber: Channel not found");
        return {};
    }
    if (channel->getChildByName("item") == nullptr)
    {
        writeDiagnostic("getLatestVersionNumber: No items found");
        return {};
    }

    // One pass keeping the greatest: the first of equal versions stays.
    const auto versionName = findSparklePrefix(*document) + ":version";
    bool found = false;
    juce::String latest;
    for (const auto* item : channel->getChildWithTagNameIterator("item"))
    {
        juce::String version;
        if (!readItemVersion(*item, versionName, version))
            continue;
        if (!found || compareVersions(version, latest) < 0)
            latest = version;
        found = true;
    }
    if (!found)
    {
        writeDiagnostic("getLatestVersionNumber: Latest release not found");
        return {};
    }
    return latest;
}

AppcaspParserTests::AppcaspParserTests() : juce::UnitTest("Appcasp Parser testing") {}

void AppcaspParserTests::runTest()
{
    // Parsed for each run, not kept by the object: it lives in static storage, made before and
    // destroyed after the XML classes' own statics.
    const auto oneRelease = KivoXml::parseXmlInput(sampleAppcast(sampleRelease20));
    const auto twoReleases = KivoXml::parseXmlInput(sampleAppcast(juce::String(sampleRelease20) + sampleRelease21));

    beginTest("isVersionNumberGreater");
    const struct
    {
        const char* first;
        const char* second;
        int expected;
    } cases[] = {
        {"v1.0.0", "v0.0.1", -1}, {"1.0.0", "0.0.1", -1},  {"V1.0.0", "V0.0.1", -1}, {"v1.0.1", "v1.0.0", -1},
        {"1.1.1", "v1.1.0", -1},  {"v0.0.1", "v1.0.0", 1}, {"0.0.1", "1.0.0", 1},    {"V0.0.1", "V1.0.0", 1},
        {"v1.0.0", "v1.0.1", 1},  {"1.1.0", "v1.1.1", 1},  {"v0.0.1", "v0.0.1", 0},  {"1.0.0", "1.0.0", 0},
        {"1.0.0", "V1.0.0", 0},
    };
    for (const auto& c : cases)
        expectEquals(compareVersions(c.first, c.second), c.expected,
                     juce::String(c.first) + " against " + juce::String(c.second));

    beginTest("getLatestVersionNumber");
    expectEquals(getLatestVersionNumber(oneRelease.get()), juce::String("2.0"));
    expectEquals(getLatestVersionNumber(twoReleases.get()), juce::String("2.1"));
}
