#include "common/CommonModule.h"

#include "common/DefaultAssertionHandler.h"
#include "common/ServiceRegistry.h"
#include "common/UIConverterFactory.h"
#include "common/URIHandlerFactory.h"

namespace common
{
void initializeModule()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;

    // URI handler builders, registered in the URI handler factory by scheme, in this order:
    // "file", "http", "https", "resource", "ftp".
    registerURIHandlers(URIHandlerFactory::getInstance());

    // Value converter builders, registered in the converter factory by name.
    registerUIConverters(UIConverterFactory::getInstance());

    ServiceRegistry::getInstance().registerService<AssertionHandler>(AssertionHandler::serviceName,
                                                                     new DefaultAssertionHandler(), true);
}
} // namespace common
