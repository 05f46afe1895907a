/*
 * Searches the firmware folder for an upgrade that fits the connected unit and starts the upgrade
 * command with it. Firmware comes as loose sets of .kvf files or as single encoded packages, and
 * one search handles both: the best loose set raises the bar, then the packages are measured
 * against it. The public finders differ in the test they pass to that search, one comparing
 * versions by a caller's rule, the other also build times. What each package holds is cached for
 * the whole process, so repeated searches need not unpack it again.
 */
#include "remote/FirmwareUpdateManager.h"

#include "remote/FirmwareUpgradeResultHandler.h"
#include "remote/ModalExecutionContext.h"
#include "remote/ProgressCategories.h"
#include "remote/UnitSession.h"
#include "remote/UpgradeFirmwareCommand.h"

#include "calvora/Calvora.h"
#include "calvora/FirmwareFile.h"
#include "calvoramodel/Model.h"
#include "common/Logger.h"
#include "common/RuntimeEnvironment.h"
#include "common/UserMessageScope.h"
#include "gui/BoxSeam.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>

namespace remote
{
namespace
{
// Marks the main file of a loose set. The text before it is the stem shared with the companions:
// "abc_MCU.kvf" goes with "abc_DSP.kvf".
constexpr const char* mcuSuffix = "_MCU.kvf";

// Where a search stands: the version (and build time) a candidate has to pass.
struct FirmwareBar
{
    // Starts as the unit's own version and build date, then moves up to each loose set that is
    // accepted.
    common::VersionNumber version;
    juce::int64 buildTime = 0;
};

// Whether a candidate (version, build time) passes against the bar.
using FirmwareTest = std::function<bool(const common::VersionNumber&, juce::int64, const FirmwareBar&)>;

juce::Array<juce::File> firmwareFilesByName(const juce::File& folder, const juce::String& pattern)
{
    if (!folder.isDirectory())
        return {};
    auto files = folder.findChildFiles(juce::File::findFiles, false, pattern);
    // The directory listing has no guaranteed order, and ties between candidates go by position,
    // so sorting makes the result repeatable. It is plain text order: "p10" comes before "p9".
    std::sort(files.begin(), files.end(),
              [](const juce::File& a, const juce::File& b) { return a.getFileName() < b.getFileName(); });
    return files;
}

// What a firmware package holds, as far as the search needs it, remembered by the package file's
// path and identity (size, modification and change times, file number): reading a package means
// deciphering and unpacking all of it, and the folder is searched at every connection. Any
// write to the file changes its change time, so a rewritten package is read again.
class PackageSummaries
{
public:
    struct Summary
    {
        juce::String error; // the read's failure; empty when the package could be read
        int unitType = 0;
        bool hasSubType = false;
        int subType = 0;
        common::VersionNumber version;
        juce::int64 buildTime = 0;

        bool fits(const calvora::HardwareDescription& unit) const
        {
            // A package without a sub type fits every sub type of its unit type; one with sub type
            // 2 fits just the units of sub type 2.
            return unitType == unit.type && (!hasSubType || subType == unit.subType);
        }
    };

    static PackageSummaries& instance()
    {
        static PackageSummaries summaries;
        return summaries;
    }

    std::optional<Summary> find(const juce::File& file)
    {
        // The file is examined before the lock is taken, which keeps disk access out of the locked
        // part. A stale entry is not removed here; the store that follows the new read overwrites
        // it.
        const auto identity = identityOf(file);
        const std::lock_guard<std::mutex> lock(mutex);
        const auto it = entries.find(file.getFullPathName());
        if (it == entries.end() || !identity || it->second.identity != *identity)
            return std::nullopt;
        return it->second.summary;
    }

