// The firmware panels in each of their states, both styles, painted and written as one PNG file
// into the build folder ("gallery/dravik-firmware.png"): the chooser with and without a release,
// and the update panel waiting, initialising, half way, complete and failed.
#include "ViewsTestSupport.h"

#include "firmware/FirmwareUpdatePanels.h"
#include "firmware/UpdateSourcePanels.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using Step = std::function<void(FirmwareUpdatePanel&)>;

const struct
{
    const char* name;
    Step step;
} updateStates[] = {{"WAITING", [](FirmwareUpdatePanel&) {}},
                    {"INITIALISING", [](FirmwareUpdatePanel& p) { p.showInitialising(); }},
                    {"HALF WAY",
                     [](FirmwareUpdatePanel& p)
                     {
                         p.showInitialising();
                         p.setProgress(0.5);
                     }},
                    {"COMPLETE",
                     [](FirmwareUpdatePanel& p)
                     {
                         p.showInitialising();
                         p.setProgress(1.0);
                         p.showComplete();
                         p.setUpdateEnabled(true);
                         p.setCancelEnabled(false);
                     }},
                    {"FAILED", [](FirmwareUpdatePanel& p)
                     {
                         p.showInitialising();
                         p.showFailed();
                     }}};

std::unique_ptr<FirmwareUpdatePanel> updatePanel(int style)
{
    if (style == 0)
        return std::make_unique<FirmwareUpdateDialogueComponent>();
    return std::make_unique<ModernFirmwareUpdateComponent>();
}

std::unique_ptr<UpdateSourcePanel> sourcePanel(int style, bool withRelease)
{
    const auto release = withRelease ? juce::JSON::parse(R"({"version": "2.3"})") : juce::var();
    if (style == 0)
        return std::make_unique<UpdateSourceComponent>("Dravik", "firmware", release);
    return std::make_unique<ModernUpdateSourceComponent>("Dravik", "firmware", release);
}

// The panel in a window, painted once the window shows it (the progress bar follows its value
// through its own timer).
juce::Image snapshot(juce::Component& panel)
{
    juce::DocumentWindow window("Gallery", juce::Colours::black, 0, true);
    window.setContentNonOwned(&panel, true);
    window.setVisible(true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(150);
    auto image = viewstest::paint(panel);
    window.clearContentComponent();
    return image;
}

TEST(FirmwareGallery, EveryStateOfBothStylesLooksDifferentAndIsWritten)
{
    viewstest::ScopedModernLook look;
    constexpr int w = 400, h = 300, gap = 12, label = 24;
    const int columns = 2 + (int) std::size(updateStates);
    juce::Image sheet(juce::Image::RGB, columns * (w + gap) + gap, 2 * (h + label + gap) + gap, true);
    juce::Graphics g(sheet);
    g.fillAll(juce::Colour(0xFF202020));
    g.setFont(14.0f);
    for (int style = 0; style < 2; ++style)
    {
        const int y = gap + style * (h + label + gap);
        int column = 0;
        const auto place = [&](const juce::Image& image, const juce::String& name)
        {
            const int x = gap + column++ * (w + gap);
            g.setColour(juce::Colours::white);
            g.drawText((style == 0 ? "CLASSIC " : "MODERN ") + name, x, y, w, label, juce::Justification::centredLeft);
            g.drawImageAt(image, x, y + label);
        };
        for (const bool withRelease : {true, false})
        {
            auto panel = sourcePanel(style, withRelease);
            place(snapshot(*panel), withRelease ? "CHOOSER" : "CHOOSER, NO RELEASE");
        }
        juce::Image waiting;
        for (const auto& state : updateStates)
        {
            SCOPED_TRACE(state.name);
            auto panel = updatePanel(style);
            state.step(*panel);
            const auto image = snapshot(*panel);
            if (!waiting.isValid())
                waiting = image;
            else
            {
                // Each state shows on screen: the bar's text or fill, or OK instead of Update.
                bool differs = false;
                for (int py = 0; py < h && !differs; py += 2)
                    for (int px = 0; px < w && !differs; px += 2)
                        differs = image.getPixelAt(px, py) != waiting.getPixelAt(px, py);
                EXPECT_TRUE(differs);
            }
            place(image, state.name);
        }
    }
    const auto folder = juce::File(DRAVIK_GALLERY_DIR);
    ASSERT_TRUE(folder.createDirectory().wasOk());
    juce::FileOutputStream out(folder.getChildFile("dravik-firmware.png"));
    ASSERT_TRUE(out.openedOk());
    out.setPosition(0);
    out.truncate();
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(sheet, out));
}
} // namespace
