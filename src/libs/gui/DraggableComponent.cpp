/*
 * Wraps a component in a frame that follows the mouse and translates between the frame's position
 * and an anchor point inside the content. During a drag the dragger proposes new bounds,
 * checkBounds lets the owner's rule correct them, and the resulting anchor is then reported to the
 * owner.
 */
#include "gui/DraggableComponent.h"

namespace gui
{
DraggableComponent::DraggableComponent(juce::Component& content_, juce::Point<int> anchor_, Constrain constrain_,
                                       Move onMove_, std::function<void()> onDragEnd_)
    : content(content_), anchor(anchor_), constrain(std::move(constrain_)), onMove(std::move(onMove_)),
      onDragEnd(std::move(onDragEnd_))
{
    // The frame has to copy the bounds before the content moves to its origin, or it would end up
    // at 0, 0 itself.
    setBounds(content.getBounds());
    content.setTopLeftPosition(0, 0);
    content.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(content);
}

DraggableComponent::~DraggableComponent()
{
    removeChildComponent(&content);
}

juce::Point<int> DraggableComponent::getAnchorPosition() const
{
    // The anchor counts upwards and components count downwards: with a content height of 100,
    // anchor (20, 30) lies at (20, 70).
    return getLocalPoint(&content, juce::Point<int>(anchor.x, content.getHeight() - anchor.y));
}

void DraggableComponent::updateBounds(juce::Point<int> position)
{
    const auto a = getAnchorPosition();
    setBounds(position.x - a.x, position.y - a.y, content.getWidth(), content.getHeight());
}

void DraggableComponent::mouseDown(const juce::MouseEvent& e)
{
    if (draggingEnabled)
        dragger.startDraggingComponent(this, e);
}

void DraggableComponent::mouseDrag(const juce::MouseEvent& e)
{
    if (!draggingEnabled)
        return;
    // Passing the frame as its own constrainer is what brings checkBounds into the drag.
    dragger.dragComponent(this, e, this);
    auto p = getPosition() + getAnchorPosition();
    // The rule runs a second time, on the anchor it has already corrected, and this result only
    // reaches onMove. A rule that changes its own output would report a point where the frame is
    // not.
    if (constrain)
        constrain(p);
    if (onMove)
        onMove(p);
}

void DraggableComponent::mouseUp(const juce::MouseEvent&)
{
    if (onDragEnd)
        onDragEnd();
}

void DraggableComponent::checkBounds(juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                                     const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                                     bool isStretchingBottom, bool isStretchingRight)
{
    if (!constrain)
    {
        juce::ComponentBoundsConstrainer::checkBounds(bounds, previousBounds, limits, isStretchingTop, isStretchingLeft,
                                                      isStretchingBottom, isStretchingRight);
        return;
    }
    // The owner's rule applies to the anchor; the size never changes.
    juce::Point<int> p(bounds.getX() + anchor.x, bounds.getBottom() - anchor.y);
    constrain(p);
    // Undoes the conversion above: height 100 and top 80 give an anchor at 180 - 30 = 150, and 150
    // + 30 - 100 is 80 again.
    bounds.setPosition(p.x - anchor.x, p.y + anchor.y - bounds.getHeight());
}
} // namespace gui
