/*
 * Lays out the reverb panel from pictures and controls bound to the set's parameters, with a text
 * screen over the on/off display. The screen watches both the room and the on/off parameter: input
 * only sets the room, and the new text comes back through observe(), so changes made elsewhere
 * show up the same way.
 */
#include "gui/Reverb.h"

#include "gui/BackgroundImage.h"
#include "gui/FontResource.h"
#include "gui/FrontPanelParts.h"
#include "gui/IntParameterImage.h"
#include "gui/IntParameterKnob.h"
#include "gui/IntParameterMultiStateKnob.h"
#include "gui/IntParameterSwitchableScreen.h"
#include "gui/ValueMenu.h"

namespace gui
{
using valuemenu::roomNames;

Reverb::Screen::Screen(model::NumericalParameter<int>& r, model::NumericalParameter<int>& o, const juce::String& folder)
    : room(r), onOff(o), screenFont(loadFontResource(folder, "screen_font.ttf", 19.0f))
{
    setJustificationType(juce::Justification::centred);
    setFont(screenFont);
    room.addObserver(this);
    onOff.addObserver(this);
    setText(valuemenu::nameOf(roomNames, room.getValue(), room.getMin(), room.getMax()), juce::dontSendNotification);
    updateLook();
}

Reverb::Screen::~Screen() = default;

void Reverb::Screen::updateLook()
{
    setColour(juce::Label::textColourId, juce::Colours::white);
    setAlpha(onOff.getValue() != 0 ? 1.0f : IntParameterSwitchableScreen::dimmedAlpha);
}

void Reverb::Screen::observe(const model::ParameterValueChangedEvent& event)
{
    // Only two parameters are observed, so an event that is not the room's comes from the switch
    // and touches just the dimming.
    if (event.parameter == &room)
        setText(valuemenu::nameOf(roomNames, room.getValue(), room.getMin(), room.getMax()),
                juce::dontSendNotification);
    else
        updateLook();
}

juce::PopupMenu Reverb::Screen::createRoomMenu() const
{
    return valuemenu::create(roomNames, 0, room.getMax(), 1);
}

void Reverb::Screen::mouseUp(const juce::MouseEvent& event)
{
    if (event.mouseWasDraggedSinceMouseDown() || onOff.getValue() == 0)
        return;
    const int id = valuemenu::show(createRoomMenu(), *this);
    // Ids are one above the room because 0 means the menu was dismissed: id 3 sets room 2.
    if (id > 0)
        room.setValue(id - 1);
}

void Reverb::Screen::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    room.setValue(valuemenu::wheelStep(room.getValue(), wheel, room.getMin(), room.getMax()));
}

Reverb::Reverb(model::ParameterSet* set, const juce::String& folder) : ParameterSetComponent(set, folder)
{
    using frontpanel::addBound;
    // Children added later lie on top, so the background comes first and the screen's text after
    // its display picture.
    auto* background = addChild<BackgroundImage>(0, 0, getResourcePath("background.png"));
    addBound<IntParameterMultiStateKnob>(*this, "on-off", 40, 70, folder, frontpanel::onOffStates(),
                                         frontpanel::onOffHovers());
    addBound<IntParameterKnob>(*this, "dry-wet", 196, 12, getResourcePath("large_knob_105x105.png"));
    auto* display = addBound<IntParameterImage>(*this, "on-off", 336, 30, folder,
                                                std::vector<juce::String>{"screen_off.png", "screen_on.png"});
    auto* roomParameter = getIntParameter("room");
    auto* onOffParameter = getIntParameter("on-off");
    // The text takes its place from the display picture; if that or either parameter is absent,
    // getScreen() stays null.
    if (display != nullptr && roomParameter != nullptr && onOffParameter != nullptr)
        screen = addChild<Screen>(display->getBounds(), *roomParameter, *onOffParameter, folder);
    setSize(background->getWidth(), background->getHeight());
}
} // namespace gui
