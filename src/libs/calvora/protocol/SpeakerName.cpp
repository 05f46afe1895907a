/*
 * Gathers the raw bytes of a name part by part, tells how many continuation reports follow a first
 * part, and turns the joined bytes into text. While a part is awaited, a report that cannot be one
 * goes to the unit's dispatcher and the wait goes on against the same deadline. The length of the
 * last part is kept beside the bytes, since it decides whether the name can go on.
 */
#include "calvora/protocol/SpeakerName.h"

#include "calvora/Calvora.h"
#include "calvora/protocol/OutgoingMessage.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace calvora::protocol
{
namespace
{
constexpr juce::juce_wchar replacementCharacter = 0xFFFD;
constexpr int firstVersionWithContinuations = 41300;

// The length of the sequence a lead byte starts, its payload bits and the smallest code point
// the sequence may carry (longer forms of smaller ones are invalid); 0 for a byte that starts
// none.
int sequenceLength(std::uint8_t lead, std::uint32_t& bits, std::uint32_t& minimum)
{
    if ((lead & 0xE0) == 0xC0)
    {
        bits = lead & 0x1Fu;
        minimum = 0x80;
        return 2;
    }
    if ((lead & 0xF0) == 0xE0)
    {
        bits = lead & 0x0Fu;
        minimum = 0x800;
        return 3;
    }
    if ((lead & 0xF8) == 0xF0)
    {
        bits = lead & 0x07u;
        minimum = 0x10000;
        return 4;
    }
    // Stray continuation bytes (0x80 to 0xBF) and 0xF8 to 0xFF end here, with bits and minimum
    // left as the caller set them.
    return 0;
}
} // namespace

void SpeakerName::appendPart(const std::uint8_t* part, int available)
{
    if (part == nullptr)
        return;
    const int limit = std::min(available, partLength);
    int count = 0;
    while (count < limit && part[count] != 0)
        bytes.push_back((char) part[count++]);
    // With 58 as the part length, 55 to 58 bytes count as full. An empty part stores 0, which ends
    // a name that already has bytes.
    lastPartBytes = count;
}

int SpeakerName::continuationCount(const HardwareDescription& description)
{
    if (description.firmwareVersion.getCode() < firstVersionWithContinuations)
        return 0;
    return description.firmwareAtLeast412 == 1 ? 3 : 1;
}

bool SpeakerName::canBePart(const std::uint8_t* report)
{
    switch (report[0])
    {
        case 1:
        case 2:
        case 3:
        case 5:
        case 6:
        case 8:
        case 9:
        case 11:
        case 12:
            return false;
        case 4:
            return report[1] != 2; // a ping
        default:
            return true;
    }
}

int SpeakerName::readPart(Calvora& unit, std::uint8_t* buffer, int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    auto& channel = unit.getChannel();
    // One deadline covers the whole call, so a stream of dispatched reports cannot prolong the
    // wait.
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;)
    {
        const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // A short report must not leave bytes of an earlier one behind.
        std::memset(buffer, 0, OutgoingMessage::reportSize);
        const int count =
            channel.readPacket(buffer, OutgoingMessage::reportSize, (int) std::max<long long>(remaining, 0));
        if (count < 0)
            return count;
        if (count > 0)
        {
            if (canBePart(buffer))
                return count;
            unit.dispatchIncoming(buffer, std::min((std::size_t) count, OutgoingMessage::reportSize));
        }
        else if (channel.isDisconnected())
            return 0;
        // Tested only after a read, so even a time-out of 0 makes one attempt.
        if (Clock::now() >= deadline)
            return 0;
    }
}

juce::String SpeakerName::decode(const std::string& utf8)
{
    std::vector<juce::juce_wchar> characters;
    characters.reserve(utf8.size() + 1);
    const std::size_t size = utf8.size();
    std::size_t i = 0;
    while (i < size)
    {
        const auto lead = (std::uint8_t) utf8[i];
        if (lead < 0x80)
        {
            characters.push_back((juce::juce_wchar) lead);
            ++i;
            continue;
        }
        std::uint32_t codePoint = 0, minimum = 0;
        const int length = sequenceLength(lead, codePoint, minimum);
        // A sequence cut off by the end of the bytes fails here, before the loop could read past
        // them.
        bool valid = length != 0 && i + (std::size_t) length <= size;
        for (int k = 1; valid && k < length; ++k)
        {
            const auto next = (std::uint8_t) utf8[i + (std::size_t) k];
            valid = (next & 0xC0) == 0x80;
            // For E2 82 AC the value grows from 0x2 to 0x82 to 0x20AC.
            codePoint = (codePoint << 6) | (next & 0x3Fu);
        }
        // Rejects overlong forms (C0 80 gives 0, below 0x80), surrogates and values above the
        // Unicode range.
        valid = valid && codePoint >= minimum && codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
        if (!valid)
        {
            characters.push_back(replacementCharacter);
            // Only one byte is skipped, so a good character after a broken lead survives: E2 41
            // gives U+FFFD, then "A".
            ++i;
            continue;
        }
        characters.push_back((juce::juce_wchar) codePoint);
        i += (std::size_t) length;
    }
    // The UTF-32 pointer carries no length, so the string ends at this zero.
    characters.push_back(0);
    return juce::String(juce::CharPointer_UTF32(characters.data()));
}
} // namespace calvora::protocol
