/*
 * Fits the content to this component by transform alone and passes on bounds changes through a
 * callback guarded against re-entry.
 */
#include "gui/ResizableComponent.h"

namespace gui
{
ResizableComponent::ResizableComponent(juce::Component* contentComponent) : content(contentComponent)
{
    if (content == nullptr)
        return;
    addAndMakeVisible(content.get());
    setSize(content->getWidth(), content->getHeight());
}

ResizableComponent::~ResizableComponent()
{
    content.reset();
}

void ResizableComponent::resized()
{
    if (content == nullptr || content->getWidth() <= 0 || content->getHeight() <= 0)
        return;
    // getWidth() and getHeight() ignore the transform, so scales do not build up. Content of
    // 200x100 in 300x200 is scaled by 1.5 and 2: the proportions are not kept.
    content->setTransform(juce::AffineTransform::scale((float) getWidth() / (float) content->getWidth(),
                                                       (float) getHeight() / (float) content->getHeight()));
}

void ResizableComponent::childBoundsChanged(juce::Component*)
{
    if (notifying)
        return;
    notifying = true;
    if (onContentBoundsChanged)
        onContentBoundsChanged();
    notifying = false;
}
} // namespace gui
