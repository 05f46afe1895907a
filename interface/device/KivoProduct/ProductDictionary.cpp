/*
 * Keeps the list of known models and finds one by its USB vendor and product ids, in the order of
 * registration. The single instance is made under a lock on first use, and its destructor takes
 * the same lock to clear the pointer.
 */
#include "KivoProduct/ProductDictionary.h"

#include "KivoModel/ProductDefinition.h"
#include "UacLib/UsbDevice.h"

#include <mutex>

namespace
{
// Guards the instance pointer only, not the list of definitions.
std::mutex instanceLock;
ProductDictionary* instance = nullptr;
} // namespace

ProductDictionary& ProductDictionary::getInstance()
{
    std::lock_guard<std::mutex> lock(instanceLock);
    if (instance == nullptr)
        instance = new ProductDictionary();
    return *instance;
}

ProductDictionary::~ProductDictionary()
{
    std::lock_guard<std::mutex> lock(instanceLock);
    // Cleared so that a later getInstance does not return a deleted object.
    if (instance == this)
        instance = nullptr;
}

void ProductDictionary::addDefinition(const ProductDefinition* definition)
{
    // Null is dropped here because findDefinition dereferences each entry unchecked.
    if (definition != nullptr)
        definitions.add(definition);
}

juce::Array<const ProductDefinition*> ProductDictionary::getDefinitions() const
{
    return definitions;
}

const ProductDefinition* ProductDictionary::findDefinition(std::uint16_t vendorId, std::uint16_t productId) const
{
    for (const auto* definition : definitions)
        if (definition->getVendorId() == vendorId && definition->getProductId() == productId)
            return definition;
    return nullptr;
}

const ProductDefinition* ProductDictionary::findDefinitionForDevice(const UacLib::UsbDevice& device) const
{
    return findDefinition(device->getVendorId(), device->getProductId());
}
