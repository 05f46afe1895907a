// A unit's parameters kept in step with a simulated unit, both ways, through the model's
// runner and the unit's communication loop.
#include "../support/ConnectedUnit.h"
#include "../support/TemplateModel.h"

#include "calvoramodel/IntParameter.h"
#include "calvoramodel/StringParameter.h"

#include "calvora/symbolic/ParameterIndex.h"
#include "model/ModelCommandRunner.h"
#include "support/TestSupport.h"
#include "units/BusScope.h"

#include <gtest/gtest.h>

namespace
{
using calvoramodel::IntParameter;
using calvoramodeltest::ConnectedUnit;
using calvoramodeltest::SimulatedUnitState;
using Write = SimulatedUnitState::Write;
namespace symbolic = calvora::symbolic;

// The same index names the gain in both directions: it is the second byte of a report to the model
// and the middle value of a recorded Write, which reads mode, index, value.
constexpr int gainWire = symbolic::PARAM_SIMUAMP_GAIN;

// Keeps the parameter's value as text at each change event, in order. It registers when it is
// built, so changes made before that are not in the list; the tests place it after their setup
// sends for this reason.
struct ValueRecorder : common::Observer<model::ParameterValueChangedEvent>
{
    explicit ValueRecorder(model::Parameter& p) { p.addObserver(this); }
    void observe(const model::ParameterValueChangedEvent& event) override { values.add(event.parameter->toString()); }
    juce::StringArray values;
};

// A type-3 unit with its model built from the templates and the model's runner running.
class EndToEnd : public ::testing::Test
{
protected:
    // Each stage needs the one before it, so the constructor returns at the first that fails and
    // leaves the later pointers null. SetUp turns that into a test failure.
    explicit EndToEnd(bool highLatency = false) : connected(3, -1, highLatency)
    {
        if (!connected.isRunning())
            return;
        built = std::make_unique<calvoramodeltest::TemplateModel>(*connected.unit,
                                                                  calvoramodeltest::templateFolderOf(3, -1));
        if (built->model == nullptr)
            return;
        runner = std::make_unique<model::ModelCommandRunner>(*built->model);
        runner->enable();
        gain = built->root().getParameterAs<IntParameter>("simulation/power-amp/gain");
    }

    void SetUp() override
    {
        // The order matters: built is still null when the unit is not running, so that check has
        // to stop the test before built is dereferenced.
        ASSERT_TRUE(connected.isRunning());
        ASSERT_NE(built->model, nullptr);
        ASSERT_NE(gain, nullptr);
    }

    // Pumps the message loop until at least this many writes have arrived. More than asked for
    // also ends the wait, so a test that needs an exact number compares the writes themselves
    // afterwards.
    bool writesReach(size_t count)
    {
        return testsupport::pumpUntil([&] { return connected.state.writeCount() >= count; });
    }
    // Waits until the model has nothing left to do.
    bool settled()
    {
        return testsupport::pumpUntil([&] { return !built->model->hasQueuedCommands(); });
    }

