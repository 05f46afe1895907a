#pragma once

#include "common/Configuration.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace gui
{
// Remembers where a component (in practice a top-level window) was: bound to a named section
// of the application configuration, it moves the component to the bounds stored there when
// loaded and stores the current bounds each time the configuration is about to be written.
// The stored form is the entry "bounds" holding "x y width height". Bounds of a window that
// lie on no display attached now are not applied, so a window saved on a screen that is gone
// reopens at its default place instead of out of reach. Message thread only.
class ComponentConfiguration : public common::Observer<common::ConfigurationNeedUpdateEvent>
{
public:
    static constexpr const char* boundsEntry = "bounds";

    // The component must outlive this object (the window owns both).
    explicit ComponentConfiguration(juce::Component& component);
    ~ComponentConfiguration() override;

    // Binds to the section of the registered configuration ("common::Configuration") and
    // applies the bounds stored there. Without a registered configuration nothing is read and
    // nothing will be saved. Called once, after the component has its default bounds.
    void load(const juce::String& sectionName);
    // Writes the component's bounds into the section (created when missing).
    void save(common::Configuration& configuration);

    void observe(const common::ConfigurationNeedUpdateEvent& event) override;

    const juce::String& getSectionName() const { return sectionName; }

    // Whether a window with those screen bounds can be reached: it overlaps a display. True
    // when no display is known at all, since then nothing can be judged.
    static bool isOnAnyDisplay(juce::Rectangle<int> screenBounds);

private:
    juce::Component& component;
    juce::String sectionName;
};
} // namespace gui
