/*
 * Shows a device-type box, an input-device box and a channel box, and writes the user's choices
 * into a juce::AudioDeviceManager. The manager holds the real state. Each choice reads its current
 * setup, changes a few fields and applies it, and the boxes are then filled again from what the
 * manager reports. Both components also listen to the manager, so changes made elsewhere arrive by
 * the same updateControls path. The outer component replaces the inner panel when the device type
 * changes, because a panel is bound to one type object. Boxes are refilled without notifications,
 * so showing a state does not apply it again.
 */
#include "utility/MinimalAudioDeviceSelector.h"

namespace utility
{
namespace
{
// Heights in pixels: with the gap of 6, a row with a caption takes 20 + 24 + 6 = 50, a mixed-case
// row only 30.
constexpr int captionHeight = 20;
// Space kept free at the left of a mixed-case box; the attached label is placed there by JUCE.
constexpr int mixedCaseLabelWidth = 90;

// Mixed-case labels are attached beside their box; captions are placed above it by the layout.
void styleLabel(juce::Label& label, juce::Component& box, bool mixedCase)
{
    // The box must already have its parent when this runs: a caption is added to that parent, and
    // without one it would not be shown at all.
    label.setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label.setJustificationType(mixedCase ? juce::Justification::centredRight : juce::Justification::bottomLeft);
    if (mixedCase)
        label.attachToComponent(&box, true);
    else if (auto* parent = box.getParentComponent())
        parent->addAndMakeVisible(label);
}

// One row: a caption above (or a label beside) and the box.
juce::Rectangle<int> takeRow(juce::Rectangle<int>& area, bool mixedCase, juce::Label& label)
{
    // The area is passed by reference and shrinks from the top, so rows must be taken in the order
    // in which they appear on screen.
    if (!mixedCase)
        label.setBounds(area.removeFromTop(captionHeight));
    auto row = area.removeFromTop(MinimalAudioDeviceSelectorComponent::itemHeight);
    area.removeFromTop(6);
    return mixedCase ? row.withTrimmedLeft(mixedCaseLabelWidth) : row;
}
} // namespace

// ---------------------------------------------------------------------------------------------

MinimalAudioDeviceSettingsPanel::InputChannelSelectorComboBox::InputChannelSelectorComboBox(juce::AudioDeviceManager& m)
    : juce::ComboBox("Channel Selector ComboBox"), manager(m)
{
    // Set before the first refresh, which is harmless because refresh selects without notification
    // and so does not reach chosen().
    onChange = [this] { chosen(); };
    refresh();
}

// Words are compared from the left, and the last word of either name is never counted as shared,
// so something always remains after the plus sign. "Input 1" and "Input 2" share one word and give
// "Input 1 + 2"; two equal names "Mic" and "Mic" give "Mic + Mic".
juce::StringArray
MinimalAudioDeviceSettingsPanel::InputChannelSelectorComboBox::pairNames(const juce::StringArray& names)
{
    juce::StringArray result;
    for (int i = 0; i < names.size(); i += 2)
    {
        // With an odd number of channels the last one becomes an item of its own.
        if (i + 1 >= names.size())
        {
            result.add(names[i]);
            break;
        }
        auto first = juce::StringArray::fromTokens(names[i], " ", {});
        auto second = juce::StringArray::fromTokens(names[i + 1], " ", {});
        int shared = 0;
        while (shared < first.size() - 1 && shared < second.size() - 1 && first[shared] == second[shared])
            ++shared;
        second.removeRange(0, shared);
        result.add(names[i] + " + " + second.joinIntoString(" "));
    }
    return result;
}

// Item ids are the pair index plus one, since JUCE reserves id 0 for "nothing selected". Without a
// device the box stays empty.
void MinimalAudioDeviceSettingsPanel::InputChannelSelectorComboBox::refresh()
{
    clear(juce::dontSendNotification);
    auto* device = manager.getCurrentAudioDevice();
    if (device == nullptr)
        return;
    itemNames = pairNames(device->getInputChannelNames());
    for (int i = 0; i < itemNames.size(); ++i)
        addItem(itemNames[i], i + 1);
    juce::AudioDeviceManager::AudioDeviceSetup setup;
    manager.getAudioDeviceSetup(setup);
    // The first active channel alone decides the pair shown: channel 3 gives 3 / 2 + 1 = 2, the
    // item for channels 2 and 3. With no active channel nothing is selected.
    const int firstActive = setup.inputChannels.findNextSetBit(0);
    if (firstActive >= 0)
        setSelectedId(firstActive / 2 + 1, juce::dontSendNotification);
}

// The reverse of the mapping in refresh: id 2 is item 1 and switches on channels 2 and 3, or
// channel 2 alone on a device with three channels.
void MinimalAudioDeviceSettingsPanel::InputChannelSelectorComboBox::chosen()
{
    auto* device = manager.getCurrentAudioDevice();
    const int item = getSelectedId() - 1;
    if (device == nullptr || item < 0)
        return;
    const int numChannels = device->getInputChannelNames().size();
    juce::AudioDeviceManager::AudioDeviceSetup setup;
    manager.getAudioDeviceSetup(setup);
    // With the default flag left on, the manager would pick the channels itself and ignore the
    // bits set below.
    setup.useDefaultInputChannels = false;
    setup.inputChannels.clear();
    for (int c = 2 * item; c < juce::jmin(2 * item + 2, numChannels); ++c)
        setup.inputChannels.setBit(c);
    manager.setAudioDeviceSetup(setup, true);
}

// ---------------------------------------------------------------------------------------------

MinimalAudioDeviceSettingsPanel::MinimalAudioDeviceSettingsPanel(juce::AudioIODeviceType& t,
                                                                 juce::AudioDeviceManager& m, bool mixedCaseLabels)
    : type(t), manager(m), mixedCase(mixedCaseLabels)
{
    setName("Audio Device Settings Panel");
    // JUCE requires a scan before a type is asked for its device names, and updateControls below
    // asks for them.
    type.scanForDevices();
    deviceBox.setName("Device ComboBox");
    deviceBox.addListener(this);
    addAndMakeVisible(deviceBox);
    deviceLabel.setText(mixedCase ? "Device:" : "DEVICE", juce::dontSendNotification);
    styleLabel(deviceLabel, deviceBox, mixedCase);
    channelLabel.setText(mixedCase ? "Channels:" : "CHANNELS", juce::dontSendNotification);
    // Only a default: the member is public, so an owner can replace the message box with its own
    // handling.
    onOpenError = [](const juce::String& error)
    {
        juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon,
                                               "Error when trying to open audio device!", error);
    };
    manager.addChangeListener(this);
    updateControls();
}

