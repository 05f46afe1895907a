/*
 * Names the parameters that hold the impulse response chosen for each speaker, reads them from a
 * unit's model and resolves the choice to a name. The keys are function-local statics, built on
 * first use, so the returned references stay valid while the program runs. readSpeaker()
 * translates the stored selector into a bank number, and impulseResponseName() works with bank
 * numbers from there on.
 */
#include "remote/UserIRHandlerKeys.h"

#include "calvora/UserIRBankManager.h"
#include "model/NumericalParameter.h"
#include "model/ParameterSet.h"
#include "model/StringParameter.h"

namespace remote
{
namespace userirhandler
{
namespace
{
// Returns one of its own arguments by reference, so callers must pass strings that outlive the
// call, as the statics below do. Where assertions are compiled out, a speaker other than 1 gets
// the first string.
const juce::String& pick(int speaker, const juce::String& first, const juce::String& second)
{
    jassert(speaker == 0 || speaker == 1);
    return speaker == 1 ? second : first;
}
} // namespace

const juce::String& setName()
{
    static const juce::String name("user-ir-handler");
    return name;
}

const juce::String& waveKey(int speaker)
{
    static const juce::String first("wave0"), second("wave1");
    return pick(speaker, first, second);
}

const juce::String& waveBankKey(int speaker)
{
    static const juce::String first("wave0-bank"), second("wave1-bank");
    return pick(speaker, first, second);
}

const juce::String& speakerFilenameKey(int speaker)
{
    static const juce::String first("speaker_filename0"), second("speaker_filename1");
    return pick(speaker, first, second);
}

const juce::StringArray& allKeys()
{
    static const juce::StringArray keys{
        waveKey(0), waveKey(1), waveBankKey(0), waveBankKey(1), speakerFilenameKey(0), speakerFilenameKey(1)};
    return keys;
}

juce::String path(const juce::String& key)
{
    return setName() + "/" + key;
}

int bankNumberOfSelector(int selector)
{
    // Needs fileBankSelector + 1 entries, since the check below admits selectors 0 to 4.
    static const int banks[] = {1, 2, 3, 4, fileBankNumber};
    return selector >= 0 && selector <= fileBankSelector ? banks[selector] : 0;
}

int selectorOfBankNumber(int bankNumber)
{
    // Searches through the forward mapping, so the two directions cannot disagree: bank 8 gives 4,
    // bank 3 gives 2, bank 5 gives -1.
    for (int selector = 0; selector <= fileBankSelector; ++selector)
        if (bankNumberOfSelector(selector) == bankNumber)
            return selector;
    return -1;
}

bool readSpeaker(model::ParameterSet& root, int speaker, SpeakerSelection& selection)
{
    if (speaker != 0 && speaker != 1)
        return false;
    // dynamic_cast yields null both for a missing parameter and for one of another class, so a
    // single test covers both. The selection is written after that test, which means it is never
    // half filled.
    auto* wave = dynamic_cast<model::NumericalParameter<int>*>(root.findParameter({root, path(waveKey(speaker))}));
    auto* bank = dynamic_cast<model::NumericalParameter<int>*>(root.findParameter({root, path(waveBankKey(speaker))}));
    auto* name = dynamic_cast<model::StringParameter*>(root.findParameter({root, path(speakerFilenameKey(speaker))}));
    if (wave == nullptr || bank == nullptr || name == nullptr)
        return false;
    selection.bankNumber = bankNumberOfSelector(bank->getValue());
    selection.index = wave->getValue();
    selection.fileName = name->getValue();
    return true;
}

juce::String impulseResponseName(const SpeakerSelection& selection,
                                 const std::vector<calvora::protocol::UserIREntry>* bankList)
{
    // Answered before the list is looked at, so bank 8 works with a null list.
    if (selection.bankNumber == fileBankNumber)
        return selection.fileName;
    if (bankList == nullptr || selection.bankNumber < calvora::UserIRBankManager::firstBank ||
        selection.bankNumber > calvora::UserIRBankManager::lastBank)
        return {};
    // An empty list refuses every index, because even 0 is not below its size.
    if (selection.index < 0 || selection.index >= (int) bankList->size())
        return {};
    return (*bankList)[(size_t) selection.index].name;
}

juce::String impulseResponseName(const SpeakerSelection& selection, const calvora::UserIRBankManager& banks)
{
    // getBank() is called only for a bank in range that hasBank() confirms. Otherwise null is
    // passed on, which still gives the file name for bank 8 and an empty name for the rest.
    const bool known = selection.bankNumber >= calvora::UserIRBankManager::firstBank &&
                       selection.bankNumber <= calvora::UserIRBankManager::lastBank &&
                       banks.hasBank(selection.bankNumber);
    return impulseResponseName(selection, known ? &banks.getBank(selection.bankNumber) : nullptr);
}
} // namespace userirhandler
} // namespace remote
