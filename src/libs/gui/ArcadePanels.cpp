/*
 * Assembles each panel in its constructor from pictures and widgets bound to parameters by name.
 * After that there is no control code here: the widgets follow their parameters themselves, and
 * several may share one parameter, such as a knob and the scale behind it. Order matters in every
 * constructor, because the first child gives the panel its size and later children lie in front of
 * it.
 */
#include "gui/ArcadePanels.h"

#include "gui/BackgroundImage.h"
#include "gui/FrontPanelParts.h"
#include "gui/IntParameterKnob.h"
#include "gui/IntParameterMultiStateKnob.h"
#include "gui/LevelBarGraph.h"
#include "gui/SoftenedIntParameterGauge.h"
#include "gui/ThresholdedImage.h"

namespace gui::arcade
{
using frontpanel::addBound;

namespace
{
// The panel takes the size of its first widget, the background.
void sizeToBackground(CompositeComponent& panel)
{
    // Must run after the background was added. A panel without children keeps its size.
    const auto children = panel.getOwnedComponents();
    if (!children.empty())
        panel.setSize(children.front()->getWidth(), children.front()->getHeight());
}

// A knob drawn as part of the background: it follows the parameter and takes no clicks.
void addBackgroundKnob(ParameterSetComponent& panel, const juce::String& name, const juce::String& picture)
{
    if (auto* knob = addBound<IntParameterKnob>(panel, name, 0, 0, panel.getResourcePath(picture)))
        knob->setInterceptsMouseClicks(false, false);
}
} // namespace

ToneSelector::ToneSelector(model::ParameterSet* set, const juce::String& folder) : ParameterSetComponent(set, folder)
{
    // The same parameter drives both knobs: this one fills the strip and ignores the mouse, so
    // only the smaller knob in front of it can be dragged.
    addBackgroundKnob(*this, "tone", "rack_tone_641x111.png");
    addBound<IntParameterKnob>(*this, "tone", 310, 50, getResourcePath("large_knob_105x105.png"));
    sizeToBackground(*this);
}

Contour::Contour(model::ParameterSet* set, const juce::String& folder) : ParameterSetComponent(set, folder)
{
    // Added first because its picture also sets the size of the strip.
    addBackgroundKnob(*this, "contour", "rack_contour_641x111.png");
    addBound<IntParameterKnob>(*this, "contour", 312, 60, getResourcePath("knob_contour_100x100.png"));
    sizeToBackground(*this);
}

DistancePanel::DistancePanel(model::ParameterSet* set, const juce::String& folder) : ParameterSetComponent(set, folder)
{
    addChild<BackgroundImage>(0, 0, getResourcePath("rack_distance.png"));
    addBound<IntParameterKnob>(*this, "distance", 244, 52, getResourcePath("knob_distance_93x93.png"));
    // Shows the same value as the knob to its left but cannot be dragged.
    if (auto* scale =
            addBound<IntParameterKnob>(*this, "distance", 346, 18, getResourcePath("knob_distance2_226x62.png")))
        scale->setInterceptsMouseClicks(false, false);
    sizeToBackground(*this);
}

PowerAmplifier::PowerAmplifier(model::ParameterSet* set, const juce::String& folder)
    : ParameterSetComponent(set, folder)
{
    addChild<BackgroundImage>(0, 0, getResourcePath("p_amp_background.png"));
    const juce::Rectangle<float> tubeArea(165.0f, 16.0f, 144.0f, 74.0f);
    // Keeps the picture's size, puts it at the left edge of the area and centres it vertically:
    // one 60 high lands at y 23, as 16 + (74 - 60) / 2.
    const juce::RectanglePlacement placement(juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid |
                                             juce::RectanglePlacement::doNotResize);
    // A fixed path that does not depend on the panel's picture folder.
    const juce::String tubes = "ui/default/common_flightcase/power-amp/";
    auto place = [&](juce::Component* tube)
    {
        if (tube != nullptr)
            tube->setBounds(placement.appliedTo(tube->getBounds().toFloat(), tubeArea).toNearestInt());
    };
    // The two pictures complement each other on one parameter: at 0 or below the dark tubes show,
    // from 1 on the glowing ones. Both are placed by the same rule, so the tubes do not jump when
    // they switch.
    place(addBound<IntParameterThresholdedImage>(*this, "power-amp", 0, 0, 1, tubes + "tubes_6l6.png"));
    place(addBound<IntParameterThresholdedImage>(*this, "power-amp", 0, 0, 0, tubes + "tubes_6l6_off.png",
                                                 std::less_equal<int>()));
    addBound<IntParameterKnob>(*this, "power-amp", 450, 53, getResourcePath("large_knob_105x105.png"));
    sizeToBackground(*this);
}

InputMonitor::InputMonitor(model::ParameterSet* set, const juce::String& folder) : ParameterSetComponent(set, folder)
{
    addChild<BackgroundImage>(0, 0, getResourcePath("rack_input.png"));
    // Every LED watches the same volume against its own threshold, so the column needs no code to
    // coordinate it. The first LED is at y 65 and each next one is ledSpacing further.
    for (int i = 0; i < LevelBarGraph::ledCount; ++i)
        addBound<IntParameterThresholdedImage>(*this, "volume", 37, 65 + LevelBarGraph::ledSpacing * i,
                                               LevelBarGraph::thresholds[i],
                                               getResourcePath("led_input_" + LevelBarGraph::colourOf(i) + ".png"));
    addBound<IntParameterThresholdedImage>(*this, "clipping", 37, 51, 1, getResourcePath("led_input_red.png"));
    sizeToBackground(*this);
}

PresetLevel::PresetLevel(model::ParameterSet* set, const juce::String& folder) : ParameterSetComponent(set, folder)
{
    // The background comes before the fader so that it gives the size and lies behind.
    addChild<BackgroundImage>(0, 0, getResourcePath("rack_preset_level.png"));
    addBound<IntParameterFader>(*this, "arcade/output-level", 63, 236, getResourcePath("fader_66x307.png"));
    sizeToBackground(*this);
}

Background::Background(model::ParameterSet* set, const juce::String& folder) : ParameterSetComponent(set, folder)
{
    addChild<BackgroundImage>(0, 0, getResourcePath("rack_level.png"));
    // Shown while the mute value is 0 or less; otherwise the plain plate is seen. Being opaque, it
    // spares JUCE from painting the plate beneath, so the picture must fill its bounds without
    // transparency.
    if (auto* frame = addBound<IntParameterThresholdedImage>(
            *this, "setup-mute", 25, 32, 0, getResourcePath("vu_frame_on.png"), std::less_equal<int>()))
        frame->setOpaque(true);
    sizeToBackground(*this);
}

VuMeterMovingParts::VuMeterMovingParts(model::ParameterSet* set, const juce::String& folder)
    : ParameterSetComponent(set, folder)
{
    // Added first, so the gauge picture sets the size of this panel.
    gauge = addBound<SoftenedIntParameterGauge>(*this, "arcade/monitors/output/volume", 0, 0,
                                                getResourcePath("vu_247x176.png"), nullptr);
    clipLed = addBound<IntParameterThresholdedImage>(*this, "arcade/monitors/output/clipping", 207, 97, 1,
                                                     getResourcePath("common/simu_red_led.png"));
    // A clip that happened before the panel opened is not shown.
    if (clipLed != nullptr)
        clipLed->setVisible(false);
    setInterceptsMouseClicks(false, false);
    sizeToBackground(*this);
}

MasterLevel::MasterLevel(model::ParameterSet* set, const juce::String& folder) : ParameterSetComponent(set, folder)
{
    createChild<Background>(set, folder);
    // The same position as the lit VU frame inside Background, so needle and frame line up; the
    // clip LED at 207, 97 lands at 232, 129 here.
    addChild<VuMeterMovingParts>(25, 32, set, folder);
    addBound<IntParameterMultiStateKnob>(*this, "setup-mute", 232, 290, folder, frontpanel::muteStates(),
                                         frontpanel::muteHovers());
    addBound<IntParameterFader>(*this, "setup-level", 110, 236, getResourcePath("fader_66x307.png"));
    // The panel's own paint is empty, so this relies on the plate, whose size it takes, covering
    // every pixel.
    setOpaque(true);
    sizeToBackground(*this);
}
} // namespace gui::arcade