MinimalAudioDeviceSettingsPanel::~MinimalAudioDeviceSettingsPanel()
{
    // The manager is only referenced and may live on, so it must not keep a pointer to a destroyed
    // panel.
    manager.removeChangeListener(this);
}

// An item's id is its position in the unfiltered list plus one. If the second of three names is
// left out, the remaining ids are 1 and 3, and comboBoxChanged still finds the right name. Because
// the id and not the text is looked up, names cut to the same 42 characters stay distinct.
void MinimalAudioDeviceSettingsPanel::fillDeviceList()
{
    const auto names = type.getDeviceNames(true);
    deviceBox.clear(juce::dontSendNotification);
    for (int i = 0; i < names.size(); ++i)
        if (!names[i].contains("Ostrid"))
            deviceBox.addItem(names[i].substring(0, maximumNameLength), i + 1);
    // The id -1 cannot collide with a device, whose ids start at 1. It is selected first and stays
    // so when the current device is absent from the list or filtered out.
    deviceBox.addItem("<< none >>", -1);
    deviceBox.setSelectedId(-1, juce::dontSendNotification);
    if (auto* device = manager.getCurrentAudioDevice())
    {
        const int index = names.indexOf(device->getName());
        if (index >= 0 && !names[index].contains("Ostrid"))
            deviceBox.setSelectedId(index + 1, juce::dontSendNotification);
    }
}

// The channel box exists only while the current device has input channels. It is created,
// refreshed or removed here to match.
void MinimalAudioDeviceSettingsPanel::updateControls()
{
    fillDeviceList();
    auto* device = manager.getCurrentAudioDevice();
    if (device != nullptr && device->getInputChannelNames().size() > 0)
    {
        if (channelBox == nullptr)
        {
            channelBox = std::make_unique<InputChannelSelectorComboBox>(manager);
            addAndMakeVisible(*channelBox);
            styleLabel(channelLabel, *channelBox, mixedCase);
        }
        else
            channelBox->refresh();
    }
    else if (channelBox != nullptr)
    {
        // The label outlives the box, so it is detached while the box still exists and then taken
        // off the panel. styleLabel attaches or adds it again when a new box is made.
        channelLabel.attachToComponent(nullptr, false);
        removeChildComponent(&channelLabel);
        channelBox.reset();
    }
    // Called directly because a channel row may have come or gone while the panel's own size
    // stayed the same.
    resized();
}

