/*
 * Runs the update feed functions against a local HTTP server and checks their results, the files
 * they write and the requests they make. The fixture points the feed address at that server and
 * TMPDIR at a temporary folder. A test then publishes feed JSON, often with a release file and its
 * MD5 checksum, before it calls a lookup or a download. A missing result shows as a void value, an
 * empty string or 0xFFFF. The feed address outlives each fixture, so it is saved before a test and
 * restored after it.
 */
#include "KivoUpdate/ProductUpdateFeed.h"

#include "httpserver/HttpTestServer.h"
#include "support/TestSupport.h"

#include <juce_cryptography/juce_cryptography.h>

#include <gtest/gtest.h>

namespace
{
// Gives the digest in lower-case hex, the only spelling the download accepts;
// ChecksumMismatchWritesNothing relies on that.
std::string md5Of(const std::string& bytes)
{
    return juce::MD5(bytes.data(), bytes.size()).toHexString().toStdString();
}

// The partner's update server: the feed at "/products.json" and release files beside it.
// Downloads go below a temporary folder of the test's own.
class ProductFeed : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A server that does not start ends the test here, before the feed address is changed.
        ASSERT_TRUE(server.start());
        previousAddress = getProductFeedAddress();
        setProductFeedAddress(server.urlFor("/products.json"));
    }

    // Without this, later code in the same process would keep asking a server that is gone.
    void TearDown() override { setProductFeedAddress(previousAddress); }

    // Tests call this repeatedly and rely on the newest feed replacing the one served before at
    // the same path.
    void serveFeed(const std::string& json, int status = 200)
    {
        server.addRoute(sim::makeRoute("/products.json", json, status, "application/json"));
    }

    // A feed with one product "dravik" whose "firmware" release is the given file.
    void serveRelease(const std::string& path, const std::string& checksum, const char* version = "1.4.2",
                      int deviceNumber = 0x0142)
    {
        // The base address ends in a slash and the path begins with one, so one is dropped. The
        // path goes in unescaped, which lets tests put spaces or sequences such as %2F into the
        // feed as they are.
        const auto url = juce::String(server.urlFor("/")).dropLastCharacters(1) + juce::String(path);
        // The text is joined without JSON escaping, so arguments must hold no quotes or
        // backslashes. The default number 0x0142 is written in decimal, as 322.
        auto release = juce::String(R"({"version": ")") + version + R"(", "device_release_number": )" +
                       juce::String(deviceNumber) + R"(, "checksum": ")" + checksum + R"(", "binary": {"url": ")" +
                       url + R"("}})";
        // The closing brackets end, in order, the component, the component list, the product, the
        // product list and the feed.
        serveFeed(R"({"products": [{"name": "dravik", "components": [{"name": "firmware", "latest_release": )" +
                  release.toStdString() + "}]}]}");
    }

    // Built from the temporary folder, so it matches the code's own download folder only while
    // TMPDIR points there.
    juce::File downloads() const { return temp.get().getChildFile("Ostrid/Kivo/Update"); }

    sim::HttpTestServer server;
    juce::String previousAddress;
    testsupport::TempFolder temp;
    // Must stay below temp: members are initialised in order of declaration, and this one reads
    // temp's path.
    testsupport::ScopedEnvironmentVariable tmpdir{"TMPDIR", temp.get().getFullPathName().toRawUTF8()};
};

