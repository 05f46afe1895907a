// The factory content a unit is offered, by its type as the unit reports it, and the two forms
// of the factory reset: what each restores, and that a reset without factory data ends failed
// with its text rather than done.
#include "UnitProbe.h"

#include "remote/FactoryResetCommand.h"

#include "common/ResourceStore.h"

#include <gtest/gtest.h>

namespace
{
using namespace operationstest;
using remote::FactoryResetCommand;

// The editor's unit object on a strict simulated unit of the type.
struct BusUnit
{
    // A failed plug leaves unit null instead of asserting, because gtest's fatal assertions cannot
    // be used in a constructor; tests check ready() before they dereference unit.
    BusUnit(int type, int subType, const std::string& serial)
    {
        simulated = sim::UnitBus::instance().plug(sim::UnitDescription::forType(type, serial, subType));
        if (simulated != nullptr)
            unit = sim::connectToBusUnit(serial);
    }
    bool ready() const { return unit != nullptr && unit->isRunning(); }

    // Members are destroyed in reverse order, so the editor's unit object goes before this
    // reference to the simulated unit it talks to.
    std::shared_ptr<sim::SimulatedUnit> simulated;
    std::unique_ptr<calvora::ASyncCalvora> unit;
};

juce::MemoryBlock resourceBytes(const juce::String& path)
{
    return common::ResourceStore::getInstance().getResource(path);
}
} // namespace

// Each row connects to its own simulated unit and compares the command's data byte for byte with
// the archive read straight from the store. Type 9 shows that the subtype counts: 9 with 4 expects
// 9-4.kvl.zip, 9 with 5 expects 9-5.kvl.zip, while the rows with subtype -1 are named by type
// alone.
TEST(FactoryResetCommand, FactoryDataFollowsTheTypeTheUnitReports)
{
    calvoramodel::initializeModule();
    // The source has to be set before resourceBytes looks anything up in the store.
    ASSERT_TRUE(common::ResourceStore::getInstance().setSource(juce::String(VQ_RESOURCES_DIR)));
    const struct
    {
        int type, subType;
        const char* serial;
        const char* resource; // empty: the type has no factory content
    } units[] = {{7, -1, "FRD00007", "factory_reset/7.kvl.zip"},
                 {9, 4, "FRD00094", "factory_reset/9-4.kvl.zip"},
                 {9, 5, "FRD00095", "factory_reset/9-5.kvl.zip"},
                 {3, -1, "FRD00003", "factory_reset/3.kvl.zip"},
                 {6, -1, "FRD00006", ""}};
    for (const auto& u : units)
    {
        SCOPED_TRACE(u.serial);
        BusUnit bus(u.type, u.subType, u.serial);
        ASSERT_TRUE(bus.ready());
        const auto data = FactoryResetCommand::getFactoryResetData(*bus.unit);
        if (juce::String(u.resource).isEmpty())
        {
            // Type 6 must give an empty block, and the row ends here because there is no archive
            // to compare with.
            EXPECT_EQ(data.getSize(), 0u);
            continue;
        }
        const auto expected = resourceBytes(u.resource);
        // Without this check a missing archive would compare as empty against empty and the row
        // would pass.
        ASSERT_GT(expected.getSize(), 0u) << "the build writes every factory archive";
        EXPECT_TRUE(data == expected);
    }
}

TEST(FactoryResetCommand, TheResetRestoresEverythingTheInstallationLeavesUserIRs)
{
    // Three arbitrary bytes are enough, since the commands here are only built and queried, never
    // run.
    const juce::MemoryBlock archive("zip", 3);
    const struct
    {
        const char* form;
        // A maker rather than a command, because each row needs two separate instances of the same
        // form.
        std::function<std::unique_ptr<FactoryResetCommand>()> make;
        bool userIRs;
        int installMode;
    } forms[] = {
        {"reset",
         [&]
         { return std::make_unique<FactoryResetCommand>(archive, common::UserMessageScope("Dialogs/FactoryReset")); },
         true, 0},
        {"installation",
         [&] {
             return std::make_unique<FactoryResetCommand>(archive, common::UserMessageScope("Dialogs/FactoryReset"), 1);
         },
         false, 1},
    };
    for (const auto& f : forms)
    {
        SCOPED_TRACE(f.form);
        const auto command = f.make();
        EXPECT_TRUE(command->getFactoryData() == archive);
        EXPECT_EQ(command->getScope().getPrefix(), "Dialogs/FactoryReset/");
        EXPECT_TRUE(command->reportsThroughDialogs());
        EXPECT_EQ(command->resetsUserIRBanks(), f.userIRs);
        EXPECT_TRUE(command->resetsPresets());
        EXPECT_TRUE(command->resetsCabinets());
        // Leaving out the third constructor argument must give mode 0, which goes with
        // "ResetDone"; passing 1 selects "InstallDone" and turns off only the user-IR part.
        EXPECT_EQ(command->getInstallMode(), f.installMode);
        EXPECT_EQ(command->getDoneTextId(), f.installMode != 0 ? "InstallDone" : "ResetDone");
        // Even a second command of the same form must not replace one already queued.
        EXPECT_FALSE(command->supersedes(*f.make()));
    }
}

TEST(FactoryResetCommand, AResetWithoutFactoryDataEndsFailedWithItsTextAndSendsNothing)
{
    MessageUnit unit("FRD00103");
    ASSERT_TRUE(unit.ready());
    const struct
    {
        const char* form;
        juce::MemoryBlock data;
        juce::String error;
    } cases[] = {{"no factory data", {}, "No factory reset data for this unit"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.form);
        // Counted after the unit is ready, so the traffic of connecting is not charged to the
        // reset.
        const auto reportsBefore = unit.simulated->receivedMessages().size();
        bool ended = false;
        model::Command::Status status = model::Command::Status::notRun;
        juce::String error;
        common::ObserverFunction<model::CommandExecutionEvent> end(
            [&](const model::CommandExecutionEvent& event)
            {
                // Status and text are copied while the end is being told, as the event's command
                // may not outlive the notification.
                ended = true;
                status = event.command->getStatus();
                error = event.command->getErrorText();
            });
        unit.unitModel->beginTransaction()->push(
            std::make_unique<FactoryResetCommand>(c.data, common::UserMessageScope("Dialogs/FactoryReset")), &end);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return ended; }, 10000));
        EXPECT_EQ(status, model::Command::Status::failed);
        EXPECT_EQ(error, c.error);
        // An unchanged count shows that the reset failed before it sent the unit a message.
        EXPECT_EQ(unit.simulated->receivedMessages().size(), reportsBefore);
    }
}
