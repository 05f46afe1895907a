#pragma once

#include "calvora/protocol/UserIREntry.h"
#include "common/Subject.h"

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

namespace calvora
{
class Calvora;

// The editor's copy of the unit's user impulse-response banks 1 to 4, each the list of entries
// the unit listed. A bank is held once it has been set; every replacement of a bank's list
// raises a UserIRBankChangedEvent. Used on the message thread.
class UserIRBankManager
{
public:
    struct UserIRBankChangedEvent
    {
        UserIRBankManager* manager = nullptr;
        int bank = 0;
    };

    static constexpr int firstBank = 1;
    static constexpr int lastBank = 4;
    // User-IR names on the unit hold at most this many characters.
    static constexpr int maxNameLength = 58;

    explicit UserIRBankManager(Calvora& unit);
    UserIRBankManager(const UserIRBankManager&) = delete;
    UserIRBankManager& operator=(const UserIRBankManager&) = delete;

    // The user-IR bank numbers, whatever the unit: 1, 2, 3, 4.
    static std::vector<int> getBankIds();

    // Reads one bank from the unit (blocking until the query ends). True without asking on a
    // unit that has no user-IR banks. A failed query, or a bank outside 1 to 4, is logged and
    // gives false; the cache then stays as it was.
    bool loadBank(int bank, int timeoutMs);
    // Replaces the bank's list with the given one (taken over, left empty).
    void setBank(int bank, std::vector<protocol::UserIREntry>& entries);
    void setBank(int bank, std::vector<protocol::UserIREntry>&& entries) { setBank(bank, entries); }
    // The bank's list, valid until the bank is set again; empty for a bank never set.
    const std::vector<protocol::UserIREntry>& getBank(int bank) const;
    bool hasBank(int bank) const { return banks.count(bank) != 0; }

    // The name under which a new user IR is stored in the bank: the name cut to 58 characters,
    // or, when an entry of the bank has that name already, the name with the first free suffix
    // "-02", "-03", ... in place of its end, so that it stays within 58 characters. The result
    // is never the name of an entry of the bank. A bank that is not held is not checked.
    juce::String makeUniqueName(const juce::String& name, int bank) const;
    // The same, the name also kept apart from names given out already (the earlier IRs of one
    // send, which the bank does not list yet).
    juce::String makeUniqueName(const juce::String& name, int bank, const juce::StringArray& alsoTaken) const;

    common::Subject<UserIRBankChangedEvent>& getSubject() { return subject; }

private:
    Calvora& unit;
    std::map<int, std::vector<protocol::UserIREntry>> banks;
    common::Subject<UserIRBankChangedEvent> subject;
};
} // namespace calvora