// Every entry carries a different version, so the result tells which one was chosen. "Dravik" is
// lower-cased to "dravik", which passes over the feed's "DRAVIK" and the product without a name.
// Within the product, "FirmWare" matches but has no release object, so the search goes on to
// "FIRMWARE" with 1.2.3 and stops before 4.4.
TEST_F(ProductFeed, FindsTheReleaseOfProductAndComponent)
{
    serveFeed(R"({"products": [
        {"name": "other", "components": [{"name": "firmware", "latest_release": {"version": "9.9"}}]},
        {"name": "DRAVIK", "components": [{"name": "firmware", "latest_release": {"version": "8.8"}}]},
        {"components": [{"name": "firmware", "latest_release": {"version": "7.7"}}]},
        {"name": "dravik", "components": [
            {"latest_release": {"version": "6.6"}},
            {"name": "dsp", "latest_release": {"version": "5.5"}},
            {"name": "FirmWare", "latest_release": "not an object"},
            {"name": "FIRMWARE", "latest_release": {"version": "1.2.3", "device_release_number": 291}},
            {"name": "firmware", "latest_release": {"version": "4.4"}}]}]})");
    // The product name must match in lower case; a component's name is lower-cased first.
    EXPECT_EQ(juce::String("1.2.3"), getLatestReleaseVersion("Dravik", "firmware"));
    EXPECT_EQ(291, getLatestReleaseDeviceNumber("Dravik", "firmware"));
    EXPECT_EQ(juce::String("5.5"), getLatestReleaseVersion("dravik", "dsp"));
    EXPECT_EQ(juce::String(""), getLatestReleaseVersion("dravik", "Firmware")); // the component name is taken as given
    EXPECT_EQ(juce::String(""), getLatestReleaseVersion("dravik", "bootloader"));
    // 0xFFFF stands for no release at all, unlike a release without a number, which gives 0.
    EXPECT_EQ(0xFFFF, getLatestReleaseDeviceNumber("dravik", "bootloader"));
    EXPECT_TRUE(findLatestRelease("dravik", "bootloader").isVoid());
    // Six getter calls and one findLatestRelease() make 7, so a lookup added above changes this
    // count.
    EXPECT_EQ(7, server.getHitCount("/products.json")); // fetched anew for every call
}

TEST_F(ProductFeed, DeviceReleaseNumbers)
{
    // 0xFFFF is both a legal number (65535) and the answer for an unusable one, so a caller cannot
    // tell these apart. The text "512" is converted, while 65536 and -1 fall just outside the
    // range on either side.
    const struct
    {
        const char* release;
        int expected;
    } cases[] = {
        {R"({"version": "1"})", 0}, // absent from an existing release
        {R"({"device_release_number": 4660})", 0x1234},
        {R"({"device_release_number": 65535})", 0xFFFF},
        {R"({"device_release_number": 65536})", 0xFFFF}, // does not fit 16 bits
        {R"({"device_release_number": -1})", 0xFFFF},
        {R"({"device_release_number": "512"})", 512},
        {R"({"device_release_number": 9223372036854775807})", 0xFFFF}, // the largest that is read, too large
    };
    for (const auto& c : cases)
    {
        serveFeed(
            std::string(R"({"products": [{"name": "dravik", "components": [{"name": "firmware", "latest_release": )") +
            c.release + "}]}]}");
        EXPECT_EQ(c.expected, getLatestReleaseDeviceNumber("dravik", "firmware")) << c.release;
    }
}

// The first two bodies are complete, valid feeds, so only their status of 500 or 404 can cause the
// refusal. The others come with status 200 and must fail on their content.
TEST_F(ProductFeed, UnreadableFeedsGiveNoRelease)
{
    const struct
    {
        std::string body;
        int status;
    } cases[] = {
        {R"({"products": [{"name": "dravik", "components": [{"name": "firmware", "latest_release": {"version": "1"}}]}]})",
         500},
        {R"({"products": [{"name": "dravik", "components": [{"name": "firmware", "latest_release": {"version": "1"}}]}]})",
         404},
        {"", 200},
        {"{\"products\": [", 200},
        {"[]", 200},
        {R"({"products": {"name": "dravik"}})", 200},
        {"\xff\xfe{}", 200},
        {std::string(100000, '[') + std::string(100000, ']'), 200}, // nesting that would exhaust the stack
        // A release number of 2^64 + 258, which the parser would wrap round to 258 (in range).
        {R"({"products": [{"name": "dravik", "components": [{"name": "firmware", "latest_release": )"
         R"({"version": "1", "device_release_number": 18446744073709551874}}]}]})",
         200},
        {R"({"products": [], "serial": -18446744073709551616})", 200},
    };
    for (const auto& c : cases)
    {
        serveFeed(c.body, c.status);
        EXPECT_TRUE(findLatestRelease("dravik", "firmware").isVoid()) << c.body.substr(0, 40);
        EXPECT_EQ(juce::String(""), getLatestReleaseVersion("dravik", "firmware"));
        EXPECT_EQ(0xFFFF, getLatestReleaseDeviceNumber("dravik", "firmware"));
        // A download starts with the same lookup, so it has to end with an empty path here too.
        EXPECT_EQ(juce::String(""), downloadLatestRelease("dravik", "firmware"));
    }

    // With nothing listening any more, the request itself fails, and the outcome must be the same
    // as for a bad feed.
    server.stop();
    EXPECT_TRUE(findLatestRelease("dravik", "firmware").isVoid());
}

