#include "MainWindow.h"

#include "common/RuntimeEnvironment.h"
#include "gui/SarnetLookAndFeel.h"
#include "gui/Theme.h"

namespace
{
// What the window shows until the rack of units takes its place: who the program is and where
// it keeps the user's files.
class Overview : public juce::Component
{
public:
    Overview() { setSize(980, 360); }

    void paint(juce::Graphics& g) override
    {
        const auto accent = juce::Colour(gui::SarnetLookAndFeel::accentColour);
        g.fillAll(juce::Colour(0xff1e1d22));
        auto area = getLocalBounds().reduced(36, 32);

        auto& environment = common::RuntimeEnvironment::getInstance();
        g.setColour(juce::Colours::white);
        g.setFont(juce::Font(30.0f, juce::Font::bold));
        g.drawText(environment.getDisplayName(), area.removeFromTop(40), juce::Justification::centredLeft, true);
        g.setColour(juce::Colours::white.withAlpha(0.6f));
        g.setFont(juce::Font(16.0f));
        g.drawText("Version " + environment.getVersionString(), area.removeFromTop(24),
                   juce::Justification::centredLeft, true);

        area.removeFromTop(18);
        g.setColour(accent);
        g.fillRect(area.removeFromTop(2));
        area.removeFromTop(22);

        auto row = [&g, &area](const juce::String& label, const juce::String& value)
        {
            auto line = area.removeFromTop(30);
            g.setColour(juce::Colours::white.withAlpha(0.55f));
            g.setFont(juce::Font(15.0f));
            g.drawText(label, line.removeFromLeft(170), juce::Justification::centredLeft, true);
            g.setColour(juce::Colours::white);
            g.drawFittedText(value, line, juce::Justification::centredLeft, 1, 1.0f);
        };
        row("Presets folder", environment.getPresetsDirectory().getFullPathName());
        row("Impulses folder", environment.getImpulsesDirectory().getFullPathName());
        row("Firmware folder", environment.getFirmwareDirectory().getFullPathName());
        row("Cabinets folder", environment.getCabinetsDirectory().getFullPathName());

        area.removeFromTop(24);
        g.setColour(juce::Colours::white.withAlpha(0.7f));
        g.setFont(juce::Font(16.0f));
        g.drawFittedText("Connect a unit by USB: it appears here once it is recognised.", area.removeFromTop(26),
                         juce::Justification::centredLeft, 1);
    }
};
} // namespace

CalvoraRemoteApplication::MainWindow::MainWindow(const juce::String& name)
    : juce::DocumentWindow(name, juce::Colour(0xff1e1d22), juce::DocumentWindow::allButtons)
{
    setUsingNativeTitleBar(true);
    setContentOwned(new Overview(), true);
    setResizable(true, false);
    centreWithSize(getWidth(), getHeight());
    setVisible(true);
}

CalvoraRemoteApplication::MainWindow::~MainWindow() = default;

void CalvoraRemoteApplication::MainWindow::closeButtonPressed()
{
    if (auto* app = CalvoraRemoteApplication::getInstance())
        app->systemRequestedQuit();
}
