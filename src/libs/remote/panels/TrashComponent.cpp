#include "remote/panels/TrashComponent.h"

namespace remote
{
TrashComponent::TrashComponent(const juce::String& type, DropCallback callback)
    : gui::MultiStateImage({"over"}, picturePath), dragType(type), onDrop(std::move(callback))
{
}

TrashComponent::~TrashComponent() = default;

bool TrashComponent::isInterestedInDragSource(const SourceDetails& details)
{
    return dragType.isNotEmpty() && details.description.toString().startsWith(dragType);
}

void TrashComponent::itemDragEnter(const SourceDetails&)
{
    setState("over");
}

void TrashComponent::itemDragExit(const SourceDetails&)
{
    clearState();
}

void TrashComponent::itemDropped(const SourceDetails& details)
{
    clearState();
    if (onDrop)
        onDrop(details.description);
}
} // namespace remote
