/*
 * Lays out one slot's mixer strip and keeps its small screen in step with the slot. The strip
 * builds its controls once from the parameter set and then leaves them to their parameters. The
 * mute switch and the screen are not wired to each other: both are given the same "mute"
 * parameter, and the screen observes it to dim its text. The IR's name takes another path, from
 * the handler's changed event to a fresh read of the selection.
 */
#include "ecosystemgui/UserIRStrip.h"

#include "gui/BackgroundImage.h"
#include "gui/FontResource.h"
#include "gui/IntParameterImage.h"
#include "gui/IntParameterKnob.h"
#include "gui/IntParameterMultiStateKnob.h"
#include "model/NumericalParameter.h"

namespace ecosystemgui
{
namespace
{
// A widget of the size its picture gives, centred on the point.
void centreOn(juce::Component* component, int x, int y)
{
    if (component != nullptr)
        component->setCentrePosition(x, y);
}
} // namespace

UserIRStrip::Screen::Screen(model::ParameterSet* slotSet, const juce::String& folder, UserIRHandler* irHandler,
                            int slotNumber)
    : gui::ParameterSetComponent(slotSet, folder), slot(slotNumber), handler(irHandler),
      muteObserver([this](const auto&) { applyMute(); }), changedObserver([this](const auto&) { rename(); })
{
    // Null when the set has no "mute"; the screen then shows the plain lit picture and applyMute
    // treats the slot as playing.
    mute = getIntParameter("mute");
    juce::Component* picture = nullptr;
    if (mute != nullptr)
    {
        // The pictures are listed by parameter value: 0 is the lit screen, 1 the dark one.
        auto* image = addChild<gui::IntParameterImage>(0, 0, *mute, folder,
                                                       std::vector<juce::String>{"screen_on.png", "screen_off.png"});
        image->showValue(true);
        picture = image;
        mute->addObserver(&muteObserver);
    }
    else
        picture = addChild<gui::BackgroundImage>(0, 0, getResourcePath("screen_on.png"));
    // The screen takes its picture's size. This must come before the label is laid out, since the
    // label's bounds are the screen's local bounds.
    setSize(picture->getWidth(), picture->getHeight());
    picture->setInterceptsMouseClicks(false, false);

    font = gui::loadFontResource(folder, "screen_font.ttf", fontHeight);
    label.setFont(font);
    label.setJustificationType(juce::Justification::centred);
    // JUCE may squeeze a long name to 70 percent of its width before it shortens the text.
    label.setMinimumHorizontalScale(0.7f);
    label.setBorderSize({0, 6, 0, 6});
    label.setBounds(getLocalBounds());
    label.setInterceptsMouseClicks(false, false);
    rename();
    addAndMakeVisible(label);
    // The observers run only on later changes, so the first name and the first text colour are set
    // by direct calls.
    applyMute();
    if (handler != nullptr)
        handler->getUserIRChangedSubject().addObserver(&changedObserver);
}

UserIRStrip::Screen::~Screen() = default;

void UserIRStrip::Screen::rename()
{
    // The changed event does not say which slot it concerns, so the own slot is read again each
    // time; if it is unchanged, the same text is simply set again.
    label.setText(handler != nullptr ? handler->getSelection(slot).name : juce::String(), juce::dontSendNotification);
}

void UserIRStrip::Screen::applyMute()
{
    // Any value but 0 counts as muted. The alpha then is 77 / 255, about 0.3.
    const bool muted = mute != nullptr && mute->getValue() != 0;
    label.setColour(juce::Label::textColourId, juce::Colours::white.withAlpha(muted ? mutedAlpha : 1.0f));
}

//==============================================================================
UserIRStrip::UserIRStrip(model::ParameterSet* slotSet, const juce::String& folder, UserIRHandler* handler)
    : gui::ParameterSetComponent(slotSet, folder)
{
    auto* sliceNumber = getIntParameter("slice-number");
    // Kept as text because it picks two pictures, the background and the engraving; the screen
    // gets it back as a number. A missing parameter gives slot 0.
    const auto n = juce::String(sliceNumber != nullptr ? sliceNumber->getValue() : 0);
    // Added first, so that it lies behind the later children, and its picture sets the size of the
    // strip.
    auto* background = addChild<gui::BackgroundImage>(0, 0, getResourcePath("background_" + n + ".png"));
    setSize(background->getWidth(), background->getHeight());
    screen = addChild<Screen>(11, 48, slotSet, folder, handler, n.getIntValue());

    // Each control is built only if the set has its parameter; the positions are fixed, so a
    // missing one leaves a gap and moves nothing else.
    if (auto* muteParameter = getIntParameter("mute"))
        centreOn(addChild<gui::IntParameterMultiStateKnob>(
                     0, 0, *muteParameter, folder, juce::StringArray{"track_mute_off_up.png", "track_mute_on_up.png"},
                     juce::StringArray{"track_mute_off_down.png", "track_mute_on_down.png"}),
                 92, 493);
    if (auto* phase = getIntParameter("phase"))
        centreOn(addChild<gui::IntParameterMultiStateKnob>(
                     0, 0, *phase, folder, juce::StringArray{"track_phase_off_up.png", "track_phase_on_up.png"},
                     juce::StringArray{"track_phase_off_down.png", "track_phase_on_down.png"}),
                 92, 533);
    if (auto* level = getIntParameter("level"))
        addChild<gui::IntParameterFader>(12, 310, *level, getResourcePath("fader_66x307.png"));
    centreOn(addChild<gui::BackgroundImage>(0, 0, getResourcePath("engravement_" + n + ".png")), 90, 430);
}

UserIRStrip::~UserIRStrip() = default;
} // namespace ecosystemgui
