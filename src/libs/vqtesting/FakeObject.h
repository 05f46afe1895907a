#pragma once

#include <juce_core/juce_core.h>

#include <type_traits>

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
        ((text << "[" << toText(arguments) << "]"), ...);
        return text;
    }

private:
    template <typename Value> static juce::String toText(const Value& value)
    {
        if constexpr (std::is_same_v<Value, char>)
            return juce::String::charToString(static_cast<juce::juce_wchar>(value));
        else if constexpr (std::is_same_v<Value, bool>)
            return value ? "true" : "false";
        else
            return juce::String(value);
    }

public:
private:
    const juce::String fakeName;
};
} // namespace testing
