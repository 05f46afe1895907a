/*
 * Checks the version order and the search for the newest release in an appcast feed.
 * compareVersions is tested on pairs and then for consistency over a mixed list.
 * getLatestVersionNumber, whose expected results follow the same order, then runs on incomplete
 * feeds, generated feeds, namespace variants and feeds from a corpus. The last test runs the JUCE
 * unit tests registered in the process, among them the parser's own.
 */
#include "KivoUpdate/AppcastReader.h"
#include "XmlInput.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
juce::File sharedAppcasts()
{
    return testsupport::extraCorpus("appcast");
}

// An appcast whose items carry the given enclosure attributes (or none for an item without
// an enclosure).
std::unique_ptr<juce::XmlElement> makeAppcast(std::initializer_list<const char*> enclosures)
{
    // Declares the prefix, so that sparkle:version in the given attributes belongs to the
    // namespace the reader looks for.
    juce::String text = "<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">"
                        "<channel><title>t</title>";
    for (const auto* enclosure : enclosures)
    {
        text << "<item><title>r</title>";
        if (enclosure != nullptr)
            text << "<enclosure url=\"http://127.0.0.1/a.zip\" " << enclosure << "/>";
        text << "</item>";
    }
    text << "</channel></rss>";
    return KivoXml::parseXmlInput(text);
}

TEST(CompareVersions, OrdersByNumbersWithMissingPartsAsZero)
{
    // The result is 1 when the second version is newer and -1 when the first is, the reverse of
    // strcmp. For "2.10" against "2.9" the parts 10 and 9 compare as numbers, so the first is
    // newer: -1.
    const struct
    {
        const char* first;
        const char* second;
        int expected;
    } cases[] = {
        {"1.0", "1.0.5", 1},                                        // the shorter list continues with zeros
        {"1.0.5", "1.0", -1},                                       //
        {"1.0", "1.0.0", 0},                                        //
        {"1.0.0.0", "1", 0},                                        //
        {"2.10", "2.9", -1},                                        // numbers, not characters
        {"2.9", "2.10", 1},                                         //
        {"V2", "v2.0", 0},                                          //
        {"v2.0", "V2", 0},                                          //
        {"1.02", "1.2", 0},                                         // leading zeros do not count
        {"1.5beta", "1.5", 0},                                      // a run is read from its leading digits
        {"1.x", "1.0", 0},                                          // a run without digits reads as 0
        {"", "0", 0},                                               //
        {"", "0.0.1", 1},                                           //
        {"..1..", "1", 0},                                          // empty runs are dropped
        {"99999999999999999999999", "99999999999999999999998", -1}, // beyond any integer
        {"18446744073709551616", "1", -1},                          //
        {"6933", "0.9.19", -1},                                     //
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, compareVersions(c.first, c.second)) << c.first << " against " << c.second;
}

// Choosing the greatest of many items needs a consistent order. The list holds equal versions in
// different spellings, such as "" and "0" or "1.0.5" and "V1.0.5", and all 12 * 12 * 12 triples
// are tried.
TEST(CompareVersions, IsAntisymmetricAndTransitiveOverMixedTexts)
{
    const char* versions[] = {"", "0", "v0.0.1", "1", "1.0.5", "V1.0.5", "1.1", "1.10", "1.9.9", "2", "2.0.0.1", "10"};
    for (const auto* a : versions)
        for (const auto* b : versions)
        {
            EXPECT_EQ(compareVersions(a, b), -compareVersions(b, a)) << a << " / " << b;
            for (const auto* c : versions)
            {
                // At most 0 means that the first is at least as new as the second. Unless this
                // carries over from a, b and b, c to a, c, the winner could depend on the order of
                // the items.
                if (compareVersions(a, b) <= 0 && compareVersions(b, c) <= 0)
                {
                    EXPECT_LE(compareVersions(a, c), 0) << a << " / " << b << " / " << c;
                }
            }
        }
}

TEST(LatestVersionNumber, StructuralFailuresGiveEmptyTextAndSayWhy)
{
    EXPECT_EQ(juce::String(""), getLatestVersionNumber(nullptr));
    const struct
    {
        // Each feed gets one level further than the one before: rss, channel, item, enclosure. The
        // level that is missing decides the message.
        const char* text;
        const char* diagnostic;
    } cases[] = {
        {"<feed><channel><item><enclosure sparkle:version=\"1\"/></item></channel></feed>", "RSS tag not found"},
        {"<rss><item><enclosure sparkle:version=\"1\"/></item></rss>", "Channel not found"},
        {"<rss><channel><title>empty</title></channel></rss>", "No items found"},
        {"<rss><channel><item><title>no enclosure</title></item></channel></rss>", "Latest release not found"},
    };
    for (const auto& c : cases)
    {
        auto document = KivoXml::parseXmlInput(c.text);
        ASSERT_NE(nullptr, document) << c.text;
        testing::internal::CaptureStderr();
        const auto latest = getLatestVersionNumber(document.get());
        // Capturing ends right after the call: a second capture may not start while one is active,
        // and the next round opens its own.
        const auto said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(juce::String(""), latest) << c.text;
        EXPECT_NE(std::string::npos, said.find(std::string("getLatestVersionNumber: ") + c.diagnostic))
            << c.text << ": " << said;
    }
}

