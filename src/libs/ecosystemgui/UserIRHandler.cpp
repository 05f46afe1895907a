/*
 * Builds and decodes the values by which views name an IR: library files become selections, bank
 * slots turn into short identifiers and back, and waveform states outside the drawable ones are
 * reduced to "cleared".
 */
#include "ecosystemgui/UserIRHandler.h"

#include "ecosystem/ImpulseResponse.h"

namespace ecosystemgui
{
UserIRSelection UserIRSelection::fromFile(const juce::File& entry)
{
    UserIRSelection selection;
    selection.kind = computerFile;
    selection.name = ecosystem::getDeviceSafeName(entry);
    selection.path = entry.getFullPathName();
    // Pass the library's own entry, not a copy: operator== compares this address, so a copy of the
    // same file would count as another selection.
    selection.source = &entry;
    return selection;
}

namespace
{
constexpr const char* identifierPrefix = "Bank";
}

juce::String BankSlot::toIdentifier() const
{
    return identifierPrefix + juce::String(bankPosition) + "_" + juce::String(slot);
}

std::optional<BankSlot> BankSlot::parse(const juce::String& identifier)
{
    // "Bank" (4), the position digit, "_", then at most three digits.
    const int prefixLength = 4;
    // The length is settled before a character is indexed: "Bank1_5" has the least, 7, and
    // "Bank3_255" the most, 9.
    if (!identifier.startsWith(identifierPrefix) || identifier.length() < prefixLength + 3 ||
        identifier.length() > prefixLength + 5 || identifier[prefixLength + 1] != '_')
        return std::nullopt;
    const auto position = identifier[prefixLength] - '0';
    // This also refuses characters that are not digits: 'x' gives 72.
    if (position < 0 || position >= bankPositions)
        return std::nullopt;
    const auto digits = identifier.substring(prefixLength + 2);
    if (!digits.containsOnly("0123456789"))
        return std::nullopt;
    const auto slot = digits.getIntValue();
    // Three digits reach 999, so "Bank0_256" gets this far and is refused here.
    if (slot > maxSlot)
        return std::nullopt;
    return BankSlot{position, slot};
}

int UserIRHandler::displayVariant(int status)
{
    return status >= previewWaveform && status <= noBankWaveform ? status : cleared;
}
} // namespace ecosystemgui
