#pragma once

#include "gui/MultiStateImage.h"

#include <functional>

namespace remote
{
// The waste bin of the manager pages: a drop target for rows dragged from the page's lists. It
// accepts a drag whose description text begins with its accepted description, lights up
// (state "on") while such a drag hovers over it, and hands a drop to its callback.
class TrashComponent : public gui::MultiStateImage, public juce::DragAndDropTarget
{
public:
    static constexpr const char* picturePath = "ui/default/dialogs/common/trash.png";
    static constexpr const char* hoverState = "on";

    using DropCallback = std::function<void(const SourceDetails& details)>;

    // An empty accepted description accepts nothing.
    TrashComponent(DropCallback onDrop, const juce::String& acceptedDescription);
    ~TrashComponent() override;

    const juce::String& getAcceptedDescription() const { return accepted; }

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

private:
    DropCallback onDrop;
    juce::String accepted;
};
} // namespace remote
