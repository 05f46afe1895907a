#pragma once

#include "common/URIInfo.h"
#include "common/VersionNumber.h"

#include <chrono>
#include <future>
#include <optional>
#include <vector>

namespace common
{
// Reads the maker's product-update feed ("sarnet-updates") in a background task and answers
// whether it lists a newer version of a product with a download for a platform.
class ProductUpdateChecker
{
public:
    struct Download
    {
        juce::String platform;
        URIInfo address;
        juce::String md5;
        juce::String fileName; // empty when the feed gives none
    };

    enum class Kind
    {
        firmware = 0,
        software = 1
    };

    struct Update
    {
        juce::String product;
        VersionNumber version;
        juce::String changeLog;
        Kind kind = Kind::software;
        std::vector<Download> downloads;
    };

    struct Answer
    {
        bool valid = false;
        juce::String product;
        VersionNumber version;
        juce::String changeLog;
        juce::String platform;
        URIInfo address;
        juce::String md5;
    };

    ProductUpdateChecker() = default;
    // Waits for a check that still runs.
    ~ProductUpdateChecker();
    ProductUpdateChecker(const ProductUpdateChecker&) = delete;
    ProductUpdateChecker& operator=(const ProductUpdateChecker&) = delete;

    // Starts loadProductUpdates on the feed in a background task, replacing an earlier check
    // (which is waited for when it still runs). With a time limit above 0 the check ends by
    // then at the latest, however the feed's server behaves (an empty list when it did not
    // answer in time); without one only the network time-out bounds it. The calling thread's
    // network stop (ScopedNetworkStop) holds for the check's read as well.
    void startCheck(const URIInfo& feed, std::chrono::milliseconds timeLimit = std::chrono::milliseconds(0));
    // Waits for the check, but not beyond its time limit: true when its result is there (the
    // questions below then answer at once), false when the limit ran out first. True when no
    // check was started.
    bool waitForCheck();

    // The task's body: the feed loaded through its scheme's handler and parsed; an empty list
    // (after an error line in the log) when it cannot be loaded or parsed.
    static std::vector<Update> loadProductUpdates(const URIInfo& feed);

    // Parses feed text: the software updates, then the firmware updates, each in feed order.
    // Null when the text is not a valid feed, with error = why.
    static std::optional<std::vector<Update>> parseFeed(const juce::String& text, juce::String& error);

    // The updates of the last check; the first call after startCheck waits for the task.
    const std::vector<Update>& getUpdates();
    // Whether the last check read and parsed the feed (waits for it as getUpdates does); false
    // when it could not, and before any check.
    bool wasFeedRead();

    // Looks at the first software update of the product newer than the current version only:
    // true when it has a download for the platform (names compared exactly).
    bool hasUpdate(const juce::String& product, const VersionNumber& current, const juce::String& platform);
    // That update and its download for the platform; valid false and empty fields otherwise.
    Answer getUpdate(const juce::String& product, const VersionNumber& current, const juce::String& platform);

private:
    // The feed's updates; none when it could not be loaded or parsed (logged).
    static std::optional<std::vector<Update>> readFeed(const URIInfo& feed);
    const Download* findDownload(const juce::String& product, const VersionNumber& current,
                                 const juce::String& platform, const Update** update);

    std::future<std::optional<std::vector<Update>>> pending;
    std::chrono::steady_clock::time_point deadline;
    bool limited = false;
    std::vector<Update> updates;
    bool feedRead = false;
};
} // namespace common
