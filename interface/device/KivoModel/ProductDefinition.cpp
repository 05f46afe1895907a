/*
 * Holds the lookups that product definitions share: routing sources by value, channels by index,
 * and the family's name and logo as resources. Resources are pointer and size pairs into static
 * data, so nobody has to free them.
 */
#include "KivoModel/ProductDefinition.h"

#include "KivoModel/ProductArtwork.h"

#include <stdexcept>
#include <string>

const RoutingSourceEntry& ProductRoutingDefinition::getInvalidEntry()
{
    static const RoutingSourceEntry invalid{"INVALID", {KivoTypes::RoutingSource::invalid, 0}, false};
    return invalid;
}

const RoutingSourceEntry& ProductRoutingDefinition::findSource(const KivoTypes::RoutingSource& source) const
{
    for (const auto& entry : getSources())
        if (entry.source == source)
            return entry;
    // An unknown source gives the shared invalid entry, so the caller always has an entry to read.
    return getInvalidEntry();
}

const ChannelLayoutEntry& ProductChannelLayoutDefinition::getChannel(int index) const
{
    const auto& channels = getChannels();
    // Tested before the cast, which would turn -1 into a huge index; too large an index throws
    // from at().
    if (index < 0)
        throw std::out_of_range("channel layout index " + std::to_string(index));
    return channels.at((size_t) index);
}

ProductResource ProductDefinition::getFamilyResource(int id)
{
    static const char familyName[] = "Kivo";
    switch (id)
    {
        case displayNameResource:
            // The size counts the terminating zero, 5 bytes for the name, whereas the SVG size
            // below does not.
            return {familyName, sizeof(familyName)};
        case wordMarkResource:
        {
            const auto& svg = ProductArtwork::familyLogoSvg();
            return {svg.data(), svg.size()};
        }
        default:
            return {};
    }
}

juce::String ProductDefinition::getDisplayName() const
{
    const auto resource = getResource(displayNameResource);
    if (resource.isEmpty())
        return {};
    // The text carries its terminating zero; never read past the block if it does not.
    const auto* text = static_cast<const char*>(resource.data);
    size_t length = 0;
    while (length < resource.size && text[length] != 0)
        ++length;
    return juce::String::fromUTF8(text, (int) length);
}
