#include "calvora/UserIRBankManager.h"

#include "calvora/Calvora.h"
#include "calvora/protocol/UserIRBankQuery.h"
#include "common/Logger.h"

#include <set>

namespace calvora
{
namespace
{
// The first suffixes keep the name's last three characters free: "-02" to "-99".
constexpr int firstSuffix = 2;
constexpr int shortSuffixLimit = 99;
constexpr int shortSuffixLength = 3;

juce::String suffixOf(int number)
{
    return "-" + juce::String(number).paddedLeft('0', 2);
}
} // namespace

UserIRBankManager::UserIRBankManager(Calvora& owner) : unit(owner) {}

std::vector<int> UserIRBankManager::getBankIds()
{
    return {1, 2, 3, 4};
}

bool UserIRBankManager::loadBank(int bank, int timeoutMs)
{
    if (!unit.getHardwareDescription().hasUserIRBanks)
        return true;
    if (bank < firstBank || bank > lastBank)
    {
        VQ_LOG_ERROR("Failed to get user IR bank " + juce::String(bank) + " content: no such bank");
        return false;
    }

    const auto query = unit.queryUserIRBank(timeoutMs, bank);
    if (query->isFailed() || query->getResult() == nullptr)
    {
        VQ_LOG_ERROR("Failed to get user IR bank " + juce::String(bank) + " content: " + query->getErrorMessage());
        return false;
    }
    auto entries = query->getResult()->entries;
    setBank(bank, entries);
    return true;
}

void UserIRBankManager::setBank(int bank, std::vector<protocol::UserIREntry>& entries)
{
    auto& list = banks[bank];
    list = std::move(entries);
    entries.clear();
    subject.notify({this, bank});
}

const std::vector<protocol::UserIREntry>& UserIRBankManager::getBank(int bank) const
{
    static const std::vector<protocol::UserIREntry> none;
    const auto it = banks.find(bank);
    return it == banks.end() ? none : it->second;
}

juce::String UserIRBankManager::makeUniqueName(const juce::String& name, int bank) const
{
    return makeUniqueName(name, bank, {});
}

juce::String UserIRBankManager::makeUniqueName(const juce::String& name, int bank,
                                               const juce::StringArray& alsoTaken) const
{
    auto candidate = name.substring(0, maxNameLength);
    std::set<juce::String> taken(alsoTaken.begin(), alsoTaken.end());
    const auto it = banks.find(bank);
    if (it != banks.end())
        for (const auto& entry : it->second)
            taken.insert(entry.name);
    if (taken.empty())
        return candidate;

    // The suffix replaces the end of a long name, so that the result keeps within the limit.
    const auto base = candidate.substring(0, maxNameLength - shortSuffixLength);
    for (int i = firstSuffix; taken.count(candidate) != 0 && i <= shortSuffixLimit; ++i)
        candidate = base + suffixOf(i);

    // Every two-digit suffix is taken: longer numbers, still within the limit. A bank holds
    // finitely many names, so a free one comes at the latest after as many tries.
    for (int i = shortSuffixLimit + 1; taken.count(candidate) != 0; ++i)
    {
        const auto suffix = suffixOf(i);
        candidate = name.substring(0, maxNameLength - suffix.length()) + suffix;
    }
    return candidate;
}
} // namespace calvora
