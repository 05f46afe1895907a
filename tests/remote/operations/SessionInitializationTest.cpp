// Connecting a unit: the session initialisation on the rack's model against strict simulated
// units: what is read, in which order and under which labels, how far the overall bar goes,
// what a failed query leaves behind, and two initialisations queued one behind the other.
#include "OperationsTestSupport.h"
#include "UnitProbe.h"

#include "remote/SessionInitializationCommand.h"
#include "remote/UnitSession.h"

#include "calvora/CabinetBankManager.h"
#include "calvora/PresetManager.h"
#include "calvora/UserIRBankManager.h"
#include "common/ProgressBar.h"
#include "common/ProgressBarProvider.h"
#include "common/ResourceStore.h"
#include "ecosystem/UserSession.h"
#include "model/ProgressProviderRegistration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace
{
using namespace operationstest;
using remote::SessionInitializationCommand;

// A bar that remembers every message it was told.
class RecordingBar : public common::ProgressBar
{
public:
    // Kept in the order the bar was told them, repeats included, so a test can compare the whole
    // list and catch an extra or misplaced message.
    juce::StringArray messages;
    std::vector<std::pair<int, int>> starts; // (first, last) of every start

protected:
    void messageChanged(int, const juce::String& message) override { messages.add(message); }
    // The range is read from the bar at the moment it starts, so every start keeps its own pair
    // even when a later one changes the range.
    void started() override { starts.emplace_back(getFirst(), getLast()); }
};

// Hands out one bar per category, made on first request. A test may ask for a bar before or after
// the command has run and gets the same object with all its records.
class RecordingProvider : public common::ProgressBarProvider
{
public:
    common::ProgressBar& getProgressBar(const juce::String& category) override { return bar(category); }
    RecordingBar& bar(const juce::String& category)
    {
        // Indexing the map inserts an empty pointer for an unknown category, and the reference
        // lets the next lines fill that same entry. The bars live on the heap, so references given
        // out earlier stay valid when categories are added.
        auto& slot = bars[category];
        if (slot == nullptr)
            slot = std::make_unique<RecordingBar>();
        return *slot;
    }

private:
    std::map<juce::String, std::unique_ptr<RecordingBar>> bars;
};

// The texts of the connection and of the bank names.
class ConnectionTexts
{
public:
    // The texts differ from one another so that the recorded messages show which entry was looked
    // up. The bank names count from 0 while the unit's banks count from 1: bank 1 takes Bank0,
    // "A", and its label becomes "IRs of A".
    ConnectionTexts()
    {
        auto xml = juce::parseXML(
            "<messages><group id=\"Windows\"><group id=\"CalvoraConnection\">"
            "<string id=\"RetreiveCalvoraData\">Reading</string><string id=\"Presets\">Presets</string>"
            "<string id=\"Cabinets\">Cabinets</string><string id=\"UserIRs\">IRs of {1}</string>"
            "<string id=\"Store\">Store</string></group></group><group id=\"Common\"><group id=\"BankNames\">"
            "<string id=\"Bank0\">A</string><string id=\"Bank1\">B</string><string id=\"Bank2\">C</string>"
            "<string id=\"Bank3\">D</string></group></group></messages>");
        library.loadFromXml(*xml);
        common::ServiceRegistry::getInstance().registerService<common::UserMessageLibrary>(
            common::UserMessageLibrary::serviceName, &library, false);
    }

private:
    common::DefaultUserMessageLibrary library;
};

// What one queued command left behind. The end is a count and not a flag, so a command that
// reports its end twice fails the tests' check for exactly 1, and one that never ends stays at 0.
struct Outcome
{
    int ended = 0;
    Status status = Status::notRun;
    juce::String error;
};

class SessionInitialization : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(common::ResourceStore::getInstance().setSource(juce::String(VQ_RESOURCES_DIR)));
        calvoramodel::initializeModule();
    }
    // Also called by hand between the units of one test, so it has to cope with nothing having
    // been plugged yet. The session goes first, while the unit it talks to is still on the bus.
    void TearDown() override
    {
        session.reset();
        if (simulated != nullptr)
            sim::UnitBus::instance().unplug(simulated);
        common::ResourceStore::getInstance().clearSource();
    }

    // A unit of the type with cabinets and full user-IR banks, and its session.
    void plug(int type, const std::string& serial, int subType = -1, sim::FaultProfile faults = {})
    {
        auto description = sim::UnitDescription::forType(type, serial, subType);
        description.firmware = {4, 13};
        simulated = sim::UnitBus::instance().plug(description);
        // A failed ASSERT leaves only this helper, not the test that called it; the test goes on
        // after the recorded failure.
        ASSERT_NE(simulated, nullptr);
        content = sim::UnitContent::create(description);
        content->install(*simulated);
        banks = sim::UnitBanks::create();
        // Two cabinets here and two IRs in each bank below are the sizes the tests later expect to
        // find in the unit's managers.
        banks->setCabinets({cabinet(0, "Brit 4x12 Vintage"), cabinet(1, "Open 2x12 Blackface")});
        for (int bank = 1; bank <= 4; ++bank)
            banks->setUserIRs(bank, {userIR(0, "Room " + std::to_string(bank)), userIR(1, "Plate")});
        banks->install(*simulated);
        session = std::make_unique<remote::UnitSession>();
        session->useMessageManagerNotifier(sim::openBusChannel(serial));
        ASSERT_NE(session->getUnit(), nullptr);
        ASSERT_TRUE(session->getUnit()->isRunning());
        // The faults are set only once the session's unit is running, so they act on the commands
        // under test and not on the connection made above.
        simulated->setFaults(faults);
    }

    // Pushes the commands in one go on the rack's model and waits until every one has ended.
    std::vector<Outcome> run(int commands, int timeoutMs = 60000)
    {
        // Sized once, before any callback is made: each observer holds a reference to its element,
        // and growing the vector later would leave those references dangling.
        std::vector<Outcome> outcomes((size_t) commands);
        // The observers are owned here, outside the transaction's block, because they must still
        // exist while the wait below pumps the messages that report the ends.
        std::vector<std::unique_ptr<common::ObserverFunction<model::CommandExecutionEvent>>> ends;
        {
            auto transaction = rack.model.beginTransaction();
            for (auto& outcome : outcomes)
            {
                ends.push_back(std::make_unique<common::ObserverFunction<model::CommandExecutionEvent>>(
                    [&outcome](const model::CommandExecutionEvent& event)
                    {
                        ++outcome.ended;
                        // Status and text are copied during the notification, so the outcome can
                        // be read later without touching the command again.
                        outcome.status = event.command->getStatus();
                        outcome.error = event.command->getErrorText();
                    }));
                transaction->push(std::make_unique<SessionInitializationCommand>(
                                      user, *session, common::UserMessageScope("Windows/CalvoraConnection")),
                                  ends.back().get());
            }
        }
        // The result of the wait is not looked at. After a time-out the commands that have not
        // ended come back with a count of 0, which the callers check.
        testsupport::pumpUntil(
            [&]
            {
                for (const auto& o : outcomes)
                    if (o.ended == 0)
                        return false;
                return true;
            },
            timeoutMs);
        return outcomes;
    }

    // Byte 2 of every bank query the unit took (0: the cabinet list, 1 to 4: user-IR banks).
    std::vector<int> bankQueries() const
    {
        std::vector<int> banksAsked;
        // The size is tested first because byte 2 is read; shorter reports are passed over. The
        // order of the result is the order in which the unit took the queries.
        for (const auto& report : simulated->receivedMessages())
            if (report.size() >= 3 && report[0] == 4 && report[1] == 8)
                banksAsked.push_back(report[2]);
        return banksAsked;
    }
    int presetNameQueries() const
    {
        int count = 0;
        for (const auto& report : simulated->receivedMessages())
            if (report.size() >= 2 && report[0] == 4 && report[1] == 9)
                ++count;
        return count;
    }

    common::ScopedServiceScope scope;
    ConnectionTexts texts;
    ecosystem::UserSession user;
    RunningModel rack;
    RecordingProvider provider;
    // Refers to both the model and the provider, so it is declared after them: members are built
    // in this order and destroyed in reverse, which ends the registration before either of them
    // goes.
    model::ProgressProviderRegistration registration{rack.model, provider};
    sim::BusScope bus;
    std::shared_ptr<sim::SimulatedUnit> simulated;
    std::shared_ptr<sim::UnitContent> content;
    std::shared_ptr<sim::UnitBanks> banks;
    std::unique_ptr<remote::UnitSession> session;
};
} // namespace

