/*
 * Loads an XML feed of software and firmware updates, parses it into a list and looks up the first
 * newer software update of a product. startCheck runs the read on another thread and keeps its
 * future; getUpdates takes the result out of that future once and stores it, and the lookups go
 * through getUpdates, so they wait when the task still runs. No lock guards the future or the
 * stored list, so calls on one checker must not overlap. Parsing hands an error text upwards, and
 * readFeed turns it into a log line and an empty optional.
 */
#include "common/ProductUpdateChecker.h"

#include "common/Logger.h"
#include "common/NetworkRead.h"
#include "common/TextConversions.h"
#include "common/XmlParser.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace common
{
namespace
{
// Looks at direct children only and ignores the case of the tag. The element returned still
// belongs to the parent, so it lives no longer than the parsed document.
juce::XmlElement* firstChild(const juce::XmlElement& parent, const char* name)
{
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase(name))
            return child;
    return nullptr;
}

juce::String trimmedAttribute(const juce::XmlElement& element, const char* name)
{
    return element.getStringAttribute(name).trim();
}

// A version part read as the C library reads an integer: leading blanks and a sign, then the
// leading digits; false without digits, out of range or for -1.
bool readVersionPart(const juce::String& part, int& value)
{
    const auto bytes = part.toStdString();
    const char* start = bytes.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an ERANGE left by an
    // earlier call would reject a good number.
    errno = 0;
    const long number = std::strtol(start, &end, 10);
    // The int limits are tested apart from ERANGE because long is wider than int on some
    // platforms. Characters after the digits are not looked at: "3b" reads as 3.
    if (end == start || errno == ERANGE || number < INT_MIN || number > INT_MAX || number == -1)
        return false;
    value = (int) number;
    return true;
}

bool readVersion(const juce::String& text, VersionNumber& version, juce::String& error)
{
    // Splits at each dot, the text after the last one being a part too: "1.2.3" gives three parts,
    // while "5" gives one and is refused below.
    juce::StringArray parts;
    int start = 0;
    for (int dot = text.indexOfChar('.'); dot >= 0; dot = text.indexOfChar(start, '.'))
    {
        parts.add(text.substring(start, dot));
        start = dot + 1;
    }
    parts.add(text.substring(start));
    if (parts.size() < 2)
    {
        error = "Invalid version number:" + text;
        return false;
    }
    // A missing third part stays 0, so "1.2" becomes 1.2.0. Parts after the third are neither read
    // nor checked.
    int numbers[3] = {0, 0, 0};
    for (int i = 0; i < std::min(3, parts.size()); ++i)
        if (!readVersionPart(parts[i], numbers[i]))
        {
            error = "Invalid version number value:" + text;
            return false;
        }
    version = VersionNumber(numbers[0], numbers[1], numbers[2]);
    return true;
}

// The downloads of one update; empty (with the error set) when one of them is incomplete.
std::vector<ProductUpdateChecker::Download> readDownloads(const juce::XmlElement& downloads, juce::String& error)
{
    std::vector<ProductUpdateChecker::Download> result;
    for (auto* element : downloads.getChildIterator())
    {
        if (!element->getTagName().equalsIgnoreCase("download"))
            continue;
        const auto platform = trimmedAttribute(*element, "platform");
        auto* url = firstChild(*element, "url");
        auto* md5 = firstChild(*element, "md5");
        auto* fileName = firstChild(*element, "filename");
        if (platform.isEmpty() || url == nullptr || md5 == nullptr)
        {
            error = "download tag should contain a platform attribute & url and md5 tag";
            // One incomplete download discards those already read, so the caller sees an empty
            // list rather than a partial one.
            return {};
        }
        result.push_back({platform, URIInfo(url->getAllSubText().trim()), md5->getAllSubText().trim(),
                          fileName != nullptr ? fileName->getAllSubText().trim() : juce::String()});
    }
    return result;
}

// Appends to the caller's list as it goes, so after a false return the list may hold the updates
// that came before the bad one. parseFeed drops the whole list in that case.
bool readUpdates(const juce::XmlElement& list, ProductUpdateChecker::Kind kind,
                 std::vector<ProductUpdateChecker::Update>& updates, juce::String& error)
{
    for (auto* element : list.getChildIterator())
    {
        if (!element->getTagName().equalsIgnoreCase("update"))
            continue;
        ProductUpdateChecker::Update update;
        update.kind = kind;
        update.product = trimmedAttribute(*element, "product");
        const auto versionText = trimmedAttribute(*element, "version");
        if (update.product.isEmpty() || versionText.isEmpty())
        {
            error = "Software update should contain product and version attribute";
            return false;
        }
        if (!readVersion(versionText, update.version, error))
            return false;
        auto* changeLog = firstChild(*element, "change-log");
        if (changeLog == nullptr)
        {
            error = "change-log tag not found";
            return false;
        }
        update.changeLog = changeLog->getAllSubText().trim();
        auto* downloads = firstChild(*element, "downloads");
        if (downloads == nullptr)
        {
            error = "downloads tag not found in sofware update";
            return false;
        }
        update.downloads = readDownloads(*downloads, error);
        // A software update needs at least one usable download, and without it the whole feed is
        // refused. A firmware update is kept with an empty list, even if readDownloads has left an
        // error text.
        if (update.downloads.empty() && kind == ProductUpdateChecker::Kind::software)
            return false;
        updates.push_back(std::move(update));
    }
    return true;
}
} // namespace

