// The firmware upgrade against strict simulated units that reboot as real ones do: the mode
// checks and the reboot into the boot loader, the parts in order with their progress texts, the
// questions before older or foreign firmware, the failures, and the reconnecting mark, cleared
// however the upgrade ends. Through its launch, the end the user is told: "Done" only when
// something was installed.
#include "OperationsTestSupport.h"
#include "UnitProbe.h"

#include "remote/FirmwareUpgradeResultHandler.h"
#include "remote/ProgressCategories.h"
#include "remote/UpgradeFirmwareCommand.h"

#include "common/ProgressBar.h"
#include "common/ProgressBarProvider.h"
#include "support/LogCapture.h"
#include "units/TransferFixtures.h"

#include <gtest/gtest.h>

namespace
{
using namespace operationstest;
using remote::UpgradeFirmwareCommand;
using Version = sim::Version;

// The overall bar's texts, and a hook run at each new text (on the message thread).
class RecordingBars : public common::ProgressBarProvider
{
public:
    class Bar : public common::ProgressBar
    {
    public:
        juce::StringArray messages;
        std::function<void(const juce::String&)> onMessage;

    protected:
        void messageChanged(int, const juce::String& message) override
        {
            if (message.isEmpty())
                return;
            messages.add(message);
            if (onMessage)
                onMessage(message);
        }
    };

    common::ProgressBar& getProgressBar(const juce::String& category) override
    {
        return category == "overall" ? (common::ProgressBar&) overall : other;
    }
    Bar overall, other;
};

int occurrences(const juce::String& text, const juce::String& part)
{
    int count = 0;
    for (int at = text.indexOf(part); at >= 0; at = text.indexOf(at + part.length(), part))
        ++count;
    return count;
}

// Main-part and add-on target codes by unit type.
int mainTarget(int type)
{
    return type == 7 ? 7 : type == 4 ? 4 : 3;
}
int addOnTarget(int type, int index)
{
    if (type == 7)
        return index == 0 ? 8 : 11;
    return type == 4 ? 13 : 12;
}

// A unit of a type on a firmware, with what it takes of transfers, connected to the editor's
// unit object and a model with its runner. inUpgradeMode: already running its boot loader.
struct FirmwareUnit
{
    FirmwareUnit(const std::string& serial, int type, Version firmware, bool inUpgradeMode = false)
    {
        calvoramodel::initializeModule();
        auto description = sim::UnitDescription::forType(type, serial);
        description.firmware = firmware;
        simulated = sim::UnitBus::instance().plug(description);
        if (simulated == nullptr)
            return;
        content = sim::UnitContent::create(description);
        content->install(*simulated);
        banks = sim::UnitBanks::create();
        banks->install(*simulated);
        transfers = sim::UnitTransfers::create(banks);
        transfers->install(*simulated);
        if (inUpgradeMode)
        {
            sim::FaultProfile faults;
            faults.upgradeModeAfterReboot = true;
            faults.rebootDownMs = 0;
            simulated->setFaults(faults);
            simulated->reboot();
            if (!testsupport::pumpUntil([&] { return simulated->isPresent(); }, 5000))
                return;
        }
        simulated->setFaults({});
        unit = sim::connectToBusUnit(serial);
        if (!unit->isRunning())
            return;
        model = std::make_unique<calvoramodel::Model>(*unit, 0);
        runner = std::make_unique<model::ModelCommandRunner>(*model);
        runner->enable();
        model->setCurrentProgressProvider(&bars);
    }
    ~FirmwareUnit()
    {
        if (model != nullptr)
            model->clearCurrentProgressProvider();
    }

    bool ready() const { return runner != nullptr; }

    int rebootRequests() const
    {
        int count = 0;
        for (const auto& report : simulated->receivedMessages())
            if (report.size() > 1 && report[0] == 4 && report[1] == 3)
                ++count;
        return count;
    }

    struct Outcome
    {
        bool ended = false;
        Status status = Status::notRun;
        juce::String error;
        bool sentParts = false;
    };