TEST_F(SessionInitialization, ReadsEverythingOneQueryAtATimeAndSetsTheSessionUp)
{
    // The same run on a unit with user-IR banks and on one without; the flag selects the
    // expectations further down.
    const struct
    {
        int type, subType;
        const char* serial;
        bool userIRBanks;
    } units[] = {{3, -1, "SIN00003", true}, {9, 3, "SIN00093", false}};
    for (const auto& u : units)
    {
        SCOPED_TRACE(u.serial);
        // Each unit starts with a fresh session, but the rack's model and the provider live as
        // long as the fixture. That is why the bars' records are emptied by hand below.
        TearDown();
        SetUp();
        for (const char* category : {"overall", "detail"})
        {
            provider.bar(category).messages.clear();
            provider.bar(category).starts.clear();
        }
        plug(u.type, u.serial, u.subType);
        // Checks the table against the unit itself, since the branches below would otherwise test
        // the wrong expectations.
        ASSERT_EQ(session->getUnit()->getHardwareDescription().hasUserIRBanks, u.userIRBanks);
        int cabinetEvents = 0;
        std::vector<int> bankEvents;
        // Both observers are attached after the unit is plugged and before the run, so events
        // raised while connecting are not counted.
        common::ObserverFunction<calvora::CabinetBankChangedEvent> cabinets(
            session->getUnit()->getCabinetBankManager().getSubject(),
            [&](const calvora::CabinetBankChangedEvent&) { ++cabinetEvents; });
        common::ObserverFunction<calvora::UserIRBankManager::UserIRBankChangedEvent> irBanks(
            session->getUnit()->getUserIRBankManager().getSubject(),
            [&](const calvora::UserIRBankManager::UserIRBankChangedEvent& e) { bankEvents.push_back(e.bank); });

        const auto outcome = run(1).front();
        ASSERT_EQ(outcome.ended, 1);
        EXPECT_EQ(outcome.status, Status::done) << outcome.error;

        auto& overall = provider.bar("overall");
        auto& detail = provider.bar("detail");
        EXPECT_EQ(overall.getFirst(), 0);
        EXPECT_EQ(overall.getLast(), 9);
        // The range is 0 to 9 for both units, but the bar ends at different places: one past the
        // last step with user-IR banks, and at 5 without them.
        EXPECT_EQ(overall.getCurrentStep(), u.userIRBanks ? 10 : 5);
        if (u.userIRBanks)
        {
            // The cabinet list, then the banks in order; the set-up reads the list again.
            const auto asked = bankQueries();
            // Stops the test here if fewer queries came, as the next line builds a range of five
            // from the start. Only that beginning is compared, because more queries may follow it.
            ASSERT_GE(asked.size(), 5u);
            EXPECT_EQ(std::vector<int>(asked.begin(), asked.begin() + 5), (std::vector<int>{0, 1, 2, 3, 4}));
            EXPECT_EQ(bankEvents, (std::vector<int>{1, 2, 3, 4}));
            EXPECT_EQ(detail.messages,
                      (juce::StringArray{"Presets", "Cabinets", "IRs of A", "IRs of B", "IRs of C", "IRs of D"}));
            EXPECT_EQ(overall.messages, (juce::StringArray{"Reading", "Store"}));
            EXPECT_EQ(std::count(detail.starts.begin(), detail.starts.end(), std::make_pair(0, 1)), 1);
            EXPECT_EQ(session->getUnit()->getUserIRBankManager().getBank(4).size(), 2u);
        }
        else
        {
            EXPECT_EQ(bankQueries().front(), 0);
            for (int bank : bankQueries())
                EXPECT_EQ(bank, 0) << "a user-IR bank was asked for";
            EXPECT_TRUE(bankEvents.empty());
            EXPECT_EQ(detail.messages, (juce::StringArray{"Presets", "Cabinets"}));
            // Only the queries start it (with their own ranges); the store step's 0 to 1 is not
            // there.
            EXPECT_EQ(std::count(detail.starts.begin(), detail.starts.end(), std::make_pair(0, 1)), 0);
        }
        // A lower bound and not an exact count, since the cabinet list can be read more than once.
        EXPECT_GE(cabinetEvents, 1);
        EXPECT_EQ(session->getUnit()->getCabinetBankManager().getCabinets().size(), 2u);
        EXPECT_FALSE(session->getUnit()->getPresetManager().getPresets().empty());
        // Set up and hooked to the store.
        EXPECT_NE(session->getSessionRoot(), nullptr);
        EXPECT_NE(session->getCabinetHandler(), nullptr);
        EXPECT_NE(session->getUserIRHandler(), nullptr);
    }
}

