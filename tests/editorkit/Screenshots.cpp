/*
 * Draws component snapshots into one image and saves it as PNG, without grabbing the real screen.
 * The windows lying over the given one are collected first, while the area grows to hold them, and
 * then everything is painted back to front.
 */
#include "Screenshots.h"

#include <gtest/gtest.h>

namespace editortest
{
juce::File screenshotFolder()
{
    const juce::File folder(VQ_SCREENSHOT_DIR);
    folder.createDirectory();
    return folder;
}

juce::File saveScreenshot(juce::Component& window, const juce::String& name)
{
    const auto origin = window.getScreenPosition();
    auto area = window.getScreenBounds();
    juce::Array<juce::Component*> above;
    auto& desktop = juce::Desktop::getInstance();
    bool afterWindow = false;
    // The desktop lists its windows back to front.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        auto* other = desktop.getComponent(i);
        if (other == &window)
        {
            afterWindow = true;
            continue;
        }
        // Windows behind the given one count just when they are always on top.
        if (other != nullptr && other->isShowing() && !other->getBounds().isEmpty() &&
            (afterWindow || other->isAlwaysOnTop()) && !(other->getWidth() <= 1 && other->getHeight() <= 1))
        {
            above.add(other);
            area = area.getUnion(other->getScreenBounds());
        }
    }

    juce::Image image(juce::Image::RGB, area.getWidth(), area.getHeight(), true);
    {
        juce::Graphics g(image);
        g.fillAll(juce::Colour(0xff2b2b2b));
        // Subtracting the area's corner turns screen positions into image positions: with a menu
        // at x 80, a window at x 100 is drawn at 20.
        g.drawImageAt(window.createComponentSnapshot(window.getLocalBounds()), origin.x - area.getX(),
                      origin.y - area.getY());
        for (auto* other : above)
            g.drawImageAt(other->createComponentSnapshot(other->getLocalBounds()), other->getScreenX() - area.getX(),
                          other->getScreenY() - area.getY());
    }

    const auto file = screenshotFolder().getChildFile(name + ".png");
    // FileOutputStream appends to an existing file, so an older picture has to go first.
    file.deleteFile();
    juce::FileOutputStream out(file);
    const bool written = out.openedOk() && juce::PNGImageFormat().writeImageToStream(image, out);
    EXPECT_TRUE(written) << "Cannot write " << file.getFullPathName();
    return written ? file : juce::File();
}
} // namespace editortest