TEST(LatestVersionNumber, GreatestVersionWinsInAnyOrder)
{
    // The winner is returned as written, so "v3" keeps its prefix. An enclosure without a version
    // counts as 0 against others, but alone it gives empty text, not "0".
    const struct
    {
        std::initializer_list<const char*> enclosures;
        const char* expected;
    } cases[] = {
        {{"sparkle:version=\"2.0\"", "sparkle:version=\"2.1\""}, "2.1"},
        {{"sparkle:version=\"2.1\"", "sparkle:version=\"2.0\""}, "2.1"},
        {{"sparkle:version=\"2.9\"", "sparkle:version=\"2.10\"", "sparkle:version=\"2.2\""}, "2.10"},
        {{"sparkle:version=\"1.0\"", "sparkle:version=\"1.0.5\""}, "1.0.5"},
        {{"sparkle:version=\"1.0.5\"", "sparkle:version=\"1.0\""}, "1.0.5"},
        {{"sparkle:version=\"v3\"", "sparkle:version=\"V3.0\""}, "v3"}, // equal: the first stays
        {{"sparkle:version=\"3.0\"", nullptr, "sparkle:version=\"2.0\""}, "3.0"},
        {{"sparkle:version=\"1.0\"", "length=\"5\""}, "1.0"}, // no version reads as 0
        {{"length=\"5\""}, ""},
    };
    for (const auto& c : cases)
    {
        auto document = makeAppcast(c.enclosures);
        ASSERT_NE(nullptr, document);
        EXPECT_EQ(juce::String(c.expected), getLatestVersionNumber(document.get()));
    }
}

TEST(LatestVersionNumber, ReadsTheVersionElementAndAnyNamespacePrefix)
{
    // The version may also stand in an element beside the enclosure, and the spaces around it are
    // trimmed: " 4.0 " is returned as "4.0" and beats the attribute 3.0.
    auto elementStyle =
        KivoXml::parseXmlInput("<rss xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel>"
                               "<item><sparkle:version> 4.0 </sparkle:version><enclosure url=\"a\"/></item>"
                               "<item><enclosure url=\"b\" sparkle:version=\"3.0\"/></item>"
                               "<item><sparkle:version>9.0</sparkle:version></item>" // nothing to download
                               "</channel></rss>");
    ASSERT_NE(nullptr, elementStyle);
    EXPECT_EQ(juce::String("4.0"), getLatestVersionNumber(elementStyle.get()));

    // Here "up" is bound to the namespace and "sparkle" is not. The 7.0 is therefore ignored, and
    // of 1.2 and 1.10 the second wins, as 10 is greater than 2.
    auto otherPrefix =
        KivoXml::parseXmlInput("<rss xmlns:up=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel>"
                               "<item><enclosure url=\"a\" up:version=\"1.2\" sparkle:version=\"7.0\"/></item>"
                               "<item><enclosure url=\"b\" up:version=\"1.10\"/></item>"
                               "</channel></rss>");
    ASSERT_NE(nullptr, otherPrefix);
    EXPECT_EQ(juce::String("1.10"), getLatestVersionNumber(otherPrefix.get()));
}

TEST(LatestVersionNumber, RealAppcastsGiveTheirLatestRelease)
{
    // Has to come before the files are opened, so that a missing corpus skips the test instead of
    // failing it.
    VQ_SKIP_WITHOUT_EXTRA_CORPUS("appcast");
    const struct
    {
        const char* file;
        const char* expected;
    } cases[] = {
        {"hammerspoon-appcast.xml", "6933"},
        {"maccy-appcast.xml", "46"},
        {"sparkle-SampleAppcast.xml", "241"},
        {"sparkle-tests-testappcast.xml", "5.0"},
        {"sparkle-tests-testappcast_channels.xml", "7.0"},
        {"sparkle-tests-testappcast_info_updates.xml", "4.0"},
        {"sparkle-tests-testnamespaces.xml", "3.0"},
        {"sparkle-tests-test-relative-urls.xml", "3.0"},
        {"winsparkle-dotnet-example-appcast.xml", "1.1.0"},
    };
    for (const auto& c : cases)
    {
        auto document = KivoXml::parseXmlInputFile(sharedAppcasts().getChildFile(c.file));
        ASSERT_NE(nullptr, document) << c.file;
        EXPECT_EQ(juce::String(c.expected), getLatestVersionNumber(document.get())) << c.file;
    }
}

TEST(AppcastSelfTest, IsRegisteredAndPassesInARunOfAllUnitTests)
{
    auto& all = juce::UnitTest::getAllTests();
    // JUCE unit tests add themselves to this list when constructed, so finding one proves that an
    // instance exists. The name must match letter for letter, here and in the result loop.
    auto found = std::find_if(all.begin(), all.end(),
                              [](juce::UnitTest* test) { return test->getName() == "Appcasp Parser testing"; });
    ASSERT_NE(all.end(), found);
    EXPECT_NE(nullptr, dynamic_cast<AppcaspParserTests*>(*found));

    // What "--tests" does: every registered test, with JUCE's runner.
    juce::UnitTestRunner runner;
    // JUCE would otherwise raise an assertion at a failure; with this off, failures are counted
    // and reported below.
    runner.setAssertOnFailure(false);
    runner.runAllTests();
    ASSERT_GE(runner.getNumResults(), 2);
    int appcastResults = 0;
    for (int i = 0; i < runner.getNumResults(); ++i)
    {
        const auto* result = runner.getResult(i);
        EXPECT_EQ(0, result->failures) << result->unitTestName << " / " << result->subcategoryName;
        if (result->unitTestName == "Appcasp Parser testing")
        {
            ++appcastResults;
            // A result without any passes would also have no failures, so an empty section is
            // caught here.
            EXPECT_GT(result->passes, 0) << result->subcategoryName;
        }
    }
    // JUCE makes one result for each beginTest call, so the parser test must have exactly two
    // sections; adding one means changing this number.
    EXPECT_EQ(2, appcastResults);
}
} // namespace
