// The progress component as the model's provider while a preset move runs on a strict
// simulated unit, also when the unit is unplugged midway.
#include "common/DefaultUserMessageLibrary.h"
#include "common/ServiceRegistry.h"
#include "gui/ProgressBarComponent.h"
#include "gui/ProgressComponent.h"
#include "presetrig/PresetMoveRig.h"
#include "support/TestSupport.h"
#include "units/BusScope.h"
#include "units/PresetStore.h"

#include <gtest/gtest.h>

namespace
{
using Status = model::Command::Status;

// The editor's texts, from the repository's user-message file.
struct RegisteredMessages
{
    RegisteredMessages()
    {
        if (auto root = juce::parseXML(juce::File(VQ_TEST_RESOURCES).getChildFile("config/usermessages.xml")))
            library.loadFromXml(*root);
        common::ServiceRegistry::getInstance().registerService<common::UserMessageLibrary>(
            common::UserMessageLibrary::serviceName, &library, false);
    }

    common::ScopedServiceScope scope;
    common::DefaultUserMessageLibrary library;
};

struct Outcome
{
    bool ended = false;
    Status status = Status::notRun;
    juce::String error;
};

TEST(PresetMoveProgress, TheOverallBarFollowsTheMoveToTheEnd)
{
    RegisteredMessages messages;
    sim::BusScope bus;
    sim::PresetMoveRig rig(sim::LinkSettings::defaults(), "PMP1");
    ASSERT_TRUE(rig.isReady());
    auto progress = std::make_unique<gui::ProgressComponent>();
    progress->createProgressBar("overall");
    progress->createProgressBar("detail");
    Outcome outcome;
    rig.movePresets(6, {5, 1}, *progress, [&](Status s, const juce::String& e) { outcome = {true, s, e}; });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return outcome.ended; }));
    EXPECT_EQ(outcome.status, Status::done) << outcome.error;
    auto* overall = progress->getBars()[0];
    // One step at the start, one per move, one when the names arrived: 4 of 4 is the whole bar.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return overall->getValue() == 1.0; }));
    EXPECT_EQ(overall->getLabel().getText(), "Refreshing presets...");
    EXPECT_EQ(progress->getBars()[1]->getValue(), 0.0);
    EXPECT_EQ(rig.getStore().moves().size(), 2u);
}

TEST(PresetMoveProgress, AnUnplugMidwayFailsTheMoveAndTheBarsLastUntilTheirProvider)
{
    RegisteredMessages messages;
    sim::BusScope bus;
    // At the full-speed pace the move of every preset takes long enough to pull the cable midway.
    sim::PresetMoveRig rig(sim::LinkSettings::fullSpeed(), "PMP2");
    ASSERT_TRUE(rig.isReady());
    auto progress = std::make_unique<gui::ProgressComponent>();
    progress->createProgressBar("overall");
    progress->createProgressBar("detail");
    const auto overall = progress->getProgressBar("overall").getWeakReference();
    const auto detail = progress->getProgressBar("detail").getWeakReference();
    Outcome outcome;
    rig.moveAllPresets(*progress, [&](Status s, const juce::String& e) { outcome = {true, s, e}; });
    // Midway: some moves confirmed, the command still running.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return rig.getStore().moves().size() >= 3 || outcome.ended; }));
    ASSERT_FALSE(outcome.ended);
    rig.unplug();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return outcome.ended; }));
    EXPECT_EQ(outcome.status, Status::failed);
    EXPECT_FALSE(outcome.error.isEmpty());
    ASSERT_NE(overall.get(), nullptr);
    EXPECT_GT(progress->getBars()[0]->getValue(), 0.0);
    EXPECT_LT(progress->getBars()[0]->getValue(), 1.0);
    progress.reset();
    EXPECT_EQ(overall.get(), nullptr);
    EXPECT_EQ(detail.get(), nullptr);
}
} // namespace
