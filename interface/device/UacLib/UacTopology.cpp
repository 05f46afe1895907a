/*
 * Builds the unit tree from a configuration descriptor and owns its units, one list per kind.
 * Parsing makes two walks: the first finds the audio-control header, the second starts there and
 * creates a unit for each known subtype until the header's total length is used up. The find
 * methods return plain pointers into these lists, or null. Such a pointer is valid only until the
 * next clear(), which parse() of a configuration and the destructor both call.
 */
#include "UacLib/UacTopology.h"

namespace UacLib
{
namespace
{
// Removing one element at a time fixes the order of destruction, last created first, which
// std::vector::clear() does not promise.
template <typename Unit> void emptyFromLast(std::vector<std::unique_ptr<Unit>>& list)
{
    while (!list.empty())
        list.pop_back();
}
} // namespace

UacTopology::UacTopology(UsbDevice* d) : device(d) {}

UacTopology::~UacTopology()
{
    clear();
}

void UacTopology::clear()
{
    header.reset();
    emptyFromLast(clockSelectors);
    emptyFromLast(clockSources);
    emptyFromLast(extensionUnits);
    emptyFromLast(featureUnits);
    emptyFromLast(outputTerminals);
    emptyFromLast(inputTerminals);
    emptyFromLast(mixerUnits);
}

bool UacTopology::parse()
{
    if (device == nullptr)
        return false;
    // Only the configuration at index 0 is read. A missing descriptor returns false before the
    // existing tree is cleared.
    const auto configuration = device->getImpl().getConfigurationDescriptor(0);
    return configuration != nullptr && parse(*configuration);
}

bool UacTopology::parse(const UsbConfigurationDescriptor& configuration)
{
    clear();
    // Skip everything before the first audio-control header.
    std::size_t headerOffset = 0;
    bool found = false;
    configuration.forEachSubDescriptor(
        [&](std::size_t offset, std::size_t length)
        {
            const UsbDescriptor candidate(device, configuration.getData() + offset, length);
            found = candidate.getType() == UsbDescriptor::classSpecificInterfaceType &&
                    candidate.byteAt(2) == UacHeader::subtype;
            // Written on every visit, so the offset means something only when found is true;
            // returning false at the header ends the walk and keeps it.
            headerOffset = offset;
            return !found;
        });
    if (!found)
        return false;

    // The length byte comes from the device, so it is limited to what remains of the
    // configuration; otherwise the view could reach past the end of the data.
    const std::size_t totalLength =
        UsbDescriptor(device, configuration.getData() + headerOffset,
                      std::min<std::size_t>(configuration.getData()[headerOffset],
                                            (std::size_t) configuration.getLength() - headerOffset))
            .wordAt(6);
    std::size_t walked = 0;
    configuration.forEachSubDescriptor(
        [&](std::size_t offset, std::size_t length)
        {
            if (offset < headerOffset)
                return true;
            // Tested before the descriptor is counted. With a total of 26, a 9-byte header and a
            // 17-byte unit are both taken (0, then 9 walked), and the next one stops the walk at
            // 26.
            if (walked >= totalLength)
                return false;
            // Counted before the type test below, so descriptors of other types also use up the
            // total length.
            walked += configuration.getData()[offset];

            const UsbDescriptor descriptor(device, configuration.getData() + offset, length);
            if (descriptor.getType() != UsbDescriptor::classSpecificInterfaceType)
                return true;
            switch (descriptor.byteAt(2))
            {
                case UacHeader::subtype:
                    header = std::make_unique<UacHeader>(*this, descriptor);
                    break;
                case UacInputTerminal::subtype:
                    inputTerminals.push_back(std::make_unique<UacInputTerminal>(*this, descriptor));
                    break;
                case UacOutputTerminal::subtype:
                    outputTerminals.push_back(std::make_unique<UacOutputTerminal>(*this, descriptor));
                    break;
                case UacMixerUnit::subtype:
                    mixerUnits.push_back(std::make_unique<UacMixerUnit>(*this, descriptor));
                    break;
                case UacFeatureUnit::subtype:
                    featureUnits.push_back(std::make_unique<UacFeatureUnit>(*this, descriptor));
                    break;
                case UacExtensionUnit::subtype:
                    extensionUnits.push_back(std::make_unique<UacExtensionUnit>(*this, descriptor));
                    break;
                case UacClockSource::subtype:
                    clockSources.push_back(std::make_unique<UacClockSource>(*this, descriptor));
                    break;
                case UacClockSelector::subtype:
                    clockSelectors.push_back(std::make_unique<UacClockSelector>(*this, descriptor));
                    break;
                // Units of an unknown subtype are left out of the tree without failing the parse.
                default:
                    break;
            }
            return true;
        });
    // A total length of 0 ends the second walk before the header itself is taken, so this returns
    // false although a header was found.
    return header != nullptr;
}

UacClockSource* UacTopology::findClockSource(int id) const
{
    for (const auto& source : clockSources)
        if (source->getId() == id)
            return source.get();
    return nullptr;
}

// Clock sources and selectors are not searched, so their ids give null here. Should two units
// share an id, the order of the loops decides: terminals first, extension units last.
UacAudioUnitBase* UacTopology::findUnit(int id) const
{
    for (const auto& unit : inputTerminals)
        if (unit->getId() == id)
            return unit.get();
    for (const auto& unit : outputTerminals)
        if (unit->getId() == id)
            return unit.get();
    for (const auto& unit : mixerUnits)
        if (unit->getId() == id)
            return unit.get();
    for (const auto& unit : featureUnits)
        if (unit->getId() == id)
            return unit.get();
    for (const auto& unit : extensionUnits)
        if (unit->getId() == id)
            return unit.get();
    return nullptr;
}

UacExtensionUnit* UacTopology::findExtensionUnit(std::uint16_t extensionCode, int id) const
{
    // Both must match, so an id that belongs to an extension unit with another code gives null and
    // a binding never gets a unit of the wrong kind.
    for (const auto& unit : extensionUnits)
        if (unit->getExtensionCode() == extensionCode && unit->getId() == id)
            return unit.get();
    return nullptr;
}
} // namespace UacLib