ProductUpdateChecker::~ProductUpdateChecker()
{
    // The future is invalid before the first check and after its result was taken, and waiting on
    // an invalid future is undefined.
    if (pending.valid())
        pending.wait();
}

void ProductUpdateChecker::startCheck(const URIInfo& feed, std::chrono::milliseconds timeLimit)
{
    if (pending.valid())
        pending.wait();
    limited = timeLimit.count() > 0;
    // The limit counts from here, not from the later wait. The read gets 100 ms less for a limit
    // of 1000 ms, and 250 ms less for one of 10 s, where the cap applies. Without a limit the
    // deadline is simply now, so limited must be asked before it is used.
    deadline = std::chrono::steady_clock::now() + timeLimit;
    // The read itself ends a little before the limit, so a waiter finds its result there.
    const auto readDeadline = deadline - std::min(timeLimit / 10, std::chrono::milliseconds(250));
    // The task gets copies of all it needs and calls only a static method, so it does not touch
    // this object's members. The network stop is captured in the same way, which evaluates
    // current() on the calling thread.
    const bool bounded = limited;
    // The caller's network stop holds for the read on the task's thread too.
    pending = std::async(std::launch::async,
                         [feed, bounded, readDeadline, stop = ScopedNetworkStop::current()]
                         {
                             ScopedNetworkStop stopScope(stop);
                             if (!bounded)
                                 return readFeed(feed);
                             ScopedNetworkDeadline scope(readDeadline);
                             return readFeed(feed);
                         });
}

bool ProductUpdateChecker::waitForCheck()
{
    // Also the case once getUpdates has taken the result, since that leaves the future invalid.
    if (!pending.valid())
        return true;
    if (!limited)
    {
        pending.wait();
        return true;
    }
    // The result stays in the future for getUpdates to take. After a false return the task may
    // still be running, and getUpdates would then block without a limit.
    return pending.wait_until(deadline) == std::future_status::ready;
}

std::vector<ProductUpdateChecker::Update> ProductUpdateChecker::loadProductUpdates(const URIInfo& feed)
{
    auto updates = readFeed(feed);
    // A failed read and a feed without updates look the same to this caller; wasFeedRead tells
    // them apart for a background check.
    return updates ? std::move(*updates) : std::vector<Update>();
}

