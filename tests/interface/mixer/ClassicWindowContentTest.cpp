// The classic mixer content on the test product with its classic strips and sections, inside a
// stand-in window that applies the content's width limits as the mixer window does.
#include "SimulatedInterface.h"
#include "ViewsTestSupport.h"

#include "ClassicTestViews.h"
#include "TestProductDefinition.h"
#include "mixer/ClassicWindowContent.h"

#include "KivoModel/InputChannelModel.h"
#include "KivoModel/MixerModel.h"
#include "KivoProduct/ProductFactory.h"
#include "KivoProduct/ProductRegistration.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kivotest;

namespace
{
// A top-level window holding the content: limits clamp its width, widths resize it at once.
struct StandInWindow : juce::Component, WindowContentHost
{
    bool setWidthLimits(int minimum, int maximum, bool) override
    {
        minimumWidth = minimum;
        maximumWidth = juce::jmax(minimum, maximum);
        const int clamped = juce::jlimit(minimumWidth, maximumWidth, getWidth());
        if (clamped == getWidth())
            return false;
        setContentWidth(clamped, getHeight(), false);
        return true;
    }
    void setContentWidth(int width, int height, bool) override
    {
        setSize(width, height);
        if (content != nullptr)
            content->setSize(width, height);
    }
    juce::Component* content = nullptr;
    int minimumWidth = 0, maximumWidth = 0;
};

class ClassicWindowContentTest : public SimulatedInterfaceTest
{
protected:
    void SetUp() override
    {
        SimulatedInterfaceTest::SetUp();
        registerProducts();
        testproduct::setClassicViewMaker(&views);
        device = std::make_unique<SimulatedInterface>(testproduct::testProductDefinition, nullptr, false,
                                                      testproduct::descriptorVariant);
        factory.reset(testproduct::testProductDefinition.createFactory(device->getInterface()));
        ASSERT_NE(factory, nullptr);
        ASSERT_TRUE(factory->hasClassicViews());
        window.setBounds(100, 100, 400, 653);
        window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        window.setVisible(true);
        content = std::make_unique<ClassicWindowContent>(device->getInterface(), *factory, &window);
        window.content = content.get();
        window.addAndMakeVisible(*content);
        content->initialise();
        settle();
    }

    void TearDown() override
    {
        content.reset();
        factory.reset();
        device.reset();
        testproduct::setClassicViewMaker(nullptr);
        SimulatedInterfaceTest::TearDown();
    }

    static void settle() { juce::MessageManager::getInstance()->runDispatchLoopUntil(20); }

    void restore(std::initializer_list<std::pair<const char*, juce::String>> keys)
    {
        juce::XmlElement gui("gui");
        for (auto& [key, value] : keys)
            gui.setAttribute(key, value);
        content->restoreGuiState(gui);
        content->finishAnimation();
        settle();
    }

    int stripsWidth() const
    {
        int w = 0;
        for (auto* strip : content->getStrips())
            w += strip->getWidth();
        return w;
    }

    testproduct::ClassicTestViews views;
    std::unique_ptr<SimulatedInterface> device;
    std::unique_ptr<ProductFactory> factory;
    StandInWindow window;
    std::unique_ptr<ClassicWindowContent> content;
};
} // namespace

TEST_F(ClassicWindowContentTest, PanelsBuildTheirStripsAndTheWindowFollowsTheContent)
{
    restore({});
    // Defaults: analogue and DAW strips shown, digital strips and the system section hidden.
    const struct
    {
        int panel;
        bool visible;
    } defaults[] = {{0, true}, {1, false}, {2, true}, {3, false}};
    for (auto& d : defaults)
        EXPECT_EQ(content->isPanelVisible(d.panel), d.visible) << d.panel;
    EXPECT_FALSE(content->isPanelVisible(4));
    EXPECT_FALSE(content->setPanelVisible(4, true));
    const int side = content->getSideSection()->getWidth();
    const int natural = stripsWidth() + side;
    EXPECT_EQ(content->getMaximumWidth(), natural);
    EXPECT_EQ(content->getMinimumWidth(), side);
    EXPECT_EQ(window.getWidth(), natural); // 1400 asked, the limit holds
    EXPECT_TRUE(viewstest::layoutProblems(*content).isEmpty())
        << viewstest::layoutProblems(*content).joinIntoString("\n");

    // Hiding the analogue panel of a window as wide as its content shrinks the window.
    const int analogue = stripsWidth();
    ASSERT_TRUE(content->setPanelVisible(WindowContent::analogueInputs, false));
    EXPECT_LT(stripsWidth(), analogue);
    EXPECT_EQ(window.getWidth(), stripsWidth() + side);

    // Showing the system section makes room for it.
    const int before = window.getWidth();
    ASSERT_TRUE(content->setPanelVisible(WindowContent::systemPanel, true));
    content->finishAnimation();
    const int system = content->getSystemSection()->getWidth();
    EXPECT_GT(system, 0);
    EXPECT_EQ(window.getWidth(), before + system);
    EXPECT_EQ(content->getSystemSection()->getBounds(),
              juce::Rectangle<int>(window.getWidth() - system, 0, system, content->getSideSection()->getHeight()));
    EXPECT_EQ(content->getSideSection()->getRight(), window.getWidth() - system);
    ASSERT_TRUE(content->setPanelVisible(WindowContent::systemPanel, false));
    content->finishAnimation();
    EXPECT_EQ(window.getWidth(), before);
}