void MinimalAudioDeviceSettingsPanel::resized()
{
    auto area = getLocalBounds();
    deviceBox.setBounds(takeRow(area, mixedCase, deviceLabel));
    if (channelBox != nullptr)
        channelBox->setBounds(takeRow(area, mixedCase, channelLabel));
}

void MinimalAudioDeviceSettingsPanel::changeListenerCallback(juce::ChangeBroadcaster*)
{
    updateControls();
}

// Starts from the manager's present setup so that its other fields are kept. "<< none >>" and any
// id outside the list give an empty name, which means no input device.
void MinimalAudioDeviceSettingsPanel::comboBoxChanged(juce::ComboBox*)
{
    const int id = deviceBox.getSelectedId();
    const auto names = type.getDeviceNames(true);
    juce::AudioDeviceManager::AudioDeviceSetup setup;
    manager.getAudioDeviceSetup(setup);
    setup.inputDeviceName = id > 0 && id <= names.size() ? names[id - 1] : juce::String();
    // The channel bits in the setup belong to the previous device, so the new one starts with its
    // default channels.
    setup.useDefaultInputChannels = true;
    const auto error = manager.setAudioDeviceSetup(setup, true);
    // Runs before the error is reported, so the box already shows the device the manager really
    // has when the message appears.
    updateControls();
    if (error.isNotEmpty() && onOpenError)
        onOpenError(error);
}

// ---------------------------------------------------------------------------------------------

MinimalAudioDeviceSelectorComponent::MinimalAudioDeviceSelectorComponent(juce::AudioDeviceManager& m,
                                                                         bool mixedCaseLabels)
    : manager(m), mixedCase(mixedCaseLabels)
{
    setName("Audio Device Selector");
    const auto& types = manager.getAvailableDeviceTypes();
    if (types.size() > 1)
    {
        typeBox = std::make_unique<juce::ComboBox>("Device Type ComboBox");
        for (int i = 0; i < types.size(); ++i)
            typeBox->addItem(types.getUnchecked(i)->getTypeName(), i + 1);
        addAndMakeVisible(*typeBox);
        typeLabel.setText(mixedCase ? "Device Type:" : "DEVICE TYPE", juce::dontSendNotification);
        styleLabel(typeLabel, *typeBox, mixedCase);
        typeBox->addListener(this);
    }
    manager.addChangeListener(this);
    updateControls();
}

MinimalAudioDeviceSelectorComponent::~MinimalAudioDeviceSelectorComponent()
{
    manager.removeChangeListener(this);
}

// A panel is kept as long as the type name is unchanged; it follows device changes through its own
// listener. If the manager has no type object, the panel stays null and each later update tries
// again.
void MinimalAudioDeviceSelectorComponent::updateControls()
{
    if (typeBox != nullptr)
        typeBox->setText(manager.getCurrentAudioDeviceType(), juce::dontSendNotification);
    const auto current = manager.getCurrentAudioDeviceType();
    if (panel == nullptr || current != panelType)
    {
        panelType = current;
        panel.reset();
        if (auto* type = manager.getCurrentDeviceTypeObject())
        {
            panel = std::make_unique<MinimalAudioDeviceSettingsPanel>(*type, manager, mixedCase);
            addAndMakeVisible(*panel);
        }
        resized();
    }
}

void MinimalAudioDeviceSelectorComponent::resized()
{
    auto area = getLocalBounds();
    if (typeBox != nullptr)
        typeBox->setBounds(takeRow(area, mixedCase, typeLabel));
    if (panel != nullptr)
        panel->setBounds(area);
}

void MinimalAudioDeviceSelectorComponent::comboBoxChanged(juce::ComboBox*)
{
    // The ids were given in the order of this list, so id - 1 is the index of the type; an id of
    // 0, for no selection, is turned away.
    const auto& types = manager.getAvailableDeviceTypes();
    const int index = typeBox->getSelectedId() - 1;
    if (index < 0 || index >= types.size())
        return;
    // The panel goes first, so it does not react to the switch while bound to the old type. The
    // null pointer also makes updateControls build a new one even if the type name ends up the
    // same.
    panel.reset();
    manager.setCurrentAudioDeviceType(types.getUnchecked(index)->getTypeName(), true);
    updateControls();
}

void MinimalAudioDeviceSelectorComponent::changeListenerCallback(juce::ChangeBroadcaster*)
{
    updateControls();
}
} // namespace utility
