#include "remote/SessionInitializationCommand.h"

#include "remote/ProgressCategories.h"
#include "remote/UnitSession.h"

#include "calvora/CabinetBankManager.h"
#include "calvora/PresetManager.h"
#include "calvora/UserIRBankManager.h"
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
    if (!unit->getHardwareDescription().hasUserIRBanks)
    {
        banksToRead.clear();
        return setUpSession();
    }
    return readNextUserIRBank();
}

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

model::Command::Status SessionInitializationCommand::setUpSession()
{
    increment();
    // A model that cannot be built from the unit would open a window on nothing: the
    // connection fails instead.
    if (!session.setUp(user))
        return failed("The unit's settings could not be read");
    return then([this] { return connectStore(); });
}

model::Command::Status SessionInitializationCommand::connectStore()
{
    increment();
    session.connectStore();
    return done();
}
} // namespace remote
