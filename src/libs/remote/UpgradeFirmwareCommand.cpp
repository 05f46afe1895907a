/*
 * Installs a firmware package as a chain of continuations, each step returning the status of the
 * one it starts. The opening checks end the command, ask the user or go straight on. After that
 * one loop checks the running mode where the part's kind calls for it, sends the part and comes
 * round again until the parts run out, when a last mode check decides between success and failure.
 * The loop's position is nextPart, and the hold that marks the unit lasts from the start of the
 * loop until just before that last check.
 */
#include "remote/UpgradeFirmwareCommand.h"

#include "remote/ProgressCategories.h"

#include "calvora/Calvora.h"
#include "calvora/protocol/IdentificationQuery.h"
#include "common/Logger.h"
#include "common/ProgressBar.h"
#include "common/ProgressBarProvider.h"
#include "gui/BoxSeam.h"
#include "gui/UserInput.h"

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

// The waits are read when each message is made, so a call changes only the steps still to come.
void UpgradeFirmwareCommand::setTimeouts(int identification, int reboot, int part)
{
    identificationMs = identification;
    rebootMs = reboot;
    partMs = part;
}

juce::String UpgradeFirmwareCommand::describeTarget(const calvora::FirmwarePackage& firmware)
{
    // The build time is formatted in the computer's local time zone, so the text for one package
    // can differ between computers.
    return firmware.getVersion().toShortString() +
           "(build date:" + juce::Time(firmware.getBuildTime()).formatted("%d/%m/%Y %H:%M:%S") + ")";
}

void UpgradeFirmwareCommand::setOverallMessage(const juce::String& message) const
{
    // Without a progress provider the upgrade runs all the same, just without the text.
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

    // The sub-type counts only when the package names one: a package without it fits every
    // sub-type of its unit type.
    if (package.getUnitType() != description.type ||
        (package.hasSubType() && package.getSubType() != description.subType))
        return waitForInput(gui::UserInput::createMessage(gui::boxicon::warning, messages.getString("Title"),
                                                          messages.getString("IncompatiblePackage"), firmwareWord("Ok"),
                                                          [this] { return done(); }));

    // Only a strictly lower version code asks: code 5 over 7 does, while 7 over 7 is installed
    // again without a question.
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

    // Released before the new hold is made: in a plain assignment the new one would be constructed
    // first and the old one destroyed after it.
    reconnectHold.reset();
    reconnectHold = std::make_unique<ReconnectingScope>(unit);
    return sendNextPart();
}

model::Command::Status UpgradeFirmwareCommand::whenRunningMode(std::function<Status(int)> next)
{
    // Silence becomes -1, which equals none of the modes 1 to 3. Each caller therefore treats it
    // as a wrong mode: a main part reboots the unit, an add-on fails and so does the final check.
    return send<calvora::protocol::IdentificationQuery>(identificationMs)
        .then([next](const auto& answer) { return next(answer.hasResult() ? answer->code : noAnswer); });
}

void UpgradeFirmwareCommand::messageFailed(const calvora::protocol::OutgoingMessage& message)
{
    // An identification without answer: the unit runs none of the modes asked for, which the
    // continuation decides on.
    if (dynamic_cast<const calvora::protocol::IdentificationQuery*>(&message) != nullptr)
        return;
    // Handled here so that the command ends with its own text instead of going through the base
    // class.
    if (dynamic_cast<const RebootCommand*>(&message) != nullptr)
    {
        VQ_LOG_ERROR("Fail to reboot in upgrade mode");
        failed("Fail to reboot in upgrade mode");
        return;
    }
    UnitOperationCommand::messageFailed(message);
}

model::Command::Status UpgradeFirmwareCommand::sendNextPart()
{
    const auto& parts = package.getParts();
    // With three parts the indices 0, 1 and 2 are sent and index 3 ends the loop. A package
    // without parts would go straight to the final check.
    if (nextPart >= (int) parts.size())
        return reconnect();

    const auto kind = parts[(size_t) nextPart].partKind;
    if (kind == calvora::FirmwareFile::mainPart)
        return whenRunningMode(
            [this](int mode)
            {
                // Any other answer, a missing one included, takes the reboot below, and the part
                // goes out once that has completed.
                if (mode == upgradeMode)
                    return sendPart();
                // The unit's loop waits for the unit to come back; the progress window goes on.
                return sendNoResult<RebootCommand>(rebootMs).then([this] { return sendPart(); });
            });
    if (kind == calvora::FirmwareFile::addOnPart)
        return whenRunningMode(
            [this](int mode)
            {
                if (mode == userMode || mode == dspBootLoaderMode)
                    return sendPart();
                VQ_LOG_ERROR("Fail to reboot in user mode");
                return failed("Fail to reboot in user mode");
            });
    // A part of any other kind is sent without asking for the mode.
    return sendPart();
}

model::Command::Status UpgradeFirmwareCommand::sendPart()
{
    const auto& parts = package.getParts();
    const auto& part = parts[(size_t) nextPart];
    // The text follows the position, not the kind: three parts give "Sending firmware", then
    // "add-on 1/2" and "add-on 2/2".
    if (nextPart == 0)
        setOverallMessage("Sending firmware");
    else
        setOverallMessage("Sending firmware add-on " + juce::String(nextPart) + "/" +
                          juce::String((int) parts.size() - 1));

    common::ProgressBar* bar = nullptr;
    if (auto* provider = getProgressProvider())
        bar = &provider->getProgressBar(progress::overall());
    // Both counters move before the sending, so a part that then fails still counts as handed
    // over, and the continuation already finds the next index. The reference to the current part
    // was taken above and is not affected.
    ++nextPart;
    ++partsSent;
    return sendFirmwarePart(partMs, part.image, bar).then([this] { return sendNextPart(); });
}

model::Command::Status UpgradeFirmwareCommand::reconnect()
{
    // The mark is lifted before the unit is asked for its mode, not after its answer.
    reconnectHold.reset();
    return whenRunningMode(
        [this](int mode)
        {
            if (mode != userMode)
            {
                VQ_LOG_ERROR("fail to install firmware add-on");
                return failed("fail to install firmware add-on");
            }
            VQ_LOG_INFO("Calvora firmware upgrade done");
            return done();
        });
}
} // namespace remote
