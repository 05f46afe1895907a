/*
 * Lets the user choose the talkback source: an input channel from a list, or an external device
 * set up in the selector. The monitor's talkback input is the state that counts; refresh() derives
 * the switch, the list selection and the visible settings from it. The list is rebuilt whenever
 * names, modes, clock lock, rate or optical format change, and refresh() has to follow, since a
 * rebuild clears the selection. itemMap links combo item ids to channel indices and must stay in
 * step with the list.
 */
#include "system/TalkbackSetupComponent.h"

#include "KivoModel/MixerModel.h"
#include "views/KivoModernLookAndFeel.h"

namespace
{
constexpr int noneItem = 1;

juce::Font captionFont()
{
    return juce::Font(10.0f, juce::Font::bold).withExtraKerningFactor(0.1f);
}
} // namespace

TalkbackSetupComponent::TalkbackSetupComponent(MixerModel& m, SystemModel& s, juce::AudioDeviceManager& captureDevices)
    : mixer(m), system(s), monitor(*m.getMonitorController()), selector(captureDevices, false)
{
    setName("Talkback Setup COmponent");
    addAndMakeVisible(sourceGroup);
    addChildComponent(audioSettingsGroup);

    for (auto* button : {&internalButton, &externalButton})
    {
        button->setClickingTogglesState(false);
        button->addListener(this);
        addAndMakeVisible(*button);
    }
    internalButton.setName("Internal Button");
    externalButton.setName("External Button");
    for (auto [label, button] :
         {std::pair{&internalLabel, &internalButton}, std::pair{&externalLabel, &externalButton}})
    {
        label->setFont(captionFont());
        label->setJustificationType(juce::Justification::centredRight);
        label->setColour(juce::Label::textColourId, findColour(KivoModernLookAndFeel::secondaryTextColourId));
        // An attached label follows its component, so resized() does not place it.
        label->attachToComponent(button, true);
    }
    internalButton.setToggleState(true, juce::dontSendNotification);

    sourceLabel.setJustificationType(juce::Justification::centredLeft);
    sourceLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    sourceLabel.setColour(juce::Label::textWhenEditingColourId, juce::Colours::black);
    sourceLabel.setColour(juce::Label::backgroundWhenEditingColourId, juce::Colours::transparentBlack);
    sourceLabel.attachToComponent(&sourceBox, false);
    sourceBox.setEditableText(false);
    sourceBox.setJustificationType(juce::Justification::centredLeft);
    sourceBox.setTextWhenNoChoicesAvailable("(no choices)");
    sourceBox.addListener(this);
    addAndMakeVisible(sourceBox);

    addChildComponent(selector);

    // Must run before the loop, as isAllowed() picks the channels to listen to by these kinds.
    updateAllowedKinds();
    for (int i = 0; i < mixer.getNumInputChannels(); ++i)
        if (auto* channel = mixer.getInputChannel(i))
            if (isAllowed(channel->getChannelDefinition().kind))
                channel->addListener(this);
    monitor.addListener(this);
    system.addListener(this);
}

TalkbackSetupComponent::~TalkbackSetupComponent()
{
    monitor.removeListener(this);
    system.removeListener(this);
    // Goes through the channels whatever their kind, because the allowed kinds may have changed
    // since the constructor ran.
    for (int i = 0; i < mixer.getNumInputChannels(); ++i)
        if (auto* channel = mixer.getInputChannel(i))
            channel->removeListener(this);
}

// An external source uses a single kind: reserved when the mixer counts any channels of kind 3,
// otherwise DAW playback. An internal source allows analogue and digital inputs together.
void TalkbackSetupComponent::updateAllowedKinds()
{
    allowedKinds.clear();
    if (external)
        allowedKinds.add(mixer.countChannelsOfKind3() > 0 ? ChannelLayoutEntry::reserved
                                                          : ChannelLayoutEntry::dawPlayback);
    else
        allowedKinds.addArray({ChannelLayoutEntry::analogueInput, ChannelLayoutEntry::digitalInput});
}

void TalkbackSetupComponent::rebuildList()
{
    // The list is rebuilt without a change message: one would write the unchanged talkback input
    // to the device again.
    sourceBox.clear(juce::dontSendNotification);
    // The array index is the combo item id: 0 is no item, 1 is "None" with input -1, and channels
    // follow from 2. If channel 1 is the right half of a stereo pair and 0 and 2 are listed, the
    // map is {-2, -1, 0, 2}, so item 3 means channel 2.
    itemMap = {-2, -1};
    sourceBox.addItem("None", noneItem);
    int nextId = 2;
    int previousKind = -1;
    for (int i = 0; i < mixer.getNumInputChannels(); ++i)
    {
        auto* channel = mixer.getInputChannel(i);
        if (channel == nullptr)
            continue;
        const auto definition = channel->getChannelDefinition();
        if (!isAllowed(definition.kind))
            continue;
        if (definition.kind == ChannelLayoutEntry::dawPlayback || definition.kind == ChannelLayoutEntry::reserved)
        {
            // External channels are remembered for setExternal() and not listed; if several match,
            // the last one counts.
            externalChannel = i;
            continue;
        }
        if (definition.kind == ChannelLayoutEntry::digitalInput &&
            !system.isDigitalInputChannelActive(definition.indexInKind))
            continue;
        // A stereo pair is listed once, through its left channel.
        if (channel->getMode() == InputChannelModel::stereoRightMode)
            continue;
        if (definition.kind != previousKind)
            sourceBox.addSeparator();
        previousKind = definition.kind;
        sourceBox.addItem(channel->getName(), nextId++);
        // Must go with the nextId++ above: an item added without a map entry would shift the later
        // ids onto wrong channels.
        itemMap.add(i);
    }
}