    // Members are destroyed from the bottom up: the runner goes before the model it refers to, the
    // model before the unit it was built on, and the bus last.
    sim::BusScope bus;
    ConnectedUnit connected;
    std::unique_ptr<calvoramodeltest::TemplateModel> built;
    std::unique_ptr<model::ModelCommandRunner> runner;
    IntParameter* gain = nullptr;
};

TEST_F(EndToEnd, AKnobValueReachesTheUnitAsOneReport)
{
    gain->setValue(77);
    ASSERT_TRUE(writesReach(1));
    ASSERT_TRUE(settled());
    // Comparing the whole list, not just the last entry, also proves that the change was not sent
    // a second time.
    EXPECT_EQ(connected.state.writes(), (std::vector<Write>{{1, gainWire, 77}}));
    EXPECT_EQ(connected.state.parameter(gainWire), 77);

    // A setup value goes out in its own mode, at the wire index of the unit type.
    built->root().getParameterAs<IntParameter>("calvora-setup/midi-channel")->setValue(9);
    ASSERT_TRUE(writesReach(2));
    EXPECT_EQ(connected.state.writes().back(), (Write{12, 13, 9}));
}

TEST_F(EndToEnd, AUnitReportChangesTheParameterOnceAndNothingGoesBack)
{
    ValueRecorder events(*gain);
    auto* userIRGain = built->root().getParameterAs<IntParameter>("user-ir/power-amp/gain");
    connected.report({1, gainWire, 55});
    // One mode 1 report has to reach both the simulation and the user-ir gain, so the wait covers
    // both. The recorder watches only the first of them and must see a single 55.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return gain->getValue() == 55 && userIRGain->getValue() == 55; }));
    ASSERT_TRUE(settled());
    testsupport::pumpFor(100); // room for anything sent back to arrive
    EXPECT_EQ(events.values, juce::StringArray("55"));
    EXPECT_EQ(connected.state.writeCount(), 0u);
    EXPECT_EQ(connected.simulated->unacknowledgedCount(), 0);
}

TEST_F(EndToEnd, EchoesOfEarlierSendsAreConsumed)
{
    // The unit sends nothing back by itself here; the test plays the echoes.
    gain->setValue(5);
    ASSERT_TRUE(writesReach(1));
    gain->setValue(7);
    ASSERT_TRUE(writesReach(2));
    ASSERT_TRUE(settled());
    // Each sent value waits here for its echo. After 5 and 7 the list is {5, 7}; the report of 5
    // removes the first and leaves the value at 7, and the report of 7 empties the list.
    ASSERT_EQ(std::vector<int>(gain->getExpectedValues().begin(), gain->getExpectedValues().end()),
              (std::vector<int>{5, 7}));
    ValueRecorder events(*gain);

    connected.report({1, gainWire, 5});
    ASSERT_TRUE(testsupport::pumpUntil([&] { return gain->getExpectedValues().size() == 1; }));
    EXPECT_EQ(gain->getValue(), 7);
    connected.report({1, gainWire, 7});
    ASSERT_TRUE(testsupport::pumpUntil([&] { return gain->getExpectedValues().empty(); }));
    EXPECT_EQ(gain->getValue(), 7);
    EXPECT_TRUE(events.values.isEmpty());

    // Sent 3 and 5, the unit reports 7: it wins.
    gain->setValue(3);
    ASSERT_TRUE(writesReach(3));
    gain->setValue(5);
    ASSERT_TRUE(writesReach(4));
    ASSERT_TRUE(settled());
    connected.report({1, gainWire, 7});
    ASSERT_TRUE(testsupport::pumpUntil([&] { return gain->getValue() == 7; }));
    EXPECT_TRUE(gain->getExpectedValues().empty());
    // The 3 and 5 come from the local setValue calls, the 7 from the unit. As 7 matches neither
    // expected value it is taken as a new value and the list is dropped.
    EXPECT_EQ(events.values, juce::StringArray({"3", "5", "7"}));
    EXPECT_EQ(connected.state.writeCount(), 4u);
}

TEST_F(EndToEnd, AnEchoingUnitLeavesTheLastValue)
{
    connected.state.setEcho(true);
    for (int v = 10; v <= 30; ++v)
    {
        gain->setValue(v);
        testsupport::pumpFor(1);
    }
    // An empty queue alone is not enough, since echoes may still be on their way; both the
    // expected values and the queue have to be empty before the final value can be judged.
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return gain->getExpectedValues().empty() && !built->model->hasQueuedCommands(); }));
    EXPECT_EQ(gain->getValue(), 30);
    EXPECT_EQ(built->root().getParameterAs<IntParameter>("user-ir/power-amp/gain")->getValue(), 30);
    EXPECT_EQ(connected.state.parameter(gainWire), 30);
    const auto writes = connected.state.writes();
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.back(), (Write{1, gainWire, 30}));
    // Values may be skipped on the way from 10 to 30, so the number of writes is left open and
    // only a strict rise is required.
    for (size_t i = 1; i < writes.size(); ++i)
        EXPECT_GT(writes[i].value, writes[i - 1].value) << "written twice or out of order";
}

