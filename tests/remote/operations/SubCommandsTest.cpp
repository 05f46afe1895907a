// Child commands run inside a unit command: a child that ends at once continues in the same
// call, a pending child stays current, a second child replaces the first, a failed child goes
// to the composite's failure operation, and a preset reset runs as a child on a strict unit.
#include "OperationsTestSupport.h"
#include "UnitProbe.h"

#include "calvoramodel/ResetPresetsCommand.h"

#include <gtest/gtest.h>

namespace
{
using namespace operationstest;

struct Child
{
    std::shared_ptr<GatedCommand::Gate> gate = std::make_shared<GatedCommand::Gate>();
    CommandLog log;
    int continued = 0;
    const GatedCommand* seen = nullptr;

    explicit Child(bool open, Status outcome = Status::done)
    {
        gate->open = open;
        gate->outcome = outcome;
    }

    // Runs this child in the composite; the continuation answers `answer`.
    Status runIn(ProbeCommand& composite, Status answer = Status::done)
    {
        return composite.runSubCommand<GatedCommand>(
            [this, &composite, answer](const GatedCommand& child)
            {
                ++continued;
                seen = &child;
                if (answer == Status::done)
                    return composite.done();
                if (answer == Status::failed)
                    return composite.failed("the continuation refused");
                composite.setStatus(answer);
                return answer;
            },
            gate, log, nullptr);
    }
};

class SubCommands : public ::testing::Test
{
protected:
    Status step(model::Command& command) { return command.execute(&model, &provider); }

    model::ParameterSetModel model;
    common::DefaultProgressBarProvider provider;
};

// The continuation's status comes back unchanged from the call that ran the child.
TEST_F(SubCommands, AChildThatEndsAtOnceContinuesInTheSameCall)
{
    for (const auto answer : {Status::done, Status::failed, Status::cancelled})
    {
        Child child(true);
        ProbeCommand composite([&](ProbeCommand& p) { return child.runIn(p, answer); });
        EXPECT_EQ(step(composite), answer);
        EXPECT_EQ(child.continued, 1);
        EXPECT_EQ(child.log.steps, 1);
        EXPECT_EQ(child.log.deleted, 1);
        EXPECT_EQ(composite.getCurrentChild(), nullptr);
        // The child ran in the composite's provider.
        EXPECT_EQ(child.log.providers.front(), &provider);
    }
}

TEST_F(SubCommands, APendingChildStaysCurrentUntilItEnds)
{
    Child child(false);
    ProbeCommand composite([&](ProbeCommand& p) { return child.runIn(p); });
    EXPECT_EQ(step(composite), Status::pending);
    EXPECT_EQ(child.continued, 0);
    ASSERT_NE(composite.getCurrentChild(), nullptr);
    EXPECT_EQ(child.log.deleted, 0);
    EXPECT_EQ(step(composite), Status::pending);
    EXPECT_EQ(child.log.steps, 2);

    child.gate->open = true;
    EXPECT_EQ(step(composite), Status::done);
    EXPECT_EQ(child.continued, 1);
    EXPECT_EQ(child.log.deleted, 1);
    EXPECT_EQ(composite.getCurrentChild(), nullptr);
}

TEST_F(SubCommands, ASecondChildReplacesTheFirst)
{
    Child first(false), second(true);
    ProbeCommand composite([&](ProbeCommand& p) { return first.runIn(p); });
    EXPECT_EQ(step(composite), Status::pending);
    EXPECT_EQ(second.runIn(composite), Status::done);
    EXPECT_EQ(first.log.deleted, 1);
    EXPECT_EQ(first.continued, 0);
    EXPECT_EQ(second.continued, 1);
}

// A failed child never reaches the continuation: the composite's failure operation gets it, and
// the composite fails with the child's text.
TEST_F(SubCommands, AFailedChildGoesToTheFailureOperation)
{
    for (const bool atOnce : {true, false})
    {
        Child child(atOnce, Status::failed);
        ProbeCommand composite([&](ProbeCommand& p) { return child.runIn(p); });
        auto status = step(composite);
        if (!atOnce)
        {
            EXPECT_EQ(status, Status::pending);
            child.gate->open = true;
            status = step(composite);
        }
        EXPECT_EQ(status, Status::failed);
        EXPECT_EQ(child.continued, 0);
        EXPECT_EQ(composite.failedChildren, juce::StringArray("unit refused the slot"));
        EXPECT_EQ(composite.getErrorText(), "unit refused the slot");
        EXPECT_EQ(child.log.deleted, 1);
    }
}

// A continuation may start the next child; the chain runs on within the same call.
TEST_F(SubCommands, AContinuationStartsTheNextChild)
{
    Child first(true), second(true);
    int order = 0, firstAt = 0, secondAt = 0;
    ProbeCommand composite(
        [&](ProbeCommand& p)
        {
            return p.runSubCommand<GatedCommand>(
                [&](const GatedCommand&)
                {
                    firstAt = ++order;
                    return p.runSubCommand<GatedCommand>(
                        [&](const GatedCommand&)
                        {
                            secondAt = ++order;
                            return p.done();
                        },
                        second.gate, second.log, nullptr);
                },
                first.gate, first.log, nullptr);
        });
    EXPECT_EQ(step(composite), Status::done);
    EXPECT_EQ(firstAt, 1);
    EXPECT_EQ(secondAt, 2);
    EXPECT_EQ(second.log.steps, 1);
}

TEST_F(SubCommands, AnEmptyContinuationIsABadFunctionCall)
{
    Child child(true);
    ProbeCommand composite([&](ProbeCommand& p)
                           { return p.runSubCommand<GatedCommand>({}, child.gate, child.log, nullptr); });
    EXPECT_THROW(step(composite), std::bad_function_call);
    // Through the model's queue the throw fails the command instead.
    Child queued(true);
    bool ended = false;
    Status status = Status::notRun;
    common::ObserverFunction<model::CommandExecutionEvent> end(
        [&](const model::CommandExecutionEvent& e)
        {
            ended = true;
            status = e.command->getStatus();
        });
    auto transaction = model.beginTransaction();
    transaction->push(
        std::make_unique<ProbeCommand>([&](ProbeCommand& p)
                                       { return p.runSubCommand<GatedCommand>({}, queued.gate, queued.log, nullptr); }),
        &end);
    transaction->executeAll();
    EXPECT_TRUE(ended);
    EXPECT_EQ(status, Status::failed);
}

// A real child on a strict unit: the reset of two preset slots stays pending over the unit's
// answers, then the continuation runs.
TEST(SubCommandsOnAUnit, APresetResetRunsAsAChild)
{
    sim::BusScope bus;
    MessageUnit unit("OPSSUB");
    ASSERT_TRUE(unit.ready());
    int continued = 0;
    bool wasPending = false;
    auto outcome = unit.run(std::make_unique<ProbeCommand>(
        [&](ProbeCommand& p)
        {
            const auto status = p.runSubCommand<calvoramodel::ResetPresetsCommand>(
                [&](const calvoramodel::ResetPresetsCommand&)
                {
                    ++continued;
                    return p.done();
                },
                std::vector<int>{1, 2});
            wasPending = status == Status::pending;
            return status;
        }));
    EXPECT_EQ(outcome.status, Status::done) << outcome.error;
    EXPECT_TRUE(wasPending);
    EXPECT_EQ(continued, 1);
    EXPECT_TRUE(unit.received({4, 105}));
}
} // namespace
