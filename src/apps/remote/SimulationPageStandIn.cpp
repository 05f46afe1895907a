/*
 * Shows the state of the session's cabinet handler as text and buttons, beside the front panel and
 * the miking view. Polling drives it: a timer calls refresh(), which first lets the shared
 * SessionCabinetHandler follow the session and then rewrites each label and button state from the
 * current handler. Button clicks act on the handler and refresh at once. Layout runs from
 * getContentX() through card() to resized(), and paint() draws the card from the same rectangle.
 */
#include "SimulationPageStandIn.h"

#include "SessionCabinetHandler.h"

#include "common/UserMessageScope.h"
#include "ecosystem/Cabinet.h"
#include "ecosystem/Microphone.h"
#include "ecosystemgui/simulation/RecordingSet.h"
#include "gui/Theme.h"
#include "remote/CabinetHandler.h"
#include "remote/UnitSession.h"
#include "remote/panels/FlightCases.h"

namespace vq
{
namespace
{
const juce::String simulationTextScope = "Windows/CalvoraWindow/Simulation/StandIn";

// Sizes in page pixels: the page is drawn at 2412 x 1357 and scaled to the window.
constexpr int cardWidth = 1360;
constexpr int cardHeight = 500;
constexpr int cardTop = 40; // below the navigation bar
constexpr int cardMargin = 56;
constexpr int buttonWidth = 340;
constexpr int buttonHeight = 96;
constexpr float cornerRadius = 24.0f;
// The cabinet simulation view's place in the part beside the front panel.
constexpr int recordingSetX = 220;
constexpr int recordingSetY = 600;

// A location other than these three gives an empty text, which leaves the place label blank.
juce::String placeText(const common::UserMessageScope& texts, ecosystem::Cabinet::Location location)
{
    switch (location)
    {
        case ecosystem::Cabinet::Unit:
            return texts.getString("OnUnit");
        case ecosystem::Cabinet::Computer:
            return texts.getString("OnComputer");
        case ecosystem::Cabinet::Store:
            return texts.getString("InStore");
        default:
            return {};
    }
}

void setUpLabel(juce::Label& label, float height, juce::Justification justification, juce::Component& parent)
{
    label.setFont(gui::Theme::getInstance().getFont().withHeight(height));
    label.setJustificationType(justification);
    // A text too long for its label is squeezed to 60 % of its width at the least before it is cut
    // short.
    label.setMinimumHorizontalScale(0.6f);
    label.setInterceptsMouseClicks(false, false);
    parent.addAndMakeVisible(label);
}
} // namespace

juce::Font SimulationPageStandIn::PageLook::getTextButtonFont(juce::TextButton&, int height)
{
    // The font follows the button's height: a button 96 high gets text 38.4 high.
    return gui::Theme::getInstance().getFont().withHeight((float) height * 0.4f);
}

SimulationPageStandIn::SimulationPageStandIn(const juce::String& name, int width, int height,
                                             const TabNavigation& navigation, remote::UnitSession& s)
    : UnitPageStandIn(name, width, height, navigation), session(s)
{
    const common::UserMessageScope texts(simulationTextScope);
    const auto accent = juce::Colour(gui::Theme::getInstance().getAccentColour());
    setUpLabel(heading, 44.0f, juce::Justification::centredLeft, *this);
    heading.setText(texts.getString("Heading").toUpperCase(), juce::dontSendNotification);
    heading.setColour(juce::Label::textColourId, accent.brighter(0.7f));
    setUpLabel(cabinet, 104.0f, juce::Justification::centredLeft, *this);
    setUpLabel(place, 48.0f, juce::Justification::centredLeft, *this);
    place.setColour(juce::Label::textColourId, juce::Colours::white.withAlpha(0.6f));
    setUpLabel(microphone0, 46.0f, juce::Justification::centredLeft, *this);
    setUpLabel(microphone1, 46.0f, juce::Justification::centredLeft, *this);
    setUpLabel(status, 44.0f, juce::Justification::centredLeft, *this);
    status.setColour(juce::Label::textColourId, accent.brighter(0.7f));

    previous.setButtonText(texts.getString("Previous"));
    next.setButtonText(texts.getString("Next"));
    upload.setButtonText(texts.getString("Upload"));
    for (auto* button : {&previous, &next, &upload})
    {
        button->setLookAndFeel(&look);
        addAndMakeVisible(*button);
    }
    // The handler is looked up at the click, not captured, because the session may have replaced
    // it since. The refresh() at the end shows the result without waiting for the next timer tick.
    previous.onClick = [this]
    {
        if (auto* h = handler())
            h->selectCabinet(h->getPreviousCabinet());
        refresh();
    };
    next.onClick = [this]
    {
        if (auto* h = handler())
            h->selectCabinet(h->getNextCabinet());
        refresh();
    };
    upload.onClick = [this]
    {
        if (auto* h = handler())
            h->moveCurrentCabinetTo(ecosystem::Cabinet::Unit);
        refresh();
    };
    // Must exist before the miking view, which keeps a pointer to it, and before the first
    // refresh(), which uses it unchecked. It is also declared before the view in the class, so it
    // is destroyed after it.
    cabinets = std::make_unique<SessionCabinetHandler>(session);
    auto* root = session.getRoot();
    // The first microphone's parameter set serves as the test for a usable unit model. It is made
    // only here: a model that turns up later does not add the front panel or the view to this
    // page.
    if (root != nullptr && root->getParameterSet("simulation/miking/mic-1") != nullptr)
    {
        flightCase = std::make_unique<remote::SimulationMainFlightCase>(session);
        addAndMakeVisible(*flightCase);
        recordingSet = std::make_unique<ecosystemgui::simulation::RecordingSet>(
            root, "ui/default/simulation-mic-placement", cabinets.get());
        addAndMakeVisible(*recordingSet);
    }
    // The base has its size already; lay out the children made since.
    resized();
    refresh();
    startTimer(refreshIntervalMs);
}

SimulationPageStandIn::~SimulationPageStandIn()
{
    stopTimer();
    // JUCE expects no component to refer to a look that is being destroyed, so the buttons let go
    // of it before the members are torn down.
    for (auto* button : {&previous, &next, &upload})
        button->setLookAndFeel(nullptr);
}

remote::CabinetHandler* SimulationPageStandIn::handler() const
{
    return session.getCabinetHandler();
}

void SimulationPageStandIn::refresh()
{
    // Comes first so that the miking view has heard of a new handler before the labels are read
    // from it.
    cabinets->follow();
    const common::UserMessageScope texts(simulationTextScope);
    auto* h = handler();
    auto* current = h != nullptr ? h->getCurrentCabinet() : nullptr;
    const auto micText = [&](int index)
    {
        // A microphone is asked for only while there is a cabinet; otherwise the label says there
        // is none. Index 0 is shown as number 1.
        const auto* microphone = h != nullptr && current != nullptr ? h->getMicrophone(index) : nullptr;
        return texts.format("Microphone", juce::String(index + 1),
                            microphone != nullptr ? microphone->getName() : texts.getString("NoMicrophone"));
    };
    cabinet.setText(current != nullptr ? current->getName() : texts.getString("NoCabinet"), juce::dontSendNotification);
    cabinet.setColour(juce::Label::textColourId,
                      current != nullptr ? juce::Colours::white : juce::Colours::white.withAlpha(0.45f));
    // Three cases: a cabinet shows where it lives, a handler without a cabinet shows a hint, and
    // no handler at all shows as not connected.
    place.setText(current != nullptr ? placeText(texts, current->getLocation())
                  : h != nullptr     ? texts.getString("NoCabinetHint")
                                     : texts.getString("NotConnected"),
                  juce::dontSendNotification);
    microphone0.setText(micText(0), juce::dontSendNotification);
    microphone1.setText(micText(1), juce::dontSendNotification);
    // A locked handler counts as previewing, which fills the status label and disables all three
    // buttons below.
    const bool previewing = h != nullptr && h->isLocked();
    status.setText(previewing ? texts.getString("Previewing") : juce::String(), juce::dontSendNotification);

    // Stepping gives its start back when nothing else qualifies; a button leads somewhere only
    // when it reaches another cabinet that can be played.
    const auto leadsTo = [&](ecosystem::Cabinet* c)
    {
        // Uses h without a null check, so it may only be called behind idle, which is false
        // without a handler. Keep idle on the left of the && in the calls below.
        return c != nullptr && c != current && remote::CabinetHandler::isReady(*c) &&
               remote::CabinetHandler::isLocated(*c) && h->getFilterSettings().accepts(*c);
    };
    const bool idle = h != nullptr && !previewing;
    previous.setEnabled(idle && leadsTo(h->getPreviousCabinet()));
    next.setEnabled(idle && leadsTo(h->getNextCabinet()));
    // Only a cabinet on the computer can be uploaded; one on the unit or in the store leaves the
    // button disabled.
    upload.setEnabled(idle && current != nullptr && current->getLocation() == ecosystem::Cabinet::Computer);
}

int SimulationPageStandIn::getContentX() const
{
    // Limited to the page's width, so the part beside the front panel can shrink to nothing but
    // never gets a negative width.
    return flightCase != nullptr ? juce::jmin(getWidth(), flightCase->getWidth()) : 0;
}

juce::Rectangle<int> SimulationPageStandIn::card() const
{
    // The navigation bar scales with the page's width, so its lower edge is worked out from its
    // proportions. Multiplying before dividing keeps the integer result from being rounded down to
    // zero.
    const int barBottom = TabNavigation::barHeight * getWidth() / TabNavigation::barWidth;
    const auto content = getLocalBounds().withTrimmedLeft(getContentX()).withTrimmedTop(barBottom + cardTop);
    // Centring is wanted only across, so withY() puts the card back at the top. On a page 2412
    // wide with a front panel of 800, 1612 remain and the card's left edge is 800 + (1612 - 1360)
    // / 2 = 926.
    return content
        .withSizeKeepingCentre(juce::jmin(cardWidth, content.getWidth()), juce::jmin(cardHeight, content.getHeight()))
        .withY(content.getY());
}

void SimulationPageStandIn::paint(juce::Graphics& g)
{
    paintBackground(g);
    const auto area = card().toFloat();
    g.setColour(juce::Colour(0xff1c1b20).withAlpha(0.92f));
    g.fillRoundedRectangle(area, cornerRadius);
    g.setColour(juce::Colour(gui::Theme::getInstance().getAccentColour()).withAlpha(0.7f));
    // The outline is 3 wide and centred on its path, so moving the path in by 1.5 keeps it inside
    // the card.
    g.drawRoundedRectangle(area.reduced(1.5f), cornerRadius, 3.0f);
    // A rule between the cabinet and its microphones.
    const auto rule = microphone0.getBounds().getY() - 24;
    g.setColour(juce::Colours::white.withAlpha(0.12f));
    g.fillRect(area.reduced((float) cardMargin, 0.0f).withY((float) rule).withHeight(2.0f));
}

void SimulationPageStandIn::resized()
{
    UnitPageStandIn::resized();
    if (flightCase != nullptr)
        flightCase->setTopLeftPosition(0, getHeight() - flightCase->getHeight());
    if (recordingSet != nullptr)
        recordingSet->setTopLeftPosition(getContentX() + recordingSetX, recordingSetY);

    // Rows are cut from the top and the buttons from the bottom. A full card leaves 500 - 2 * 36 =
    // 428; the rows and their gap take 304, the buttons 96, and 28 stay free between them. On a
    // smaller card the rectangles run out and later pieces shrink.
    auto inner = card().reduced(cardMargin, cardMargin - 20);
    auto top = inner.removeFromTop(52);
    heading.setBounds(top.removeFromLeft(top.getWidth() / 2));
    status.setBounds(top);
    status.setJustificationType(juce::Justification::centredRight);
    cabinet.setBounds(inner.removeFromTop(112));
    place.setBounds(inner.removeFromTop(56));
    inner.removeFromTop(20);
    auto microphones = inner.removeFromTop(64);
    const int half = microphones.getWidth() / 2;
    // Of 1248 inner pixels, half is 624: the first label gets 594 and the second starts 30 after
    // it, at 624.
    microphone0.setBounds(microphones.removeFromLeft(half - 30));
    microphone1.setBounds(microphones.withTrimmedLeft(30));
    auto buttons = inner.removeFromBottom(buttonHeight);
    previous.setBounds(buttons.removeFromLeft(buttonWidth));
    buttons.removeFromLeft(30);
    next.setBounds(buttons.removeFromLeft(buttonWidth));
    upload.setBounds(buttons.removeFromRight(buttonWidth));
    // The navigation bar stays above everything.
    getNavigationBar().toFront(false);
}
} // namespace vq
