#pragma once

#include "gui/MultiStateImage.h"

#include <functional>

namespace remote
{
// The drop target of the unit's panels that deletes the presets dragged onto it: it accepts
// drags whose description begins with its drag-type name and hands each drop to its callback.
// Shows the trash picture, lit ("over" state) while an accepted drag hovers over it.
class TrashComponent : public gui::MultiStateImage, public juce::DragAndDropTarget
{
public:
    static constexpr const char* presetDragType = "CalvoraPreset";
    static constexpr const char* picturePath = "ui/default/dialogs/common/trash.png";

    using DropCallback = std::function<void(const juce::var& description)>;

    TrashComponent(const juce::String& dragType, DropCallback onDrop);
    ~TrashComponent() override;

    const juce::String& getDragType() const { return dragType; }

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

private:
    juce::String dragType;
    DropCallback onDrop;
};
} // namespace remote
