#pragma once

#include "common/URIHandler.h"

namespace common
{
// The network schemes read a whole resource with libcurl (time-out, size limit and trust:
// NetworkRead.h) and differ only in whether the answer carries an HTTP status to check.
class NetworkHandler : public URIHandler
{
public:
    bool open(const URIInfo& uri) override;
    const juce::MemoryBlock& getData() const override { return data; }

protected:
    // The scheme's own open function names its log lines ("common::HttpHandler::open").
    NetworkHandler(bool checkHttpStatus, const char* logName) : httpStatus(checkHttpStatus), logFunction(logName) {}

private:
    const bool httpStatus;
    const char* const logFunction;
    juce::MemoryBlock data;
};
} // namespace common
