#pragma once

#include "common/NetworkHandler.h"

namespace common
{
// "http": reads the body of a GET request with libcurl, following redirects. Only a
// complete answer with a 2xx status is a success; an error page never passes for the
// resource. Time-out and size limit: NetworkRead.h.
class HttpHandler : public NetworkHandler
{
public:
    HttpHandler() : NetworkHandler(true, "bool common::HttpHandler::open(const URIInfo&)") {}
    juce::String getScheme() const override { return "http"; }
};
} // namespace common
