#pragma once

#include "calvora/protocol/UserIREntry.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace calvora
{
class UserIRBankManager;
}

namespace model
{
class ParameterSet;
}

namespace remote
{
// The parameters below the set "user-ir-handler" of a unit's model in which the user-IR
// handler keeps the impulse response chosen for each of the unit's two speakers (speaker 0
// and 1): its index in the list of a bank, the bank selector, and the name used when the
// impulse response is not stored in one of the unit's banks.
namespace userirhandler
{
// "user-ir-handler"
const juce::String& setName();
// "wave0" / "wave1": int, index from 0 in the list of the chosen bank.
const juce::String& waveKey(int speaker);
// "wave0-bank" / "wave1-bank": int, the bank selector (0 to 4).
const juce::String& waveBankKey(int speaker);
// "speaker_filename0" / "speaker_filename1": text, the name when the bank number is 8.
const juce::String& speakerFilenameKey(int speaker);
// The six keys: wave0, wave1, wave0-bank, wave1-bank, speaker_filename0, speaker_filename1.
const juce::StringArray& allKeys();

// "user-ir-handler/" followed by the key, resolved from the root set of the unit's model.
juce::String path(const juce::String& key);

// The bank number for which no list exists: the speaker's name is its speaker_filename.
constexpr int fileBankNumber = 8;
constexpr int fileBankSelector = 4;
// The selectors 0 to 4 stand for the banks 1, 2, 3, 4 and 8; 0 for any other selector.
int bankNumberOfSelector(int selector);
// The opposite; -1 for a bank number without a selector.
int selectorOfBankNumber(int bankNumber);

// What a speaker's three parameters hold.
struct SpeakerSelection
{
    int bankNumber = 0; // 0 when the selector is out of range
    int index = 0;
    juce::String fileName;
};

// Reads the speaker's parameters from the model's root set; false (selection untouched) when
// the speaker is not 0 or 1 or one of its parameters is missing or of another class.
bool readSpeaker(model::ParameterSet& root, int speaker, SpeakerSelection& selection);

// The name of the speaker's impulse response: the file name, unchanged, for bank 8; else the
// name of the entry at the index in the list of the selection's bank (null: the bank has not
// been read); empty when the bank is unknown or the index lies outside its list.
juce::String impulseResponseName(const SpeakerSelection& selection,
                                 const std::vector<calvora::protocol::UserIREntry>* bankList);
// The same with the bank's list as the unit last reported it.
juce::String impulseResponseName(const SpeakerSelection& selection, const calvora::UserIRBankManager& banks);
} // namespace userirhandler
} // namespace remote
