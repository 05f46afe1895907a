#pragma once

#include "ecosystem/SarnetWebService.h"

#include <memory>

namespace ecosystem
{
// Hands out web-service instances (service "ecosystem::SarnetWebServiceProvider"). Keeps no
// state, so any thread may ask.
class SarnetWebServiceProvider
{
public:
    static constexpr const char* serviceName = "ecosystem::SarnetWebServiceProvider";

    virtual ~SarnetWebServiceProvider() = default;
    // A new instance owned by the caller.
    virtual std::unique_ptr<SarnetWebService> createWebService() = 0;

    // An instance from the registered provider; null (logged) when none is registered.
    static std::unique_ptr<SarnetWebService> createFromRegistry();
};
} // namespace ecosystem
