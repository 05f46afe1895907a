/*
 * Builds a mixer strip over a background picture: a title, a mute knob and a level fader bound to
 * the parameters of the given set. The strip takes its size from the picture before the controls
 * are placed, because they are centred on its width.
 */
#include "remote/panels/StripStandIns.h"

#include "gui/BackgroundImage.h"
#include "gui/FontResource.h"
#include "gui/FrontPanelParts.h"
#include "gui/IntParameterKnob.h"
#include "gui/IntParameterMultiStateKnob.h"

namespace remote
{
MixerStripStandIn::MixerStripStandIn(model::ParameterSet* slotSet, const juce::String& folder, const juce::String& text)
    : gui::ParameterSetComponent(slotSet, folder)
{
    auto* background = addChild<gui::BackgroundImage>(0, 0, getResourcePath("background.png"));
    setSize(background->getWidth(), background->getHeight());
    // The name on the strip's screen well (12, 44, 140, 46).
    title.setText(text, juce::dontSendNotification);
    title.setFont(gui::loadFontResource(folder, "screen_font.ttf", 19.0f));
    title.setJustificationType(juce::Justification::centred);
    title.setColour(juce::Label::textColourId, juce::Colour(0xffe9e4f3));
    // The well less 4 pixels on each side: 12 + 4 = 16, 44 + 4 = 48, 140 - 8 = 132 and 46 - 8 =
    // 38.
    title.setBounds(16, 48, 132, 38);
    title.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(title);

    if (auto* mute = gui::frontpanel::addBound<gui::IntParameterMultiStateKnob>(
            *this, "mute", 0, 120, folder, gui::frontpanel::muteStates(), gui::frontpanel::muteHovers()))
        mute->setTopLeftPosition((getWidth() - mute->getWidth()) / 2, 120);
    // The control's width is known only once it exists, so x starts at 0 and is set afterwards: 66
    // wide on a strip of 164 gives 49.
    if (auto* level = gui::frontpanel::addBound<gui::IntParameterFader>(*this, "level", 0, 310,
                                                                        getResourcePath("fader_66x307.png")))
        level->setTopLeftPosition((getWidth() - level->getWidth()) / 2, 310);
}

MixerStripStandIn::~MixerStripStandIn() = default;

// Microphones count from 0 but are titled from 1: index 0 reads "MIC 1". The handler is not used.
MicStripStandIn::MicStripStandIn(int index, model::ParameterSet* microphoneSet, const juce::String& folder,
                                 CabinetHandler*)
    : MixerStripStandIn(microphoneSet, folder, "MIC " + juce::String(index + 1)), microphone(index)
{
}
} // namespace remote