    Outcome run(std::unique_ptr<UpgradeFirmwareCommand> command, int timeoutMs = 60000)
    {
        Outcome outcome;
        common::ObserverFunction<model::CommandExecutionEvent> end(
            [&](const model::CommandExecutionEvent& event)
            {
                outcome.ended = true;
                outcome.status = event.command->getStatus();
                outcome.error = event.command->getErrorText();
                if (auto* upgrade = dynamic_cast<UpgradeFirmwareCommand*>(event.command))
                    outcome.sentParts = upgrade->hasSentParts();
            });
        model->beginTransaction()->push(std::move(command), &end);
        testsupport::pumpUntil([&] { return outcome.ended; }, timeoutMs);
        return outcome;
    }

    std::shared_ptr<sim::SimulatedUnit> simulated;
    std::shared_ptr<sim::UnitContent> content;
    std::shared_ptr<sim::UnitBanks> banks;
    std::shared_ptr<sim::UnitTransfers> transfers;
    std::unique_ptr<calvora::ASyncCalvora> unit;
    std::unique_ptr<calvoramodel::Model> model;
    std::unique_ptr<model::ModelCommandRunner> runner;
    RecordingBars bars;
};

class UpgradeFirmware : public ::testing::Test
{
protected:
    // A package of loose part files: a main part of the version and `addOns` add-ons.
    calvora::FirmwarePackage package(int type, int major, int minor, int addOns = 0)
    {
        std::vector<juce::File> files;
        const auto name = "fw" + juce::String(++written);
        sim::fixtures::FirmwarePartSpec spec;
        spec.targetCode = mainTarget(type);
        spec.major = major;
        spec.minor = minor;
        spec.bodySize = 700;
        files.push_back(write(name + "_MCU.kvf", sim::fixtures::firmwarePart(spec)));
        for (int i = 0; i < addOns; ++i)
        {
            spec.targetCode = addOnTarget(type, i);
            spec.bodySize = 300 + (std::size_t) i;
            spec.seed = 20u + (std::uint32_t) i;
            files.push_back(write(name + "_ADD" + juce::String(i) + ".kvf", sim::fixtures::firmwarePart(spec)));
        }
        calvora::FirmwarePackage result(files);
        EXPECT_TRUE(result.isValid());
        return result;
    }

    juce::File write(const juce::String& name, const std::vector<std::uint8_t>& bytes)
    {
        auto file = folder.get().getChildFile(name);
        EXPECT_TRUE(file.replaceWithData(bytes.data(), bytes.size()));
        return file;
    }

    static std::unique_ptr<UpgradeFirmwareCommand> upgrade(calvora::FirmwarePackage p, bool allowOlder = false)
    {
        auto command = std::make_unique<UpgradeFirmwareCommand>(std::move(p), allowOlder);
        // A unit that never comes back fails within seconds, not minutes.
        command->setTimeouts(4000, 3000, 20000);
        return command;
    }

    sim::BusScope bus;
    ShippedMessages messages;
    testsupport::TempFolder folder;
    int written = 0;
};

// The upgrades that install: where the unit is rebooted, which parts it takes in which mode,
// the progress texts, and the firmware it reports afterwards.
TEST_F(UpgradeFirmware, InstallsEachPartInTheModeItNeeds)
{
    const struct
    {
        const char* name;
        int type;
        bool startsInUpgradeMode;
        int addOns;
        int rebootRequests;
        std::vector<const char*> texts;
    } rows[] = {
        {"a main part only", 3, false, 0, 1, {"Sending firmware"}},
        {"a unit in upgrade mode is not rebooted", 3, true, 0, 0, {"Sending firmware"}},
        {"two add-ons",
         3,
         false,
         2,
         1,
         {"Sending firmware", "Sending firmware add-on 1/2", "Sending firmware add-on 2/2"}},
        {"type 7 with its two add-ons",
         7,
         false,
         2,
         1,
         {"Sending firmware", "Sending firmware add-on 1/2", "Sending firmware add-on 2/2"}},
    };
    int n = 0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        FirmwareUnit unit("UPG" + std::to_string(n++), row.type, {4, 13}, row.startsInUpgradeMode);
        ASSERT_TRUE(unit.ready());
        // Rebooted, it comes back running its boot loader; its restart after the main part
        // brings it back to its application.
        sim::FaultProfile faults;
        faults.upgradeModeAfterReboot = !row.startsInUpgradeMode;
        unit.simulated->setFaults(faults);
        std::vector<bool> markedWhileSending;
        unit.bars.overall.onMessage = [&](const juce::String&)
        { markedWhileSending.push_back(unit.unit->isReconnecting()); };
        gui::BoxScript boxes; // none expected

        const auto outcome = unit.run(upgrade(package(row.type, 4, 20, row.addOns)));

        ASSERT_TRUE(outcome.ended);
        EXPECT_EQ(outcome.status, Status::done) << outcome.error;
        EXPECT_TRUE(outcome.sentParts);
        juce::StringArray expected;
        for (const auto* text : row.texts)
            expected.add(text);
        EXPECT_EQ(unit.bars.overall.messages, expected);
        EXPECT_EQ(markedWhileSending, std::vector<bool>(expected.size(), true));
        EXPECT_EQ(unit.rebootRequests(), row.rebootRequests);
        const auto taken = unit.transfers->firmware();
        ASSERT_EQ(taken.size(), (size_t) row.addOns + 1);
        for (size_t i = 0; i < taken.size(); ++i)
            EXPECT_EQ(taken[i].inUpgradeMode, i == 0) << "part " << i;
        EXPECT_FALSE(unit.simulated->isInUpgradeMode());
        EXPECT_FALSE(unit.unit->isReconnecting());
        EXPECT_EQ(unit.unit->getHardwareDescription().firmwareVersion, common::VersionNumber(4, 20, 0));
        EXPECT_EQ(boxes.getShown().size(), 0u);
    }
}

