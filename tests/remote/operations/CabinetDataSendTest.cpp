// A cabinet's record prepared on the background task and polled inside a unit command of this
// test's own, then written into the strict simulated unit's cabinet bank: the unit stores exactly
// the record the conversion gives.
#include "OperationsTestSupport.h"
#include "UnitProbe.h"

#include "remote/CabinetDataTask.h"

#include "cabinets/CabinetFileGenerator.h"
#include "ecosystem/Cabinet.h"
#include "ecosystem/CabinetConversion.h"

#include <gtest/gtest.h>

namespace
{
using namespace operationstest;

// A unit command that lets the runner serve the message thread between the polls of its task.
class CabinetProbe : public ProbeCommand
{
public:
    CabinetProbe(Step first, remote::CabinetDataTask& t) : ProbeCommand(std::move(first)), task(t) {}
    bool awaitsMessageLoop() const override { return task.isRunning() || ProbeCommand::awaitsMessageLoop(); }

private:
    remote::CabinetDataTask& task;
};

TEST(CabinetDataSend, TheUnitStoresThePreparedRecord)
{
    sim::BusScope bus;
    MessageUnit unit("CABSEND1");
    ASSERT_TRUE(unit.ready());
    testsupport::TempFolder folder;

    const auto bytes = sim::CabinetFileGenerator::makeImpulseSet("Ashbourne 4x12", 11);
    const juce::MemoryBlock set(bytes.data(), bytes.size());
    const auto file = folder.file("Ashbourne 4x12.lusk");
    ASSERT_TRUE(file.replaceWithData(set.getData(), set.getSize()));
    ecosystem::Cabinet cabinet;
    cabinet.name.setValue("Ashbourne 4x12");
    cabinet.location.setValue(ecosystem::Cabinet::Computer);
    cabinet.luskUri.setValue(common::URIInfo(juce::URL(file).toString(false)));

    remote::CabinetDataTask task;
    const int slot = 3;
    // A whole record takes over 6 s at the full-speed pace.
    const int transferTimeoutMs = 60000;
    auto outcome = unit.run(
        std::make_unique<CabinetProbe>(
            [&](ProbeCommand& p)
            {
                task.startFullSet(cabinet);
                return task.poll(p,
                                 [&]
                                 {
                                     if (task.getData().isEmpty())
                                         return p.failed("no record");
                                     return p
                                         .postAudioData(transferTimeoutMs, task.getData(), 0, slot,
                                                        calvora::protocol::SendAudioDataCommand::cabinet, nullptr)
                                         .then([&p](const auto&) { return p.done(); });
                                 });
            },
            task),
        90000);
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, Status::done) << outcome.error;

    juce::MemoryBlock expected;
    ASSERT_TRUE(ecosystem::convertCabinetFullSet(set, expected));
    const auto stored = unit.transfers->stored(0, slot);
    ASSERT_TRUE(stored.has_value());
    ASSERT_EQ(stored->record.size(), expected.getSize());
    EXPECT_EQ(std::memcmp(stored->record.data(), expected.getData(), expected.getSize()), 0);
}
} // namespace