std::optional<std::vector<ProductUpdateChecker::Update>> ProductUpdateChecker::readFeed(const URIInfo& feed)
{
    // Loading stores the data in the object, so it works on a copy of the const feed.
    URIInfo loading(feed);
    if (!loading.load() || loading.hasError())
    {
        // Given up because its owner stops: nothing went wrong with the feed.
        if (ScopedNetworkStop::isStopped())
            return std::nullopt;
        VQ_LOG_ERROR("Fail to open:" + feed.toString());
        return std::nullopt;
    }
    juce::String error;
    auto updates = parseFeed(toString(loading.getData()), error);
    if (!updates)
    {
        VQ_LOG_ERROR("Fail to parse file from:" + feed.toString() + "(" + error + ")");
        return std::nullopt;
    }
    return updates;
}

std::optional<std::vector<ProductUpdateChecker::Update>> ProductUpdateChecker::parseFeed(const juce::String& text,
                                                                                         juce::String& error)
{
    auto root = parseXml(text, error);
    if (root == nullptr)
        return std::nullopt;
    // The root tag must match in exact case, unlike the tags below it.
    if (root->getTagName() != "sarnet-updates")
    {
        error = "Invalid XML format";
        return std::nullopt;
    }
    std::vector<Update> updates;
    // Either section may be missing: a root with neither gives an empty list that still counts as
    // a feed read. An error in the firmware section also discards the software updates already
    // collected.
    if (auto* software = firstChild(*root, "software-updates"))
        if (!readUpdates(*software, Kind::software, updates, error))
            return std::nullopt;
    if (auto* firmware = firstChild(*root, "firmware-updates"))
        if (!readUpdates(*firmware, Kind::firmware, updates, error))
            return std::nullopt;
    // Removes the text an incomplete firmware download may have left, so that success comes with
    // an empty error.
    error.clear();
    return updates;
}

const std::vector<ProductUpdateChecker::Update>& ProductUpdateChecker::getUpdates()
{
    // get() empties the future, so this block runs once per check and later calls return the
    // stored list. A failed check replaces the earlier list with an empty one. References and
    // pointers into the list hold until the next result is taken.
    if (pending.valid())
    {
        auto result = pending.get();
        feedRead = result.has_value();
        updates = result ? std::move(*result) : std::vector<Update>();
    }
    return updates;
}

bool ProductUpdateChecker::wasFeedRead()
{
    // Brings in a pending result first, because feedRead is set only there.
    getUpdates();
    return feedRead;
}

const ProductUpdateChecker::Download* ProductUpdateChecker::findDownload(const juce::String& product,
                                                                         const VersionNumber& current,
                                                                         const juce::String& platform,
                                                                         const Update** found)
{
    // With 1.0.0 current and a feed listing 1.1.0 without the platform, then 1.2.0 with it, the
    // answer is null. In that case found is set although no download is returned; it stays
    // untouched when no newer update exists.
    for (const auto& update : getUpdates())
    {
        if (update.kind != Kind::software || update.product != product || !(update.version > current))
            continue;
        // Only the first newer update counts, even when a later one has the platform.
        *found = &update;
        for (const auto& download : update.downloads)
            if (download.platform == platform)
                return &download;
        return nullptr;
    }
    return nullptr;
}

bool ProductUpdateChecker::hasUpdate(const juce::String& product, const VersionNumber& current,
                                     const juce::String& platform)
{
    const Update* update = nullptr;
    // The update itself is not needed here, but findDownload writes through the pointer and so
    // must be given one.
    return findDownload(product, current, platform, &update) != nullptr;
}

ProductUpdateChecker::Answer ProductUpdateChecker::getUpdate(const juce::String& product, const VersionNumber& current,
                                                             const juce::String& platform)
{
    const Update* update = nullptr;
    const auto* download = findDownload(product, current, platform, &update);
    // A download comes only from an update that was found, so past this test update is not null.
    if (download == nullptr)
        return {};
    Answer answer;
    answer.valid = true;
    answer.product = product;
    answer.version = update->version;
    answer.changeLog = update->changeLog;
    answer.platform = platform;
    answer.address = download->address;
    answer.md5 = download->md5;
    return answer;
}
} // namespace common
