#pragma once

#include "common/UIConverter.h"
#include "common/UserMessageScope.h"

namespace common
{
// Shows each value as a named choice from the user-message library: value v shows the text
// "Item<v>" in the section the "context" setting names ("user_message"). Typed text is
// never converted back.
class UserMessageConverter : public UIConverter<int>
{
public:
    void configure(const juce::String& xmlText) override;
    juce::String toText(int value) const override;
    FromTextResult fromText(const juce::String& text) const override { return {}; }

    const UserMessageScope& getScope() const { return scope; }

private:
    UserMessageScope scope;
};
} // namespace common
