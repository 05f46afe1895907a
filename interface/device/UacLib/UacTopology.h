#pragma once

#include "UacLib/UacClockUnits.h"
#include "UacLib/UacUnits.h"
#include "UacLib/UsbDevice.h"

#include <memory>
#include <vector>

namespace UacLib
{
// The unit tree of one connected device, parsed from its audio-control descriptors. Units are found
// again by id; every list keeps descriptor order.
class UacTopology
{
public:
    explicit UacTopology(UsbDevice* device);
    ~UacTopology();
    UacTopology(const UacTopology&) = delete;
    UacTopology& operator=(const UacTopology&) = delete;

    // Builds the tree from the device's configuration descriptor (on the message thread, with the
    // device open), replacing what an earlier parse built. Returns whether an audio-control header
    // was parsed; a malformed descriptor never fails the parse, it only yields fewer or emptier units.
    bool parse();
    // The same from descriptor bytes already at hand.
    bool parse(const UsbConfigurationDescriptor& configuration);

    UsbDevice* getDevice() const { return device; }
    const UacHeader* getHeader() const { return header.get(); }

    int getNumMixerUnits() const { return (int) mixerUnits.size(); }
    int getNumInputTerminals() const { return (int) inputTerminals.size(); }
    int getNumOutputTerminals() const { return (int) outputTerminals.size(); }
    int getNumFeatureUnits() const { return (int) featureUnits.size(); }
    int getNumExtensionUnits() const { return (int) extensionUnits.size(); }
    int getNumClockSources() const { return (int) clockSources.size(); }
    int getNumClockSelectors() const { return (int) clockSelectors.size(); }

    UacMixerUnit* getMixerUnit(int i) const { return at(mixerUnits, i); }
    UacInputTerminal* getInputTerminal(int i) const { return at(inputTerminals, i); }
    UacOutputTerminal* getOutputTerminal(int i) const { return at(outputTerminals, i); }
    UacFeatureUnit* getFeatureUnit(int i) const { return at(featureUnits, i); }
    UacExtensionUnit* getExtensionUnit(int i) const { return at(extensionUnits, i); }
    UacClockSource* getClockSource(int i) const { return at(clockSources, i); }
    UacClockSelector* getClockSelector(int i) const { return at(clockSelectors, i); }

    // The first clock source with the id, or null.
    UacClockSource* findClockSource(int id) const;
    // The first unit with the id among input terminals, output terminals, mixer, feature and
    // extension units, in this order (clock units are not searched); null when none.
    UacAudioUnitBase* findUnit(int id) const;
    // The first extension unit with the extension code and unit id, or null.
    UacExtensionUnit* findExtensionUnit(std::uint16_t extensionCode, int id) const;

private:
    template <typename Unit> static Unit* at(const std::vector<std::unique_ptr<Unit>>& list, int i)
    {
        return i >= 0 && i < (int) list.size() ? list[(std::size_t) i].get() : nullptr;
    }
    void clear();

    UsbDevice* device;
    std::unique_ptr<UacHeader> header;
    std::vector<std::unique_ptr<UacMixerUnit>> mixerUnits;
    std::vector<std::unique_ptr<UacInputTerminal>> inputTerminals;
    std::vector<std::unique_ptr<UacOutputTerminal>> outputTerminals;
    std::vector<std::unique_ptr<UacFeatureUnit>> featureUnits;
    std::vector<std::unique_ptr<UacExtensionUnit>> extensionUnits;
    std::vector<std::unique_ptr<UacClockSource>> clockSources;
    std::vector<std::unique_ptr<UacClockSelector>> clockSelectors;
};
} // namespace UacLib
