#pragma once

#include <juce_core/juce_core.h>

namespace testing
{
// Base of the fakes that tests put in place of real collaborators. A fake is named
// "Fake:" + the given name, and describes the calls it receives the same way, so a test
// compares what a fake recorded with plain texts.
class FakeObject
{
public:
    explicit FakeObject(const juce::String& name) : fakeName("Fake:" + name) {}
    virtual ~FakeObject() = default;

    const juce::String& getFakeName() const { return fakeName; }

    // "Fake:" + call name, then each argument in square brackets: "Fake:write[3][on]".
    template <typename... Arguments>
    static juce::String describeCall(const juce::String& callName, const Arguments&... arguments)
    {
        static_assert(sizeof...(Arguments) >= 1 && sizeof...(Arguments) <= 4, "a call has one to four arguments");
        juce::String text = "Fake:" + callName;
        ((text << "[" << juce::String(arguments) << "]"), ...);
        return text;
    }

private:
    const juce::String fakeName;
};
} // namespace testing
