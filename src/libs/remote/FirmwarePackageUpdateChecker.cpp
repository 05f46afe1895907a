/*
 * Keeps a folder of firmware packages current from a thread of its own. Once per period run reads
 * the feed and hands its entries to update, which passes each firmware entry to download; that
 * checks name, address, size and digest before a file takes its final name. The pass's outcome
 * sits in two lists behind one mutex, so other threads can read them while a download runs.
 * Stopping uses two flags: one ends the loops and the sleep, the other cuts a network read that is
 * already waiting.
 */
#include "remote/FirmwarePackageUpdateChecker.h"

#include "calvora/FirmwarePackage.h"
#include "common/FeatureFlagChecker.h"
#include "common/Logger.h"
#include "common/NetworkRead.h"
#include "common/ServiceRegistry.h"
#include "ecosystem/SarnetWebService.h"
#include "ecosystem/SarnetWebServiceProvider.h"

#include <juce_cryptography/juce_cryptography.h>

namespace remote
{
namespace
{
// The longest single sleep of the thread. With a period of 720 minutes the loop still wakes twice
// a second, finds the pass not yet due and sleeps again.
constexpr std::chrono::milliseconds idleWait{500};

// Whether a name from the feed names a file right inside the folder.
bool isPlainFileName(const juce::String& name)
{
    // "." and ".." consist of legal characters, so they need tests of their own. A name that
    // createLegalFileName or trim would alter is refused, not repaired: the file on disk has to
    // carry exactly the feed's name. An empty name is turned away by download before it gets here.
    return name != "." && name != ".." && !name.containsAnyOf("/\\") && juce::File::createLegalFileName(name) == name &&
           name.trim() == name;
}

juce::String md5Of(const juce::MemoryBlock& data)
{
    // The digits come out in lower case and are compared as text, so the expected digest has to be
    // in lower case too.
    return juce::MD5(data.getData(), data.getSize()).toHexString();
}
} // namespace

int FirmwarePackageUpdateChecker::periodFromFeatures()
{
    if (!common::FeatureFlagChecker::isFeatureEnabled(periodFeature))
        return defaultPeriodMinutes;
    const auto period = periodFromFeatureValue(common::FeatureFlagChecker::getFeatureValue(periodFeature));
    // Logs the period in effect, not the raw value: a feature value of "abc" shows up here as 720.
    VQ_LOG_WARNING(juce::String(periodFeature) + " feature flag detected, new firmwares checked every " +
                   juce::String(period) + "mn");
    return period;
}

int FirmwarePackageUpdateChecker::periodFromFeatureValue(const juce::String& value)
{
    const auto text = value.trim();
    // The sign is set aside just for the digit check. " 90 " gives 90; "-5" passes the check but
    // falls back to 720 at the end because it is not above zero; "1.5" fails on the dot.
    const auto digits = text.startsWithChar('-') || text.startsWithChar('+') ? text.substring(1) : text;
    // More than nine digits could overflow; no period is that long.
    if (digits.isEmpty() || digits.length() > 9 || !digits.containsOnly("0123456789"))
        return defaultPeriodMinutes;
    const int period = text.getIntValue();
    return period > 0 ? period : defaultPeriodMinutes;
}

FirmwarePackageUpdateChecker::FirmwarePackageUpdateChecker(const juce::File& firmwareFolder) : folder(firmwareFolder) {}

FirmwarePackageUpdateChecker::~FirmwarePackageUpdateChecker()
{
    // The thread works on this object's members, and destroying a std::thread that is still
    // joinable terminates the process, so it must be joined before the members go.
    stop();
}

void FirmwarePackageUpdateChecker::start(int periodMinutes)
{
    startWithPeriod(std::chrono::minutes(periodMinutes));
}

void FirmwarePackageUpdateChecker::startWithPeriod(std::chrono::milliseconds period)
{
    // A second start leaves the running thread and its period alone; changing the period takes a
    // stop first.
    if (thread != nullptr)
        return;
    stopRequested = false;
    networkStop = std::make_shared<std::atomic<bool>>(false);
    thread = std::make_unique<std::thread>(
        [this, period, stop = networkStop]
        {
            // Made on the new thread and kept for the whole of run, so it covers the feed read as
            // well as the package reads. The lambda holds its own share of the flag.
            const common::ScopedNetworkStop cut(stop);
            run(period);
        });
}

void FirmwarePackageUpdateChecker::stop()
{
    if (thread == nullptr || stopRequested)
        return;
    {
        // The flag changes under the mutex that waitForStop holds while testing it. Otherwise the
        // change and the notification could fall between its test and its sleep, and the wake-up
        // would be lost.
        const std::lock_guard<std::mutex> guard(stopLock);
        stopRequested = true;
    }
    *networkStop = true;
    stopSignal.notify_all();
    thread->join();
    thread.reset();
    // Cleared after the join, when the thread can no longer miss it. Left set, it would make a
    // later direct call of update skip its downloads.
    stopRequested = false;
}

bool FirmwarePackageUpdateChecker::waitForStop(std::chrono::milliseconds time)
{
    std::unique_lock<std::mutex> guard(stopLock);
    // The predicate is tested before sleeping and after every wake-up, so a stop asked for earlier
    // returns at once and a spurious wake-up does not count as one.
    return stopSignal.wait_for(guard, time, [this] { return stopRequested.load(); });
}

void FirmwarePackageUpdateChecker::run(std::chrono::milliseconds period)
{
    auto* provider = common::ServiceRegistry::getInstance().getService<ecosystem::SarnetWebServiceProvider>(
        ecosystem::SarnetWebServiceProvider::serviceName);
    if (provider == nullptr)
    {
        VQ_LOG_ERROR("Web service not found");
        return;
    }
    // The thread's own instance: instances are never shared between threads.
    const auto webService = provider->createWebService();
    if (webService == nullptr)
    {
        VQ_LOG_ERROR("Web service not found");
        return;
    }

    using Clock = std::chrono::steady_clock;
    // The first pass runs at once.
    auto lastPass = Clock::now() - period;
    while (!stopRequested)
    {
        const auto due = lastPass + period;
        const auto now = Clock::now();
        if (now < due)
        {
            // The cast rounds down, so 0.4 ms left would become a wait of 0 and the loop would
            // spin; the extra millisecond carries the wake-up past the due time.
            waitForStop(std::min(idleWait, std::chrono::duration_cast<std::chrono::milliseconds>(due - now) +
                                               std::chrono::milliseconds(1)));
            continue;
        }
        // Taken before the work, so periods count from start to start. A pass that outlasts its
        // period is followed by one pass at once, not by one for each period missed.
        lastPass = now;

        common::ProductUpdateChecker feed;
        feed.startCheck(webService->getUpdateFeedURI());
        const auto result = update(feed.getUpdates());
        // Cut short by stop: neither a failure nor a finished pass.
        if (stopRequested)
            break;
        if (result.failed())
            VQ_LOG_ERROR("Failed to get firmware update:" + result.getErrorMessage());
        else
        {
            const auto files = getDownloadedFiles();
            if (!files.empty())
            {
                VQ_LOG_INFO("New firmware files downloaded:");
                for (const auto& file : files)
                    VQ_LOG_INFO(" - " + file.getFileName());
            }
        }
        // Failed passes count as well; a pass cut by stop has left the loop above.
        ++passes;
    }
}

juce::Result FirmwarePackageUpdateChecker::update(const std::vector<Update>& updates)
{
    {
        // Held just for the clearing, not for the pass, so the getters do not wait on the network.
        const std::lock_guard<std::mutex> guard(lock);
        downloaded.clear();
        refused.clear();
    }
    if (!folder.isDirectory() && !folder.createDirectory())
        return juce::Result::fail("Cannot create " + folder.getFullPathName());

    for (const auto& entry : updates)
    {
        if (entry.kind != common::ProductUpdateChecker::Kind::firmware)
            continue;
        // A malformed entry ends the pass here, but packages fetched for earlier entries stay in
        // the folder and in the list.
        if (entry.downloads.size() != 1 || entry.downloads.front().platform != "firmware")
            return juce::Result::fail("Firmware update should contain only one download of type 'firmware'");
        if (stopRequested)
            break;
        const auto result = download(entry.downloads.front());
        // A read cut by stop also comes back as a failure; it is neither logged nor listed as
        // refused.
        if (result.failed() && !stopRequested)
        {
            VQ_LOG_ERROR(result.getErrorMessage());
            const std::lock_guard<std::mutex> guard(lock);
            refused.add(result.getErrorMessage());
        }
    }
    return juce::Result::ok();
}

juce::Result FirmwarePackageUpdateChecker::download(const Download& record)
{
    // The checks run from cheap to costly: name, scheme, digest of a file already there, and then
    // the network. A record refused early costs no request.
    const auto& address = record.address.toString();
    if (record.fileName.isEmpty())
        return juce::Result::fail("Download " + address + " does not have a filename");
    // The name becomes a path: it must not lead out of the folder.
    if (!isPlainFileName(record.fileName))
        return juce::Result::fail("Download " + address + " has an unusable file name \"" + record.fileName + "\"");
    const auto scheme = record.address.getScheme().toLowerCase();
    if (scheme != "http" && scheme != "https")
        return juce::Result::fail("Download " + address + " is neither an http nor an https address");

    const auto target = folder.getChildFile(record.fileName);
    // A file of this name with another digest does not end the call: it is fetched again and
    // replaced, which is how a package reissued under its old name arrives.
    if (target.existsAsFile() && juce::MD5(target).toHexString() == record.md5)
        return juce::Result::ok();

    common::URIInfo source(record.address);
    if (!source.load())
    {
        // The network handlers already say "Failed to open" and the address.
        const auto why = source.getErrorMessage();
        // Avoids saying it twice: a reason "timeout" becomes "Failed to open <address>: timeout",
        // while one that already starts that way is passed on as it is.
        return juce::Result::fail(
            why.startsWith("Failed to open " + address) ? why : "Failed to open " + address + ": " + why);
    }
    const auto& data = source.getData();
    if (data.getSize() == 0)
        return juce::Result::fail("Failed to load " + address);
    if (static_cast<juce::int64>(data.getSize()) > calvora::FirmwarePackage::maxPackageSize)
        return juce::Result::fail("Download " + address + " is larger than " +
                                  juce::String(calvora::FirmwarePackage::maxPackageSize) + " bytes");
    const auto digest = md5Of(data);
    if (digest != record.md5)
        return juce::Result::fail("Invalid MD5 for " + address + ": " + digest + ", expected:" + record.md5);

    // Written beside the target and renamed over it: the folder never holds half a package.
    juce::TemporaryFile temporary(target);
    if (!temporary.getFile().replaceWithData(data.getData(), data.getSize()) ||
        !temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail("Failed to save " + target.getFullPathName());

    // Locked after the slow work is done, and the file is listed once it stands under its final
    // name.
    const std::lock_guard<std::mutex> guard(lock);
    downloaded.push_back(target);
    return juce::Result::ok();
}

std::vector<juce::File> FirmwarePackageUpdateChecker::getDownloadedFiles() const
{
    const std::lock_guard<std::mutex> guard(lock);
    return downloaded;
}

juce::StringArray FirmwarePackageUpdateChecker::getRefusedDownloads() const
{
    const std::lock_guard<std::mutex> guard(lock);
    return refused;
}
} // namespace remote
