#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace gui
{
// Shows one content component scaled to its own size: the content keeps its bounds and is
// drawn and hit-tested through a transform. Owns the content.
class ResizableComponent : public juce::Component
{
public:
    explicit ResizableComponent(juce::Component* content);
    ~ResizableComponent() override;

    juce::Component* getContent() const { return content.get(); }

    // Called when a child's bounds change; a change made by the callback itself does not
    // call it again.
    std::function<void()> onContentBoundsChanged;

    void resized() override;
    void childBoundsChanged(juce::Component* child) override;

private:
    std::unique_ptr<juce::Component> content;
    bool notifying = false;
};
} // namespace gui
