/*
 * Runs one output pair's master strip as it moves between collapsed and expanded. The constructor
 * turns a layout table into two lists of animation steps; setExpanded starts one of them together
 * with a timer that fades the name colour and then hides what the new state doesn't show. A click
 * only calls the select callback, and the strip neither expands nor resizes itself. Model reports
 * set the name, knob and solo button without notification, so they aren't written back, while the
 * user's edits reach the models through the listener methods.
 */
#include "MixMasterComponent.h"

#include "views/ChannelStripName.h"
#include "views/KivoModernLookAndFeel.h"

namespace
{
const char* allowedNameCharacters = "1234567890-=_+qwertyuiopQWERTYUIOPasdfghjklASDFGHJKL;:zxcvbnmZXCVBNM,./?!&*() ";

juce::Font lookFont(const juce::String& typeface, float height, float kerning)
{
    return juce::Font(typeface, height, juce::Font::plain).withExtraKerningFactor(kerning);
}

} // namespace

MixMasterComponent::MixMasterComponent(MixerOutputChannelModel& l, MixerOutputChannelModel& r,
                                       std::function<void(int)> selectCallback, MonitorControllerModel& m)
    : left(l), right(r), monitor(m), select(std::move(selectCallback))
{
    auto& look = getLookAndFeel();
    // Both ends start with the same colour, so the name keeps its colour until the first expansion
    // puts a strip colour at the far end.
    nameGradient =
        juce::ColourGradient(look.findColour(KivoModernLookAndFeel::secondaryTextColourId), 0.0f, 0.0f,
                             look.findColour(KivoModernLookAndFeel::secondaryTextColourId), 1.0f, 0.0f, false);

    name.setText(left.getName(), juce::dontSendNotification);
    name.setJustificationType(juce::Justification::centredLeft);
    // Editing starts on a double click, which leaves the single click for selecting the strip;
    // losing focus keeps the typed text.
    name.setEditable(false, true, false);
    name.setColour(juce::TextEditor::textColourId, juce::Colours::white);
    name.setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    name.setInputRestrictions(16, allowedNameCharacters);
    name.addListener(this);
    addAndMakeVisible(name);

    kindLabel.setText(isCue() ? "CUE MASTER" : "MIX MASTER", juce::dontSendNotification);
    kindLabel.setFont(lookFont("T-Star Pro Regular", 12.0f, 0.1f));
    kindLabel.setJustificationType(juce::Justification::centredLeft);
    kindLabel.setEditable(false);
    kindLabel.setColour(juce::Label::textColourId, juce::Colour(0xFF808080));
    kindLabel.setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    addChildComponent(kindLabel);

    // A pair whose global output is 0 gets no solo button, so later uses must test solo for null.
    if (left.getGlobalOutput() > 0)
    {
        solo = std::make_unique<IlluminatedButton>("Master Solo Button", 3);
        solo->setButtonText("S");
        solo->lightAsSolo();
        solo->setClickingTogglesState(true);
        solo->addListener(static_cast<ModifierKeyButton::Listener*>(this));
        addAndMakeVisible(*solo);
    }
    if (isCue())
    {
        addChildComponent(levelKnob);
        levelKnob.addListener(this);
    }
    addChildComponent(meterA);
    addChildComponent(meterB);
    addAndMakeVisible(levelBar);
    addChildComponent(history);

    using R = juce::Rectangle<int>;
    // Each row holds the collapsed and expanded bounds, the alpha for each, then delay and
    // duration in ms for collapsing and for expanding. The level knob fades out at once over 150
    // ms, but waits 150 ms before fading in over 400. The level bar runs the other way, with alpha
    // 1 collapsed and 0 expanded.
    layout = {
        {&name, R(10, 10, 166, 80), R(10, 10, 166, 34), 1.0f, 1.0f, 0, 250, 0, 250},
        {&kindLabel, R(10, 44, 200, 12), R(10, 44, 200, 12), 0.0f, 1.0f, 0, 250, 0, 400},
        {&levelKnob, R(37, 82, 110, 110), R(37, 82, 110, 110), 0.0f, 1.0f, 0, 150, 150, 400},
        {&meterA, R(174, 56, 18, 163), R(174, 56, 18, 163), 0.0f, 1.0f, 0, 250, 150, 400},
        {&meterB, R(192, 56, 18, 163), R(192, 56, 18, 163), 0.0f, 1.0f, 0, 250, 150, 400},
        {&history, R(0, 232, 220, 21), R(0, 232, 220, 21), 0.0f, 1.0f, 0, 250, 0, 250},
        {&levelBar, R(0, 98, 220, 2), R(0, 98, 12, 2), 1.0f, 0.0f, 250, 250, 0, 250},
    };
    // This row must be added before the loop below takes addresses inside the table, as a later
    // push_back could move the rows and leave the steps dangling.
    if (solo != nullptr)
        layout.push_back({solo.get(), R(176, 33, 34, 34), R(176, 10, 34, 34), 1.0f, 1.0f, 0, 250, 0, 250});

    for (auto& item : layout)
    {
        item.child->setBounds(item.collapsed);
        item.child->setAlpha(item.collapseAlpha);
        // The level knob shows only on cue outputs.
        if (item.child == &levelKnob && !isCue())
            continue;
        collapseSteps.push_back(
            {item.child, false, &item.collapsed, item.collapseAlpha, item.collapseDelay, item.collapseMs, 0.0, 0.0});
        expandSteps.push_back(
            {item.child, false, &item.expanded, item.expandAlpha, item.expandDelay, item.expandMs, 0.0, 0.0});
    }
    name.setFont(lookFont("T-Star Pro Regular", 18.0f, 0.1f));
    applyFadeColour();

    // The true flag brings in the children's mouse events too, so a click on the name or a meter
    // also counts as a click on the strip.
    addMouseListener(&mouseWatcher, true);
    left.addListener(this);
    right.addListener(this);
    monitor.addListener(this);
    setSize(220, collapsedHeight);
}