TEST_F(ProductFeed, DownloadsAReleaseWhoseChecksumMatches)
{
    const auto image = sim::makePatternBody(200000, 7);
    server.addRoute(sim::makeRoute("/files/dravik-1.4.2.bin", image));
    serveRelease("/files/dravik-1.4.2.bin", md5Of(image));

    const auto path = downloadLatestRelease("dravik", "firmware");
    // The file takes its name from the last part of the release's address, not from the product or
    // version.
    EXPECT_EQ(downloads().getChildFile("dravik-1.4.2.bin").getFullPathName(), path);
    juce::MemoryBlock written;
    ASSERT_TRUE(juce::File(path).loadFileAsData(written));
    // The string is built with an explicit size, so a zero byte in the image would not cut the
    // comparison short.
    EXPECT_EQ(image, std::string(static_cast<const char*>(written.getData()), written.getSize()));
    // Nothing else is left in the folder, hidden temporary files included.
    EXPECT_EQ(1, downloads().findChildFiles(juce::File::findFilesAndDirectories, false, "*").size());
}

// The feed holds the address with plain spaces, which an HTTP request line cannot carry.
TEST_F(ProductFeed, SpacesInTheAddressAreSentEscapedAndTheFileKeepsThem)
{
    const std::string image = "firmware image with spaces";
    server.addRoute(sim::makeRoute("/files/Dravik Firmware 1.5.bin", image));
    serveRelease("/files/Dravik Firmware 1.5.bin", md5Of(image));

    const auto path = downloadLatestRelease("dravik", "firmware");
    EXPECT_EQ(downloads().getChildFile("Dravik Firmware 1.5.bin").getFullPathName(), path);
    EXPECT_EQ(juce::String(image), juce::File(path).loadFileAsString());
    // Hits are counted under the unescaped path, so a count of 1 shows that the escaped request
    // led to the right file.
    EXPECT_EQ(1, server.getHitCount("/files/Dravik Firmware 1.5.bin"));
}

TEST_F(ProductFeed, ChecksumMismatchWritesNothing)
{
    const std::string image = "the real image";
    server.addRoute(sim::makeRoute("/files/fw.bin", image));
    const auto upper = juce::String(md5Of(image)).toUpperCase().toStdString();
    // The first checksum is the right digest in upper case, so the comparison is case-sensitive.
    // The empty one shows that a missing checksum is a mismatch and does not switch the check off.
    for (const auto& checksum : {upper, md5Of("another image"), std::string()})
    {
        serveRelease("/files/fw.bin", checksum);
        EXPECT_EQ(juce::String(""), downloadLatestRelease("dravik", "firmware")) << checksum;
        EXPECT_FALSE(downloads().getChildFile("fw.bin").exists());
    }
    // One hit for each checksum proves that the file was fetched every time and refused only
    // afterwards.
    EXPECT_EQ(3, server.getHitCount("/files/fw.bin"));

    // An earlier good download of that name stays as it was.
    serveRelease("/files/fw.bin", md5Of(image));
    ASSERT_NE(juce::String(""), downloadLatestRelease("dravik", "firmware"));
    serveRelease("/files/fw.bin", upper);
    EXPECT_EQ(juce::String(""), downloadLatestRelease("dravik", "firmware"));
    // A refused download must not touch the file already in place, so the new data cannot go
    // straight into it before the check.
    EXPECT_EQ(juce::String(image), downloads().getChildFile("fw.bin").loadFileAsString());
}

