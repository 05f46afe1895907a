#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <cstdint>

class ProductDefinition;

namespace UacLib
{
class UsbDevice;
}

// The models this program serves, in registration order, which is also the search order. The
// definitions are constant objects of static lifetime: the dictionary does not own them.
class ProductDictionary : private juce::DeletedAtShutdown
{
public:
    // The one dictionary, made on first use (from any thread) and deleted at JUCE's shutdown.
    static ProductDictionary& getInstance();

    void addDefinition(const ProductDefinition* definition);
    juce::Array<const ProductDefinition*> getDefinitions() const;

    // The first definition with these ids, else null.
    const ProductDefinition* findDefinition(std::uint16_t vendorId, std::uint16_t productId) const;
    const ProductDefinition* findDefinitionForDevice(const UacLib::UsbDevice& device) const;

private:
    ProductDictionary() = default;
    ~ProductDictionary() override;

    juce::Array<const ProductDefinition*> definitions;
};