// The outputs and the monitor controller are only referenced, so they must outlive the strip,
// which leaves their listener lists here.
MixMasterComponent::~MixMasterComponent()
{
    animator.getAnimator().cancelAllAnimations(false);
    monitor.removeListener(this);
    right.removeListener(this);
    left.removeListener(this);
    removeMouseListener(&mouseWatcher);
}

void MixMasterComponent::setExpanded(bool expand)
{
    // A repeated call for the current state must not restart the move.
    if ((state == 1) == expand)
        return;
    state = expand ? 1 : 0;
    if (!expand)
    {
        name.setFont(lookFont("T-Star Pro Regular", 18.0f, 0.1f));
        levelBar.setVisible(true);
    }
    else
    {
        name.setFont(lookFont("T-Star Pro Bold", 24.0f, 0.05f));
        auto& look = getLookAndFeel();
        // Integer division picks the colour: output 4 gives 2, and 8 or more stays at 4. The five
        // strip colour ids must therefore be consecutive.
        const int colourIndex = juce::jlimit(0, 4, left.getGlobalOutput() / 2);
        nameGradient = juce::ColourGradient(look.findColour(KivoModernLookAndFeel::secondaryTextColourId), 0.0f, 0.0f,
                                            look.findColour(KivoModernLookAndFeel::stripColour0Id + colourIndex), 1.0f,
                                            0.0f, false);
        // These are made visible before the steps start, since a hidden child would show nothing
        // of its fade from alpha 0.
        meterA.setVisible(true);
        meterB.setVisible(true);
        history.setVisible(true);
        if (isCue())
            levelKnob.setVisible(true);
    }
    startSteps(expand);
    meterA.setTranslucent(true);
    meterB.setTranslucent(true);
    levelBar.setOpaque(false);
    // fadePosition isn't reset, so a move reversed midway fades back from where it stands.
    startTimer(50);
}

void MixMasterComponent::startSteps(bool expand)
{
    // The kind label's expand step starts at once: it shows from the start of the move.
    if (expand)
        kindLabel.setVisible(true);
    animator.start(expand ? expandSteps : collapseSteps);
}

// Moves the fade by 0.1 a tick and cleans up one tick after it reaches its end. Ten additions of
// 0.1 fall just short of 1.0 in a double, so the eleventh tick lands on 1.0 and the twelfth cleans
// up. That is about 600 ms, longer than the slowest steps (550 ms expanding, 500 ms collapsing).
void MixMasterComponent::timerCallback()
{
    if (state == 1)
    {
        if (fadePosition < 1.0)
            fadePosition = juce::jmin(1.0, fadePosition + 0.1);
        else
        {
            meterA.setTranslucent(false);
            meterB.setTranslucent(false);
            levelBar.setOpaque(true);
            levelBar.setVisible(false);
            stopTimer();
        }
    }
    else
    {
        if (fadePosition > 0.0)
            fadePosition = juce::jmax(0.0, fadePosition - 0.1);
        else
        {
            meterA.setTranslucent(false);
            meterB.setTranslucent(false);
            levelBar.setOpaque(true);
            // Hidden only now, so that the children stay visible while the collapse steps fade
            // them out.
            history.setVisible(false);
            levelKnob.setVisible(false);
            meterA.setVisible(false);
            meterB.setVisible(false);
            kindLabel.setVisible(false);
            stopTimer();
        }
    }
    applyFadeColour();
    repaint();
}

