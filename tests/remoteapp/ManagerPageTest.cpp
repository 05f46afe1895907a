// The frame the manager pages share: the navigation bar scaled across the top, the content area
// below it and the page colour behind.
#include "ManagerPage.h"
#include "ModePageFixture.h"

#include "gui/Theme.h"

namespace
{
using modepagetest::ModePageFixture;

// Adds nothing to the fixture; it gives the test a suite name of its own.
class ManagerPageFrame : public ModePageFixture
{
};
} // namespace

TEST_F(ManagerPageFrame, TheBarIsScaledToTheWidthAndTheContentLiesBelowIt)
{
    vq::ManagerPage page("Frame", navigation());
    // The height is the width times 48 / 2412, cut to a whole number and limited to the page: 600
    // gives 11.94 and so 11, and 4824 would give 96 but the page is 30 high.
    const struct
    {
        int width, height, barHeight;
    } cases[] = {{600, 400, 11}, {2412, 1357, 48}, {1206, 700, 24}, {4824, 30, 30}, {0, 0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.width) + " x " + juce::String(c.height));
        page.setSize(c.width, c.height);
        EXPECT_EQ(vq::ManagerPage::barHeightFor(c.width, c.height), c.barHeight);
        EXPECT_EQ(page.getContentArea(), juce::Rectangle<int>(0, c.barHeight, c.width, c.height - c.barHeight));
        // The bar keeps its design size at each page size; the transform alone makes it fit.
        EXPECT_EQ(page.getNavigationBar().getBounds(), juce::Rectangle<int>(0, 0, 2412, 48));
        if (c.width > 0)
        {
            const auto transform = page.getNavigationBar().getTransform();
            EXPECT_FLOAT_EQ(transform.mat00, (float) c.width / 2412.0f);
            EXPECT_FLOAT_EQ(transform.mat11, (float) c.width / 2412.0f);
        }
    }

    page.setSize(600, 400);
    // Pixel (300, 50) of this strip is (300, 350) on the page, far below the 11 pixel bar, so it
    // shows the plain page colour.
    const auto image = page.createComponentSnapshot({0, 300, 600, 100}, false);
    const auto expected =
        gui::Theme::getInstance().getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId);
    EXPECT_EQ(image.getPixelAt(300, 50).getARGB(), expected.getARGB());
    EXPECT_EQ(page.getNavigationBar().getParentComponent(), &page);
}
