#pragma once

#include "ecosystem/SarnetWebServiceProvider.h"

namespace ecosystem
{
// The provider of the shipped client, LegacyAPI.
class LegacyApiProvider : public SarnetWebServiceProvider
{
public:
    std::unique_ptr<SarnetWebService> createWebService() override;
};
} // namespace ecosystem
