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
    std::unique_ptr<FirmwareUpdatePanel> panel;
    if (style == 0)
        panel = std::make_unique<FirmwareUpdateDialogueComponent>();
    else
        panel = std::make_unique<ModernFirmwareUpdateComponent>();
    panel->showFirmware("2.3", "1.2");
    return panel;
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

// The classic panel's well above the progress bar says what the update installs and what the
// interface runs now; a text left empty leaves its line out.
TEST(FirmwareGallery, TheClassicPanelSaysWhatItInstallsAboveTheBar)
{
    viewstest::ScopedModernLook look;
    FirmwareUpdateDialogueComponent blank;
    const auto empty = snapshot(blank);
    const struct
    {
        const char *found, *installed, *foundLine, *installedLine;
    } cases[] = {{"2.3", "1.2", "New firmware: 2.3", "Installed now: 1.2"},
                 {"dravik-test-product.bin", "", "New firmware: dravik-test-product.bin", ""},
                 {"", "4.32", "", "Installed now: 4.32"},
                 {"", "", "", ""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.found) + " / " + c.installed);
        FirmwareUpdateDialogueComponent panel;
        panel.showFirmware(c.found, c.installed);
        EXPECT_EQ(juce::String(c.foundLine), panel.getNewFirmwareLabel().getText());
        EXPECT_EQ(juce::String(c.installedLine), panel.getInstalledLabel().getText());
        EXPECT_EQ(*c.found != 0, panel.getNewFirmwareLabel().isVisible());
        EXPECT_EQ(*c.installed != 0, panel.getInstalledLabel().isVisible());
        // Both lines lie inside the well, above the bar and clear of each other.
        for (auto* label : {&panel.getNewFirmwareLabel(), &panel.getInstalledLabel()})
        {
            EXPECT_GE(label->getY(), 82);
            EXPECT_LE(label->getBottom(), panel.getProgressBar().getY());
            EXPECT_TRUE(juce::Rectangle<int>(34, 80, 332, 127).contains(label->getBounds()));
        }
        EXPECT_FALSE(panel.getNewFirmwareLabel().getBounds().intersects(panel.getInstalledLabel().getBounds()));

        // Drawn: the well's rows of each given line differ from the panel without texts; nothing
        // else changes.
        const auto image = snapshot(panel);
        const auto changedIn = [&](juce::Rectangle<int> area)
        {
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    if (image.getPixelAt(x, y) != empty.getPixelAt(x, y))
                        return true;
            return false;
        };
        EXPECT_EQ(*c.found != 0, changedIn(panel.getNewFirmwareLabel().getBounds()));
        EXPECT_EQ(*c.installed != 0, changedIn(panel.getInstalledLabel().getBounds()));
        EXPECT_FALSE(changedIn({0, panel.getProgressBar().getY(), 400, 300 - panel.getProgressBar().getY()}));
    }
}

// A file name longer than the well is shortened, never drawn past it.
TEST(FirmwareGallery, ALongFileNameStaysInsideTheWell)
{
    viewstest::ScopedModernLook look;
    FirmwareUpdateDialogueComponent blank, panel;
    const auto empty = snapshot(blank);
    panel.showFirmware(juce::String::repeatedString("dravik-test-product-", 8) + "4.32.bin", "1.2");
    const auto image = snapshot(panel);
    for (int y = 0; y < 300; ++y)
        for (const int x : {0, 20, 30, 370, 380, 399})
            ASSERT_EQ(empty.getPixelAt(x, y), image.getPixelAt(x, y)) << x << ", " << y;
}
} // namespace
