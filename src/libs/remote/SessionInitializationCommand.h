#pragma once

#include "remote/UnitOperationCommand.h"

#include "calvoramodel/ModelBuilder.h"
#include "common/UserMessageScope.h"

#include <deque>

namespace common
{
class ProgressBar;
}
namespace ecosystem
{
class UserSession;
}

namespace remote
{
class UnitSession;

// The first command on a unit once it is connected and identified: reads the preset names, the
// cabinet list and (on units that have them) the four user-IR banks into the unit's caches, one
// query at a time, then sets the unit session up and hooks it to the store. It runs on the
// rack's model, not the unit's (the set-up creates that one), and tells its progress on the
// bars "overall" and "detail".
//
// Each answer is stored as it arrives, so the cabinet-list and user-IR bank observers see the
// data at once. A query that fails (time-out, unit gone, refused) fails the command with its
// text; nothing is retried and what was already read stays. The unit's parameter and setup
// values that the session's full model starts from are read the same way, after the banks;
// when they cannot be read the session keeps its bare model and the command fails as for a
// model that cannot be built. Message thread only.
class SessionInitializationCommand : public UnitOperationCommand
{
public:
    // The user-IR banks, read in this order.
    static constexpr int firstUserIRBank = 1;
    static constexpr int lastUserIRBank = 4;

    // user and session must outlive the command; the texts come from the scope
    // ("Windows/CalvoraConnection").
    SessionInitializationCommand(const ecosystem::UserSession& user, UnitSession& session,
                                 common::UserMessageScope scope);
    ~SessionInitializationCommand() override;

    // A queued initialisation is never replaced by another command.
    bool supersedes(const model::Command&) const override { return false; }

    // The banks still to read; the front is the one being read.
    const std::deque<int>& getBanksToRead() const { return banksToRead; }

protected:
    Status start() override;
    void messageFailed(const calvora::protocol::OutgoingMessage& message) override;

private:
    Status presetNamesReceived(const Observer<calvora::protocol::PresetNamesQuery>::Result& names);
    Status cabinetListReceived(const Observer<calvora::protocol::CabinetBankQuery>::Result& list);
    Status readNextUserIRBank();
    Status userIRBankReceived(const Observer<calvora::protocol::UserIRBankQuery>::Result& bank);
    Status setUpSession();
    // values null: they could not be read.
    Status finishSetUp(const calvoramodel::ModelBuilder::Values* values);
    Status connectStore();

    // The bar of that category from the running context; null without one.
    common::ProgressBar* bar(const juce::String& category) const;
    void increment() const;
    void setMessage(const juce::String& category, const juce::String& text) const;
    juce::String bankName(int bank) const;

    const ecosystem::UserSession& user;
    UnitSession& session;
    std::deque<int> banksToRead;
    common::UserMessageScope scope;
    calvoramodel::ModelBuilder::Values values;
};
} // namespace remote
