#pragma once

#include "common/Factory.h"
#include "common/URIHandler.h"

namespace common
{
// The process-wide factory of scheme handlers, keyed by scheme ("file", "http", "https",
// "ftp", "resource"); URIInfo::load asks it for a new handler per load.
using URIHandlerFactory = Factory<juce::String, URIHandler>;

// Registers the handlers of this library, keyed by their getScheme (initializeModule).
void registerURIHandlers(URIHandlerFactory& factory);
} // namespace common
