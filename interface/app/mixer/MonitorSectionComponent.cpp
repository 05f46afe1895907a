/*
 * Provides the two fixed sections of the mixer window and the monitor buttons inside one of them.
 * The monitor section turns button clicks and menu commands into setPanelVisible() calls on the
 * window content, and its buttons follow the content's state through panelLayoutChanged(). The
 * monitor controls pass clicks to the MonitorControllerModel and take its property changes back
 * without sending them out again. The master section pairs the mixer's outputs into masters, and
 * choosing one expands it and tells the content which mix the strips show. The content must
 * outlive both sections, and the model must outlive the controls.
 */
#include "MonitorSectionComponent.h"

#include "ModernWindowContent.h"

#include "KivoModel/MixerModel.h"
#include "KivoModel/MixerOutputChannelModel.h"
#include "KivoModel/OstridInterface.h"
#include "KivoModel/ProductArtwork.h"
#include "views/KivoModernLookAndFeel.h"

#include <tuple>

namespace
{
// Reads the default look, because the buttons that need the colour are constructed before their
// owner has a parent to inherit one from.
juce::Colour panelColour()
{
    return juce::LookAndFeel::getDefaultLookAndFeel().findColour(KivoModernLookAndFeel::lightPanelColourId);
}

// Fits a drawing of the given size into the unit square's middle part (0.2, 0.2, 0.6, 0.6).
juce::Path toUnitIcon(juce::Path p, float width, float height)
{
    // The scale comes from the stated grid, not from the path's own bounds, so the on and off
    // versions of an icon keep the same size and place. A 100 x 80 grid is scaled by 0.006 to 0.6
    // x 0.48 and lies between y = 0.26 and 0.74.
    p.applyTransform(juce::RectanglePlacement(juce::RectanglePlacement::centred)
                         .getTransformToFit({0.0f, 0.0f, width, height}, {0.2f, 0.2f, 0.6f, 0.6f}));
    return p;
}

// A speaker on a 100 x 80 grid, with sound waves or crossed out.
juce::Path speakerIcon(bool on)
{
    juce::Path p;
    p.addRectangle(8.0f, 28.0f, 16.0f, 24.0f);
    // The two triangles share a diagonal and together form the cone, which widens from the body's
    // 24 units to 64.
    p.addTriangle(24.0f, 28.0f, 48.0f, 8.0f, 48.0f, 72.0f);
    p.addTriangle(24.0f, 52.0f, 48.0f, 72.0f, 24.0f, 28.0f);
    juce::Path strokes;
    if (on)
    {
        // Arc angles run clockwise from the top, so 0.6 to 2.54 is centred on a quarter turn and
        // the waves open to the right.
        strokes.addCentredArc(50.0f, 40.0f, 18.0f, 18.0f, 0.0f, 0.6f, 2.54f, true);
        strokes.addCentredArc(50.0f, 40.0f, 34.0f, 34.0f, 0.0f, 0.6f, 2.54f, true);
    }
    else
    {
        strokes.startNewSubPath(62.0f, 26.0f);
        strokes.lineTo(90.0f, 54.0f);
        strokes.startNewSubPath(90.0f, 26.0f);
        strokes.lineTo(62.0f, 54.0f);
    }
    // The icon buttons have a stroke thickness of 0, so lines have to become filled outlines.
    // createStrokedPath() replaces its destination, which is why the outline is built apart and
    // then added to the body.
    juce::Path outline;
    juce::PathStrokeType(7.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath(outline, strokes);
    p.addPath(outline);
    return toUnitIcon(p, 100.0f, 80.0f);
}

// Headphones on a 100 x 81 grid, with a slash when off.
juce::Path headphoneIcon(bool on)
{
    juce::Path band;
    // The arc goes a little past a half circle, 1.75 against 1.57 on each side, so that its ends
    // at about y = 55 disappear behind the ear pads, which start at y = 46.
    band.addCentredArc(50.0f, 48.0f, 38.0f, 38.0f, 0.0f, -1.75f, 1.75f, true);
    juce::Path p;
    juce::PathStrokeType(7.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath(p, band);
    p.addRoundedRectangle(8.0f, 46.0f, 18.0f, 32.0f, 5.0f);
    p.addRoundedRectangle(74.0f, 46.0f, 18.0f, 32.0f, 5.0f);
    if (!on)
    {
        juce::Path slash, stroked;
        slash.startNewSubPath(10.0f, 6.0f);
        slash.lineTo(90.0f, 78.0f);
        juce::PathStrokeType(7.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createStrokedPath(stroked, slash);
        p.addPath(stroked);
    }
    return toUnitIcon(p, 100.0f, 81.0f);
}

// A logo drawn from its SVG document, its white replaced by the translucent black that shades the
// light panel; null when the document cannot be read.
std::unique_ptr<juce::Drawable> logo(const std::string& svg)
{
    const auto xml = juce::XmlDocument::parse(juce::String(svg));
    auto drawable = xml != nullptr ? juce::Drawable::createFromSVG(*xml) : nullptr;
    if (drawable != nullptr)
        drawable->replaceColour(juce::Colours::white, juce::Colour(0x6F000000));
    return drawable;
}
} // namespace

// ---------------------------------------------------------------------------------------------
dravikMonitorControls::dravikMonitorControls(MonitorControllerModel& m)
    : monitor(m), talk("Talk Button", panelColour(), 2), mono("Mono Button", panelColour(), 1),
      speaker("Speaker Button", panelColour(), 2), headphones("Headphones Button", panelColour(), 1)
{
    talk.setButtonText("TB");
    mono.setButtonText("MONO");
    polarity.setOffColour(juce::Colour(0xFFD5D6DA));
    polarity.strokeThickness = 1.5f;
    polarity.setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    // Filled icons on the button: crossed out while the sound is cut, with waves while it plays.
    for (auto [button, off, on] : {std::tuple{&speaker, speakerIcon(false), speakerIcon(true)},
                                   std::tuple{&headphones, headphoneIcon(false), headphoneIcon(true)}})
    {
        button->setButtonText({});
        button->setIconPath(off, false);
        // The button receives the crossed-out icon as its normal one and this one for the lit
        // state, so lit means that sound is playing.
        button->onIcon = on;
        button->strokeThickness = 0.0f;
    }
    // The casts give the list one element type, as the buttons are not declared alike.
    for (auto* b : {(IlluminatedButton*) &talk, (IlluminatedButton*) &polarity, &mono, &speaker, &headphones})
    {
        // modifierKeyButtonClicked() flips the state itself; if the button toggled as well, each
        // click would cancel out.
        b->setClickingTogglesState(false);
        b->addListener(static_cast<ModifierKeyButton::Listener*>(this));
        addAndMakeVisible(*b);
    }
    wordMark = logo(ProductArtwork::dravikWordMarkSvg());
    makerLogo = logo(ProductArtwork::makerLogoSvg());
    monitor.addListener(this);
}

dravikMonitorControls::~dravikMonitorControls()
{
    monitor.removeListener(this);
}

// Places two button rows from the bottom up and the drawings from the top down. At a width of 200
// the margins leave 150: the lower row is split 75 and 75, and the upper one 48, 54 and 48.
void dravikMonitorControls::resized()
{
    auto area = getLocalBounds().reduced(25, 0).withTrimmedBottom(25);
    const int a = area.getWidth();
    const int top = area.getY() + 104;
    makerLogoArea = juce::Rectangle<int>(area.getX() + 60, top, a - 60, 40).toFloat();
    wordMarkArea = juce::Rectangle<int>(area.getX(), top + 16, a, 85).toFloat();
    auto bottomRow = area.removeFromBottom(34);
    speaker.setBounds(bottomRow.removeFromLeft(a / 2));
    headphones.setBounds(bottomRow);
    area.removeFromBottom(8);
    auto row = area.removeFromBottom(34);
    const int g = (int) ((float) a / 3.1f);
    talk.setBounds(row.removeFromLeft(g));
    // Takes what two outer buttons leave over, so that rounding does not open a gap at the row's
    // end.
    polarity.setBounds(row.removeFromLeft(a - 2 * g));
    mono.setBounds(row);
}

void dravikMonitorControls::paint(juce::Graphics& g)
{
    // Drawn here rather than as child components, whose bounds would be those of the drawings
    // before they are scaled into their rectangles.
    if (makerLogo != nullptr)
        makerLogo->drawWithin(g, makerLogoArea, juce::RectanglePlacement::centred, 1.0f);
    if (wordMark != nullptr)
        wordMark->drawWithin(g, wordMarkArea, juce::RectanglePlacement::centred, 1.0f);
}

// Model to buttons. dontSendNotification keeps an update from coming back as a click and being
// written to the model again. Properties whose value is not a bool are of no interest here and
// stop at the first test.
void dravikMonitorControls::propertyChanged(int property, const juce::var& value)
{
    if (!value.isBool())
        return;
    const bool on = (bool) value;
    switch (property)
    {
        // Cut is the inverse of the lit state: a cut of true turns the speaker button off. The
        // headphones work the same way, and modifierKeyButtonClicked() inverts both again on the
        // way out.
        case MonitorControllerModel::cutProperty:
            speaker.setToggleState(!on, juce::dontSendNotification);
            break;
        case MonitorControllerModel::monoProperty:
            mono.setToggleState(on, juce::dontSendNotification);
            break;
        case MonitorControllerModel::polarityProperty:
            polarity.setToggleState(on, juce::dontSendNotification);
            break;
        case MonitorControllerModel::talkbackProperty:
            talk.setToggleState(on, juce::dontSendNotification);
            break;
        case MonitorControllerModel::headphoneCutProperty:
            headphones.setToggleState(!on, juce::dontSendNotification);
            break;
        default:
            break;
    }
}

// Buttons to model. The state is flipped first and the new value then goes to the setter that
// belongs to the button, so the button changes without waiting for the model's answer.
void dravikMonitorControls::modifierKeyButtonClicked(ModifierKeyButton* button, const juce::ModifierKeys&)
{
    button->setToggleState(!button->getToggleState(), juce::dontSendNotification);
    const bool s = button->getToggleState();
    if (button == &talk)
        monitor.setTalkback(s);
    else if (button == &polarity)
        monitor.setPolarity(s);
    else if (button == &mono)
        monitor.setMono(s);
    else if (button == &speaker)
        monitor.setCut(!s);
    else if (button == &headphones)
        monitor.setHeadphoneCut(!s);
}

// ---------------------------------------------------------------------------------------------
MonitorSectionComponent::MonitorSectionComponent(OstridInterface& f, ModernWindowContent& c,
                                                 std::unique_ptr<juce::Component> monitorControls,
                                                 juce::ApplicationCommandManager* commands)
    : facade(f), content(c), controls(std::move(monitorControls))
{
    for (auto* b : {&mic, &optical, &daw})
    {
        b->addListener(this);
        // Gives the section enter and exit events from the buttons, nested children included,
        // which drive the strip highlight.
        b->addMouseListener(&mouseEvents, true);
        addAndMakeVisible(*b);
    }
    mouseEvents.addListener(this);
    if (controls != nullptr)
        addAndMakeVisible(*controls);
    // Registration calls back into getAllCommands() and getCommandInfo(), which asks the content
    // for its panel states, so content must be set and its panels initialised by now.
    if (commands != nullptr)
        commands->registerAllCommandsForTarget(this);
    // ModernWindowContent reads a section's width right after creating it and reserves that much
    // room, so the width here is also the one used in the window.
    setSize(200, 640);
}

MonitorSectionComponent::~MonitorSectionComponent()
{
    // The content keeps a bare pointer to its listeners, so this has to happen while the content
    // is still alive.
    content.removeListener(this);
    for (auto* b : {&mic, &optical, &daw})
        b->removeMouseListener(&mouseEvents);
}

// Ties panel numbers to buttons for clicks, commands and state updates alike. Numbers outside 0 to
// 2 give null, which perform() uses to turn down foreign commands.
juce::Button* MonitorSectionComponent::buttonForPanel(int panel)
{
    switch (panel)
    {
        case 0:
            return &mic;
        case 1:
            return &optical;
        case 2:
            return &daw;
        default:
            return nullptr;
    }
}

// Also covers changes that did not start at these buttons, such as a restored view state. The
// states are set silently, otherwise buttonClicked() would call setPanelVisible() again from
// within its own notification.
void MonitorSectionComponent::panelLayoutChanged()
{
    for (int panel = 0; panel < 3; ++panel)
        buttonForPanel(panel)->setToggleState(content.isPanelVisible(panel), juce::dontSendNotification);
}

// Can run several times as parents are added; the content ignores a listener it already has. The
// buttons are brought up to date at once, as earlier panel changes were not reported to them.
void MonitorSectionComponent::parentHierarchyChanged()
{
    content.addListener(this);
    panelLayoutChanged();
}

// Commands that this section does not handle go on to the facade.
juce::ApplicationCommandTarget* MonitorSectionComponent::getNextCommandTarget()
{
    return &facade;
}

void MonitorSectionComponent::getAllCommands(juce::Array<juce::CommandID>& ids)
{
    ids.addArray({showAnalogueInputs, showDigitalInputs, showDawReturns});
}

void MonitorSectionComponent::getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info)
{
    // The ids must be consecutive and in panel order, since the panel number is their distance
    // from the first. showDawReturns gives panel 2 and with it the key 3 below.
    const int panel = id - showAnalogueInputs;
    switch (id)
    {
        case showAnalogueInputs:
            info.setInfo("Show Analogue Inputs", "Show analogue inputs.", "General", 0);
            break;
        case showDigitalInputs:
            info.setInfo("Show Digital Inputs", "Show digital inputs.", "General", 0);
            break;
        case showDawReturns:
            info.setInfo("Show DAW Returns", "Show DAW returns.", "General", 0);
            break;
        default:
            return;
    }
    info.addDefaultKeypress('1' + panel, juce::ModifierKeys::commandModifier);
    info.setActive(true);
    info.setTicked(content.isPanelVisible(panel));
}

bool MonitorSectionComponent::perform(const InvocationInfo& info)
{
    const int panel = info.commandID - showAnalogueInputs;
    auto* button = buttonForPanel(panel);
    if (button == nullptr)
        return false;
    // Goes through the button instead of calling the content directly: the synchronous
    // notification runs buttonClicked(), which switches the panel, so a command and a click share
    // one path. A notification is sent when the toggle state changes, which relies on the button
    // matching the panel beforehand.
    button->setToggleState(!content.isPanelVisible(panel), juce::sendNotificationSync);
    return true;
}

// Expects the toggle state to hold the new value already, and passes it on as the wanted
// visibility.
void MonitorSectionComponent::buttonClicked(juce::Button* button)
{
    for (int panel = 0; panel < 3; ++panel)
        if (button == buttonForPanel(panel))
            content.setPanelVisible(panel, button->getToggleState());
}

void MonitorSectionComponent::componentMouseEnter(const juce::MouseEvent&)
{
    // Panel 4 is the strip highlight. The content does not store it, so the exit handler has to
    // switch it off explicitly.
    content.setPanelVisible(4, true);
}

void MonitorSectionComponent::componentMouseExit(const juce::MouseEvent&)
{
    content.setPanelVisible(4, false);
}

void MonitorSectionComponent::resized()
{
    auto area = getLocalBounds();
    area.removeFromTop(25);
    auto row = area.removeFromTop(30).reduced(25, 0);
    const int t = row.getWidth() / 3;
    mic.setBounds(row.removeFromLeft(t));
    optical.setBounds(row.removeFromLeft(t));
    // The last button takes the rest of the row: a width of 150 gives three times 50, while 152
    // gives 50, 50 and 52.
    daw.setBounds(row);
    if (controls != nullptr)
        controls->setBounds(area);
}

void MonitorSectionComponent::paint(juce::Graphics& g)
{
    g.fillAll(getLookAndFeel().findColour(KivoModernLookAndFeel::lightPanelColourId));
}

// ---------------------------------------------------------------------------------------------
MasterSectionComponent::MasterSectionComponent(OstridInterface& facade, ModernWindowContent& c)
    : content(c),
      flex(juce::FlexBox::Direction::column, juce::FlexBox::Wrap::noWrap, juce::FlexBox::AlignContent::flexStart,
           juce::FlexBox::AlignItems::flexStart, juce::FlexBox::JustifyContent::flexStart)
{
    auto* mixer = facade.getMixerModel();
    if (mixer != nullptr)
        outputs = mixer->getOutputChannels();
    // Neighbouring outputs form a pair, so ten outputs give five masters, and a last output
    // without a partner is left out. Without a mixer the list stays empty and the loop body, which
    // dereferences the mixer, does not run.
    for (size_t i = 0; i + 1 < outputs.size(); i += 2)
    {
        const int k = (int) (i / 2);
        auto master = std::make_unique<MixMasterComponent>(
            *outputs[i], *outputs[i + 1], [this, k](int) { select(k); }, *mixer->getMonitorController());
        // The first master starts expanded, matching the content's initial mix of 0. One at 253
        // and four at 100 add up to the height of 653 set below.
        const float h = k == 0 ? 253.0f : 100.0f;
        flex.items.add(juce::FlexItem(*master).withMinWidth(220.0f).withMinHeight(h));
        addAndMakeVisible(*master);
        masters.push_back(std::move(master));
    }
    if (!masters.empty())
        masters.front()->setExpanded(true);
    // Comes after the masters are added, so the resize it causes places them.
    setSize(220, 653);
    // An opaque component has to cover its whole area itself, which paint() does with its fill.
    setOpaque(true);
}

MasterSectionComponent::~MasterSectionComponent() = default;

MixMasterComponent* MasterSectionComponent::getMixMaster(int index) const
{
    return juce::isPositiveAndBelow(index, (int) masters.size()) ? masters[(size_t) index].get() : nullptr;
}

// k is at once the index of the master, of its flex item and of the mix, so the three must stay in
// the same order. The masters are first collapsed together and then one is expanded, which leaves
// at most one open whatever was open before.
void MasterSectionComponent::select(int k)
{
    for (int i = 0; i < (int) masters.size(); ++i)
    {
        // Animates each item towards its new height; the chosen one grows to 253 while the others
        // go to 100, so the total stays the same.
        flexAnimator.animateFlexItem(flex, i, 220.0f, i == k ? 253.0f : 100.0f, animationMs, 0.0, 0.0);
        masters[(size_t) i]->setExpanded(false);
    }
    if (auto* m = getMixMaster(k))
        m->setExpanded(true);
    // Passes the choice to the strips; the content returns early when this mix is already
    // selected.
    content.setSelectedMix(k);
}

void MasterSectionComponent::resized()
{
    flex.bounds = getLocalBounds();
    flex.performLayout();
}

void MasterSectionComponent::paint(juce::Graphics& g)
{
    g.fillAll(getLookAndFeel().findColour(KivoModernLookAndFeel::buttonOffColourId));
}
