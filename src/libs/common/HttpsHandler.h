#pragma once

#include "common/HttpHandler.h"

namespace common
{
// "https": read exactly as "http".
class HttpsHandler : public HttpHandler
{
public:
    juce::String getScheme() const override { return "https"; }
};
} // namespace common
