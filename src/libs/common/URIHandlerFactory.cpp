/*
 * Fills a factory with this library's five scheme handlers, each under the scheme that the handler
 * itself reports.
 */
#include "common/URIHandlerFactory.h"

#include "common/FileHandler.h"
#include "common/FtpHandler.h"
#include "common/HttpHandler.h"
#include "common/HttpsHandler.h"
#include "common/ResourceURIHandler.h"

namespace common
{
namespace
{
template <typename Handler> void registerHandler(URIHandlerFactory& factory)
{
    // A temporary handler is made just to ask its scheme, so each handler type needs a default
    // constructor.
    factory.registerType<Handler>(Handler().getScheme());
}
} // namespace

void registerURIHandlers(URIHandlerFactory& factory)
{
    registerHandler<FileHandler>(factory);
    registerHandler<HttpHandler>(factory);
    registerHandler<HttpsHandler>(factory);
    registerHandler<ResourceURIHandler>(factory);
    registerHandler<FtpHandler>(factory);
}
} // namespace common
