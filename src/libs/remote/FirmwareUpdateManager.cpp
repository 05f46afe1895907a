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

#include <algorithm>
#include <cstring>

namespace remote
{
namespace
{
constexpr const char* mcuSuffix = "_MCU.kvf";

// Where a search stands: the version (and build time) a candidate has to pass.
struct FirmwareBar
{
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
    std::sort(files.begin(), files.end(),
              [](const juce::File& a, const juce::File& b) { return a.getFileName() < b.getFileName(); });
    return files;
}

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
            complete = complete && companion.existsAsFile();
            set.push_back(companion);
        }
        if (!complete)
            continue;
        chosen = std::move(set);
        bar = {header.getFirmwareVersion(), header.getBuildTime()};
    }

    calvora::FirmwarePackage result(chosen);

    for (const auto& packageFile :
         firmwareFilesByName(folder, juce::String("*") + calvora::FirmwarePackage::encodedExtension))
    {
        calvora::FirmwarePackage candidate(packageFile);
        const auto read = candidate.load();
        if (read.failed())
        {
            VQ_LOG_ERROR("Invalid firmware package " + packageFile.getFileName() + ":" + read.getErrorMessage());
            continue;
        }
        if (!candidate.isValid() || candidate.getUnitType() != unit.type ||
            (candidate.hasSubType() && candidate.getSubType() != unit.subType))
            continue;
        if (passes(candidate.getVersion(), candidate.getBuildTime(), bar))
            result = std::move(candidate);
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
    const auto data = common::RuntimeEnvironment::getInstance().getApplicationDataDirectory();
    if (data != juce::File())
        folder = data.getChildFile("Firmware");
}

juce::StringArray FirmwareUpdateManager::companionSuffixes(int unitType)
{
    if (unitType == 7)
        return {"_DSP.kvf", "_BLE.kvf"};
    return {"_DSP.kvf"};
}

calvora::Calvora* FirmwareUpdateManager::findUnit() const
{
    // The model's unit: also there for a session that borrows its model.
    if (auto* model = session.getModel())
        return &model->getCalvora();
    return session.getUnit();
}

calvora::FirmwarePackage FirmwareUpdateManager::findNewFirmware(const juce::File& folder,
                                                                const calvora::HardwareDescription& unit,
                                                                const AcceptanceRule& rule)
{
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
            const int code = candidate.getCode(), barCode = bar.version.getCode();
            return code > barCode || (unitHasDate && code == barCode && buildTime > bar.buildTime);
        });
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
    return getNewFirmwareForCalvora().isValid();
}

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
        if (answer != 1)
            return false;
    }

    auto firmware = getNewFirmware([](const common::VersionNumber& candidate, const common::VersionNumber& bar)
                                   { return candidate >= bar; });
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
    ModalExecutionContext::execute<UpgradeFirmwareCommand>(
        std::make_unique<ModalExecutionContext>(*model, progress::overallOnly()), options,
        FirmwareUpgradeResultHandler<UpgradeFirmwareCommand>(parent, *model, std::move(completion), true),
        std::move(firmware), false);
    return true;
}
} // namespace remote
