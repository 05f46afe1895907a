#include "remote/UpgradeFirmwareCommand.h"

#include "remote/ProgressCategories.h"

#include "calvora/Calvora.h"
#include "calvora/protocol/IdentificationQuery.h"
#include "common/Logger.h"
#include "common/ProgressBar.h"
#include "common/ProgressBarProvider.h"
#include "gui/BoxSeam.h"
#include "gui/UserInput.h"
#include "model/Model.h"

#include <optional>

namespace remote
{
namespace
{
juce::String firmwareWord(const juce::String& id)
{
    return common::UserMessageScope("Words").getString(id);
}
} // namespace

UpgradeFirmwareCommand::UpgradeFirmwareCommand(calvora::FirmwarePackage firmware, bool older, calvora::Calvora* unit)
    : UnitOperationCommand(unit), package(std::move(firmware)), allowOlder(older)
{
}

// The hold goes with the command: a failed or cancelled upgrade leaves no unit marked.
UpgradeFirmwareCommand::~UpgradeFirmwareCommand() = default;

void UpgradeFirmwareCommand::setTimeouts(int identification, int reboot, int part)
{
    identificationMs = identification;
    rebootMs = reboot;
    partMs = part;
}

juce::String UpgradeFirmwareCommand::describeTarget(const calvora::FirmwarePackage& firmware)
{
    return firmware.getVersion().toShortString() +
           "(build date:" + juce::Time(firmware.getBuildTime()).formatted("%d/%m/%Y %H:%M:%S") + ")";
}

void UpgradeFirmwareCommand::setOverallMessage(const juce::String& message) const
{
    if (auto* provider = getProgressProvider())
        provider->getProgressBar(progress::overall()).setMessage(message);
}

model::Command::Status UpgradeFirmwareCommand::start()
{
    if (!package.isValid())
    {
        VQ_LOG_ERROR("Firmware upgrade failed, invalid package");
        return failed("Fail to upgrade firmware (invalid package)");
    }
    auto* unit = getCalvora();
    if (unit == nullptr)
        return failed("No unit to upgrade");
    const auto& description = unit->getHardwareDescription();

    if (package.getUnitType() != description.type ||
        (package.hasSubType() && package.getSubType() != description.subType))
        return waitForInput(gui::UserInput::createMessage(gui::boxicon::warning, messages.getString("Title"),
                                                          messages.getString("IncompatiblePackage"), firmwareWord("Ok"),
                                                          [this] { return done(); }));

    if (!allowOlder && package.getVersion().getCode() < description.firmwareVersion.getCode())
        return waitForInput(gui::UserInput::createQuestion(
            gui::boxicon::question, messages.getString("Title"),
            messages.format("OlderFirmware", package.getVersion().toShortString(),
                            description.firmwareVersion.toShortString()),
            firmwareWord("Yes"), firmwareWord("No"), [this] { return begin(); }, [this] { return done(); }));
    return begin();
}

model::Command::Status UpgradeFirmwareCommand::begin()
{
    auto& unit = *getCalvora();
    const auto& description = unit.getHardwareDescription();
    const auto target = describeTarget(package);
    if (description.code == userMode)
        VQ_LOG_INFO("Start firmware upgrade from " + description.firmwareVersion.toShortString() + " to " + target);
    else
        VQ_LOG_INFO("Start firmware upgrade to " + target);

    reconnectHold.reset();
    reconnectHold = std::make_unique<ReconnectingScope>(unit);
    return sendNextPart();
}

bool UpgradeFirmwareCommand::unitRunsIn(std::initializer_list<int> modes)
{
    std::optional<model::Model::ExecutionBlocker> blocker;
    if (auto* m = getModel())
        blocker.emplace(*m);
    const auto query = getCalvora()->queryIdentification(identificationMs);
    const auto* answer = query != nullptr && !query->isFailed() ? query->getResult() : nullptr;
    if (answer == nullptr)
        return false;
    for (const int mode : modes)
        if (answer->code == mode)
            return true;
    return false;
}

model::Command::Status UpgradeFirmwareCommand::sendNextPart()
{
    const auto& parts = package.getParts();
    if (nextPart >= (int) parts.size())
        return reconnect();

    const auto& part = parts[(size_t) nextPart];
    if (part.partKind == calvora::FirmwareFile::mainPart)
    {
        if (!unitRunsIn({upgradeMode}))
        {
            std::optional<model::Model::ExecutionBlocker> blocker;
            if (auto* m = getModel())
                blocker.emplace(*m);
            const auto reboot = rebootUnit(rebootMs);
            if (reboot->isFailed())
            {
                VQ_LOG_ERROR("Fail to reboot in upgrade mode");
                return failed("Fail to reboot in upgrade mode");
            }
        }
    }
    else if (part.partKind == calvora::FirmwareFile::addOnPart)
    {
        if (!unitRunsIn({userMode, dspBootLoaderMode}))
        {
            VQ_LOG_ERROR("Fail to reboot in user mode");
            return failed("Fail to reboot in user mode");
        }
    }

    if (nextPart == 0)
        setOverallMessage("Sending firmware");
    else
        setOverallMessage("Sending firmware add-on " + juce::String(nextPart) + "/" +
                          juce::String((int) parts.size() - 1));

    common::ProgressBar* bar = nullptr;
    if (auto* provider = getProgressProvider())
        bar = &provider->getProgressBar(progress::overall());
    ++nextPart;
    ++partsSent;
    return sendFirmwarePart(partMs, part.image, bar).then([this] { return sendNextPart(); });
}

model::Command::Status UpgradeFirmwareCommand::reconnect()
{
    reconnectHold.reset();
    if (!unitRunsIn({userMode}))
    {
        VQ_LOG_ERROR("fail to install firmware add-on");
        return failed("fail to install firmware add-on");
    }
    VQ_LOG_INFO("Calvora firmware upgrade done");
    return done();
}
} // namespace remote