    // Remembers what a read of the package gave (when the file can be identified) and returns it.
    Summary store(const juce::File& file, const calvora::FirmwarePackage& package, const juce::Result& read)
    {
        // Failures are remembered like successes, so a broken package is not unpacked again at
        // every search; its error is repeated from the summary.
        Summary summary;
        if (read.failed())
            summary.error = read.getErrorMessage();
        else if (!package.isValid())
            summary.error = "Invalid firmware package";
        else
        {
            summary.unitType = package.getUnitType();
            summary.hasSubType = package.hasSubType();
            summary.subType = package.getSubType();
            summary.version = package.getVersion();
            summary.buildTime = package.getBuildTime();
        }
        const auto identity = identityOf(file);
        const std::lock_guard<std::mutex> lock(mutex);
        // Without an identity a later change could not be noticed, so any older entry for this
        // path is dropped too.
        if (!identity)
            entries.erase(file.getFullPathName());
        else
        {
            // Bounded: a folder of firmware holds tens of packages, not thousands.
            if (entries.size() >= maxEntries)
                entries.clear();
            entries[file.getFullPathName()] = {*identity, summary};
        }
        return summary;
    }

private:
    // Reaching the limit empties the whole map instead of picking entries to evict; the price is
    // that packages are read again at the next search.
    static constexpr std::size_t maxEntries = 1024;

    // Each field catches another kind of change: a file renamed over the old one normally has
    // another file number, and an edit that puts the modification time back still moves the change
    // time.
    struct Identity
    {
        juce::int64 size = 0;
        juce::int64 modifiedNs = 0;
        juce::int64 changedNs = 0;
        juce::int64 fileNumber = 0;
        bool operator!=(const Identity& other) const
        {
            return size != other.size || modifiedNs != other.modifiedNs || changedNs != other.changedNs ||
                   fileNumber != other.fileNumber;
        }
    };
    struct Entry
    {
        Identity identity;
        Summary summary;
    };

    static std::optional<Identity> identityOf(const juce::File& file)
    {
        struct stat info;
        // Anything but a regular file has no identity, and neither has a path that cannot be
        // examined. stat follows symbolic links, so a link is identified by the file it points to.
        if (::stat(file.getFullPathName().toRawUTF8(), &info) != 0 || !S_ISREG(info.st_mode))
            return std::nullopt;
        // Widened before multiplying so the product is 64 bits: 1700000000 s and 500000000 ns give
        // 1700000000500000000, well below the limit of about 9.2e18.
        const auto ns = [](const timespec& t) { return (juce::int64) t.tv_sec * 1000000000 + (juce::int64) t.tv_nsec; };
        return Identity{(juce::int64) info.st_size, ns(info.st_mtim), ns(info.st_ctim), (juce::int64) info.st_ino};
    }

