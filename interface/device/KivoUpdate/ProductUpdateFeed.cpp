/*
 * Reads the product feed over the network, picks out one component's latest release and stores
 * that release's file on disk. A lookup runs from fetchFeed through findLatestRelease, and the
 * version, device number and download functions all work on the release object it returns. A
 * download is held in memory until its checksum matches, then goes to disk through writeVerified.
 * The address and the timeout are the state that outlives a call, the first guarded by a mutex,
 * the second an atomic.
 */
#include "KivoUpdate/ProductUpdateFeed.h"

#include "common/FileNames.h"
#include "common/JsonReading.h"
#include "common/NetworkRead.h"

#include <juce_cryptography/juce_cryptography.h>

#include <atomic>
#include <mutex>

namespace
{
// The maker's server is not known to this build: the real address comes from the setting.
const char* const defaultFeedAddress = "https://updates.ostrid.invalid/products.json";

// A product feed is a few kilobytes; anything far larger is not one.
constexpr size_t maxFeedBytes = 4 * 1024 * 1024;
// JUCE's JSON reader recurses once per nesting level: deeper documents are refused unread.
constexpr int maxFeedNesting = 64;
// A release file is a firmware image: refuse anything of absurd size.
constexpr juce::uint64 maxReleaseBytes = 256ull * 1024 * 1024;

// Guards the string behind feedAddress(): a juce::String must not be copied in one thread while
// another assigns it.
std::mutex addressLock;
constexpr int defaultFeedTimeoutMs = 10000;
std::atomic<int> feedTimeoutMs{defaultFeedTimeoutMs};

// The address is worked out on the first call, so a later change of the environment variable has
// no effect. The reference leads to the shared string itself: use it only while holding
// addressLock.
juce::String& feedAddress()
{
    static juce::String address = []
    {
        const auto configured = juce::SystemStats::getEnvironmentVariable("OSTRID_PRODUCT_FEED", {});
        return configured.isNotEmpty() ? configured : juce::String(defaultFeedAddress);
    }();
    return address;
}

void writeFeedDiagnostic(const juce::String& line)
{
    juce::Logger::outputDebugString(line);
}

bool isHttpAddress(const juce::String& address)
{
    return address.startsWithIgnoreCase("https://") || address.startsWithIgnoreCase("http://");
}

juce::var fetchFeed()
{
    // A copy, so the failure line names the address that was really read even when another thread
    // sets a new one meanwhile.
    const auto address = getProductFeedAddress();
    juce::MemoryBlock data;
    const auto read = common::readWholeResource(address, data, true, getProductFeedTimeoutMs());
    if (read.outcome != common::NetworkReadResult::complete)
    {
        writeFeedDiagnostic(common::describeNetworkFailure(read, address));
        return {};
    }
    if (data.getSize() == 0 || data.getSize() > maxFeedBytes)
        return {};
    // The bytes must be proven UTF-8 before they become a juce::String. The size check above also
    // keeps the cast to int in range.
    if (!juce::CharPointer_UTF8::isValidString(static_cast<const char*>(data.getData()), (int) data.getSize()))
        return {};
    const auto text = data.toString();
    juce::var feed;
    if (common::parseJson(text, feed, maxFeedNesting).failed())
        return {};
    return feed;
}

// The file name a release is stored under: the address's last segment, unescaped. Empty when
// that names no plain file in the download folder.
juce::String releaseFileName(const juce::String& address)
{
    // The segment is cut twice because unescaping can bring new slashes: "kivo%2Ffw%201.bin"
    // becomes "kivo/fw 1.bin", and the second cut leaves "fw 1.bin". An address that ends in a
    // slash gives an empty name.
    auto name = juce::URL::removeEscapeChars(address.fromLastOccurrenceOf("/", false, false));
    name = name.fromLastOccurrenceOf("/", false, false);
    return common::isPlainFileName(name) ? name : juce::String();
}

// Stores the bytes so that the target name only ever receives a complete, checked copy. On an
// early return the TemporaryFile destructor deletes the partial file.
bool writeVerified(const juce::File& target, const juce::MemoryBlock& bytes, const juce::String& checksum)
{
    auto folder = target.getParentDirectory();
    if (!folder.createDirectory().wasOk())
        return false;
    // Written beside the target and moved into place only once the written copy is whole.
    juce::TemporaryFile temporary(target, juce::TemporaryFile::useHiddenFile);
    if (!temporary.getFile().replaceWithData(bytes.getData(), bytes.getSize()))
        return false;
    // A short write shows here cheaply, before the whole file is read back for the hash.
    if (temporary.getFile().getSize() != (juce::int64) bytes.getSize())
        return false;
    // Hashes what is on disk, not the buffer, which the caller has already checked.
    if (juce::MD5(temporary.getFile()).toHexString() != checksum)
        return false;
    // The temporary file sits in the target's folder, so this is a move within one folder; it
    // replaces a file already stored under that name.
    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace

juce::String getProductFeedAddress()
{
    std::lock_guard<std::mutex> lock(addressLock);
    return feedAddress();
}

void setProductFeedAddress(const juce::String& address)
{
    std::lock_guard<std::mutex> lock(addressLock);
    feedAddress() = address;
}

int getProductFeedTimeoutMs()
{
    return feedTimeoutMs.load();
}

void setProductFeedTimeoutMs(int milliseconds)
{
    // A transfer already running keeps the timeout it was started with; the new value counts from
    // the next read.
    feedTimeoutMs = milliseconds > 0 ? milliseconds : defaultFeedTimeoutMs;
}

juce::File getReleaseDownloadFolder()
{
    return juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("Ostrid/Kivo/Update");
}

juce::var findLatestRelease(const juce::String& productName, const juce::String& componentName)
{
    const auto feed = fetchFeed();
    // A failed fetch arrives here as a void var and ends the same way as a document whose top
    // level is not an object.
    if (!feed.isObject())
        return {};
    const auto* products = feed["products"].getArray();
    if (products == nullptr)
        return {};

    const auto product = productName.toLowerCase();
    for (const auto& entry : *products)
    {
        // A missing name reads as empty text, which would equal an empty productName; hasProperty
        // rules that match out. The feed's own product name is compared as written, so "Kivo" in
        // the feed is not found as "kivo".
        if (!entry.isObject() || entry["name"].toString() != product || !entry.hasProperty("name"))
            continue;
        const auto* components = entry["components"].getArray();
        if (components == nullptr)
            continue;
        for (const auto& component : *components)
        {
            if (!component.isObject() || !component.hasProperty("name"))
                continue;
            if (component["name"].toString().toLowerCase() != componentName)
                continue;
            const auto release = component["latest_release"];
            // A matching component without a release object does not end the search: later
            // components, and later products of the same name, are still tried.
            if (release.isObject())
                return release;
        }
    }
    return {};
}

juce::String getReleaseVersion(const juce::var& release)
{
    return release.isObject() ? release["version"].toString() : juce::String();
}

juce::uint16 getReleaseDeviceNumber(const juce::var& release)
{
    if (!release.isObject())
        return 0xFFFF;
    // Read as 64 bits so that the range check sees the real number: 65536 cut straight to 16 bits
    // would pass as 0. A missing property converts to 0.
    const auto number = (juce::int64) release["device_release_number"];
    if (number < 0 || number > 0xFFFF)
        return 0xFFFF;
    return (juce::uint16) number;
}

juce::String getLatestReleaseVersion(const juce::String& productName, const juce::String& componentName)
{
    return getReleaseVersion(findLatestRelease(productName, componentName));
}

juce::uint16 getLatestReleaseDeviceNumber(const juce::String& productName, const juce::String& componentName)
{
    return getReleaseDeviceNumber(findLatestRelease(productName, componentName));
}

juce::String downloadLatestRelease(const juce::String& productName, const juce::String& componentName)
{
    return downloadRelease(findLatestRelease(productName, componentName));
}

juce::String downloadRelease(const juce::var& release)
{
    if (!release.isObject())
        return {};
    // A release without a checksum yields empty text here, which no MD5 equals, so it is refused
    // at the comparison below.
    const auto checksum = release["checksum"].toString();
    const auto binary = release["binary"];
    const auto url = binary["url"];
    writeFeedDiagnostic("Latest release: " + juce::JSON::toString(release, true));
    writeFeedDiagnostic("Release address: " + url.toString());
    // toString() would turn a number or another value into text as well, so the type is checked on
    // the var itself.
    if (!url.isString())
        return {};

    // Feed addresses may hold plain spaces, which a request cannot carry. releaseFileName turns
    // "%20" back, so the stored file has the space again.
    const auto address = url.toString().replace(" ", "%20");
    if (address.isEmpty() || !isHttpAddress(address))
        return {};
    // The name is settled before the transfer, so an address that gives no usable file name costs
    // no download.
    const auto name = releaseFileName(address);
    if (name.isEmpty())
        return {};

    juce::MemoryBlock bytes;
    const auto read = common::readWholeResource(address, bytes, true, getProductFeedTimeoutMs());
    if (read.outcome != common::NetworkReadResult::complete || bytes.getSize() > maxReleaseBytes)
    {
        writeFeedDiagnostic(common::describeNetworkFailure(read, address));
        return {};
    }
    // The comparison is exact and toHexString writes lower-case digits, so the feed's checksum has
    // to be lower case too. Nothing has touched the disk yet at this point.
    if (juce::MD5(bytes).toHexString() != checksum)
    {
        writeFeedDiagnostic("Release checksum mismatch: " + address);
        return {};
    }

    const auto target = common::fileInFolder(getReleaseDownloadFolder(), name);
    // An empty File means that no target path could be formed for the name; it must not reach
    // writeVerified.
    if (target == juce::File() || !writeVerified(target, bytes, checksum))
    {
        writeFeedDiagnostic("Failed to store the release: " + target.getFullPathName());
        return {};
    }
    return target.getFullPathName();
}
