/*
 * Runs the connection's first reads as a chain of continuations: preset names, cabinet list,
 * user-IR banks, then the parameter and setup values, the session set-up and the store. A step
 * starts the next one when its own answer has been stored, so the order is fixed by the calls
 * between the methods. The queue of banks drives the one loop in the chain, and the values member
 * carries the two value answers over to the set-up.
 */
#include "remote/SessionInitializationCommand.h"

#include "remote/ProgressCategories.h"
#include "remote/UnitSession.h"

#include "calvora/CabinetBankManager.h"
#include "calvora/PresetManager.h"
#include "calvora/UserIRBankManager.h"
#include "calvora/protocol/ParametersQuery.h"
#include "calvora/protocol/SetupParametersQuery.h"
#include "common/ProgressBar.h"
#include "common/ProgressBarProvider.h"

namespace remote
{
SessionInitializationCommand::SessionInitializationCommand(const ecosystem::UserSession& userSession,
                                                           UnitSession& unitSession, common::UserMessageScope texts)
    : UnitOperationCommand(unitSession.getUnit()), user(userSession), session(unitSession), banksToRead{1, 2, 3, 4},
      scope(std::move(texts))
{
}

SessionInitializationCommand::~SessionInitializationCommand() = default;

// Gives null when the command runs without a progress provider, so callers test the result and the
// work goes on without bars.
common::ProgressBar* SessionInitializationCommand::bar(const juce::String& category) const
{
    auto* provider = getProgressProvider();
    return provider != nullptr ? &provider->getProgressBar(category) : nullptr;
}

void SessionInitializationCommand::increment() const
{
    if (auto* overall = bar(progress::overall()))
        overall->increment();
}

void SessionInitializationCommand::setMessage(const juce::String& category, const juce::String& text) const
{
    if (auto* b = bar(category))
        b->setMessage(text);
}

// Banks are numbered from 1 but their texts from 0: bank 1 takes the text "Bank0" and bank 4
// "Bank3".
juce::String SessionInitializationCommand::bankName(int bank) const
{
    return common::UserMessageScope("Common/BankNames").getString("Bank" + juce::String(bank - 1));
}

model::Command::Status SessionInitializationCommand::start()
{
    if (auto* overall = bar(progress::overall()))
    {
        overall->setMessage(scope.getString("RetreiveCalvoraData"));
        overall->start(0, 9, {});
    }
    setMessage(progress::detail(), scope.getString("Presets"));
    increment();
    return postPresetNames(bar(progress::detail()))
        .then([this](const auto& names) { return presetNamesReceived(names); });
}

model::Command::Status
SessionInitializationCommand::presetNamesReceived(const Observer<calvora::protocol::PresetNamesQuery>::Result& names)
{
    increment();
    auto* unit = getCalvora();
    // The unit is fetched again in each continuation instead of being kept from the step before,
    // because it may have gone while the answer was awaited.
    if (unit == nullptr || !names.hasResult())
        return failed("The unit sent no preset names");
    unit->getPresetManager().setPresets(*names.get());
    setMessage(progress::detail(), scope.getString("Cabinets"));
    return postCabinetList(bar(progress::detail()))
        .then([this](const auto& list) { return cabinetListReceived(list); });
}

model::Command::Status
SessionInitializationCommand::cabinetListReceived(const Observer<calvora::protocol::CabinetBankQuery>::Result& list)
{
    auto* unit = getCalvora();
    if (unit == nullptr || !list.hasResult())
        return failed("The unit sent no cabinet list");
    // Stored at once, which tells the cabinet list's observers.
    unit->getCabinetBankManager().setBank(list.get()->entries);
    increment();
    // Without user-IR banks the queue is emptied, so getBanksToRead reports nothing left, and the
    // chain goes straight to the set-up.
    if (!unit->getHardwareDescription().hasUserIRBanks)
    {
        banksToRead.clear();
        return setUpSession();
    }
    return readNextUserIRBank();
}

// Needs a non-empty queue. The bank stays at the front while its query runs, which is how
// userIRBankReceived knows which bank the entries belong to.
model::Command::Status SessionInitializationCommand::readNextUserIRBank()
{
    const int bank = banksToRead.front();
    setMessage(progress::detail(), scope.format("UserIRs", bankName(bank)));
    return postUserIRBank(bank, bar(progress::detail()))
        .then([this](const auto& entries) { return userIRBankReceived(entries); });
}

model::Command::Status
SessionInitializationCommand::userIRBankReceived(const Observer<calvora::protocol::UserIRBankQuery>::Result& entries)
{
    increment();
    auto* unit = getCalvora();
    if (unit == nullptr || !entries.hasResult())
        return failed("The unit sent no user-IR bank");
    auto bank = entries.get()->entries;
    // The number must be read before the pop: afterwards the front is the next bank, and after
    // bank 4 there is no front at all. The answers for banks 1 to 3 start another query; the
    // fourth empties the queue and moves on to the set-up.
    unit->getUserIRBankManager().setBank(banksToRead.front(), bank);
    banksToRead.pop_front();
    if (!banksToRead.empty())
        return readNextUserIRBank();

    setMessage(progress::overall(), scope.getString("Store"));
    increment();
    if (auto* detail = bar(progress::detail()))
        detail->start(0, 1, {});
    return then([this] { return setUpSession(); });
}

namespace
{
const char* const unreadableSettings = "The unit's settings could not be read";

// Tells the two value queries from the earlier ones, as their failure still sets the session up
// before the command fails.
bool isValueQuery(const calvora::protocol::OutgoingMessage& message)
{
    return dynamic_cast<const calvora::protocol::ParametersQuery*>(&message) != nullptr ||
           dynamic_cast<const calvora::protocol::SetupParametersQuery*>(&message) != nullptr;
}
} // namespace

model::Command::Status SessionInitializationCommand::setUpSession()
{
    increment();
    // The values are queued messages like the banks, so the message thread never waits for
    // the unit. A unit without parameter tables has none to read: its model stays bare.
    auto* unit = getCalvora();
    // The untouched values are passed here, not null: null would mean that reading failed, whereas
    // this unit has nothing to read.
    if (unit == nullptr || !unit->getHardwareDescription().hasIndexTables())
        return finishSetUp(&values);
    // The setup query is sent from inside the first continuation, so the two never overlap. The
    // answers are copied into a member because the first must outlast its callback until both can
    // be handed over.
    return send<calvora::protocol::ParametersQuery>(UnitSession::modelTimeoutMs)
        .then(
            [this](const auto& parameters)
            {
                // An answer without a result takes the null route, where the outcome depends on
                // what setUp returns; a failed message goes through messageFailed, which fails the
                // command whatever setUp returns.
                if (!parameters.hasResult())
                    return finishSetUp(nullptr);
                values.parameters = *parameters.get();
                return send<calvora::protocol::SetupParametersQuery>(UnitSession::modelTimeoutMs)
                    .then(
                        [this](const auto& setup)
                        {
                            if (!setup.hasResult())
                                return finishSetUp(nullptr);
                            values.setup = *setup.get();
                            return finishSetUp(&values);
                        });
            });
}

model::Command::Status SessionInitializationCommand::finishSetUp(const calvoramodel::ModelBuilder::Values* read)
{
    // A model that cannot be built from the unit would open a window on nothing: the
    // connection fails instead.
    if (!session.setUp(user, read))
        return failed(unreadableSettings);
    return then([this] { return connectStore(); });
}

void SessionInitializationCommand::messageFailed(const calvora::protocol::OutgoingMessage& message)
{
    // A failed names, cabinet or bank query ends the command through the base class, without any
    // session set-up.
    if (!isValueQuery(message))
    {
        UnitOperationCommand::messageFailed(message);
        return;
    }
    // As when the values cannot be read during the set-up: the session is set up on the bare
    // model and the connection fails.
    session.setUp(user, nullptr);
    // Comes after setUp, so the bare session is in place before the command is marked as failed.
    failed(unreadableSettings);
}

// Last step, reached only when setUp returned true; the store is therefore never connected to a
// session whose set-up failed.
model::Command::Status SessionInitializationCommand::connectStore()
{
    increment();
    session.connectStore();
    return done();
}
} // namespace remote
