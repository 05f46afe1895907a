#pragma once

#include "common/NetworkHandler.h"

namespace common
{
// "ftp": reads the file with libcurl, as the other network schemes. A failed transfer
// is a failure; there is no HTTP status to look at.
class FtpHandler : public NetworkHandler
{
public:
    FtpHandler() : NetworkHandler(false, "bool common::FtpHandler::open(const URIInfo&)") {}
    juce::String getScheme() const override { return "ftp"; }
};
} // namespace common