// Before anything is sent: the same version goes on at once, older firmware only after "Yes" or
// when allowed, and a package of another unit type is refused with a message. What ends without
// sending leaves the unit as it was, its mark not set.
TEST_F(UpgradeFirmware, AsksBeforeOlderFirmwareAndRefusesForeignPackages)
{
    const struct
    {
        const char* name;
        int packageType;
        int major, minor;
        bool allowOlder;
        int answer; // the box's result (a question: 1 the first button, 0 the second); -1: no box
        int icon;
        bool installs;
    } rows[] = {
        {"the same version", 3, 4, 13, false, -1, 0, true},
        {"older, Yes", 3, 3, 32, false, 1, gui::boxicon::question, true},
        {"older, No", 3, 3, 32, false, 0, gui::boxicon::question, false},
        {"older, allowed", 3, 3, 32, true, -1, 0, true},
        {"another unit type", 4, 4, 20, false, 0, gui::boxicon::warning, false},
    };
    int n = 0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        FirmwareUnit unit("UPQ" + std::to_string(n++), 3, {4, 13});
        ASSERT_TRUE(unit.ready());
        sim::FaultProfile faults;
        faults.upgradeModeAfterReboot = true;
        unit.simulated->setFaults(faults);
        gui::BoxScript boxes;
        if (row.answer >= 0)
            boxes.then(
                [&](gui::ModalBox& box)
                {
                    EXPECT_FALSE(unit.unit->isReconnecting());
                    EXPECT_TRUE(box.pressButtonWithResult(row.answer));
                });

        const auto outcome = unit.run(upgrade(package(row.packageType, row.major, row.minor), row.allowOlder));

        ASSERT_TRUE(outcome.ended);
        EXPECT_EQ(outcome.status, Status::done) << outcome.error;
        EXPECT_EQ(outcome.sentParts, row.installs);
        EXPECT_EQ(unit.transfers->firmware().size(), row.installs ? 1u : 0u);
        EXPECT_EQ(unit.rebootRequests(), row.installs ? 1 : 0);
        EXPECT_FALSE(unit.unit->isReconnecting());
        const common::VersionNumber after =
            row.installs ? common::VersionNumber(row.major, row.minor, 0) : common::VersionNumber(4, 13, 0);
        EXPECT_EQ(unit.unit->getHardwareDescription().firmwareVersion, after);
        if (row.answer < 0)
            EXPECT_EQ(boxes.getShown().size(), 0u);
        else
        {
            ASSERT_EQ(boxes.getShown().size(), 1u);
            const auto& box = boxes.getShown()[0];
            EXPECT_EQ(box.icon, row.icon);
            EXPECT_EQ(box.title, "Firmware upgrade");
            if (row.icon == gui::boxicon::question)
            {
                EXPECT_EQ(box.message, "The firmware 3.32 is older than the firmware 4.13 on the unit. Install it "
                                       "anyway?");
                EXPECT_EQ(box.buttons, juce::StringArray("Yes", "No"));
            }
            else
            {
                EXPECT_EQ(box.message, "This firmware package is not made for this unit. Nothing was installed.");
                EXPECT_EQ(box.buttons, juce::StringArray("OK"));
            }
        }
        EXPECT_EQ(boxes.getUnexpectedCount(), 0);
    }
}

