// The tabbed document window: keyed tabs, the first tab's shape kept with black bars, and
// one event per real change of tab.
#include "gui/TabbedDocumentWindow.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A page of a size, filled with one colour.
struct Page : juce::Component
{
    // shown: the page makes itself visible, as some pages do at the end of their construction.
    Page(int width, int height, juce::Colour c, bool shown = false) : colour(c)
    {
        // The page fills its whole area with one colour, so it can declare itself opaque; JUCE
        // then need not paint what lies behind it.
        setOpaque(true);
        setSize(width, height);
        // Called with false by default, so a page seen visible later was shown by the window and
        // not by itself.
        setVisible(shown);
    }
    void paint(juce::Graphics& g) override { g.fillAll(colour); }
    juce::Colour colour;
};

struct TabLog : common::Observer<gui::TabChangedEvent>
{
    // Keeps a copy of each event in order of arrival, so a test can check both how many came and
    // what each one said.
    void observe(const gui::TabChangedEvent& e) override { events.push_back(e); }
    std::vector<gui::TabChangedEvent> events;
};
} // namespace

TEST(TabbedDocumentWindow, TheFirstTabIsShownAtOnceAndLaterTabsWaitHidden)
{
    gui::TabbedDocumentWindow window("Unit");
    TabLog log;
    // Registered before any tab exists, so the event for the first tab lands in the log too.
    window.addObserver(&log);
    auto& content = window.getContent();
    // With no tabs the current key is -1 and the ratio is 0.0; the first tab added sets both.
    EXPECT_EQ(window.getCurrentTab(), -1);
    EXPECT_EQ(content.getAspectRatio(), 0.0);

    // The key 1 is the caller's own number and not a position: this is the first tab, yet it is
    // found under 1.
    auto* simulation = content.addTab<Page>(1, 800, 600, juce::Colours::red);
    EXPECT_EQ(window.getCurrentTab(), 1);
    EXPECT_TRUE(simulation->isVisible());
    EXPECT_EQ(simulation->getBounds(), juce::Rectangle<int>(0, 0, 800, 600));
    EXPECT_EQ(content.getLocalBounds(), juce::Rectangle<int>(0, 0, 800, 600));
    EXPECT_DOUBLE_EQ(content.getAspectRatio(), 4.0 / 3.0);
    // The window follows its content.
    EXPECT_EQ(window.getContentComponent(), &content);
    // Taking the title bar and the top and bottom borders off the window's height must leave the
    // 600 pixels of the page.
    EXPECT_EQ(window.getHeight() - window.getTitleBarHeight() - window.getBorderThickness().getTopAndBottom(), 600);
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].tab, 1);

    // Neither a lower key (0) nor a higher one (4) takes over from the current tab, and their
    // other sizes leave the 4:3 shape alone.
    auto* arcade = content.addTab<Page>(0, 300, 300, juce::Colours::green);
    auto* manager = content.addTab<Page>(4, 1000, 200, juce::Colours::blue);
    // A page that showed itself waits hidden too, not over the current one.
    auto* shown = content.addTab<Page>(5, 500, 400, juce::Colours::yellow, true);
    EXPECT_FALSE(arcade->isVisible());
    EXPECT_FALSE(manager->isVisible());
    EXPECT_FALSE(shown->isVisible());
    EXPECT_TRUE(simulation->isVisible());
    EXPECT_EQ(window.getCurrentTab(), 1);
    EXPECT_DOUBLE_EQ(content.getAspectRatio(), 4.0 / 3.0); // the ratio never changes
    EXPECT_EQ(log.events.size(), 1u);
    EXPECT_EQ(content.getTab(4), manager);
    // A key that was never added gives a null pointer, so callers have to check before they use
    // the result.
    EXPECT_EQ(content.getTab(7), nullptr);
}

