// Window bounds stored in the configuration: read at load, written before every save, and
// never applied when they would put a window out of reach.
#include "gui/ComponentConfiguration.h"

#include "common/Configuration.h"
#include "common/ServiceRegistry.h"

#include <gtest/gtest.h>

namespace
{
// A configuration kept in memory: saving copies it out as the file would.
struct MemoryConfiguration : common::Configuration
{
    MemoryConfiguration() : common::Configuration("app") {}
    bool save() override
    {
        written = toXml();
        return true;
    }
    std::unique_ptr<juce::XmlElement> written;
};

// The configuration registered as the program's for the fixture's lifetime.
struct StoredBounds : ::testing::Test
{
    StoredBounds()
    {
        common::ServiceRegistry::getInstance().registerService<common::Configuration>("common::Configuration",
                                                                                      &configuration, false);
    }

    // A real window at its default bounds.
    static std::unique_ptr<juce::DocumentWindow> window(juce::Rectangle<int> bounds = {50, 60, 300, 200})
    {
        auto w = std::make_unique<juce::DocumentWindow>("Unit", juce::Colours::black, 0, true);
        w->setBounds(bounds);
        w->setVisible(true);
        return w;
    }

    int countBoundsEntries(const juce::String& section) const
    {
        int count = 0;
        if (auto* s = configuration.getSection(section))
            for (auto* entry : s->getChildIterator())
                count += entry->getStringAttribute("name") == "bounds" ? 1 : 0;
        return count;
    }

    common::ScopedServiceScope scope;
    MemoryConfiguration configuration;
};
} // namespace

TEST_F(StoredBounds, StoredTextIsAppliedOnlyWhenItGivesAReachableWindow)
{
    const juce::Rectangle<int> defaults{50, 60, 300, 200};
    struct Case
    {
        const char* stored;
        juce::Rectangle<int> expected;
    };
    const Case cases[] = {
        {"10 20 800 600", {10, 20, 800, 600}},
        {"10,20,800,600", {10, 20, 800, 600}},
        {"10;20\t800\n600", {10, 20, 800, 600}},
        {"10 20 800", defaults},      // three numbers: height 0
        {"10 20 0 600", defaults},    // width 0
        {"10 20 -800 600", defaults}, // negative width
        {"left top wide high", defaults},
        {"-5000 -5000 800 600", defaults}, // on a display that is no longer attached
        {"9000 100 800 600", defaults},
        {"1200 900 800 600", {1200, 900, 800, 600}}, // overlapping the display: kept as stored
    };
    for (const auto& c : cases)
    {
        configuration.setSectionEntry("main-flight-case", "bounds", c.stored);
        auto w = window(defaults);
        gui::ComponentConfiguration bounds(*w);
        bounds.load("main-flight-case");
        EXPECT_EQ(w->getBounds(), c.expected) << c.stored;
        // The next save writes where the window really is.
        ASSERT_TRUE(configuration.save());
        EXPECT_EQ(configuration.getSectionEntry("main-flight-case", "bounds", {}), c.expected.toString()) << c.stored;
        EXPECT_EQ(countBoundsEntries("main-flight-case"), 1) << c.stored;
    }
}

TEST_F(StoredBounds, MissingSectionKeepsTheDefaultAndSavingTwiceKeepsOneEntry)
{
    auto w = window();
    gui::ComponentConfiguration bounds(*w);
    bounds.load("calvora-window-0042");
    EXPECT_EQ(w->getBounds(), juce::Rectangle<int>(50, 60, 300, 200));
    EXPECT_FALSE(configuration.hasSection("calvora-window-0042"));

    ASSERT_TRUE(configuration.save());
    w->setBounds(70, 80, 640, 480);
    ASSERT_TRUE(configuration.save());
    EXPECT_EQ(configuration.getSectionEntry("calvora-window-0042", "bounds", {}), "70 80 640 480");
    EXPECT_EQ(countBoundsEntries("calvora-window-0042"), 1);
    // What goes to the file: a "value" element named "bounds" holding the four numbers.
    ASSERT_NE(configuration.written, nullptr);
    auto* section = configuration.written->getChildByAttribute("name", "calvora-window-0042");
    ASSERT_NE(section, nullptr);
    auto* entry = section->getChildByAttribute("name", "bounds");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getTagName(), "value");
    EXPECT_EQ(entry->getAllSubText(), "70 80 640 480");
}

TEST_F(StoredBounds, TwoWindowsStoreApartAndAClosedWindowStopsWriting)
{
    auto main = window({20, 30, 400, 300});
    auto unit = window({100, 120, 500, 350});
    gui::ComponentConfiguration mainBounds(*main);
    auto unitBounds = std::make_unique<gui::ComponentConfiguration>(*unit);
    mainBounds.load("main-flight-case");
    unitBounds->load("calvora-window-A1");
    ASSERT_TRUE(configuration.save());
    EXPECT_EQ(configuration.getSectionEntry("main-flight-case", "bounds", {}), "20 30 400 300");
    EXPECT_EQ(configuration.getSectionEntry("calvora-window-A1", "bounds", {}), "100 120 500 350");

    // The unit window closes: its section keeps the last bounds and is no longer written.
    unit->setBounds(0, 0, 10, 10);
    unitBounds.reset();
    unit.reset();
    main->setBounds(25, 35, 410, 310);
    ASSERT_TRUE(configuration.save());
    EXPECT_EQ(configuration.getSectionEntry("main-flight-case", "bounds", {}), "25 35 410 310");
    EXPECT_EQ(configuration.getSectionEntry("calvora-window-A1", "bounds", {}), "100 120 500 350");

    // The same unit opened again is placed where it was.
    auto reopened = window();
    gui::ComponentConfiguration reopenedBounds(*reopened);
    reopenedBounds.load("calvora-window-A1");
    EXPECT_EQ(reopened->getBounds(), juce::Rectangle<int>(100, 120, 500, 350));
}

TEST(StoredBoundsWithoutConfiguration, NothingIsReadOrSaved)
{
    common::ScopedServiceScope scope; // no configuration registered here
    MemoryConfiguration unregistered;
    unregistered.setSectionEntry("main-flight-case", "bounds", "10 20 800 600");
    juce::Component component;
    component.setBounds(1, 2, 30, 40);
    gui::ComponentConfiguration bounds(component);
    bounds.load("main-flight-case");
    EXPECT_EQ(component.getBounds(), juce::Rectangle<int>(1, 2, 30, 40));
    EXPECT_EQ(bounds.getSectionName(), "main-flight-case");
    ASSERT_TRUE(unregistered.save());
    EXPECT_EQ(unregistered.getSectionEntry("main-flight-case", "bounds", {}), "10 20 800 600");
}

TEST_F(StoredBounds, AChildTakesBoundsRelativeToItsParentWithoutTheDisplayCheck)
{
    juce::Component parent, child;
    parent.addChildComponent(child);
    child.setBounds(0, 0, 10, 10);
    configuration.setSectionEntry("panel", "bounds", "-5000 -5000 80 60");
    gui::ComponentConfiguration bounds(child);
    bounds.load("panel");
    EXPECT_EQ(child.getBounds(), juce::Rectangle<int>(-5000, -5000, 80, 60));
}
