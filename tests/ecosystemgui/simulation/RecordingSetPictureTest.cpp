// What a person sees of the cabinet simulation view: the view over a dark studio floor, saved
// as pictures (front and rear views, a zone on the left and one on the right, a dynamic
// microphone turned), with checks on the pixels that make the scene.
#include "CabinetViewFixtures.h"

#include "ecosystemgui/CabinetPictureCache.h"
#include "ecosystemgui/simulation/CabinetComponent.h"
#include "ecosystemgui/simulation/MicPlacement.h"
#include "ecosystemgui/simulation/MicStandComponent.h"
#include "ecosystemgui/simulation/RecordingSet.h"

#include <gtest/gtest.h>

namespace
{
using namespace cabinetviewtest;
using ecosystemgui::simulation::RecordingSet;

// The floor and wall of a dark studio behind the view.
class Studio : public juce::Component
{
public:
    void paint(juce::Graphics& g) override
    {
        const auto floorY = 540.0f;
        g.setGradientFill(
            juce::ColourGradient(juce::Colour(0xff2a2830), 0.0f, 0.0f, juce::Colour(0xff1a191e), 0.0f, floorY, false));
        g.fillRect(getLocalBounds().toFloat().withBottom(floorY));
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xff3a332c), 0.0f, floorY, juce::Colour(0xff17140f), 0.0f,
                                               (float) getHeight(), false));
        g.fillRect(getLocalBounds().toFloat().withTop(floorY));
    }
};

class RecordingSetPictureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ecosystemgui::CabinetPictureCache::getInstance().clear();
        CabinetValues left;
        left.name = "Oakridge 1x12";
        left.colour = 0x8a5a32;
        left.front = {120.0f, 205.0f};
        left.back = {130.0f, 200.0f};
        leftCabinet = handler.add(left);
        CabinetValues right;
        right.name = "Blackline 2x12";
        right.colour = 0x3a3a40;
        right.heightInPx = 330;
        right.front = {235.0f, 190.0f};
        right.back = {160.0f, 185.0f};
        rightCabinet = handler.add(right);
        handler.setMicrophoneType(0, 1);
        handler.setMicrophoneType(1, 0);
        studio.setSize(ecosystemgui::simulation::MicPlacement::width, ecosystemgui::simulation::MicPlacement::height);
    }

    juce::Image save(RecordingSet& view, const juce::String& name)
    {
        studio.addAndMakeVisible(view);
        const auto image = studio.createComponentSnapshot(studio.getLocalBounds());
        const juce::File folder(VQ_SCREENSHOT_DIR);
        folder.createDirectory();
        const auto file = folder.getChildFile(name + ".png");
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(image, out);
        return image;
    }

    model::NumericalParameter<int>& mic(int index, const char* name)
    {
        return intOf(*root,
                     (juce::String("simulation/miking/mic-") + juce::String(index + 1) + "/" + name).toRawUTF8());
    }

    ScopedArtwork artwork;
    ScriptedCabinetHandler handler;
    ecosystem::Cabinet* leftCabinet = nullptr;
    ecosystem::Cabinet* rightCabinet = nullptr;
    std::unique_ptr<model::ParameterSet> root = simulationModel();
    Studio studio;
};

TEST_F(RecordingSetPictureTest, TheFrontViewWithTwoStandsOnALeftZone)
{
    handler.makeCurrent(leftCabinet);
    RecordingSet view(root.get(), folder, &handler);
    mic(0, "distance").setValue(40);
    mic(0, "center").setValue(60);
    mic(1, "distance").setValue(130);
    mic(1, "center").setValue(20);
    const auto image = save(view, "recording-set-front-left");
    // The cabinet's box, the zone's lighter floor and the floor outside it.
    const auto cabinetTop = view.getCabinetComponent().getBounds();
    EXPECT_EQ(image.getPixelAt(cabinetTop.getCentreX(), cabinetTop.getY() + 20).getAlpha(), 255);
    const auto inZone = image.getPixelAt(520, 560).getBrightness();
    const auto outside = image.getPixelAt(700, 560).getBrightness();
    EXPECT_GT(inZone, outside + 0.05f);
}

TEST_F(RecordingSetPictureTest, TheRightZoneTheRearViewAndATurnedDynamicMicrophone)
{
    handler.makeCurrent(rightCabinet);
    RecordingSet view(root.get(), folder, &handler);
    mic(0, "distance").setValue(70);
    mic(0, "center").setValue(100); // turned 45 degrees
    mic(1, "distance").setValue(140);
    mic(1, "center").setValue(35);
    auto image = save(view, "recording-set-front-right");
    EXPECT_GT(image.getPixelAt(580, 560).getBrightness(), image.getPixelAt(520, 560).getBrightness() + 0.05f);
    EXPECT_EQ(view.getPlacement(0).getStand().getMicrophoneAngle(), 45);

    // From the rear: both microphones stand in front of the cabinet, so they wait behind it.
    intOf(*root, "simulation/view-point").setValue(1);
    mic(1, "position").setValue(0);
    image = save(view, "recording-set-rear");
    EXPECT_FALSE(view.getPlacement(0).isOnViewedSide());
    EXPECT_TRUE(view.getPlacement(1).isOnViewedSide());
}
} // namespace