TEST_F(EndToEnd, MetersAndSpeakerNamesFollowTheUnitsReports)
{
    // Firmware 4.13: volume in, volume out, flags, error at bytes 1 to 4.
    connected.report({5, 120, 90, 0x01, 0});
    auto& root = built->root();
    ASSERT_TRUE(testsupport::pumpUntil(
        [&] { return root.getParameterAs<IntParameter>("simulation/monitors/input/volume")->getValue() == 120; }));
    // The flags value 0x01 marks the input as clipping and leaves the output at 0. These values
    // are read without another wait, so they must be in place once the input volume shows.
    EXPECT_EQ(root.getParameterAs<IntParameter>("simulation/monitors/input/clipping")->getValue(), 1);
    EXPECT_EQ(root.getParameterAs<IntParameter>("arcade/monitors/output/volume")->getValue(), 90);
    EXPECT_EQ(root.getParameterAs<IntParameter>("arcade/monitors/output/clipping")->getValue(), 0);

    connected.report({4, 15, 1, 'H', '3', '0'});
    for (int part = 1; part <= 3; ++part)
        connected.report({4, 49, 1, part});
    auto* speaker = root.getParameterAs<calvoramodel::StringParameter>("user-ir-handler/speaker_filename1");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return speaker->getValue() == "H30"; }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(connected.state.writeCount(), 0u);
}

class ThrottledEndToEnd : public EndToEnd
{
protected:
    // Builds the same fixture with the high latency flag set on the connection, which is what
    // brings the throttling into play.
    ThrottledEndToEnd() : EndToEnd(true) {}
};

TEST_F(ThrottledEndToEnd, ABurstOfChangesSendsItsLastValueOnce)
{
    // Nothing pumps the message loop inside this loop, so all 50 values are set before any of the
    // loop's work can run, and only the 50 is left to send.
    for (int v = 1; v <= 50; ++v)
        gain->setValue(v);
    ASSERT_TRUE(writesReach(1));
    ASSERT_TRUE(settled());
    testsupport::pumpFor(250); // longer than one throttle period: nothing more is due
    EXPECT_EQ(connected.state.writes(), (std::vector<Write>{{1, gainWire, 50}}));
}

TEST_F(ThrottledEndToEnd, AMovementEndsWithItsLastValueOnTheUnit)
{
    const int last = 90;
    for (int v = 60; v <= last; ++v)
    {
        gain->setValue(v);
        testsupport::pumpFor(10);
    }
    // How many writes a movement causes depends on timing, so the wait is for the value held by
    // the unit. The 31 values from 60 to 90 must give fewer than 31 writes.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return connected.state.parameter(gainWire) == last; }));
    const auto writes = connected.state.writes();
    // Values are sent in the order the knob took them, never one twice, and fewer than it took.
    EXPECT_LT(writes.size(), (size_t) (last - 60 + 1));
    for (size_t i = 1; i < writes.size(); ++i)
        EXPECT_GT(writes[i].value, writes[i - 1].value);
    EXPECT_EQ(writes.back(), (Write{1, gainWire, last}));
}

TEST_F(ThrottledEndToEnd, ASetupValueIsThrottledApartFromTheParameterOfItsIndexNumber)
{
    // SETUP_ON_OFF has the gain's index number; both reach the unit.
    auto* onOff = built->root().getParameterAs<IntParameter>("calvora-setup/on-off");
    // Takes the opposite of the present value so that setting it is a real change that has to be
    // sent.
    const int switched = onOff->getValue() == 0 ? 1 : 0;
    gain->setValue(33);
    onOff->setValue(switched);
    ASSERT_TRUE(writesReach(2));
    auto writes = connected.state.writes();
    // Which of the two arrives first is not part of the test, so they are put in order of mode
    // before comparing. Throttling by index alone would let one displace the other, as both have
    // index 2.
    std::sort(writes.begin(), writes.end(), [](const Write& a, const Write& b) { return a.mode < b.mode; });
    EXPECT_EQ(writes, (std::vector<Write>{{1, gainWire, 33}, {12, 2, switched}}));
}
} // namespace
