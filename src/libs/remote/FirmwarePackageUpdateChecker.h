#pragma once

#include "common/ProductUpdateChecker.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace remote
{
// Keeps the firmware folder supplied with the newest firmware packages, without any user
// action: a thread of its own reads the maker's product-update feed through the web service
// ("ecosystem::SarnetWebServiceProvider") at once and then once per period, fetches the single
// package file of every firmware update into the folder, checks it against the feed's MD5
// digest before keeping it and logs what arrived. It neither reads the packages nor tells
// anybody: whoever checks a unit finds them in the folder.
//
// Only verified files are ever in the folder under a download's name: a download is written
// to a temporary file beside its target and renamed only once its digest matched. A name from
// the feed that would leave the folder (a separator, "." or "..") or is no valid file name,
// an address that is not http or https and a body over the package size limit are refused.
//
// start and stop come from one thread (the message thread); the checker's thread does all the
// network, file and digest work.
class FirmwarePackageUpdateChecker
{
public:
    using Update = common::ProductUpdateChecker::Update;
    using Download = common::ProductUpdateChecker::Download;

    static constexpr int defaultPeriodMinutes = 720;
    // The feature that sets another period, in minutes (spelt as the feature files spell it).
    static constexpr const char* periodFeature = "FirmwareServerUpdatesChekingFrequency";

    // The period the application asks for: while the feature is on, its value when that is a
    // whole number above zero, else 720 minutes, with a warning line naming the period; 720
    // minutes without a line while it is off. A period of zero or less would ask the server
    // without a pause between passes.
    static int periodFromFeatures();
    // The period a feature value gives (720 minutes unless it is a whole number above zero).
    static int periodFromFeatureValue(const juce::String& value);

    explicit FirmwarePackageUpdateChecker(const juce::File& firmwareFolder);
    // Stops the thread first when it runs.
    ~FirmwarePackageUpdateChecker();
    FirmwarePackageUpdateChecker(const FirmwarePackageUpdateChecker&) = delete;
    FirmwarePackageUpdateChecker& operator=(const FirmwarePackageUpdateChecker&) = delete;

    // Starts the thread unless it runs: the first pass at once, each next one a period after
    // the previous one began (at once when the period is 0 or less).
    void start(int periodMinutes);
    // The same with the period given exactly (short periods for tests and demos).
    void startWithPeriod(std::chrono::milliseconds period);
    // Ends the thread: a network read in progress (the feed or a package) is given up, with
    // nothing of it kept, and the pass's remaining downloads are skipped; a file being written
    // is finished first. Returns within about 500 ms whatever the servers do. The checker may
    // be started again afterwards.
    void stop();
    bool isRunning() const { return thread != nullptr; }

    // One pass over a feed's updates: software updates are skipped; a firmware update must
    // have exactly one download, of platform "firmware", else the pass ends with an error
    // (later updates wait for the next pass). A download that fails is logged and skips only
    // its update. Fails only when the folder cannot be made or an update is malformed.
    juce::Result update(const std::vector<Update>& updates);
    // Fetches one package file into the folder, unless a file of that name with the expected
    // digest is there already (then nothing is fetched and nothing counted as new).
    juce::Result download(const Download& download);

    // The files written by the current or last pass.
    std::vector<juce::File> getDownloadedFiles() const;
    // The downloads the current or last pass refused or could not fetch, each with why.
    juce::StringArray getRefusedDownloads() const;
    // The passes the thread has finished since the checker was made (a pass cut by stop does
    // not count).
    int getPassCount() const { return passes.load(); }

    const juce::File& getFirmwareFolder() const { return folder; }

private:
    void run(std::chrono::milliseconds period);
    // Waits up to the time given, or until a stop is asked for; answers whether it was.
    bool waitForStop(std::chrono::milliseconds time);

    const juce::File folder;
    mutable std::mutex lock; // guards the two lists below
    std::vector<juce::File> downloaded;
    juce::StringArray refused;

    std::unique_ptr<std::thread> thread;
    std::atomic<bool> stopRequested{false};
    // Set by stop: cuts the thread's network reads. A fresh one for every start.
    std::shared_ptr<std::atomic<bool>> networkStop;
    std::mutex stopLock;
    std::condition_variable stopSignal;
    std::atomic<int> passes{0};
};
} // namespace remote
