/*
 * Counts loader events against the size of the current batch and shows the share as a bar, which
 * update hides and resets once the batch is complete.
 */
#include "gui/AsyncLoaderProgressComponent.h"

namespace gui
{
AsyncLoaderProgressComponent::AsyncLoaderProgressComponent(common::AsyncURILoader& uriLoader,
                                                           const juce::String& caption)
    : bar(value), loader(uriLoader),
      observer([this](const common::AsyncURILoaderEvent& event) { onLoaderEvent(event); }), text(caption)
{
    loader.getSubject().addObserver(&observer);
    // Downloads already pending at construction count as the first batch.
    total = loader.getPendingCount();
    loaded = 0;
    addChildComponent(bar);
    update();
}

AsyncLoaderProgressComponent::~AsyncLoaderProgressComponent() = default; // the observer detaches itself

void AsyncLoaderProgressComponent::onLoaderEvent(const common::AsyncURILoaderEvent& event)
{
    if (event.type == common::AsyncURILoaderEvent::queued)
    {
        total = event.pending;
        loaded = 0;
    }
    else
        ++loaded;
    update();
}

void AsyncLoaderProgressComponent::update()
{
    // Also drops an event that arrives with no batch open, so it is not counted into the next one.
    if (total <= 0 || loaded >= total)
    {
        total = 0;
        loaded = 0;
        bar.setVisible(false);
        return;
    }
    bar.setVisible(true);
    // Rounded down: 1 of 3 shows 33%, 199 of 200 shows 99%. A full batch returns above, so 100% is
    // never shown.
    value = (double) ((float) loaded / (float) total);
    bar.setCaption(text + " " + juce::String((int) std::floor(value * 100.0)) + "%");
}

void AsyncLoaderProgressComponent::resized()
{
    bar.setBounds(getLocalBounds());
}
} // namespace gui
