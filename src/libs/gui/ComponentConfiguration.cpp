/*
 * Restores a component's bounds from a configuration section and writes them back when the
 * configuration announces an update. The call to load sets the section name and subscribes, so it
 * has to come before any saving.
 */
#include "gui/ComponentConfiguration.h"

#include "common/ServiceRegistry.h"

namespace gui
{
ComponentConfiguration::ComponentConfiguration(juce::Component& c) : component(c) {}

ComponentConfiguration::~ComponentConfiguration() = default;

void ComponentConfiguration::load(const juce::String& name)
{
    sectionName = name;
    auto* configuration =
        common::ServiceRegistry::getInstance().getService<common::Configuration>("common::Configuration");
    if (configuration == nullptr)
        return;
    // Subscribes before the early returns below, so a first run without a section, or one with
    // unusable bounds, still saves the bounds later.
    configuration->getNeedUpdateSubject().addObserver(this);
    if (!configuration->hasSection(sectionName))
        return;

    const auto stored =
        juce::Rectangle<int>::fromString(configuration->getSectionEntry(sectionName, boundsEntry, juce::String()));
    // A missing entry is read as an empty string, which parses to a rectangle without area and is
    // dropped here.
    if (stored.getWidth() <= 0 || stored.getHeight() <= 0)
        return;
    // A child's bounds are relative to its parent; only a window's lie on the screen.
    if (component.getParentComponent() == nullptr && !isOnAnyDisplay(stored))
        return;
    component.setBounds(stored);
}

void ComponentConfiguration::save(common::Configuration& configuration)
{
    configuration.getOrCreateSection(sectionName);
    configuration.setSectionEntry(sectionName, boundsEntry, component.getBounds().toString());
}

void ComponentConfiguration::observe(const common::ConfigurationNeedUpdateEvent& event)
{
    if (event.configuration != nullptr)
        save(*event.configuration);
}

bool ComponentConfiguration::isOnAnyDisplay(juce::Rectangle<int> screenBounds)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays().displays;
    if (displays.isEmpty())
        return true;
    // Any overlap is enough: on a display of 0 0 1920 1080, a window at x = 1900 counts, but one
    // at x = 1920 only touches the edge and does not.
    for (const auto& display : displays)
        if (display.totalArea.intersects(screenBounds))
            return true;
    return false;
}
} // namespace gui