TEST_F(ProductFeed, FailedTransfersAndWritesGiveNoFile)
{
    const auto image = sim::makePatternBody(50000, 3);

    // A server error instead of the file.
    server.addRoute(sim::makeRoute("/files/broken.bin", "Internal Server Error", 500));
    // The checksum fits the error text, so only the status 500 can make this download fail.
    serveRelease("/files/broken.bin", md5Of("Internal Server Error"));
    EXPECT_EQ(juce::String(""), downloadLatestRelease("dravik", "firmware"));

    // A transfer that breaks off half way.
    sim::HttpRoute cut = sim::makeRoute("/files/cut.bin", image);
    // Only 20000 of the 50000 bytes are sent, while the checksum below covers the whole image.
    cut.responses.front().truncateAfter = 20000;
    server.addRoute(cut);
    serveRelease("/files/cut.bin", md5Of(image));
    EXPECT_EQ(juce::String(""), downloadLatestRelease("dravik", "firmware"));
    EXPECT_FALSE(downloads().getChildFile("cut.bin").exists());

    // The download folder cannot be made: a file stands where it should be.
    server.addRoute(sim::makeRoute("/files/good.bin", image));
    serveRelease("/files/good.bin", md5Of(image));
    // A plain file named "Ostrid" blocks the creation of Ostrid/Kivo/Update.
    ASSERT_TRUE(temp.get().getChildFile("Ostrid").replaceWithText("in the way"));
    EXPECT_EQ(juce::String(""), downloadLatestRelease("dravik", "firmware"));
    ASSERT_TRUE(temp.get().getChildFile("Ostrid").deleteFile());
    // The same release succeeds once the obstacle is gone, so the failure before came from the
    // folder alone.
    EXPECT_NE(juce::String(""), downloadLatestRelease("dravik", "firmware"));
}

TEST_F(ProductFeed, AddressesThatNameNoPlainFileAreRefused)
{
    const std::string image = "x";
    // The names are judged after unescaping: %2E%2E becomes "..", and a%2F.. becomes "a/..", whose
    // last part is again "..". The first path has no name at all and the last one is a zero
    // character. Each file is served with a fitting checksum, so only its name can be the reason
    // for the refusal.
    for (const char* path :
         {"/files/", "/files/.", "/files/..", "/files/%2E%2E", "/files/%2e", "/files/a%2F..", "/files/%00"})
    {
        server.addRoute(sim::makeRoute(path, image));
        serveRelease(path, md5Of(image));
        EXPECT_EQ(juce::String(""), downloadLatestRelease("dravik", "firmware")) << path;
    }
    EXPECT_FALSE(temp.get().getChildFile("Ostrid/Kivo/x").exists());

    // A name that unescapes to a path keeps only its last part, inside the download folder.
    // (The server sees the path unescaped.)
    server.addRoute(sim::makeRoute("/files/../../escaped.bin", image));
    serveRelease("/files/..%2F..%2Fescaped.bin", md5Of(image));
    EXPECT_EQ(downloads().getChildFile("escaped.bin").getFullPathName(), downloadLatestRelease("dravik", "firmware"));
    // This is where "../../escaped.bin" would end up if it were followed from Ostrid/Kivo/Update.
    EXPECT_FALSE(temp.get().getChildFile("Ostrid/escaped.bin").exists());
}

TEST_F(ProductFeed, OnlyHttpAddressesAreFetched)
{
    // The file exists and its checksum is right, which leaves the file address as the only reason
    // to refuse it.
    const auto local = temp.get().getChildFile("local.bin");
    ASSERT_TRUE(local.replaceWithText("local"));
    const auto release = juce::String(R"({"products": [{"name": "dravik", "components": [{"name": "firmware",
        "latest_release": {"checksum": ")") +
                         juce::String(md5Of("local")) + R"(", "binary": {"url": ")" + juce::URL(local).toString(false) +
                         R"("}}}]}]})";
    serveFeed(release.toStdString());
    EXPECT_EQ(juce::String(""), downloadLatestRelease("dravik", "firmware"));

    // Here the address is the number 5 instead of text, which must also end in an empty path.
    serveFeed(R"({"products": [{"name": "dravik", "components": [{"name": "firmware",
        "latest_release": {"checksum": "0", "binary": {"url": 5}}}]}]})");
    EXPECT_EQ(juce::String(""), downloadLatestRelease("dravik", "firmware"));
}
} // namespace
