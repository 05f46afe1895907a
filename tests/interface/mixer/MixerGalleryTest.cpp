// Pictures of the modern mixer on the simulated interface, written into the build folder
// ("gallery/dravik-mixer*.png") for a person to look at; the test checks that every part is laid out
// inside its parent with its text fitting.
#include "SimulatedInterface.h"
#include "ViewsTestSupport.h"

#include "KivoModel/InputChannelModel.h"
#include "KivoModel/MixerModel.h"
#include "KivoModel/MonitorControllerModel.h"
#include "KivoProduct/ProductFactory.h"
#include "mixer/DravikModernViews.h"
#include "mixer/ModernWindowContent.h"
#include "mixer/MonitorSectionComponent.h"
#include "support/TestSupport.h"
#include "views/ModernMeterComponent.h"

using namespace kivotest;

namespace
{
void settle(int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
}

// True when every meter below the component that is given a level above the floor shows it.
bool metersShowTheirLevels(juce::Component& component)
{
    if (auto* meter = dynamic_cast<ModernMeterComponent*>(&component))
        if (meter->getInputLevel() > ModernMeterComponent::floorDb && meter->getDisplayedPosition() <= 0.0f)
            return false;
    for (auto* child : component.getChildren())
        if (!metersShowTheirLevels(*child))
            return false;
    return true;
}

void save(const juce::Image& image, const juce::String& name)
{
    const juce::File dir(DRAVIK_GALLERY_DIR);
    dir.createDirectory();
    auto file = dir.getChildFile(name);
    file.deleteFile();
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk());
    juce::PNGImageFormat().writeImageToStream(image, out);
}

class MixerGalleryTest : public SimulatedInterfaceTest
{
};

TEST_F(MixerGalleryTest, PaintsTheWholeMixer)
{
    viewstest::ScopedModernLook look;
    SimulatedInterface device;
    DravikModernViews views;
    dravikFactory factory(device.getInterface());
    factory.setModernViewMaker(&views);
    ModernWindowContent content(device.getInterface(), factory);
    content.initialise();
    content.setPanelVisible(0, true);
    content.setPanelVisible(2, true);
    auto& mixer = device.mixer();
    // A linked DAW pair, a talkback input, some sends, levels and a soloed input.
    mixer.getInputChannel(0)->setName("Vocal");
    mixer.getInputChannel(1)->setNodeLevel(0, -12.0);
    mixer.getInputChannel(1)->setNodePan(0, 0.3);
    mixer.getInputChannel(1)->setSolo(true, false);
    mixer.getInputChannel(12)->setMode(InputChannelModel::stereoRightMode);
    mixer.getInputChannel(11)->setMode(InputChannelModel::stereoLeftMode);
    mixer.getInputChannel(13)->setNodeLevel(0, -6.0);
    mixer.getMonitorController()->setTalkbackInput(2);
    for (int i = 0; i < mixer.getNumInputChannels(); ++i)
        mixer.getInputChannel(i)->setMeterLevel(-6.0 - 5.0 * i);
    for (int i = 0; i < 20; ++i)
    {
        mixer.poll();
        settle(40);
    }
    content.setSize(content.getStripsWidth() + 420, ModernWindowContent::contentHeight);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return metersShowTheirLevels(content); }));
    const auto whole = viewstest::paint(content);
    save(whole, "dravik-mixer.png");
    EXPECT_EQ(whole.getBounds(),
              juce::Rectangle<int>(content.getStripsWidth() + 420, ModernWindowContent::contentHeight));
    EXPECT_EQ(juce::String(), viewstest::layoutProblems(content).joinIntoString("\n"));

    // Mix 2 selected: its master expanded, every strip showing its sends and colour, and the
    // talkback strip showing its fader.
    content.getMasterSection().select(1);
    for (int i = 0; i < 20; ++i)
    {
        mixer.poll();
        settle(40);
    }
    ASSERT_TRUE(testsupport::pumpUntil([&] { return metersShowTheirLevels(content); }));
    save(viewstest::paint(content), "dravik-mixer-mix2.png");
    EXPECT_EQ(juce::String(), viewstest::layoutProblems(content).joinIntoString("\n"));
    save(viewstest::paint(content.getMonitorSection()), "dravik-mixer-monitor.png");
    save(viewstest::paint(content.getMasterSection()), "dravik-mixer-masters.png");
}
} // namespace
