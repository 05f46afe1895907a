/*
 * Builds a microphone's channel strip from the parameters its set offers: a control whose
 * parameter is absent is left out. The strip only lays out the widgets, each bound to its
 * parameter, and needs no update code of its own. Its Screen does the live work: it observes the
 * mute parameter for its dimming and the handler for its name, and sends the user's choice of
 * microphone to the handler.
 */
#include "ecosystemgui/MicStrip.h"

#include "ecosystem/Cabinet.h"
#include "ecosystem/Microphone.h"
#include "gui/BackgroundImage.h"
#include "gui/FontResource.h"
#include "gui/IntParameterImage.h"
#include "gui/IntParameterKnob.h"
#include "gui/IntParameterMultiStateKnob.h"
#include "gui/ValueMenu.h"
#include "model/NumericalParameter.h"

namespace ecosystemgui
{
namespace
{
// A widget of the size its picture gives, centred on the point.
void centreStripWidget(juce::Component* component, int x, int y)
{
    // Accepts null and does nothing then.
    if (component != nullptr)
        component->setCentrePosition(x, y);
}
} // namespace

MicStrip::Screen::Screen(int microphoneIndex, model::ParameterSet* microphoneSet, const juce::String& folder,
                         CabinetHandler* cabinetHandler)
    : gui::ParameterSetComponent(microphoneSet, folder), index(microphoneIndex), handler(cabinetHandler),
      muteObserver([this](const auto&) { applyMute(); }),
      microphoneObserver(
          [this](const CabinetHandler::MicrophoneChangedEvent& event)
          {
              // The handler reports changes for every index; only this screen's own one matters.
              if (event.index == index)
                  rename();
          })
{
    mute = getIntParameter("mute");
    juce::Component* picture = nullptr;
    if (mute != nullptr)
    {
        // The pictures are listed in the order of the mute values: lit for 0, dark for 1.
        auto* image = addChild<gui::IntParameterImage>(0, 0, *mute, folder,
                                                       std::vector<juce::String>{"screen_on.png", "screen_off.png"});
        image->showValue(true);
        picture = image;
        mute->addObserver(&muteObserver);
    }
    else
        picture = addChild<gui::BackgroundImage>(0, 0, getResourcePath("screen_on.png"));
    // The picture decides the screen's size, so this has to come before the label takes the local
    // bounds.
    setSize(picture->getWidth(), picture->getHeight());
    // Neither the picture nor the label takes the mouse, so clicks and wheel moves reach the
    // screen itself.
    picture->setInterceptsMouseClicks(false, false);

    font = gui::loadFontResource(folder, "screen_font.ttf", fontHeight);
    label.setFont(font);
    label.setJustificationType(juce::Justification::centred);
    // A long name is squeezed to as little as 70 % of its width before it is cut short.
    label.setMinimumHorizontalScale(0.7f);
    label.setBorderSize({0, 6, 0, 6});
    label.setBounds(getLocalBounds());
    label.setInterceptsMouseClicks(false, false);
    rename();
    addAndMakeVisible(label);
    // The observer reports later changes only, so the starting state is applied by hand.
    applyMute();
    if (handler != nullptr)
        handler->getMicrophoneChangedSubject().addObserver(&microphoneObserver);
}

MicStrip::Screen::~Screen() = default;

bool MicStrip::Screen::muted() const
{
    // Without a mute parameter the screen counts as playing, and any value other than 0 counts as
    // muted.
    return mute != nullptr && mute->getValue() != 0;
}

void MicStrip::Screen::rename()
{
    // Without a cabinet (or before its microphones are known) the last name stays.
    if (handler == nullptr || !handler->hasCurrentCabinet())
        return;
    if (const auto* microphone = handler->getMicrophone(index))
        label.setText(microphone->getName(), juce::dontSendNotification);
}

void MicStrip::Screen::applyMute()
{
    // The alpha is 77 / 255, about 0.3, while muted and full otherwise.
    label.setColour(juce::Label::textColourId, juce::Colours::white.withAlpha(muted() ? mutedAlpha : 1.0f));
}

juce::PopupMenu MicStrip::Screen::createMenu() const
{
    juce::PopupMenu menu;
    if (handler == nullptr || !handler->hasCurrentCabinet())
        return menu;
    const auto* cabinet = handler->getCurrentCabinet();
    if (cabinet == nullptr)
        return menu;
    // Ids start at 1 because a JUCE menu returns 0 when it is dismissed without a choice.
    int id = 1;
    for (const auto* microphone : cabinet->microphones.getValue())
    {
        // A null entry still gets an item, with an empty name, so that each id stays equal to the
        // list position plus 1.
        menu.addItem(id, microphone != nullptr ? microphone->getName() : juce::String(), true, false);
        ++id;
    }
    return menu;
}

void MicStrip::Screen::mouseUp(const juce::MouseEvent& event)
{
    // A drag that ends here is no click; a muted microphone cannot be changed.
    if (event.mouseWasDraggedSinceMouseDown() || muted())
        return;
    if (handler == nullptr || !handler->hasCurrentCabinet())
        return;
    const auto menu = createMenu();
    // Covers a missing cabinet as well as one without microphones; no empty menu is opened.
    if (menu.getNumItems() == 0)
        return;
    const int chosen = gui::valuemenu::show(menu, *this);
    if (chosen < 1)
        return;
    // The list is read again: the cabinet may have changed while the menu was open.
    const auto* cabinet = handler->getCurrentCabinet();
    if (cabinet == nullptr)
        return;
    const auto& microphones = cabinet->microphones.getValue();
    // A list that shrank may no longer reach the chosen id: id 3 is dropped when two microphones
    // are left, while with four it picks element 2.
    if ((size_t) chosen > microphones.size())
        return;
    handler->setMicrophone(microphones[(size_t) chosen - 1], index);
}

void MicStrip::Screen::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (handler == nullptr || !handler->hasCurrentCabinet())
        return;
    // While mute is 1 the wheel changes nothing, in line with the click.
    if (mute != nullptr && mute->getValue() == 1)
        return;
    // Scrolling up takes the previous microphone, scrolling down the next; null means there is
    // none to change to.
    const auto* microphone =
        wheel.deltaY > 0 ? handler->getPreviousMicrophone(index) : handler->getNextMicrophone(index);
    if (microphone != nullptr)
        handler->setMicrophone(microphone, index);
}