TEST(TabbedDocumentWindow, SwitchingNotifiesOncePerRealChange)
{
    gui::TabbedDocumentWindow window("Unit");
    auto& content = window.getContent();
    auto* first = content.addTab<Page>(1, 800, 600, juce::Colours::red);
    auto* second = content.addTab<Page>(3, 200, 900, juce::Colours::blue);
    // The log joins after both tabs were added, so the event of the first tab is not in it and the
    // counts below start at zero.
    TabLog log;
    window.addObserver(&log);

    window.setCurrentTab(1); // already current
    // An unknown key is ignored: the current tab stays and no event goes out.
    window.setCurrentTab(9); // no such tab
    EXPECT_TRUE(log.events.empty());

    window.setCurrentTab(3);
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].window, &window);
    EXPECT_EQ(log.events[0].tab, 3);
    EXPECT_EQ(window.getCurrentTab(), 3);
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    // The page was made 200 x 900, but its own size counts for nothing once the first tab has set
    // the shape.
    EXPECT_EQ(second->getBounds(), juce::Rectangle<int>(0, 0, 800, 600)); // fitted to the first's shape

    // The repeat of 3 is silent and only the step back to 1 is a change, which makes two events in
    // all.
    window.setCurrentTab(3);
    window.setCurrentTab(1);
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[1].tab, 1);
}

TEST(TabbedDocumentWindow, TabsAreLetterboxedIntoTheFirstTabsShape)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> tab;
    };
    // Worked from 4:3: at 1000 x 600 the height limits, 600 * 4/3 = 800 wide, leaving (1000 - 800)
    // / 2 = 100 on each side. At 800 x 800 the width limits, 600 high with 100 above. Odd
    // leftovers round down: 1001 leaves 201, so x is 100; 801 leaves 1, so x is 0; and (1000 - 75)
    // / 2 = 462.5 gives 462.
    const Case cases[] = {
        {1000, 600, {100, 0, 800, 600}}, {800, 800, {0, 100, 800, 600}},  {800, 600, {0, 0, 800, 600}},
        {400, 600, {0, 150, 400, 300}},  {1001, 600, {100, 0, 800, 600}}, {801, 600, {0, 0, 800, 600}},
        {100, 1000, {0, 462, 100, 75}}, // too tall: the height 100 / (4/3) = 75, centred
    };
    gui::TabbedDocumentWindow window("Unit");
    window.setVisible(true);
    auto& content = window.getContent();
    content.addTab<Page>(1, 800, 600, juce::Colours::red);
    auto* other = content.addTab<Page>(2, 50, 50, juce::Colours::blue);
    for (const auto& c : cases)
    {
        for (int key : {1, 2})
        {
            // Under key 2 the content already has the size of the case, so the setSize below
            // changes nothing; a tab must also be right when it was hidden during the resize and
            // is switched to afterwards.
            window.setCurrentTab(key);
            content.setSize(c.width, c.height);
            EXPECT_EQ(content.getTab(key)->getBounds(), c.tab) << c.width << " x " << c.height << " tab " << key;
        }
    }
    // What a person sees at 1000 x 600: black bars left and right of the tab.
    window.setCurrentTab(2);
    content.setSize(1000, 600);
    EXPECT_EQ(other->getBounds(), juce::Rectangle<int>(100, 0, 800, 600));
    // The snapshot covers the content's local bounds, so its pixels are content coordinates: the
    // tab spans x 100 to 899, which puts 50 and 950 in the bars and 150 and 850 on the page.
    const auto image = content.createComponentSnapshot(content.getLocalBounds());
    for (const auto& [x, colour] : std::vector<std::pair<int, juce::Colour>>{{50, juce::Colours::black},
                                                                             {150, juce::Colours::blue},
                                                                             {850, juce::Colours::blue},
                                                                             {950, juce::Colours::black}})
        EXPECT_EQ(image.getPixelAt(x, 300).getARGB(), colour.getARGB()) << x;
}

TEST(TabbedDocumentWindow, FitAreaRoundsAndCentres)
{
    EXPECT_EQ(gui::TabbedDocumentWindowContent::fitArea(100, 1000, 4.0 / 3.0), juce::Rectangle<int>(0, 462, 100, 75));
    // A ratio of 0.0, the state before the first tab, means no shape to keep, so the whole area is
    // returned.
    EXPECT_EQ(gui::TabbedDocumentWindowContent::fitArea(300, 200, 0.0), juce::Rectangle<int>(0, 0, 300, 200));
    // 601 * 4/3 = 801.33 becomes 801, and (1000 - 801) / 2 = 99.5 becomes 99.
    EXPECT_EQ(gui::TabbedDocumentWindowContent::fitArea(1000, 601, 4.0 / 3.0), juce::Rectangle<int>(99, 0, 801, 601));
}