TEST_F(SessionInitialization, AFailedCabinetListEndsItWithTheQuerysTextKeepingThePresetNames)
{
    plug(3, "SIN00103");
    // The unit's answer to the cabinet list never reaches the editor.
    simulated->setHandler(4, 8,
                          [banksAnswer = banks](sim::SimulatedUnit& unit, const sim::Report& request)
                          {
                              // Replies for banks 1 to 4 still come from the listing, so only the
                              // query with 0 in byte 2 goes unanswered. The handler holds its own
                              // share of the banks.
                              if (request.size() > 2 && request[2] != 0)
                                  for (const auto& report : banksAnswer->listing(request[2]))
                                      unit.reply(report);
                          });

    const auto outcome = run(1, 45000).front();
    ASSERT_EQ(outcome.ended, 1);
    EXPECT_EQ(outcome.status, Status::failed);
    EXPECT_TRUE(outcome.error.isNotEmpty());
    EXPECT_FALSE(session->getUnit()->getPresetManager().getPresets().empty()) << "the preset names were not kept";
    // An exact comparison: a single 0 shows that the list was asked for once and that no user-IR
    // bank was asked for afterwards.
    EXPECT_EQ(bankQueries(), (std::vector<int>{0})) << "nothing is read after the failure, nothing retried";
    // The handler exists after a successful run, as the test above checks, so a null one here
    // shows that the set-up step was not reached.
    EXPECT_EQ(session->getCabinetHandler(), nullptr) << "the session was set up";
}

TEST_F(SessionInitialization, ASecondInitialisationQueuedBehindTheFirstRunsOnItsOwn)
{
    plug(9, "SIN00193", 3);
    const auto outcomes = run(2);
    for (const auto& outcome : outcomes)
    {
        EXPECT_EQ(outcome.ended, 1);
        EXPECT_EQ(outcome.status, Status::done) << outcome.error;
    }
    // One preset-name query for each command: the second reads the names again and does not rely
    // on what the first one fetched.
    EXPECT_EQ(presetNameQueries(), 2);
    // These two are never queued; they only serve the question below. They share user, session and
    // message scope, so even a command with identical arguments does not displace an earlier one.
    SessionInitializationCommand first(user, *session, common::UserMessageScope("Windows/CalvoraConnection"));
    SessionInitializationCommand second(user, *session, common::UserMessageScope("Windows/CalvoraConnection"));
    EXPECT_FALSE(second.supersedes(first));
}