void TalkbackSetupComponent::setExternal(bool on)
{
    // This early return ends the mutual calls: refresh() calls setExternal(), which calls
    // refresh() again once external has its new value.
    if (on == external)
        return;
    external = on;
    updateAllowedKinds();
    rebuildList();
    if (external)
    {
        // Relies on rebuildList() having just found the channel. Going to internal writes no input
        // here; buttonClicked() does that through the list.
        monitor.setTalkbackInput(externalChannel);
        refresh();
    }
    sourceBox.setVisible(!external);
}

void TalkbackSetupComponent::refresh()
{
    const int input = monitor.getTalkbackInput();
    bool showSettings = false;
    if (input >= 0)
    {
        auto* channel = mixer.getInputChannel(input);
        // A channel the mixer does not have gets kind -1 and so counts as internal.
        const int kind = channel != nullptr ? channel->getChannelDefinition().kind : -1;
        const bool externalSource = kind == ChannelLayoutEntry::dawPlayback || kind == ChannelLayoutEntry::reserved;
        setExternal(externalSource);
        externalButton.setToggleState(externalSource, juce::dontSendNotification);
        internalButton.setToggleState(!externalSource, juce::dontSendNotification);
        showSettings = externalSource;
    }
    if (!external)
    {
        // Input -1 is found at index 1, which is "None". A channel that is not listed, such as an
        // inactive digital one, also shows "None", but the monitor keeps its input.
        int item = itemMap.indexOf(input);
        if (item < 0)
        {
            showSettings = false;
            item = noneItem;
        }
        sourceBox.setSelectedId(item, juce::dontSendNotification);
    }
    audioSettingsGroup.setVisible(showSettings);
    selector.setVisible(showSettings);
}

void TalkbackSetupComponent::buttonClicked(juce::Button* button)
{
    const bool toExternal = button == &externalButton;
    // Comes before the list is set to "None" below, because comboBoxChanged() ignores the list
    // while external is true. On a switch to internal that call therefore sends -1 to the monitor.
    setExternal(toExternal);
    externalButton.setToggleState(toExternal, juce::dontSendNotification);
    internalButton.setToggleState(!toExternal, juce::dontSendNotification);
    // Back to INTERNAL the talkback input is cleared until the user picks an input.
    sourceBox.setSelectedId(noneItem, juce::sendNotificationSync);
}

void TalkbackSetupComponent::comboBoxChanged(juce::ComboBox*)
{
    if (external)
        return;
    const int id = sourceBox.getSelectedId();
    // Id 0 means that nothing is selected, so there is no input to send.
    if (id <= 0)
        return;
    int input = id < itemMap.size() ? itemMap[id] : 0;
    if (input < 0)
        input = -1;
    monitor.setTalkbackInput(input);
    refresh();
}

void TalkbackSetupComponent::propertyChanged(int property, const juce::var&)
{
    if (property == MonitorControllerModel::talkbackInputProperty)
        refresh();
}

// The name is the item's text and the mode decides whether a channel is left out as a right half,
// so either one changes the list.
void TalkbackSetupComponent::propertyChanged(InputChannelModel*, int property, const juce::var&)
{
    if (property == InputChannelModel::nameProperty || property == InputChannelModel::modeProperty)
    {
        rebuildList();
        refresh();
    }
}

void TalkbackSetupComponent::propertyChanged(int property)
{
    if (property == SystemModel::opticalPort1LockProperty || property == SystemModel::opticalPort2LockProperty ||
        property == SystemModel::sampleRateProperty)
    {
        // Lock and rate changes rebuild the list because the system model is asked again which
        // digital channels are active.
        rebuildList();
        refresh();
    }
}

void TalkbackSetupComponent::indexedPropertyChanged(int property, int)
{
    if (property == SystemModel::opticalInputModeProperty)
    {
        rebuildList();
        refresh();
    }
}

void TalkbackSetupComponent::resized()
{
    auto area = getLocalBounds().reduced(20);
    auto sourceArea = area.removeFromTop(144);
    sourceGroup.setBounds(sourceArea);
    // 144 less 32 for the caption and 20 at top and bottom leaves 72, three rows of 24. The
    // buttons take the first two, and the list takes the second so that its attached label fits
    // above it.
    auto content = sourceArea.withTrimmedTop(32).reduced(20);
    auto buttonsColumn = content.removeFromLeft(content.getWidth() / 3);
    buttonsColumn.removeFromRight(buttonsColumn.getWidth() / 3);
    internalButton.setBounds(buttonsColumn.removeFromTop(24).removeFromRight(24));
    externalButton.setBounds(buttonsColumn.removeFromTop(24).removeFromRight(24));
    content.removeFromTop(24);
    sourceBox.setBounds(content.removeFromTop(24));

    area.removeFromTop(20);
    audioSettingsGroup.setBounds(area);
    selector.setBounds(area.withTrimmedTop(32).reduced(20));
}
