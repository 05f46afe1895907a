#pragma once

#include "calvora/protocol/QueryCommand.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace calvora::protocol
{
// Command 1: asks the unit who it is; answered by one mode-11 report.
class IdentificationQuery : public QueryCommand<1, 11>
{
public:
    // The parsed answer.
    struct Result
    {
        int code = 0;
        int bootLoaderMajor = 0;
        int bootLoaderMinor = 0;
        int firmwareMajor = 0;
        int firmwareMinor = 0;
        int type = 0;
        // Bytes 7 to 14, zero bytes skipped.
        juce::String serial;
        bool hasBuildDate = false;
        // Milliseconds since 1970 of the local build time; 0 without a (valid) build date.
        juce::int64 buildDate = 0;
        // The embedded unit's sub-type (bytes 15 to 18, little-endian, signed); 0 for others.
        int subType = 0;
    };

    // Builds the Result of a 64-byte answer; used by parseAnswer and by the unit simulator's
    // tests. Device data is untrusted: any byte values give a record.
    static Result parse(const std::uint8_t* report);

    // Replaces an earlier result; always done.
    int parseAnswer(Calvora& unit, const std::uint8_t* report) override;

    // Null until an answer was read.
    const Result* getResult() const { return result.get(); }

private:
    std::unique_ptr<Result> result;
};
} // namespace calvora::protocol