void MixMasterComponent::finishFade()
{
    animator.stop();
    for (const auto& step : state == 1 ? expandSteps : collapseSteps)
    {
        step.component->setBounds(*step.targetBounds);
        step.component->setAlpha(step.finalAlpha);
    }
    // A full fade takes twelve calls, the last of which stops the timer; a fade already under way
    // ends the loop sooner.
    for (int i = 0; i < 12 && isTimerRunning(); ++i)
        timerCallback();
}

void MixMasterComponent::applyFadeColour()
{
    name.setColour(juce::Label::textColourId, nameGradient.getColourAtPosition(fadePosition));
}

void MixMasterComponent::paint(juce::Graphics& g)
{
    auto& look = getLookAndFeel();
    auto background = look.findColour(KivoModernLookAndFeel::sectionBackgroundColourId);
    if (mouseOver)
        background = background.brighter(0.01f);
    const auto expandedColour = look.findColour(KivoModernLookAndFeel::historyMeterBackgroundColourId);
    const float h = (float) getHeight();
    // The blend follows the height, not the state, so the background changes while the strip is
    // being resized: 100 gives 0, 253 gives 1.
    const float t = juce::jlimit(0.0f, 1.0f, (h - 100.0f) / 153.0f);
    g.fillAll(background.interpolatedWith(expandedColour, t));
    g.setColour(juce::Colour(0x1F7F7F7F));
    g.drawHorizontalLine(0, 0.0f, (float) getWidth());
    g.setColour(juce::Colour(0x2F000000));
    g.drawHorizontalLine(getHeight() - 1, 0.0f, (float) getWidth());
}

// Only a collapsed strip reacts. The callback may be empty, and is passed the height the strip
// needs when expanded.
void MixMasterComponent::pressed()
{
    if (state == 0 && select)
        select(expandedHeight);
}

void MixMasterComponent::hover(bool over)
{
    mouseOver = over;
    repaint();
}

void MixMasterComponent::sliderValueChanged(juce::Slider* slider)
{
    if (slider != &levelKnob)
        return;
    // Both sides get the same value, so a difference between their volumes ends here; the knob
    // itself follows the left side's reports.
    left.setVolume(levelKnob.getValue());
    right.setVolume(levelKnob.getValue());
}

void MixMasterComponent::modifierKeyButtonClicked(ModifierKeyButton* button, const juce::ModifierKeys&)
{
    // Solo indices count pairs from 0, so output 2 is index 0 and output 4 is index 1.
    if (solo != nullptr && button == solo.get())
        monitor.setChannelSolo(left.getGlobalOutput() / 2 - 1, solo->getToggleState());
}

void MixMasterComponent::propertyChanged(MixerOutputChannelModel* output, int property, const juce::var& value)
{
    const bool isLeft = output == &left;
    switch (property)
    {
        case MixerOutputChannelModel::volumeProperty:
            if (isLeft)
                levelKnob.setValue((double) value, juce::dontSendNotification);
            break;
        case MixerOutputChannelModel::nameProperty:
            if (isLeft)
                name.setText(value.toString(), juce::dontSendNotification);
            break;
        case MixerOutputChannelModel::meterProperty:
        {
            const float level = (float) (double) value;
            auto& meter = isLeft ? meterA : meterB;
            meter.getMeter().setLevel(level);
            meter.raisePeakLevel(level);
            // The history keeps the higher of its held level and the new one, from either side.
            // NaN counts as -128 here, while the meters and the bar get it unchanged.
            history.level = juce::jmax(history.level, std::isnan(level) ? -128.0f : level);
            levelBar.setLevel(level);
            break;
        }
        case MixerOutputChannelModel::indicatorProperty:
            (isLeft ? meterA : meterB).setIndicator((int) value);
            break;
        default:
            break;
    }
}

void MixMasterComponent::indexedPropertyChanged(int property, int index, const juce::var& value)
{
    // Inverts the index used when the button is clicked: index 1 matches output 4. Reports for
    // other pairs are ignored.
    if (property == MonitorControllerModel::auxMixSoloProperty && index * 2 + 2 == left.getGlobalOutput() &&
        value.isBool() && solo != nullptr)
        solo->setToggleState((bool) value, juce::dontSendNotification);
}

// The pair's name lives on the left output, which is also the only side whose name reports are
// shown.
void MixMasterComponent::labelTextChanged(juce::Label* label)
{
    if (label == &name)
        left.setName(name.getText());
}
