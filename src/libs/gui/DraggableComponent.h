#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace gui
{
// A frame that lets the user drag a content component around its parent. The frame reports
// where an anchor point of the content is (the microphone of a cabinet view follows it) and
// lets the owner constrain that point while the frame is dragged. The anchor is measured from
// the content's left edge and upwards from its bottom edge. Message thread only.
class DraggableComponent : public juce::Component, public juce::ComponentBoundsConstrainer
{
public:
    // Takes the anchor point (in the parent's coordinates) and may move it.
    using Constrain = std::function<void(juce::Point<int>& anchorPosition)>;
    using Move = std::function<void(juce::Point<int> anchorPosition)>;

    // The content, not owned, becomes the frame's only child at the frame's place and size;
    // clicks on it reach the frame.
    DraggableComponent(juce::Component& content, juce::Point<int> anchor, Constrain constrain, Move onMove,
                       std::function<void()> onDragEnd);
    ~DraggableComponent() override;

    void setDraggingEnabled(bool enabled) { draggingEnabled = enabled; }
    bool isDraggingEnabled() const { return draggingEnabled; }

    // The anchor in the frame's own coordinates.
    juce::Point<int> getAnchorPosition() const;
    // Places the frame so that its anchor lies on the position (parent coordinates).
    void updateBounds(juce::Point<int> position);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    void checkBounds(juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                     const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                     bool isStretchingBottom, bool isStretchingRight) override;

private:
    bool draggingEnabled = true;
    juce::Component& content;
    juce::Point<int> anchor;
    Constrain constrain;
    Move onMove;
    std::function<void()> onDragEnd;
    juce::ComponentDragger dragger;
};
} // namespace gui