//==============================================================================
MicStrip::MicStrip(int microphoneIndex, model::ParameterSet* microphoneSet, const juce::String& folder,
                   CabinetHandler* handler)
    : gui::ParameterSetComponent(microphoneSet, folder), index(microphoneIndex)
{
    // The index goes into the picture names as it is, so index 1 loads "background_1.png" and
    // "engravement_1.png".
    const auto n = juce::String(index);
    auto* background = addChild<gui::BackgroundImage>(0, 0, getResourcePath("background_" + n + ".png"));
    // The background gives the strip its size; the fixed coordinates below are relative to its top
    // left corner.
    setSize(background->getWidth(), background->getHeight());
    // The screen gets the same parameter set as the strip, so the mute key below also dims the
    // screen through the shared parameter.
    screen = addChild<Screen>(12, 49, index, microphoneSet, folder, handler);

    // The right-hand picture comes first here, the reverse of the order in FlipCabinetComponent's
    // switch.
    if (auto* position = getIntParameter("position"))
        addChild<gui::IntParameterMultiStateKnob>(
            29, 105, *position, folder, juce::StringArray{"horizontal_switch_right.png", "horizontal_switch_left.png"});
    if (auto* distance = getIntParameter("distance"))
        centreStripWidget(createChild<gui::IntParameterKnob>(*distance, getResourcePath("large_knob_105x105.png")), 60,
                          193);
    if (auto* center = getIntParameter("center"))
        centreStripWidget(createChild<gui::IntParameterKnob>(*center, getResourcePath("large_knob_105x105.png")), 60,
                          283);
    // Kept beyond the block below because the phase key takes its place from the mute key.
    juce::Component* muteButton = nullptr;
    if (auto* mute = getIntParameter("mute"))
    {
        muteButton = createChild<gui::IntParameterMultiStateKnob>(
            *mute, folder, juce::StringArray{"track_mute_off_up.png", "track_mute_on_up.png"},
            juce::StringArray{"track_mute_off_down.png", "track_mute_on_down.png"});
        centreStripWidget(muteButton, 92, 493);
    }
    if (auto* phase = getIntParameter("phase"))
    {
        auto* phaseButton = createChild<gui::IntParameterMultiStateKnob>(
            *phase, folder, juce::StringArray{"track_phase_off_up.png", "track_phase_on_up.png"},
            juce::StringArray{"track_phase_off_down.png", "track_phase_on_down.png"});
        // Below the mute key; where the mute key would be when the set has none.
        const auto muteTopLeft = muteButton != nullptr ? muteButton->getPosition()
                                                       : juce::Point<int>(92 - phaseButton->getWidth() / 2,
                                                                          493 - phaseButton->getHeight() / 2);
        // A mute key of 30 x 20 centred on (92, 493) has its corner at (77, 483), which puts the
        // phase key's corner at (77, 523).
        phaseButton->setTopLeftPosition(muteTopLeft + juce::Point<int>(0, 40));
    }
    if (auto* level = getIntParameter("level"))
        addChild<gui::IntParameterFader>(12, 310, *level, getResourcePath("fader_66x307.png"));
    // Added last and so drawn over the other widgets; it has to let the mouse through to any
    // control it overlaps.
    auto* engraving = createChild<gui::BackgroundImage>(getResourcePath("engravement_" + n + ".png"));
    centreStripWidget(engraving, 90, 430);
    engraving->setInterceptsMouseClicks(false, false);
}

MicStrip::~MicStrip() = default;
} // namespace ecosystemgui
