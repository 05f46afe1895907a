/*
 * Builds named progress bars and stacks them in a column. A new bar goes to the base provider for
 * ownership and lookup by name, while its plain pointer stays in bars, whose order drives the
 * layout.
 */
#include "gui/ProgressComponent.h"

#include "gui/ProgressBarComponent.h"
#include "gui/Theme.h"

namespace gui
{
ProgressComponent::ProgressComponent()
{
    setLookAndFeel(&Theme::getInstance().getLookAndFeel());
    setSize(300, 100);
}

ProgressComponent::~ProgressComponent()
{
    // The provider deletes the bars after this body: none may still be a child then.
    removeAllChildren();
    bars.clear();
    setLookAndFeel(nullptr);
}

common::ProgressBar* ProgressComponent::createProgressBar(const juce::String& name)
{
    if (hasRegisteredBar(name))
        return &getProgressBar(name);
    auto bar = std::make_unique<ProgressBarComponent>();
    auto* component = bar.get();
    // The move empties bar, so component has to be taken first.
    registerProgressBar(std::move(bar), name);
    bars.push_back(component);
    addAndMakeVisible(component);
    // Adding a child does not change this component's size, so the layout is run by hand.
    resized();
    return component;
}

void ProgressComponent::resized()
{
    juce::FlexBox box(juce::FlexBox::Direction::column, juce::FlexBox::Wrap::noWrap,
                      juce::FlexBox::AlignContent::stretch, juce::FlexBox::AlignItems::stretch,
                      juce::FlexBox::JustifyContent::center);
    for (auto* bar : bars)
        box.items.add(juce::FlexItem(*bar).withMinWidth(150.0f).withMinHeight(50.0f));
    box.performLayout(getLocalBounds());
}
} // namespace gui
