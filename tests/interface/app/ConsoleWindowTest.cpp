// The mixer window on a Dravik of the simulated driver: its state, fixed height, width range and
// title.
#include "ConsoleWindow.h"

#include "SimulatedInterface.h"
#include "ViewsTestSupport.h"
#include "support/TestSupport.h"

#include "KivoProduct/ProductFactory.h"
#include "KivoProduct/ProductRegistration.h"
#include "mixer/DravikModernViews.h"

#include <gtest/gtest.h>

namespace
{
class ConsoleWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerProducts();
        sim = std::make_unique<kivotest::SimulatedInterface>();
        factory.reset(dravikProductDefinition.createFactory(sim->getInterface()));
        ASSERT_NE(nullptr, factory);
        factory->setModernViewMaker(&views);
    }

    viewstest::ScopedModernLook look;
    DravikModernViews views;
    std::unique_ptr<kivotest::SimulatedInterface> sim;
    std::unique_ptr<ProductFactory> factory;
};
} // namespace

TEST_F(ConsoleWindowTest, StateCarriesTheStyleAndTheContentsPanels)
{
    for (const int style : {0, 1})
    {
        ConsoleWindow window(sim->getInterface(), *factory, nullptr, style);
        const auto state = window.getState();
        EXPECT_EQ(juce::String("gui"), state->getTagName());
        EXPECT_EQ(juce::String(style == 0 ? "classic" : "modern"), state->getStringAttribute("gui-type"));
        // What the content writes it reads back.
        auto* content = window.getWindowContent();
        ASSERT_TRUE(content->setPanelVisible(WindowContent::digitalInputs, false));
        auto changed = window.getState();
        EXPECT_EQ(0, changed->getIntAttribute("digital-inputs-visible", -1));
        ASSERT_TRUE(content->setPanelVisible(WindowContent::digitalInputs, true));
        content->restoreGuiState(*changed);
        EXPECT_FALSE(content->isPanelVisible(WindowContent::digitalInputs));
        // The system panel is not the content's to show.
        EXPECT_FALSE(content->setPanelVisible(WindowContent::systemPanel, true));
        EXPECT_FALSE(content->isPanelVisible(WindowContent::systemPanel));
    }
}

TEST_F(ConsoleWindowTest, HeightIsFixedAndAWidthRangeChangeAnimatesThenFixesTheLimits)
{
    ConsoleWindow window(sim->getInterface(), *factory, nullptr, 1);
    EXPECT_EQ(juce::String("Dravik"), window.getName());
    window.setTitleText("Live");
    EXPECT_EQ(juce::String("Live - Dravik"), window.getName());

    window.show();
    ASSERT_NE(nullptr, window.getPeer());
    auto* limits = window.getConstrainer();
    ASSERT_NE(nullptr, limits);
    EXPECT_EQ(limits->getMinimumHeight(), limits->getMaximumHeight());
    EXPECT_GE(limits->getMinimumHeight(), window.getWindowContent()->getContentHeight());

    // Showing a panel of strips widens the range: the window follows over its animation, then
    // both limits are exactly the content's range plus the frame.
    auto* content = window.getWindowContent();
    const int before = content->getWidth();
    ASSERT_TRUE(content->setPanelVisible(WindowContent::analogueInputs, true));
    const int wider = content->getMaximumWidth();
    EXPECT_GT(wider, before);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return content->getWidth() == wider; }, 5000));
    ASSERT_TRUE(testsupport::pumpUntil(
        [&]
        {
            return limits->getMaximumWidth() - limits->getMinimumWidth() ==
                   content->getMaximumWidth() - content->getMinimumWidth();
        },
        5000));
    EXPECT_EQ(before, content->getMinimumWidth());

    // A range that fits the current width resizes nothing.
    EXPECT_FALSE(window.setWidthLimits(wider - 50, wider + 50, false));
}
