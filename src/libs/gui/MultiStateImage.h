#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace gui
{
// A picture chosen by a state name: the base picture without a state, otherwise the file
// beside it whose name carries "_" + state before the extension ("led.png", state "on":
// "led_on.png").
class MultiStateImage : public juce::Component
{
public:
    MultiStateImage(const juce::StringArray& stateNames, const juce::String& basePath);
    ~MultiStateImage() override;

    // Takes a new base picture and sizes the component to it.
    void setBaseImage(const juce::String& path);
    juce::String getImagePath() const;
    const juce::String& getState() const { return state; }
    const juce::StringArray& getStateNames() const { return stateNames; }

    // A state equal to the current one changes nothing.
    void setState(const juce::String& name);
    void clearState();
    // Loads the picture of the current path again (from the cache); the size stays.
    void reloadImage();

    const juce::Image& getImage() const { return image; }
    int getImageWidth() const { return image.isValid() ? image.getWidth() : 0; }
    int getImageHeight() const { return image.isValid() ? image.getHeight() : 0; }

    void paint(juce::Graphics& g) override;

private:
    juce::String basePath;
    juce::String state;
    juce::Image image;
    juce::StringArray stateNames;
};
} // namespace gui
