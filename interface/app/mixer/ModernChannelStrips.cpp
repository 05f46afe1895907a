/*
 * Builds the strips for a single input, a linked pair and the talkback input on shared base
 * classes. Clicks and drags write to the model, and model changes arrive in the propertyChanged
 * overloads, which set the controls with dontSendNotification so that nothing is written back in a
 * loop. setMix moves a strip to another mix by having its ChannelBaseComponent swap the MixerNode
 * it listens to. A strip and the base laid over it both divide the area below the name, so their
 * resized methods have to be changed together.
 */
#include "ModernChannelStrips.h"

#include "KivoModel/LevelScale.h"
#include "KivoModel/MixerModel.h"
#include "views/KivoModernLookAndFeel.h"

namespace
{
constexpr int nameProperty = InputChannelModel::nameProperty;

juce::Colour lookColour(juce::Component& c, int id)
{
    return c.getLookAndFeel().findColour(id);
}

// Takes the strip's button row off the area below the name, skipping the pan knob's third above
// it; the rest of the area is left for the meters and fader.
juce::Rectangle<int> takeButtonRow(juce::Rectangle<int>& area)
{
    // The second division works on what the first one left. With the usual 100 x 577 area, 192 are
    // skipped and 385 remain, the row takes 64 of them and the buttons get 80 x 32 in its middle.
    // The caller's area is left 321 high.
    area.removeFromTop(area.getHeight() / 3);
    const auto row = area.removeFromTop(area.getHeight() / 6);
    return row.withSizeKeepingCentre((int) ((float) row.getWidth() * 0.8f), row.getHeight() / 2);
}

// A microphone, drawn on a 225 x 225 grid.
juce::Path microphonePath()
{
    juce::Path p;
    p.addRoundedRectangle(80.0f, 20.0f, 65.0f, 110.0f, 32.0f);
    juce::Path cradle;
    cradle.startNewSubPath(55.0f, 100.0f);
    cradle.cubicTo(55.0f, 175.0f, 170.0f, 175.0f, 170.0f, 100.0f);
    // The curve's lowest point is at y 156.25, so a stem starting at 158 begins inside its 12 wide
    // stroke and leaves no gap.
    cradle.startNewSubPath(112.5f, 158.0f);
    cradle.lineTo(112.5f, 195.0f);
    cradle.startNewSubPath(80.0f, 200.0f);
    cradle.lineTo(145.0f, 200.0f);
    // The icon is drawn with fillPath, which would fill the open curve as a solid shape, so its
    // lines are turned into outlines first.
    juce::Path stroked;
    juce::PathStrokeType(12.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath(stroked, cradle);
    p.addPath(stroked);
    return p;
}
} // namespace

// ---------------------------------------------------------------------------------------------
ChannelBaseComponent::ChannelBaseComponent(InputChannelModel& c, bool showFader) : channel(c)
{
    setName("Channel Base Component");
    // The base lies over its whole strip: only its own controls take the mouse, so the strip's
    // buttons beside them stay clickable.
    setInterceptsMouseClicks(false, true);
    gainButton.setButtonText("10\ndB");
    gainButton.setClickingTogglesState(true);
    polarityButton.setClickingTogglesState(true);
    if (channel.isGainBoostAvailable())
        addAndMakeVisible(gainButton);
    if (channel.isPolarityAvailable())
        addAndMakeVisible(polarityButton);
    addAndMakeVisible(panKnob);

    fader.setRange(MixerNode::minLevel, MixerNode::maxLevel);
    fader.setSliderStyle(juce::Slider::LinearVertical);
    fader.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    fader.setScale(getFaderScale());
    // A click beside the thumb must not make the level jump; drags count from the current value.
    fader.setSliderSnapsToMousePosition(false);
    fader.setValue(0.0, juce::dontSendNotification);
    if (showFader)
        addAndMakeVisible(fader);

    fader.addListener(this);
    panKnob.addListener(this);
    fader.addMouseListener(&mouseEvents, true);
    panKnob.addMouseListener(&mouseEvents, true);
    mouseEvents.addListener(this);
    gainButton.addListener(static_cast<ModifierKeyButton::Listener*>(this));
    polarityButton.addListener(static_cast<ModifierKeyButton::Listener*>(this));

    channel.addListener(this);
    if (channel.getNumNodes() > 0)
        setMixNode(0);
}

ChannelBaseComponent::~ChannelBaseComponent()
{
    // Nodes and channels belong to the model and outlive this component, so they must not keep a
    // pointer to it.
    if (node != nullptr)
        node->removeListener(this);
    channel.removeListener(this);
    // mouseEvents is declared after both controls and therefore destroyed before them, so they
    // have to let go of it here.
    fader.removeMouseListener(&mouseEvents);
    panKnob.removeMouseListener(&mouseEvents);
}

// Binds the controls to the channel's send into the given mix. An index without a node leaves node
// null, and slider moves then do nothing. The old node is released before the new one is looked
// up, so one node at a time reports here. Linked nodes are written to but not listened to, and a
// linked channel without this mix is skipped.
void ChannelBaseComponent::setMixNode(int mix)
{
    mixIndex = mix;
    if (node != nullptr)
        node->removeListener(this);
    auto nodes = channel.getMixNodes();
    node = juce::isPositiveAndBelow(mix, (int) nodes.size()) ? nodes[(size_t) mix] : nullptr;
    if (node != nullptr)
        node->addListener(this);
    linkedNodes.clearQuick();
    for (auto* other : linkedChannels)
    {
        auto otherNodes = other->getMixNodes();
        if (juce::isPositiveAndBelow(mix, (int) otherNodes.size()))
            linkedNodes.add(otherNodes[(size_t) mix]);
    }
}

// Adding a channel twice has no effect. setMixNode runs again with the same mix to fill
// linkedNodes for the new channel.
void ChannelBaseComponent::addLinkedChannel(InputChannelModel& other)
{
    linkedChannels.addIfNotAlreadyThere(&other);
    setMixNode(mixIndex);
}

void ChannelBaseComponent::setFaderOffset(float offset)
{
    faderOffset = offset;
    // A new offset does not change the bounds, so no layout would follow by itself.
    resized();
}

// At a height of 577 the button row takes 30, the pan knob's space 192, the gap for the strip's
// own buttons 96, and the fader the remaining 259. A left channel without a gain button has its
// polarity button in the left half, where a right channel has it in the right half, so the two
// mirror each other in a stereo strip.
void ChannelBaseComponent::resized()
{
    auto area = getLocalBounds();
    const int h = getHeight();
    auto row = area.removeFromTop(30);
    const int half = row.getWidth() / 2;
    if (!gainButton.isVisible() && channel.getMode() == InputChannelModel::stereoLeftMode)
    {
        polarityButton.setBounds(row.removeFromLeft(half));
        gainButton.setBounds(row);
    }
    else
    {
        gainButton.setBounds(row.removeFromLeft(half));
        polarityButton.setBounds(row);
    }
    panKnob.setBounds(area.removeFromTop(h / 3).reduced(4));
    area.removeFromTop(h / 6);
    fader.setBounds(area.withTrimmedLeft((int) faderOffset));
    // A drag of h - 66 pixels, 511 at a height of 577, covers the fader's full range. The lower
    // limit of 1 matters because the base can be laid out before it has a size.
    fader.setMouseDragSensitivity(juce::jmax(1, h - 66));
}

void ChannelBaseComponent::propertyChanged(MixerNode* changed, int property, const juce::var& value)
{
    if (changed != node)
        return;
    if (property == MixerNode::levelProperty)
        fader.setValue((double) value, juce::dontSendNotification);
    else if (property == MixerNode::panProperty)
        panKnob.setValue((double) value, juce::dontSendNotification);
}

void ChannelBaseComponent::propertyChanged(InputChannelModel*, int property, const juce::var& value)
{
    if (property == InputChannelModel::polarityProperty)
        polarityButton.setToggleState((bool) value, juce::dontSendNotification);
    else if (property == InputChannelModel::gainBoostProperty)
        gainButton.setToggleState((bool) value, juce::dontSendNotification);
    else if (property == InputChannelModel::modeProperty)
        resized();
}

// Pan goes to this channel's node alone, so the inputs of a linked pair keep separate pan
// positions, while a level is also written to the linked nodes.
void ChannelBaseComponent::sliderValueChanged(juce::Slider* slider)
{
    if (node == nullptr)
        return;
    if (slider == &panKnob)
        node->setPan(panKnob.getValue());
    else if (slider == &fader)
    {
        const double level = fader.getValue();
        node->setLevel(level);
        for (auto* n : linkedNodes)
            n->setLevel(level);
    }
}

// Releasing the mouse with Alt held resets pan to 0.5 or level to 0.0, here and on the linked
// nodes. It acts on release, so it overrides what the same drag has set. The event may come from a
// child of the knob or fader, hence isParentOf.
void ChannelBaseComponent::componentMouseUp(const juce::MouseEvent& e)
{
    if (node == nullptr || !e.mods.isAltDown())
        return;
    if (e.eventComponent == &panKnob || panKnob.isParentOf(e.eventComponent))
    {
        node->setPan(0.5);
        for (auto* n : linkedNodes)
            n->setPan(0.5);
    }
    else if (e.eventComponent == &fader || fader.isParentOf(e.eventComponent))
    {
        node->setLevel(0.0);
        for (auto* n : linkedNodes)
            n->setLevel(0.0);
    }
}

// The buttons toggle themselves before they report the click, so getToggleState() is already the
// new state.
void ChannelBaseComponent::modifierKeyButtonClicked(ModifierKeyButton* button, const juce::ModifierKeys&)
{
    if (button == &gainButton)
        channel.setGainBoost(gainButton.getToggleState());
    else if (button == &polarityButton)
        channel.setPolarity(polarityButton.getToggleState());
}

// ---------------------------------------------------------------------------------------------
ModernStripBase::ModernStripBase(const juce::String& componentName, InputChannelModel& c,
                                 const juce::String& colourName, int meterCount)
    : ModernChannelStripComponent(componentName), channel(c), name("Scribble Strip", c.getChannelDefinition().kind),
      colourBar(colourName, 0), meters(meterCount, [&mixer = c.getMixer()] { mixer.resetIndicators(); })
{
    // This class does not register with the channel; the concrete strips do so in their own
    // constructors. The callback given to the meters holds a reference to the mixer, which must
    // outlive them.
    addAndMakeVisible(name);
    name.getNameEditor().addListener(this);
}

ModernStripBase::~ModernStripBase()
{
    name.getNameEditor().removeListener(this);
}

// Must be called from a concrete strip's constructor: setMix is pure virtual in this class, and
// setSize runs the strip's resized, which needs its controls to exist. The colour bar is 80 high
// and reaches over the name and the controls below it, so it is added last and lets clicks
// through.
void ModernStripBase::finishStrip(int mix, int width)
{
    addAndMakeVisible(meters);
    addAndMakeVisible(colourBar);
    colourBar.setInterceptsMouseClicks(false, false);
    setMix(mix);
    setSize(width, 640);
    name.setShowType(false);
    setOpaque(true);
}

void ModernStripBase::placeMeters(juce::Rectangle<int> column, float widthShare)
{
    meters.setBounds(column.withSizeKeepingCentre((int) ((float) column.getWidth() * widthShare), column.getHeight()));
}

// Of the 640 height, 8 go at the bottom, 4 at the top and 51 to the name, which leaves 577 from y
// 55 down. The colour bar is placed separately and overlaps this area.
juce::Rectangle<int> ModernStripBase::layoutHead()
{
    auto area = getLocalBounds();
    area.removeFromBottom(8);
    colourBar.setBounds(area.getX(), 0, area.getWidth(), 80);
    area.removeFromTop(4);
    name.setBounds(area.removeFromTop(51));
    return area;
}

void ModernStripBase::paint(juce::Graphics& g)
{
    // Filling the whole strip is what setOpaque(true) in finishStrip promises; without it, old
    // pixels would show through.
    g.fillAll(lookColour(*this, KivoModernLookAndFeel::buttonOffColourId));
    g.setColour(lookColour(*this, KivoModernLookAndFeel::outlineColourId));
    g.drawHorizontalLine(55, 0.0f, (float) getWidth());
    g.drawVerticalLine(0, 0.0f, (float) getHeight());
}

// The name's editor is the one label listened to, so the argument need not be checked.
void ModernStripBase::labelTextChanged(juce::Label* label)
{
    channel.setName(label->getText());
}

void ModernStripBase::propertyChanged(InputChannelModel* from, int property, const juce::var& value)
{
    if (from != &channel)
        return;
    if (property == nameProperty)
        name.getNameEditor().setText(value.toString(), juce::dontSendNotification);
    else if (property == InputChannelModel::meterProperty)
        meters.setLevel(0, (float) (double) value);
    else if (property == InputChannelModel::indicatorProperty)
        meters.setIndicator(0, (int) value);
}

// ---------------------------------------------------------------------------------------------
SoloMuteStrip::SoloMuteStrip(const juce::String& componentName, InputChannelModel& c, const juce::String& colourName,
                             int meterCount, const juce::String& soloText, const juce::String& muteText)
    : ModernStripBase(componentName, c, colourName, meterCount)
{
    soloButton.setButtonText(soloText);
    muteButton.setButtonText(muteText);
    soloButton.setClickingTogglesState(true);
    muteButton.setClickingTogglesState(true);
    soloButton.lightAsSolo();
    muteButton.lightAsMute();
    addAndMakeVisible(soloButton);
    addAndMakeVisible(muteButton);
    soloButton.addListener(static_cast<ModifierKeyButton::Listener*>(this));
    muteButton.addListener(static_cast<ModifierKeyButton::Listener*>(this));
}

// With an odd width the spare pixel goes to the mute button: 81 gives 40 and 41.
void SoloMuteStrip::layoutSoloMute(juce::Rectangle<int> row)
{
    soloButton.setBounds(row.removeFromLeft(row.getWidth() / 2));
    muteButton.setBounds(row);
}

void SoloMuteStrip::propertyChanged(InputChannelModel* from, int property, const juce::var& value)
{
    // The base handles name, meter and indicator, and its early return does not end this method,
    // so the channel is tested again below.
    ModernStripBase::propertyChanged(from, property, value);
    if (from != &channel)
        return;
    if (property == InputChannelModel::cutProperty)
        muteButton.setToggleState((bool) value, juce::dontSendNotification);
    else if (property == InputChannelModel::soloProperty)
        soloButton.setToggleState((bool) value, juce::dontSendNotification);
}

// ---------------------------------------------------------------------------------------------
MonoChannelComponent::MonoChannelComponent(int mix, InputChannelModel& c)
    : SoloMuteStrip("Mono Channel Component", c, "Mono Channel Colour Indicator", 1, "S", "M"), base(c, true)
{
    setName("Mono Channel");
    addAndMakeVisible(base);
    // Registered here rather than in a base class, so that callbacks meet the complete strip; the
    // destructor unregisters before the controls go.
    channel.addListener(this);
    finishStrip(mix, 100);
}

MonoChannelComponent::~MonoChannelComponent()
{
    channel.removeListener(this);
}

void MonoChannelComponent::setMix(int mix)
{
    colourBar.setColourIndex(mix, true);
    base.setMixNode(mix);
}

// The base gets the whole area before takeButtonRow cuts it down. At a width of 100 the fader
// starts at x 43 and the meter column runs from 3 to 45, with meters 31 wide in its middle.
void MonoChannelComponent::resized()
{
    auto area = layoutHead();
    const int w = getWidth();
    base.setBounds(area);
    base.setFaderOffset(0.43f * (float) w);
    layoutSoloMute(takeButtonRow(area));
    auto column = area.removeFromLeft((int) (0.45f * (float) w)).withTrimmedLeft(3);
    placeMeters(column, 0.75f);
}

void MonoChannelComponent::modifierKeyButtonClicked(ModifierKeyButton* button, const juce::ModifierKeys& mods)
{
    if (button == &soloButton)
        channel.setSolo(soloButton.getToggleState(), mods.isCtrlDown());
    else if (button == &muteButton)
        channel.setCut(muteButton.getToggleState());
}

// ---------------------------------------------------------------------------------------------
StereoChannelComponent::StereoChannelComponent(int mix, InputChannelModel& left, InputChannelModel& r)
    : SoloMuteStrip("Stereo Channel Component", left, "Stereo Channel Colour Indicator", 2, "SOLO", "MUTE"), right(r),
      leftBase(left, false), rightBase(r, true)
{
    // The pair shares the right base's fader, as the left base was made without a visible one;
    // this link makes it set the left level too.
    rightBase.addLinkedChannel(left);
    addAndMakeVisible(leftBase);
    addAndMakeVisible(rightBase);
    channel.addListener(this);
    right.addListener(this);
    finishStrip(mix, 200);
}

StereoChannelComponent::~StereoChannelComponent()
{
    right.removeListener(this);
    channel.removeListener(this);
}

void StereoChannelComponent::setMix(int mix)
{
    colourBar.setColourIndex(mix, true);
    leftBase.setMixNode(mix);
    rightBase.setMixNode(mix);
}

// Each base gets 100 of the 200 width. The left one shows no fader, so the space under its pan
// knob holds both meters, 57 wide in a column from x 12 to 100.
void StereoChannelComponent::resized()
{
    auto area = layoutHead();
    const int w = getWidth();
    auto bases = area;
    leftBase.setBounds(bases.removeFromLeft(bases.getWidth() / 2));
    rightBase.setBounds(bases);
    leftBase.setFaderOffset(0.0f);
    rightBase.setFaderOffset(0.0f);
    layoutSoloMute(takeButtonRow(area));
    auto column = area.removeFromLeft((int) (0.5f * (float) w)).withTrimmedLeft(12);
    placeMeters(column, 0.65f);
}

// The right channel supplies just the second meter and its indicator. Name, solo and mute are
// shown from the left channel, so the right one's changes to them end here.
void StereoChannelComponent::propertyChanged(InputChannelModel* from, int property, const juce::var& value)
{
    if (from == &right)
    {
        if (property == InputChannelModel::meterProperty)
            meters.setLevel(1, (float) (double) value);
        else if (property == InputChannelModel::indicatorProperty)
            meters.setIndicator(1, (int) value);
        return;
    }
    SoloMuteStrip::propertyChanged(from, property, value);
}

void StereoChannelComponent::modifierKeyButtonClicked(ModifierKeyButton* button, const juce::ModifierKeys& mods)
{
    if (button == &soloButton)
    {
        const bool on = soloButton.getToggleState();
        // The Ctrl state goes with the left channel's call alone.
        channel.setSolo(on, mods.isCtrlDown());
        right.setSolo(on, false);
    }
    else if (button == &muteButton)
    {
        const bool cut = muteButton.getToggleState();
        channel.setCut(cut);
        right.setCut(cut);
    }
}

// ---------------------------------------------------------------------------------------------
TalkbackChannelComponent::TalkbackChannelComponent(int mix, InputChannelModel& c, MonitorControllerModel& m)
    : ModernStripBase("Talkback Channel Component", c, "Talkback Channel Colour Indicator", 1), monitor(m),
      base(c, true)
{
    setName("Talkback Channel");
    talkbackLabel.setFont(juce::Font(10.0f, juce::Font::plain).withExtraKerningFactor(0.1f));
    talkbackLabel.setColour(juce::Label::textColourId, lookColour(*this, KivoModernLookAndFeel::secondaryTextColourId));
    talkbackLabel.setJustificationType(juce::Justification::centredTop);
    talkbackButton.setButtonText("TB");
    talkbackButton.setClickingTogglesState(true);
    addAndMakeVisible(talkbackLabel);
    addAndMakeVisible(talkbackButton);
    addAndMakeVisible(base);
    talkbackButton.addListener(static_cast<ModifierKeyButton::Listener*>(this));
    channel.addListener(this);
    monitor.addListener(this);
    finishStrip(mix, 100);
}

TalkbackChannelComponent::~TalkbackChannelComponent()
{
    monitor.removeListener(this);
    channel.removeListener(this);
}

// Mix 0 has no fader or pan knob here and shows the microphone instead. The layout depends on
// showSends but the size does not change, so resized and repaint are called by hand. From the
// constructor this happens while the strip still has no size.
void TalkbackChannelComponent::setMix(int mix)
{
    colourBar.setColourIndex(mix, true);
    base.setMixNode(mix);
    showSends = mix != 0;
    base.getFader().setVisible(showSends);
    base.getPanKnob().setVisible(showSends);
    resized();
    repaint();
}

void TalkbackChannelComponent::resized()
{
    auto area = layoutHead();
    const int w = getWidth();
    // Kept because takeButtonRow shortens area, while the icon is placed in the full area's top
    // third.
    const auto belowName = area;
    base.setBounds(area);
    base.setFaderOffset(0.43f * (float) w);
    auto row = takeButtonRow(area);
    talkbackButton.setBounds(row.withSizeKeepingCentre(row.getWidth() / 2, row.getHeight()));
    juce::Rectangle<int> column;
    if (showSends)
        column = area.removeFromLeft((int) (0.45f * (float) w)).withTrimmedLeft(3);
    else
        column = area.reduced((int) (0.2f * (float) w), 0);
    placeMeters(column, 0.75f);
    talkbackLabel.setBounds(0, 220, w, 50);
    const auto third = belowName.withHeight(belowName.getHeight() / 3);
    // For a 100 wide strip the third is 192 high from y 55, so the 50 x 50 icon is centred at (50,
    // 151), where the pan knob would be. Before the strip has a size the centre is at x 0, and the
    // empty rectangle keeps paint from drawing an icon.
    iconArea = third.getCentre().toFloat().x > 0
                   ? juce::Rectangle<float>(50.0f, 50.0f).withCentre(third.getCentre().toFloat())
                   : juce::Rectangle<float>();
}

void TalkbackChannelComponent::paint(juce::Graphics& g)
{
    ModernStripBase::paint(g);
    if (showSends || iconArea.isEmpty())
        return;
    auto icon = microphonePath();
    g.setColour(iconLit ? juce::Colours::white : juce::Colour(0xFF2F3032));
    g.fillPath(icon, icon.getTransformToScaleToFit(iconArea, true));
}

// Monitor changes arrive here, apart from the channel's, which go to the inherited overload. The
// icon is painted and not a component, so it needs the repaint.
void TalkbackChannelComponent::propertyChanged(int property, const juce::var& value)
{
    if (property != MonitorControllerModel::talkbackProperty || !value.isBool())
        return;
    talkbackButton.setToggleState((bool) value, juce::dontSendNotification);
    iconLit = (bool) value;
    repaint();
}

void TalkbackChannelComponent::modifierKeyButtonClicked(ModifierKeyButton* button, const juce::ModifierKeys&)
{
    if (button == &talkbackButton)
        monitor.setTalkback(talkbackButton.getToggleState());
}