// The failures, each with its text and log line, none leaving the unit marked reconnecting.
TEST_F(UpgradeFirmware, FailuresEndWithTheirTextAndClearTheMark)
{
    enum class Setup
    {
        invalidPackage,
        neverComesBack,
        backInUpgradeModeBeforeAnAddOn,
        endsInUpgradeMode
    };
    const struct
    {
        const char* name;
        Setup setup;
        int addOns;
        const char* error;
        bool sentParts;
    } rows[] = {
        {"an invalid package", Setup::invalidPackage, 0, "Fail to upgrade firmware (invalid package)", false},
        {"a unit that never comes back", Setup::neverComesBack, 0, "Fail to reboot in upgrade mode", false},
        {"an add-on while in upgrade mode", Setup::backInUpgradeModeBeforeAnAddOn, 1, "Fail to reboot in user mode",
         true},
        {"a unit ending outside user mode", Setup::endsInUpgradeMode, 0, "fail to install firmware add-on", true},
    };
    int n = 0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        FirmwareUnit unit("UPF" + std::to_string(n++), 3, {4, 13});
        ASSERT_TRUE(unit.ready());
        sim::FaultProfile faults;
        faults.upgradeModeAfterReboot = true;
        if (row.setup == Setup::neverComesBack)
            faults.rebootDownMs = -1;
        unit.simulated->setFaults(faults);
        // The unit comes back from the main part's restart into its boot loader again.
        if (row.setup == Setup::backInUpgradeModeBeforeAnAddOn || row.setup == Setup::endsInUpgradeMode)
            unit.bars.overall.onMessage = [&](const juce::String& text)
            {
                if (text == "Sending firmware")
                {
                    auto again = unit.simulated->faults();
                    again.upgradeModeAfterReboot = true;
                    unit.simulated->setFaults(again);
                }
            };
        testsupport::LogCapture log;

        auto firmware = row.setup == Setup::invalidPackage ? calvora::FirmwarePackage(std::vector<juce::File>{})
                                                           : package(3, 4, 20, row.addOns);
        const auto outcome = unit.run(upgrade(std::move(firmware)));

        ASSERT_TRUE(outcome.ended);
        EXPECT_EQ(outcome.status, Status::failed);
        EXPECT_EQ(outcome.error, row.error);
        EXPECT_EQ(outcome.sentParts, row.sentParts);
        EXPECT_EQ(unit.transfers->firmware().size(), row.sentParts ? 1u : 0u);
        EXPECT_FALSE(unit.unit->isReconnecting());
        const auto expectedLine = row.setup == Setup::invalidPackage
                                      ? juce::String("Firmware upgrade failed, invalid package")
                                      : juce::String(row.error);
        EXPECT_EQ(occurrences(log.text(), ": " + expectedLine + "\n"), 1) << log.text();
        if (row.setup == Setup::neverComesBack)
            unit.simulated->finishReboot();
    }
}

