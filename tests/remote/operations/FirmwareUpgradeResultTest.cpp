// The end of a firmware upgrade as the user sees it: the failure or success box, then the
// caller's continuation, while the unit's other commands wait.
#include "OperationsTestSupport.h"

#include "remote/FirmwareUpgradeResultHandler.h"
#include "remote/ProgressCategories.h"

#include "DialogTestSupport.h"
#include "model/CommandQueueTransaction.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace operationstest;
using remote::ModalExecutionContext;
using Handler = remote::FirmwareUpgradeResultHandler<GatedCommand>;

// The model lives as long as one test, so a test that loops over rows reuses it. Each row must
// therefore leave it with no execution context and no queued command.
class FirmwareUpgradeResult : public ::testing::Test
{
protected:
    guitest::DialogResources resources;
    ShippedMessages messages;
    RunningModel unit;
};

TEST_F(FirmwareUpgradeResult, TheBoxComesFirstThenTheCallbackAndOnlyThenTheQueuedCommands)
{
    const struct
    {
        // The status the gated command is made to end with. Only failed leads to the failure text;
        // the cancelled row expects the same box as done.
        Status outcome;
        // Decides about the success box only: with false a failure is still shown, while a
        // finished upgrade goes straight to the callback.
        bool notice;
        bool withCallback;
        int icon; // of the box shown; -1 for none
        const char* title;
        const char* message;
    } rows[] = {
        {Status::failed, true, true, gui::boxicon::warning, "Firmware upgrade",
         "The firmware could not be upgraded: unit refused the slot"},
        {Status::failed, false, true, gui::boxicon::warning, "Firmware upgrade",
         "The firmware could not be upgraded: unit refused the slot"},
        {Status::failed, true, false, gui::boxicon::warning, "Firmware upgrade",
         "The firmware could not be upgraded: unit refused the slot"},
        {Status::done, true, true, gui::boxicon::information, "Firmware upgrade",
         "The new firmware is installed and the unit has restarted."},
        {Status::done, true, false, gui::boxicon::information, "Firmware upgrade",
         "The new firmware is installed and the unit has restarted."},
        {Status::done, false, true, -1, nullptr, nullptr},
        {Status::cancelled, true, true, gui::boxicon::information, "Firmware upgrade",
         "The new firmware is installed and the unit has restarted."},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE("outcome " + std::to_string((int) row.outcome) + (row.notice ? ", notice" : "") +
                     (row.withCallback ? ", callback" : ""));
        std::vector<std::string> events;
        auto gate = std::make_shared<GatedCommand::Gate>();
        gate->outcome = row.outcome;
        CommandLog log, laterLog;
        // This gate is open from the start, so the later command is held back by nothing but the
        // handler. Its steps staying at 0 is then proof of the hold.
        auto laterGate = std::make_shared<GatedCommand::Gate>();
        laterGate->open = true;

        // A command of the same unit queued while the handler runs: it must wait for it.
        auto queueLater = [&]
        {
            auto transaction = unit.model.beginTransaction();
            transaction->push(std::make_unique<GatedCommand>(laterGate, laterLog));
        };
        gui::BoxScript boxes;
        // The first box is the progress window, which the script leaves alone; the function
        // answers the result box after it. In the row without a result box this second step is not
        // reached.
        boxes.leaveOpen().then(
            [&](gui::ModalBox& box)
            {
                events.push_back(unit.model.isExecutionBlocked() ? "box while held" : "box");
                queueLater();
                // Runs the message loop for a while, so that a command wrongly let through would
                // have time to count a step.
                testsupport::pumpFor(30);
                EXPECT_EQ(laterLog.steps, 0);
                EXPECT_TRUE(box.pressButtonWithResult(0));
            });
        Handler::Callback callback;
        if (row.withCallback)
            callback = [&](const GatedCommand& command)
            {
                events.push_back(std::string(unit.model.isExecutionBlocked() ? "callback while held" : "callback") +
                                 (command.getStatus() == row.outcome ? "" : " with another status"));
                // With no result box nothing has queued the later command yet. Without this call
                // the wait at the end of the row, which needs that command deleted, would run into
                // its time-out.
                if (row.icon < 0)
                    queueLater();
                testsupport::pumpFor(30);
                EXPECT_EQ(laterLog.steps, 0);
            };

        ModalExecutionContext::execute<GatedCommand>(
            std::make_unique<ModalExecutionContext>(unit.model, remote::progress::overallOnly()),
            {"Upgrading the firmware", nullptr}, Handler(nullptr, unit.model, callback, row.notice), gate, log,
            nullptr);
        gate->open = true;
        // The script, the callback and the logs are locals of this row and are used by reference,
        // so both commands and the context must be gone before the row ends.
        ASSERT_TRUE(testsupport::pumpUntil(
            [&] { return log.deleted == 1 && unit.model.getNumExecutionContexts() == 0 && laterLog.deleted == 1; }));

        std::vector<std::string> expected;
        if (row.icon >= 0)
            expected.push_back("box while held");
        if (row.withCallback)
            expected.push_back("callback while held");
        EXPECT_EQ(events, expected);
        EXPECT_FALSE(unit.model.isExecutionBlocked());
        if (row.icon < 0)
            EXPECT_EQ(boxes.getShown().size(), 1u); // the progress window only
        else
        {
            ASSERT_EQ(boxes.getShown().size(), 2u);
            const auto& box = boxes.getShown()[1];
            EXPECT_EQ(box.icon, row.icon);
            EXPECT_EQ(box.title, row.title);
            EXPECT_EQ(box.message, row.message);
            EXPECT_EQ(box.buttons, juce::StringArray("OK"));
        }
        EXPECT_EQ(boxes.getUnexpectedCount(), 0);
    }
}

TEST_F(FirmwareUpgradeResult, ABoxParentThatWentAwayIsNotUsed)
{
    auto parent = std::make_unique<juce::Component>();
    bool called = false;
    const Handler handler(
        parent.get(), unit.model, [&](const GatedCommand&) { called = true; }, true);
    // The handler was built with this component and outlives it, so it has to notice the deletion
    // before it shows a box.
    parent.reset();
    gui::BoxScript boxes;
    boxes.press(0);
    auto gate = std::make_shared<GatedCommand::Gate>();
    CommandLog log;
    const GatedCommand command(gate, log);
    // The handler is called directly with a command that was never queued. Its status is not
    // failed, so the success box with the information icon is expected, and the script's press(0)
    // closes it.
    handler(command);
    EXPECT_TRUE(called);
    ASSERT_EQ(boxes.getShown().size(), 1u);
    EXPECT_EQ(boxes.getShown()[0].icon, gui::boxicon::information);
}
} // namespace
