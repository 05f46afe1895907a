#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

namespace harnesstest
{
// An independent reader of the build server's service messages, written from the format's
// published rules and not from the harness's reporter:
// - a message is a line "##teamcity[<name> '<value>']" (one unnamed value) or
//   "##teamcity[<name> <attribute>='<value>' ...]" (attributes, each named once);
// - values are quoted with ', and inside them | escapes: |' |n |r || |[ |] |x |l |p and
//   |0xNNNN (four hexadecimal digits, a Unicode character); a ' [ ] or | anywhere else in a
//   value, or any other escape, makes the line malformed;
// - the message ends with "]" (then only spaces); any other line is ordinary output.
// Over a whole run, per flow (attribute flowId, optional): testStarted and testFinished pair
// up with the same name and do not nest, testFailed/testStdOut/testStdErr/testIgnored
// belong to the test that is open, testSuiteStarted/testSuiteFinished nest like brackets,
// and nothing is left open at the end.
struct ServiceMessage
{
    juce::String name;
    bool hasSingleValue = false;
    juce::String singleValue;
    std::map<juce::String, juce::String> attributes;

    juce::String get(const juce::String& attribute) const
    {
        auto it = attributes.find(attribute);
        return it == attributes.end() ? juce::String() : it->second;
    }
    bool has(const juce::String& attribute) const { return attributes.count(attribute) != 0; }
};

class ServiceMessageReader
{
public:
    enum class LineKind
    {
        output,
        message,
        malformed
    };

    // Reads one line (without its line end). For a message, fills message; for a malformed
    // one, says what is wrong in error.
    static LineKind readLine(const juce::String& line, ServiceMessage& message, juce::String& error);

    // Reads a whole run line by line; false with the first problem (line number and what)
    // when a line is malformed or the stream breaks the pairing and nesting rules.
    bool readStream(const juce::String& text);

    const std::vector<ServiceMessage>& getMessages() const { return messages; }
    // Output lines per test name, as they came between that test's start and finish.
    const std::map<juce::String, juce::StringArray>& getTestOutput() const { return testOutput; }
    const juce::String& getError() const { return error; }

private:
    std::vector<ServiceMessage> messages;
    std::map<juce::String, juce::StringArray> testOutput;
    juce::String error;
};
} // namespace harnesstest
