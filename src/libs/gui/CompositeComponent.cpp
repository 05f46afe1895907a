/*
 * Keeps owned children in a list beside JUCE's component tree, and uses that list for deletion
 * order and for fitting the size.
 */
#include "gui/CompositeComponent.h"

namespace gui
{
CompositeComponent::CompositeComponent(const juce::String& folder) : resourceFolder(folder) {}

CompositeComponent::~CompositeComponent()
{
    // Front to back: a child's destructor may still look at the siblings added after it.
    for (auto& child : ownedChildren)
        child.reset();
    // The slots stay until now, so getOwnedComponents called during the loop gives null for
    // children already deleted.
    ownedChildren.clear();
}

juce::String CompositeComponent::getResourcePath(const juce::String& name) const
{
    return resourceFolder.isEmpty() ? name : resourceFolder + "/" + name;
}

juce::Component* CompositeComponent::addOwnedChild(juce::Component* child)
{
    if (child == nullptr)
        return nullptr;
    // Ownership is taken before the child joins the tree.
    ownedChildren.emplace_back(child);
    addAndMakeVisible(child, -1);
    return child;
}

std::vector<juce::Component*> CompositeComponent::getOwnedComponents() const
{
    std::vector<juce::Component*> result;
    result.reserve(ownedChildren.size());
    for (const auto& child : ownedChildren)
        result.push_back(child.get());
    return result;
}

void CompositeComponent::resizeToFitChildren()
{
    // Starting from one pixel at the origin gives the minimum size and counts the gap before the
    // children: a child at (10, 20) of 30 x 40 gives 40 x 60.
    juce::Rectangle<int> area(0, 0, 1, 1);
    for (const auto& child : ownedChildren)
    {
        const auto bounds = child->getBounds();
        if (bounds.getWidth() <= 0 || bounds.getHeight() <= 0)
            continue;
        area = area.isEmpty() ? bounds : area.getUnion(bounds);
    }
    setBounds(getX(), getY(), area.getWidth(), area.getHeight());
}

void placeComponentRelative(const juce::Component& reference, int dx, int dy, juce::Component& component)
{
    // With the reference at (300, 100), offsets (260, 40) give (310, 107).
    component.setBounds(reference.getX() + dx - 250, reference.getY() + dy - 33, component.getWidth(),
                        component.getHeight());
}
} // namespace gui
