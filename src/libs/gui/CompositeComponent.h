#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <utility>
#include <vector>

namespace gui
{
// A component that owns the children it creates and knows the resource folder its pictures
// and fonts come from. Panels build themselves in their constructors with createChild and
// addChild. Owned children are deleted front to back, in the order they were added, before
// the component itself, whether or not they are still in the component tree; children
// added through JUCE directly are not owned. Message thread only.
class CompositeComponent : public juce::Component
{
public:
    explicit CompositeComponent(const juce::String& resourceFolder = {});
    ~CompositeComponent() override;

    const juce::String& getResourceFolder() const { return resourceFolder; }
    // The name alone for an empty folder, else folder + "/" + name (exactly one separator
    // added, so a folder ending in "/" gives two).
    juce::String getResourcePath(const juce::String& name) const;

    // Takes the child over, makes it visible and puts it on top of its siblings. A null
    // child is ignored.
    juce::Component* addOwnedChild(juce::Component* child);

    // A new child of type T, owned, visible, where its constructor placed it.
    template <typename T, typename... Args> T* createChild(Args&&... args)
    {
        auto* child = new T(std::forward<Args>(args)...);
        addOwnedChild(child);
        return child;
    }

    // A new owned child on top of its siblings that stays invisible until its owner shows it.
    template <typename T, typename... Args> T* createHiddenChild(Args&&... args)
    {
        auto* child = new T(std::forward<Args>(args)...);
        ownedChildren.emplace_back(child);
        addChildComponent(child, -1);
        return child;
    }

    // A new child moved by (dx, dy) from where its constructor placed it, keeping its size.
    template <typename T, typename... Args> T* addChild(int dx, int dy, Args&&... args)
    {
        auto* child = createChild<T>(std::forward<Args>(args)...);
        child->setTopLeftPosition(child->getX() + dx, child->getY() + dy);
        return child;
    }

    // A new child given these bounds.
    template <typename T, typename... Args> T* addChild(const juce::Rectangle<int>& bounds, Args&&... args)
    {
        auto* child = createChild<T>(std::forward<Args>(args)...);
        child->setBounds(bounds);
        return child;
    }

    // The owned children in the order they were added.
    std::vector<juce::Component*> getOwnedComponents() const;

    // Sizes the component to the union of its owned children that have an area, together
    // with the origin; never smaller than 1 x 1. The position stays.
    void resizeToFitChildren();

private:
    juce::String resourceFolder;
    std::vector<std::unique_ptr<juce::Component>> ownedChildren;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CompositeComponent)
};

// Places the component at the reference's position moved by (dx - 250, dy - 33), keeping
// its size: the offsets of the arcade page are measured from a point 250 right and 33 below
// the reference's corner.
void placeComponentRelative(const juce::Component& reference, int dx, int dy, juce::Component& component);
} // namespace gui
