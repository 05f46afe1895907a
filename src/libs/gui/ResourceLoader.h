#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace gui
{
// Reads the editor's pictures and fonts by folder and name: from the resource store first,
// then from the fallback service "gui::ResourceLoaderFallbackService" when one is
// registered. A resource found nowhere is logged as an error. Decoded images are shared
// through a process-wide cache keyed by the resource's real path, so a file is decoded once
// however many widgets show it and whichever way it was asked for. Message thread only.
class ResourceLoader
{
public:
    explicit ResourceLoader(const juce::String& folder = {});

    const juce::String& getFolder() const { return folder; }

    // The resource's bytes; empty when it exists nowhere.
    juce::MemoryBlock load(const juce::String& name) const;
    // The path under which the store holds the resource; empty when it exists nowhere.
    juce::String getRealPath(const juce::String& name) const;

    // The decoded picture at the full path, shared through the cache; a null image when it
    // is missing or cannot be decoded. The real path a path resolved to is remembered while
    // the store's source and the fallback service stay the same (a picture added later at a
    // place the search would try first is seen after clearImageCache).
    static juce::Image loadImage(const juce::String& path);
    // The number of images the cache holds (null ones included).
    static int getImageCacheSize();
    // Forgets every decoded picture and resolved path (widgets keep the pictures they hold);
    // the next load resolves and decodes again.
    static void clearImageCache();

    // Locates the application's resources beside the running program; when there are none,
    // shows the warning "Configuration Error" / "Cannot find resources" and returns false.
    static bool setUpResourceStore(const juce::String& applicationName);
    // The same search starting from another folder.
    static bool setUpResourceStore(const juce::File& startFolder, const juce::String& applicationName);

    // Shows a warning box that runs on its own; by default the kit's asynchronous alert box with
    // the warning icon, through the box seam (BoxSeam.h). Replaceable so that a test sees what would be shown.
    using WarningBox = std::function<void(const juce::String& title, const juce::String& message)>;
    // Installs a box (an empty function restores the default) and returns the previous one.
    static WarningBox setWarningBox(WarningBox box);

private:
    juce::String pathOf(const juce::String& name) const;

    juce::String folder;
};
} // namespace gui
