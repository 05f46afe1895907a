// The user-IR transfer commands against a strict simulated unit: the clears, the end of the batch
// and the bank read back into the unit's bank manager (published once), the bar, and the bank read
// again after a failed change so that the editor's copy matches the unit.
#include "OperationsTestSupport.h"
#include "UnitProbe.h"

#include "remote/RemoteModule.h"
#include "remote/UserIRTransferCommands.h"

#include "calvora/UserIRBankManager.h"
#include "common/DefaultProgressBarProvider.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using namespace operationstest;

class RecordingBar : public common::ProgressBar
{
public:
    juce::StringArray messages;
    int increments = 0;

protected:
    void messageChanged(int, const juce::String& message) override { messages.add(message); }
    void progressed() override { ++increments; }
};

class TwoBars : public common::ProgressBarProvider
{
public:
    common::ProgressBar& getProgressBar(const juce::String& category) override
    {
        if (category == "overall")
            return overall;
        if (category == "detail")
            return detail;
        return other;
    }
    RecordingBar overall, detail;
    common::DefaultProgressBarProvider::NullProgressBar other;
};

struct Ended
{
    bool ended = false;
    Status status = Status::notRun;
    juce::String error;
};

class UserIRTransfers : public ::testing::Test
{
protected:
    explicit UserIRTransfers(sim::FaultProfile faults = {}) : unit("UIRCMD01", faults) {}

    void SetUp() override
    {
        remote::initializeModule();
        ASSERT_TRUE(unit.ready());
        unit.unitModel->setCurrentProgressProvider(&bars);
        bankChanges = std::make_unique<common::ObserverFunction<calvora::UserIRBankManager::UserIRBankChangedEvent>>(
            unit.unit->getUserIRBankManager().getSubject(),
            [this](const auto& event)
            {
                ++published;
                publishedBank = event.bank;
            });
    }
    void TearDown() override { unit.unitModel->clearCurrentProgressProvider(); }

    Ended run(std::unique_ptr<model::Command> command, int timeoutMs = 120000)
    {
        Ended outcome;
        common::ObserverFunction<model::CommandExecutionEvent> end(
            [&](const model::CommandExecutionEvent& event)
            {
                outcome.ended = true;
                outcome.status = event.command->getStatus();
                outcome.error = event.command->getErrorText();
            });
        unit.unitModel->beginTransaction()->push(std::move(command), &end);
        testsupport::pumpUntil([&] { return outcome.ended; }, timeoutMs);
        return outcome;
    }

    // The editor's copy of a bank, as "slot:name".
    juce::StringArray editorBank(int bank) const
    {
        juce::StringArray names;
        for (auto& entry : unit.unit->getUserIRBankManager().getBank(bank))
            names.add(juce::String(entry.slot) + ":" + entry.name);
        return names;
    }

    int endsOfBatch() const
    {
        int count = 0;
        for (const auto& report : unit.simulated->receivedMessages())
            if (report.size() >= 2 && report[0] == 4 && report[1] == 14)
                ++count;
        return count;
    }

    sim::BusScope bus;
    MessageUnit unit;
    ShippedMessages messages;
    TwoBars bars;
    std::unique_ptr<common::ObserverFunction<calvora::UserIRBankManager::UserIRBankChangedEvent>> bankChanges;
    int published = 0;
    int publishedBank = 0;
};

TEST_F(UserIRTransfers, DeletingTwoSlotsClearsBothInOneMessageThenClosesTheBatchAndReadsTheBank)
{
    unit.banks->setUserIRs(2, {userIR(1, "Birch Room"), userIR(2, "Cellar"), userIR(3, "Dune"), userIR(4, "Ember")});
    unit.banks->setUserIRs(3, {userIR(2, "Other Bank")});

    const auto outcome =
        run(std::make_unique<remote::DeleteUserIRsFromCalvoraCommand>(2, std::vector<int>{2, 4}, 5000));
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, Status::done) << outcome.error;
    auto clears = unit.banks->clears();
    std::sort(clears.begin(), clears.end());
    EXPECT_EQ(clears, (std::vector<std::pair<int, int>>{{2, 2}, {2, 4}}));
    EXPECT_EQ(endsOfBatch(), 1);
    EXPECT_EQ(bars.overall.getLast(), 2);
    EXPECT_EQ(bars.overall.increments, 2);
    EXPECT_EQ(published, 1);
    EXPECT_EQ(publishedBank, 2);
    EXPECT_EQ(editorBank(2), juce::StringArray({"1:Birch Room", "3:Dune"}));
    EXPECT_EQ(unit.banks->userIRs(3).size(), 1u); // another bank is left alone
}

class UserIRTransfersLosingAClearAnswer : public UserIRTransfers
{
protected:
    static sim::FaultProfile faults()
    {
        sim::FaultProfile profile;
        sim::ExchangeFault lost;
        lost.mode = 4;
        lost.command = 108;
        lost.index = 0;
        lost.kind = sim::ExchangeFault::Kind::dropReply;
        profile.exchangeFaults.push_back(lost);
        return profile;
    }
    UserIRTransfersLosingAClearAnswer() : UserIRTransfers(faults()) {}
};

TEST_F(UserIRTransfersLosingAClearAnswer, AFailedClearClosesTheBatchReadsTheBankAgainAndKeepsItsOwnError)
{
    unit.banks->setUserIRs(1, {userIR(0, "Attic"), userIR(2, "Cellar"), userIR(4, "Ember")});

    const auto outcome =
        run(std::make_unique<remote::DeleteUserIRsFromCalvoraCommand>(1, std::vector<int>{2, 4}, 1500));
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, Status::failed);
    EXPECT_FALSE(outcome.error.isEmpty());
    EXPECT_FALSE(outcome.error.containsIgnoreCase("bank 1 is missing")) << outcome.error;
    // The slots are cleared from the highest down: slot 4 went, its answer was lost, slot 2 stays.
    EXPECT_EQ(unit.banks->clears(), (std::vector<std::pair<int, int>>{{1, 4}}));
    EXPECT_EQ(endsOfBatch(), 1);
    EXPECT_EQ(published, 1);
    EXPECT_EQ(editorBank(1), juce::StringArray({"0:Attic", "2:Cellar"}));
}
} // namespace