    // Guards the map alone and is not held while a package is read, so two threads may read the
    // same new package at once; the later store wins.
    std::mutex mutex;
    std::map<juce::String, Entry> entries;
};

// Returns the winning package, or else the best loose set, or else a package built from no files,
// which callers detect with isValid. A passing package beats the loose sets because it was
// measured against the best of them.
calvora::FirmwarePackage searchFirmware(const juce::File& folder, const calvora::HardwareDescription& unit,
                                        const FirmwareTest& passes)
{
    FirmwareBar bar{unit.firmwareVersion, unit.buildDate};
    std::vector<juce::File> chosen;

    for (const auto& mainFile : firmwareFilesByName(folder, juce::String("*") + mcuSuffix))
    {
        calvora::FirmwareFile header(mainFile);
        if (!header.isValid() || header.getUnitType() != unit.type)
            continue;
        if (!passes(header.getFirmwareVersion(), header.getBuildTime(), bar))
            continue;
        const auto stem = mainFile.getFileName().dropLastCharacters((int) std::strlen(mcuSuffix));
        std::vector<juce::File> set{mainFile};
        bool complete = true;
        for (const auto& suffix : FirmwareUpdateManager::companionSuffixes(unit.type))
        {
            const auto companion = mainFile.getSiblingFile(stem + suffix);
            // A missing companion is still added to the set, which does no harm: an incomplete set
            // is thrown away whole below.
            complete = complete && companion.existsAsFile();
            set.push_back(companion);
        }
        // Skipped before the bar moves, so a newer set that lacks a file does not hide an older
        // complete one.
        if (!complete)
            continue;
        chosen = std::move(set);
        // Later sets have to pass against this one. With a rule of strictly newer and a unit at
        // 1.2, sets 1.3, 1.5 and 1.4 in name order leave 1.5 chosen; with a rule that accepts
        // equals, the later of two equal sets wins.
        bar = {header.getFirmwareVersion(), header.getBuildTime()};
    }

    // The fallback for when no package passes; it holds no files if no loose set was accepted.
    calvora::FirmwarePackage result(chosen);

    // Packages never raise the bar: each one passes or not on its own, and the last passing one
    // in listing order wins. Only that one is read whole (a scan usually reads none: what each
    // package holds is remembered from earlier scans).
    std::vector<juce::File> passing;
    // The package object behind the last entry of passing, if this scan had to read it; empty if
    // its summary came from the cache.
    std::optional<calvora::FirmwarePackage> lastRead;
    for (const auto& packageFile :
         firmwareFilesByName(folder, juce::String("*") + calvora::FirmwarePackage::encodedExtension))
    {
        std::optional<calvora::FirmwarePackage> read;
        auto summary = PackageSummaries::instance().find(packageFile);
        if (!summary)
        {
            read.emplace(packageFile);
            // The package is passed by reference, and load runs before the body of store does, so
            // store sees the loaded contents whatever order the arguments are evaluated in.
            summary = PackageSummaries::instance().store(packageFile, *read, read->load());
        }
        if (summary->error.isNotEmpty())
        {
            VQ_LOG_ERROR("Invalid firmware package " + packageFile.getFileName() + ":" + summary->error);
            continue;
        }
        if (!summary->fits(unit) || !passes(summary->version, summary->buildTime, bar))
            continue;
        passing.push_back(packageFile);
        // Assigned even when read is empty. That clears an earlier package's object, which would
        // otherwise be taken for the winner below.
        lastRead = std::move(read);
    }

    // The winner read whole, unless this scan read it already. A package changed since its
    // summary was taken is judged again as read now; failing that, the one before it wins.
    for (auto it = passing.rbegin(); it != passing.rend(); ++it)
    {
        std::optional<calvora::FirmwarePackage> candidate;
        // Holds for the first round at most, since lastRead belongs to the last passing package;
        // the earlier ones are loaded afresh.
        if (it == passing.rbegin() && lastRead.has_value())
            candidate = std::move(lastRead);
        else
        {
            candidate.emplace(*it);
            const auto summary = PackageSummaries::instance().store(*it, *candidate, candidate->load());
            if (summary.error.isNotEmpty())
            {
                VQ_LOG_ERROR("Invalid firmware package " + it->getFileName() + ":" + summary.error);
                continue;
            }
            if (!summary.fits(unit) || !passes(summary.version, summary.buildTime, bar))
                continue;
        }
        // Dereferencing the optional gives an lvalue, so without the move the whole unpacked
        // package would be copied.
        return std::move(*candidate);
    }
    return result;
}

juce::String wordOfFirmwareDialogs(const juce::String& id)
{
    return common::UserMessageScope("Words").getString(id);
}
} // namespace

FirmwareUpdateManager::FirmwareUpdateManager(UnitSession& unitSession) : session(unitSession)
{
    // Without a data directory the folder stays an empty File, which is no directory, so each
    // search lists nothing and finds no firmware.
    const auto data = common::RuntimeEnvironment::getInstance().getApplicationDataDirectory();
    if (data != juce::File())
        folder = data.getChildFile("Firmware");
}

juce::StringArray FirmwareUpdateManager::companionSuffixes(int unitType)
{
    // Every suffix returned is required: a loose set for unit type 7 needs three files with its
    // main file, for other types two.
    if (unitType == 7)
        return {"_DSP.kvf", "_BLE.kvf"};
    return {"_DSP.kvf"};
}

calvora::Calvora* FirmwareUpdateManager::findUnit() const
{
    return session.getModelUnit();
}

calvora::FirmwarePackage FirmwareUpdateManager::findNewFirmware(const juce::File& folder,
                                                                const calvora::HardwareDescription& unit,
                                                                const AcceptanceRule& rule)
{
    // The rule sees versions alone and build times are ignored. Capturing it by reference is
    // enough, as the search is over before this call returns.
    return searchFirmware(folder, unit,
                          [&rule](const common::VersionNumber& candidate, juce::int64, const FirmwareBar& bar)
                          { return rule(candidate, bar.version); });
}

calvora::FirmwarePackage FirmwareUpdateManager::findNewFirmwareForCalvora(const juce::File& folder,
                                                                          const calvora::HardwareDescription& unit)
{
    const bool unitHasDate = unit.hasBuildDate;
    auto result = searchFirmware(
        folder, unit,
        [unitHasDate](const common::VersionNumber& candidate, juce::int64 buildTime, const FirmwareBar& bar)
        {
            // With a dated unit, an equal version code passes if its build is later. With an
            // undated one equal codes fail, also between two loose sets, so the first in name
            // order stays chosen.
            const int code = candidate.getCode(), barCode = bar.version.getCode();
            return code > barCode || (unitHasDate && code == barCode && buildTime > bar.buildTime);
        });
    // juce::Time counts in milliseconds, so the build time has to be in that unit for the logged
    // date to be right.
    if (result.isValid())
        VQ_LOG_INFO("New firmware available: " + result.getVersion().toShortString() +
                    " build date:" + juce::Time(result.getBuildTime()).formatted("%d/%m/%Y %H:%M:%S"));
    return result;
}

calvora::FirmwarePackage FirmwareUpdateManager::getNewFirmware(const AcceptanceRule& rule) const
{
    const auto* unit = findUnit();
    if (unit == nullptr)
        return calvora::FirmwarePackage(std::vector<juce::File>{});
    return findNewFirmware(folder, unit->getHardwareDescription(), rule);
}

calvora::FirmwarePackage FirmwareUpdateManager::getNewFirmwareForCalvora() const
{
    const auto* unit = findUnit();
    if (unit == nullptr)
        return calvora::FirmwarePackage(std::vector<juce::File>{});
    return findNewFirmwareForCalvora(folder, unit->getHardwareDescription());
}

bool FirmwareUpdateManager::hasNewFirmware() const
{
    // Runs the full folder search and can write the log line of a find, so each call costs more
    // than reading a flag.
    return getNewFirmwareForCalvora().isValid();
}

// True means the command was handed over for execution, not that the upgrade succeeded. On each
// path that returns false the completion is dropped without being called.
bool FirmwareUpdateManager::launchUpgrade(juce::Component* parent, Completion completion, bool alreadyConfirmed)
{
    auto* model = session.getModel();
    if (model == nullptr)
        return false;

    if (!alreadyConfirmed)
    {
        const common::UserMessageScope confirm("Dialogs/FirmwareUpgrade/Confirm");
        const int answer =
            gui::boxseam::show(gui::boxicon::question, confirm.getString("Title"), confirm.getString("Message"),
                               {wordOfFirmwareDialogs("Yes"), wordOfFirmwareDialogs("No")}, parent);
        // 1 stands for the first button, "Yes"; any other answer leaves the unit as it is.
        if (answer != 1)
            return false;
    }

    // Accepts an equal version, unlike hasNewFirmware, so the installed firmware can be written
    // again: a unit at 1.4 with a 1.4 set in the folder goes ahead here.
    auto firmware = getNewFirmware([](const common::VersionNumber& candidate, const common::VersionNumber& bar)
                                   { return candidate >= bar; });
    // Also reached when the session has a model but no unit, since the search then returns an
    // empty package.
    if (!firmware.isValid())
    {
        const common::UserMessageScope none("Dialogs/FirmwareUpgrade/NoFirmwareAvailable");
        gui::boxseam::show(gui::boxicon::information, none.getString("Title"), none.getString("Message"),
                           {wordOfFirmwareDialogs("Ok")}, parent);
        return false;
    }

    model::ExecutionContextOptions options;
    options.title = common::UserMessageScope("Dialogs/FirmwareUpgrade/Progress").getString("Title");
    options.parentComponent = parent;
    // The firmware and the completion are moved into the call, so neither may be used after it.
    ModalExecutionContext::execute<UpgradeFirmwareCommand>(
        std::make_unique<ModalExecutionContext>(*model, progress::overallOnly()), options,
        FirmwareUpgradeResultHandler<UpgradeFirmwareCommand>(parent, *model, std::move(completion), true),
        std::move(firmware), false);
    return true;
}
} // namespace remote
