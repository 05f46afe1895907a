#include "remote/panels/TrashComponent.h"

namespace remote
{
TrashComponent::TrashComponent(DropCallback callback, const juce::String& acceptedDescription)
    : gui::MultiStateImage({hoverState}, picturePath), onDrop(std::move(callback)), accepted(acceptedDescription)
{
}

TrashComponent::~TrashComponent() = default;

bool TrashComponent::isInterestedInDragSource(const SourceDetails& details)
{
    return accepted.isNotEmpty() && details.description.toString().startsWith(accepted);
}

void TrashComponent::itemDragEnter(const SourceDetails&)
{
    setState(hoverState);
}

void TrashComponent::itemDragExit(const SourceDetails&)
{
    clearState();
}

void TrashComponent::itemDropped(const SourceDetails& details)
{
    // The callback may rebuild the page that holds the bin: it runs on a copy, and the bin is
    // touched afterwards only when it is still there.
    juce::Component::SafePointer<TrashComponent> self(this);
    if (auto callback = onDrop)
        callback(details);
    if (self != nullptr)
        clearState();
}
} // namespace remote
