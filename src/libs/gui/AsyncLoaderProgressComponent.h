#pragma once

#include "common/AsyncURILoader.h"
#include "common/AsyncURILoaderEvent.h"
#include "common/Subject.h"
#include "gui/ProgressBarComponent.h"

namespace gui
{
// A bar that follows the background URI loader: hidden while nothing is queued, otherwise
// how many downloads of the current batch have arrived, as the caption, a blank and the
// whole percent. A batch queued while one runs starts the count again.
class AsyncLoaderProgressComponent : public juce::Component
{
public:
    AsyncLoaderProgressComponent(common::AsyncURILoader& loader, const juce::String& text);
    ~AsyncLoaderProgressComponent() override;

    void resized() override;

    int getTotal() const { return total; }
    int getLoaded() const { return loaded; }
    double getValue() const { return value; }
    const ProgressBarView& getBar() const { return bar; }

private:
    void onLoaderEvent(const common::AsyncURILoaderEvent& event);
    void update();

    double value = 0.0;
    ProgressBarView bar;
    common::AsyncURILoader& loader;
    common::ObserverFunction<common::AsyncURILoaderEvent> observer;
    juce::String text;
    int total = 0;
    int loaded = 0;
};
} // namespace gui