TEST_F(ClassicWindowContentTest, WideningStopsAtTheDisplaysEdgeLessTwoPixels)
{
    restore({});
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    content->setPanelVisible(WindowContent::analogueInputs, false);
    window.setTopLeftPosition(area.getRight() - 500, 100);
    content->setPanelVisible(WindowContent::analogueInputs, true);
    EXPECT_EQ(window.getRight(), area.getRight() - 2);
}

TEST_F(ClassicWindowContentTest, GuiKeysAreWrittenAndReadBackAndBadValuesTakeTheirDefaults)
{
    restore({{"analogue-inputs-visible", "0"}, {"daw-inputs-visible", "1"}, {"system-visible", "1"}});
    juce::XmlElement gui("gui");
    content->writeGuiState(gui);
    const std::pair<const char*, int> written[] = {{"analogue-inputs-visible", 0},
                                                   {"digital-inputs-visible", 0},
                                                   {"daw-inputs-visible", 1},
                                                   {"system-visible", 1},
                                                   {"window-width", content->getWidth()}};
    for (auto& [key, value] : written)
        EXPECT_EQ(gui.getIntAttribute(key, -1), value) << key;
    EXPECT_TRUE(gui.hasAttribute("window-pos-x"));
    EXPECT_TRUE(gui.hasAttribute("window-pos-y"));

    const struct
    {
        const char* width;
        const char* analogue;
        bool analogueShown;
        int expectedWidth; // -1: the maximum
    } table[] = {
        {"99999", "1", true, -1}, {"-5", "1", true, 0}, {"abc", "1", true, -1},
        {"12px", "zz", true, -1}, {"", "0", false, -1},
    };
    for (auto& c : table)
    {
        restore({{"window-width", c.width}, {"analogue-inputs-visible", c.analogue}, {"system-visible", "0"}});
        EXPECT_EQ(content->isPanelVisible(0), c.analogueShown) << c.width;
        const int expected = c.expectedWidth < 0 ? content->getMaximumWidth() : content->getMinimumWidth();
        EXPECT_EQ(window.getWidth(), expected) << c.width;
    }
}

TEST_F(ClassicWindowContentTest, StoredPositionNearAnEdgeOrOffEveryDisplayCentresTheWindow)
{
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    const struct
    {
        int x, y;
        bool kept;
    } table[] = {
        {area.getX() + 50, area.getY() + 60, true},
        {area.getRight() - 24, area.getY() + 60, false},
        {area.getX() + 50, area.getBottom() - 10, false},
        {area.getRight() + 3000, 50, false},
        {-4000, -4000, false},
    };
    for (auto& c : table)
    {
        restore({{"window-pos-x", juce::String(c.x)}, {"window-pos-y", juce::String(c.y)}});
        if (c.kept)
            EXPECT_EQ(window.getPosition(), juce::Point<int>(c.x, c.y));
        else
            EXPECT_EQ(window.getBounds().getCentre(), area.getCentre()) << c.x << "," << c.y;
    }
}

TEST_F(ClassicWindowContentTest, TheLinkButtonLinksAndUnlinksAPair)
{
    restore({});
    ChannelStripContainer* pair = nullptr;
    for (auto* strip : content->getStrips())
        if (strip->getState() == ChannelStripContainer::twoMono)
        {
            pair = strip;
            break;
        }
    ASSERT_NE(pair, nullptr);
    auto& mixer = device->mixer();
    const auto modes = [&]
    {
        juce::StringArray out;
        for (int i = 0; i < mixer.getNumInputChannels(); ++i)
            out.add(juce::String(mixer.getInputChannel(i)->getMode()));
        return out.joinIntoString("");
    };
    const auto before = modes();
    pair->getLinkButton().triggerClick();
    settle();
    EXPECT_EQ(pair->getState(), ChannelStripContainer::linkedStereo);
    EXPECT_NE(modes(), before);
    EXPECT_NE(pair->getStereoStrip(), nullptr);
    pair->getLinkButton().triggerClick();
    settle();
    EXPECT_EQ(pair->getState(), ChannelStripContainer::twoMono);
    EXPECT_EQ(modes(), before);
}

TEST_F(ClassicWindowContentTest, WithTheInternalClockNoClockBoxShows)
{
    restore({});
    ASSERT_EQ(device->system().getCurrentClockSource(), SystemModel::internalClock);
    for (int property : {SystemModel::opticalPort1LockProperty, SystemModel::opticalPort2LockProperty})
        static_cast<SystemModel::Listener&>(*content).propertyChanged(property);
    EXPECT_FALSE(content->getClockInvalidBox().isShowing());
    EXPECT_FALSE(content->getRateMismatchBox().isShowing());
}