// The unit's loop waits for the reboot into the boot loader: the message loop goes on while the
// unit is away (the progress window repaints and can be moved), so a message it runs then finds
// the upgrade still under way and can bring the unit back.
TEST_F(UpgradeFirmware, TheMessageLoopRunsWhileTheUnitRebootsIntoItsLoader)
{
    FirmwareUnit unit("UPR0", 3, {4, 13});
    ASSERT_TRUE(unit.ready());
    sim::FaultProfile faults;
    faults.upgradeModeAfterReboot = true;
    faults.rebootDownMs = -1; // away until the message below brings it back
    unit.simulated->setFaults(faults);
    bool ended = false;
    Status status = Status::notRun;
    juce::String error;
    common::ObserverFunction<model::CommandExecutionEvent> end(
        [&](const model::CommandExecutionEvent& event)
        {
            ended = true;
            status = event.command->getStatus();
            error = event.command->getErrorText();
        });

    unit.model->beginTransaction()->push(upgrade(package(3, 4, 20)), &end);
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return ended || (unit.simulated->rebootCount() == 1 && !unit.simulated->isPresent()); }));
    ASSERT_FALSE(ended) << error.toStdString();

    bool ranWhileAway = false;
    juce::MessageManager::callAsync(
        [&]
        {
            ranWhileAway = !ended && !unit.simulated->isPresent();
            auto back = unit.simulated->faults();
            back.rebootDownMs = 0; // the restart after the part
            unit.simulated->setFaults(back);
            unit.simulated->finishReboot();
        });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return ended; }, 60000));

    EXPECT_TRUE(ranWhileAway);
    EXPECT_EQ(status, Status::done) << error.toStdString();
    const auto taken = unit.transfers->firmware();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_TRUE(taken[0].inUpgradeMode);
    EXPECT_EQ(unit.rebootRequests(), 1);
    EXPECT_FALSE(unit.unit->isReconnecting());
}
} // namespace

// Launched as the firmware dialogs launch it: the user is told "Done" only when firmware was
// installed; a foreign package or a declined question ends with its own box alone, and a
// failure with the error box.
TEST_F(UpgradeFirmware, TheLaunchAnnouncesSuccessOnlyWhenSomethingWasInstalled)
{
    const struct
    {
        const char* name;
        int packageType;
        int major;
        bool invalid;
        int answer;                         // the command's own box (-1: none)
        std::vector<const char*> boxTitles; // after the progress window
        const char* lastMessage;
    } rows[] = {
        {"installed",
         3,
         4,
         false,
         -1,
         {"Firmware upgrade"},
         "The new firmware is installed and the unit has restarted."},
        {"another unit type",
         4,
         4,
         false,
         0,
         {"Firmware upgrade"},
         "This firmware package is not made for this unit. Nothing was installed."},
        {"older firmware declined",
         3,
         3,
         false,
         0,
         {"Firmware upgrade"},
         "The firmware 3.20 is older than the firmware 4.13 on the unit. Install it anyway?"},
        {"an invalid package",
         3,
         4,
         true,
         -1,
         {"Firmware upgrade"},
         "The firmware could not be upgraded: Fail to upgrade firmware (invalid package)"},
    };
    int n = 0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        FirmwareUnit unit("UPL" + std::to_string(n++), 3, {4, 13});
        ASSERT_TRUE(unit.ready());
        unit.model->clearCurrentProgressProvider();
        sim::FaultProfile faults;
        faults.upgradeModeAfterReboot = true;
        unit.simulated->setFaults(faults);
        gui::BoxScript boxes;
        boxes.leaveOpen(); // the progress window
        if (row.answer >= 0)
            boxes.press(row.answer);
        boxes.press(0); // "Done" or the error, when shown
        int completions = 0;
        bool sentParts = true;
        auto firmware =
            row.invalid ? calvora::FirmwarePackage(std::vector<juce::File>{}) : package(row.packageType, row.major, 20);

        remote::ModalExecutionContext::execute<UpgradeFirmwareCommand>(
            std::make_unique<remote::ModalExecutionContext>(*unit.model, remote::progress::overallOnly()),
            {"Upgrading the firmware", nullptr},
            remote::FirmwareUpgradeResultHandler<UpgradeFirmwareCommand>(
                nullptr, *unit.model,
                [&](const UpgradeFirmwareCommand& command)
                {
                    ++completions;
                    sentParts = command.hasSentParts();
                },
                true),
            std::move(firmware), false);
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] { return completions == 1 && unit.model->getNumExecutionContexts() == 0; }, 60000));

        EXPECT_EQ(sentParts, !row.invalid && row.answer < 0);
        const auto& shown = boxes.getShown();
        ASSERT_EQ(shown.size(), 1 + row.boxTitles.size());
        for (size_t i = 0; i < row.boxTitles.size(); ++i)
            EXPECT_EQ(shown[1 + i].title, row.boxTitles[i]);
        EXPECT_EQ(shown.back().message, row.lastMessage);
        EXPECT_FALSE(unit.unit->isReconnecting());
        EXPECT_EQ(boxes.getUnexpectedCount(), 0);
    }
}
