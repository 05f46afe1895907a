/*
 * Builds the factory for one model and hooks it, together with the model's definition, into the
 * product dictionary, at most once per process.
 */
#include "KivoProduct/ProductRegistration.h"

#include "KivoModel/DravikProductDefinition.h"
#include "KivoProduct/ProductDictionary.h"
#include "KivoProduct/ProductFactory.h"

#include <mutex>

namespace
{
ProductFactory* makeDravikFactory(OstridInterface& interface)
{
    return new dravikFactory(interface);
}
} // namespace

void registerProducts()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       // The maker goes in first, so a definition found in the dictionary can
                       // already make its factory.
                       DravikProductDefinition::setFactoryMaker(&makeDravikFactory);
                       ProductDictionary::getInstance().addDefinition(&dravikProductDefinition);
                   });
}
