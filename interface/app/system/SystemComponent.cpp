/*
 * Builds a column of control groups and a tabbed routing area from what the product offers, and
 * ties them to the system and monitor models. A user's action reaches a listener callback, which
 * calls a model setter; the model's own callback then updates the widget without notification, so
 * no loop arises. Widgets are found by their position in vectors, so the order in which the build
 * methods add them is the order that layout, click handling and display rely on. An output format
 * change, or a sample rate crossing 48000, rebuilds the tabs, because the channels they list
 * depend on both. The window hosts the panel, restores its position and deletes itself on close.
 */
#include "system/SystemComponent.h"

#include "KivoModel/MixerModel.h"
#include "KivoModel/OstridInterface.h"
#include "KivoModel/ProductDefinition.h"
#include "system/RoutingComponents.h"
#include "utility/MultiAudioDeviceManager.h"
#include "views/KivoModernLookAndFeel.h"

#include <optional>

namespace
{
constexpr int groupRowHeight = 20;
constexpr int portColumnWidth = 40;

// Both mapping functions scan this table, so a new entry needs no change to them. Item ids start
// at 1 because a JUCE combo box uses 0 for "nothing selected".
const struct
{
    int itemId;
    const char* text;
    int mode;
} functionKeyItems[] = {
    {1, "ScrollControl", -1}, {2, "Mono", 0}, {3, "Mono + Polarity", 3}, {4, "Dim", 5}, {5, "Talkback", 7},
};
} // namespace

// The order matters: port counts and the ADAT divisor are read before the groups and tabs that use
// them, the size is set once the groups exist because it triggers resized(), and the models are
// listened to last, so that their callbacks find the widgets in place.
SystemComponent::SystemComponent(OstridInterface& f)
    : facade(f), system(*f.getSystemModel()), monitor(*f.getMixerModel()->getMonitorController()),
      product(f.getProductDefinition()), // The talkback microphone is a capture device of the monitor controller's
                                         // talkback path.
      talkback(*f.getMixerModel(), *f.getSystemModel(),
               f.getMixerModel()->getMonitorController()->getTalkbackBridge().getCaptureDeviceManager())
{
    setName("System Component");
    numInputPorts = product.getNumOpticalInputs();
    numOutputPorts = product.getNumOpticalOutputs();
    hasAltTrim = product.hasAltTrimControl();
    hasDim = product.hasDimLevelControl();
    adatDivisor = divisorForRate(system.getSampleRate());

    routingHeading.setFont(juce::Font(48.0f).withExtraKerningFactor(0.1f));
    routingHeading.setJustificationType(juce::Justification::topLeft);
    addAndMakeVisible(routingHeading);

    if (numInputPorts > 0)
        buildPortGroup(true, numInputPorts);
    if (numOutputPorts > 0)
        buildPortGroup(false, numOutputPorts);
    if (numInputPorts > 0 || numOutputPorts > 0)
        buildClockGroup();
    buildMonoGroup();
    // The combo box edits key 0 alone, so the group is built just for a controller with exactly
    // one function key.
    if (monitor.getNumFunctionKeys() == 1)
        buildFunctionKeyGroup();
    if (hasDim || hasAltTrim)
        buildTrimGroup();
    rebuildRoutingTabs();

    // The panel grows with its groups but not below the minimum. With two optical inputs, two
    // outputs, one function key and both trims the sum is 100 + 100 + 120 + 80 + 70 + 247 = 717;
    // with no ports and no trims it is 150, so the height becomes 660.
    int total = 0;
    for (auto& g : groups)
        total += g.height;
    setSize(width, std::max(minimumHeight, total));

    // Passing true also delivers events from the sliders' child components, which
    // componentMouseUp() then has to match by ancestry.
    mouseForwarder.addListener(this);
    for (auto* slider : {dimSlider.get(), altSlider.get()})
        if (slider != nullptr)
            slider->addMouseListener(&mouseForwarder, true);

    system.addListener(this);
    monitor.addListener(this);
    registered = true;
}

SystemComponent::~SystemComponent()
{
    // The models are held by reference and not owned, so they must be told to forget this listener
    // before it goes.
    system.removeListener(this);
    monitor.removeListener(this);
    for (auto* slider : {dimSlider.get(), altSlider.get()})
        if (slider != nullptr)
            slider->removeMouseListener(&mouseForwarder);
    mouseForwarder.removeListener(this);
    // The tabs go while the talkback page still exists: it is a member that they show but do not
    // own.
    tabs.reset();
}

// The vector owns the label through a unique_ptr, so the returned reference stays valid when the
// vector grows. Callers keep raw pointers to it for layout.
juce::Label& SystemComponent::addLabel(const juce::String& name, const juce::String& text, float fontHeight,
                                       juce::Justification justification)
{
    auto label = std::make_unique<juce::Label>(name, text);
    label->setFont(juce::Font(fontHeight));
    label->setJustificationType(justification);
    label->setColour(juce::Label::textColourId, findColour(KivoModernLookAndFeel::secondaryTextColourId));
    label->setBorderSize({});
    addAndMakeVisible(*label);
    labels.push_back(std::move(label));
    return *labels.back();
}

juce::ToggleButton& SystemComponent::addToggle(std::vector<std::unique_ptr<juce::ToggleButton>>& list,
                                               const juce::String& name, const juce::String& text)
{
    auto button = std::make_unique<juce::ToggleButton>(text);
    button->setName(name);
    // A click leaves the button's state alone. It changes when the model reports the new value, so
    // a request the model turns down does not show as accepted.
    button->setClickingTogglesState(false);
    button->setColour(juce::ToggleButton::textColourId, findColour(KivoModernLookAndFeel::secondaryTextColourId));
    button->addListener(this);
    addAndMakeVisible(*button);
    list.push_back(std::move(button));
    return *list.back();
}

// Appends to both lists: frames owns the component, groups records the pointer and height in the
// order in which resized() stacks them. The name is a lookup key there and in findGroup(), so it
// must match the strings compared in both places.
juce::GroupComponent& SystemComponent::addGroup(const juce::String& name, const juce::String& caption, int height)
{
    frames.push_back(std::make_unique<juce::GroupComponent>(name, caption));
    addAndMakeVisible(*frames.back());
    groups.push_back({frames.back().get(), height});
    return *frames.back();
}

void SystemComponent::buildPortGroup(bool inputs, int ports)
{
    // The height is 30 for the caption, one 20 pixel heading row, 20 per port and 10 spare: two
    // ports give 60 + 40 = 100.
    addGroup(inputs ? "Digital In Group" : "Digital Out Group", inputs ? "DIGITAL IN" : "DIGITAL OUT",
             60 + groupRowHeight * ports);
    auto** headings = inputs ? inputHeadings : outputHeadings;
    const juce::String prefix = inputs ? "Input" : "Output";
    headings[0] = &addLabel(prefix + " ADAT Heading", "ADAT", 12.0f, juce::Justification::centred);
    headings[1] = &addLabel(prefix + " SPDIF Heading", "S/PDIF", 12.0f, juce::Justification::centred);
    auto& portLabels = inputs ? inputPortLabels : outputPortLabels;
    auto& buttons = inputs ? inputPortButtons : outputPortButtons;
    for (int p = 0; p < ports; ++p)
    {
        portLabels.push_back(&addLabel(inputs ? "Optical Input Label" : "Optical Output Label", juce::String(p + 1),
                                       12.0f, juce::Justification::centredRight));
        // The two buttons of a port sit side by side in the vector, ADAT at 2p and S/PDIF at 2p +
        // 1. buttonClicked(), showPortMode() and resized() compute indices from this.
        addToggle(buttons, prefix + " ADAT Button");
        addToggle(buttons, prefix + " SPDIF Button");
    }
}

void SystemComponent::buildClockGroup()
{
    addGroup("Clock Source Group", "PREFERRED\nCLOCK SOURCE", 60 + groupRowHeight + groupRowHeight * numInputPorts);
    // INTERN takes index 0, so input port p has clock button p + 1 but lamp p. With output ports
    // only, INTERN is the sole entry.
    addToggle(clockButtons, "Clock Button", "INTERN");
    const std::map<int, juce::Colour> ledColours{
        {0, juce::Colour(0xFFFA005A)}, {1, juce::Colour(0xFFFFA500)}, {2, juce::Colour(0xFF1BC388)}};
    for (int p = 0; p < numInputPorts; ++p)
    {
        addToggle(clockButtons, "Clock Button", "DIG " + juce::String(p + 1));
        lockLeds.push_back(std::make_unique<IndicatorLED>("Indicator LED Compoent", ledColours));
        lockLeds.back()->state = 0;
        addAndMakeVisible(*lockLeds.back());
    }
}

void SystemComponent::buildMonoGroup()
{
    addGroup("Mono Mode Group", "MONO MODE", 80);
    monoLabels[0] = &addLabel("Mono Left Label", "L", 12.0f, juce::Justification::centred);
    monoLabels[1] = &addLabel("Mono Centre Label", "C", 12.0f, juce::Justification::centred);
    monoLabels[2] = &addLabel("Mono Right Label", "R", 12.0f, juce::Justification::centred);
    // The shared radio group makes JUCE switch the other two off when one is switched on, so
    // propertyChanged() sets just the button that applies. The order L, C, R is the one that
    // monoModes in buttonClicked() expects.
    for (auto* name : {"Mono Left Button", "Mono Centre Button", "Mono Right Button"})
        addToggle(monoButtons, name).setRadioGroupId(4, juce::dontSendNotification);
}

void SystemComponent::buildFunctionKeyGroup()
{
    addGroup("Func Key Group", "Kivo MODE", 70);
    functionKeyBox = std::make_unique<juce::ComboBox>("Function Key ComboBox");
    for (auto& item : functionKeyItems)
    {
        functionKeyBox->addItem(item.text, item.itemId);
        if (item.itemId == 1)
            functionKeyBox->addSeparator();
    }
    addAndMakeVisible(*functionKeyBox);
    functionKeyBox->addListener(this);
    // Written back once when the panel opens: a mode the list does not know becomes -1.
    functionKeyBox->setSelectedId(itemOfFunctionKeyMode(monitor.getFunctionKeyMode(0)), juce::sendNotificationAsync);
}

void SystemComponent::buildTrimGroup()
{
    // A trim takes 106 pixels, the 92 of the slider plus the 14 of its label in resized(), below a
    // 35 pixel caption: one trim gives 141, two give 247.
    addGroup("Trim Label", "TRIM", 35 + 106 * ((hasDim ? 1 : 0) + (hasAltTrim ? 1 : 0)));
    auto makeLabel = [this](const juce::String& name, const juce::String& text) -> juce::Label&
    {
        auto& label = addLabel(name, text, 10.0f, juce::Justification::centred);
        label.setFont(juce::Font(10.0f).withExtraKerningFactor(0.1f));
        return label;
    };
    if (hasDim)
    {
        dimSlider = std::make_unique<ModernSlider>("DIM Level Slider", ModernSlider::level);
        dimSlider->addListener(this);
        addAndMakeVisible(*dimSlider);
        dimLabel = &makeLabel("Dim Label", "DIM");
    }
    if (hasAltTrim)
    {
        altSlider = std::make_unique<ModernSlider>("ALT Trim Slider", ModernSlider::trim);
        altSlider->addListener(this);
        addAndMakeVisible(*altSlider);
        altLabel = &makeLabel("Alt Label", "ALT");
    }
}

int SystemComponent::functionKeyModeOfItem(int itemId)
{
    for (auto& item : functionKeyItems)
        if (item.itemId == itemId)
            return item.mode;
    // An unknown id, including 0 for no selection, gives the same mode as the ScrollControl item.
    return -1;
}

int SystemComponent::itemOfFunctionKeyMode(int mode)
{
    for (auto& item : functionKeyItems)
        if (item.mode == mode)
            return item.itemId;
    // A mode missing from the table falls back to item 1, so the way back through
    // functionKeyModeOfItem() gives -1 and not the mode that came in.
    return 1;
}

// Returns null when the product did not call for that group.
juce::GroupComponent* SystemComponent::findGroup(const juce::String& name) const
{
    for (auto& g : groups)
        if (g.frame->getName() == name)
            return g.frame;
    return nullptr;
}

// Replaces the whole tab component, since both the number of digital tabs and the channels in them
// can change. The routing pages are created anew and owned by the tabs, while the talkback page is
// a member that is handed from the old component to the new one and keeps its state.
void SystemComponent::rebuildRoutingTabs()
{
    // Must be read before the old component is replaced; -1 stands for the first build, when there
    // is nothing to restore.
    const int previousTab = tabs != nullptr ? tabs->getCurrentTabIndex() : -1;
    if (tabs != nullptr)
        removeChildComponent(tabs.get());
    tabs = std::make_unique<juce::TabbedComponent>(juce::TabbedButtonBar::TabsAtTop);
    tabs->setName("Routing Tabs");
    tabs->setTabBarDepth(50);
    tabs->setOutline(0);

    // Looked up once and then kept for later rebuilds and later panels.
    static std::optional<juce::Colour> tabColour;
    if (!tabColour)
        tabColour = findColour(KivoModernLookAndFeel::buttonOffColourId);

    tabs->addTab("ANALOGUE OUTPUTS", *tabColour, new OutputRoutingComponent(system, {0, 1}, {}), true);

    std::vector<int> digital;
    // An ADAT port carries 8 channels up to 48000 and 4 above, as the divisor is then 2.
    const int adatChannels = 8 / adatDivisor;
    for (int p = 0; p < numOutputPorts; ++p)
    {
        // An S/PDIF port adds a single entry, an ADAT port one for each channel pair. Two ADAT
        // ports give 0, 2, 4, 6, 8, 10, 12, 14 with divisor 1, and 0, 2, 4, 6 with divisor 2.
        if (system.getOpticalOutputMode(p) == SystemModel::spdifMode)
            digital.push_back(p * 8);
        else
            for (int c = 0; c < adatChannels; c += 2)
                digital.push_back(p * adatChannels + c);
    }
    if (numOutputPorts > 0 && !digital.empty())
    {
        const int highest = *std::max_element(digital.begin(), digital.end());
        // One tab covers eight channels. A highest entry of 14 gives 14 / 8 + 1 = 2 tabs, titled
        // 1-8 and 9-16; a highest entry of 6 gives one. The titles count from 1, the entries from
        // 0.
        for (int k = 1; k <= highest / 8 + 1; ++k)
        {
            std::vector<int> filter;
            for (int n : digital)
                if (n >= 8 * (k - 1) && n <= 8 * k - 1)
                    filter.push_back(n);
            tabs->addTab("DIGITAL\nOUTPUTS " + juce::String(8 * k - 7) + "-" + juce::String(8 * k), *tabColour,
                         new OutputRoutingComponent(system, {2}, filter), true);
        }
    }
    // The last argument false keeps the tabs from deleting the page, which is a member of this
    // class; true here would free it twice.
    tabs->addTab("TALKBACK", *tabColour, &talkback, false);
    addAndMakeVisible(*tabs);
    // During construction this area is still empty; resized() sets the real bounds. On later
    // rebuilds no resize follows, so the bounds must be set here.
    tabs->setBounds(routingArea);
    // The tab is restored by position, not by title. When the index no longer exists the new
    // component stays on its first tab.
    if (previousTab >= 0 && previousTab < tabs->getNumTabs())
        tabs->setCurrentTabIndex(previousTab);
}

void SystemComponent::paint(juce::Graphics& g)
{
    g.fillAll(findColour(KivoModernLookAndFeel::buttonOffColourId));
    g.setColour(findColour(KivoModernLookAndFeel::sectionBackgroundColourId));
    g.fillRect(getLocalBounds().removeFromLeft(groupColumnWidth));
}

// Cuts the column from top to bottom in the order the groups were added, using the heights
// recorded with them. The stored areas let rebuildRoutingTabs() place a new tab component without
// another resize.
void SystemComponent::resized()
{
    auto area = getLocalBounds();
    columnArea = area.removeFromLeft(groupColumnWidth);
    innerArea = area.reduced(20);
    auto inner = innerArea;
    routingHeading.setBounds(inner.removeFromTop(80));
    routingArea = inner;
    if (tabs != nullptr)
        tabs->setBounds(routingArea);

    auto column = columnArea;
    for (auto& g : groups)
    {
        auto groupArea = column.removeFromTop(g.height);
        g.frame->setBounds(groupArea);
        const auto name = g.frame->getName();
        if (name == "Digital In Group" || name == "Digital Out Group")
        {
            const bool inputs = name == "Digital In Group";
            auto content = groupArea.withTrimmedLeft(30).withTrimmedRight(30).withTrimmedTop(30);
            auto headingRow = content.removeFromTop(groupRowHeight);
            auto** headings = inputs ? inputHeadings : outputHeadings;
            // Cutting from the right puts S/PDIF outermost and ADAT to its left; the button rows
            // below are cut in the same order, so they line up with the headings.
            headings[1]->setBounds(headingRow.removeFromRight(portColumnWidth));
            headings[0]->setBounds(headingRow.removeFromRight(portColumnWidth));
            auto& buttons = inputs ? inputPortButtons : outputPortButtons;
            auto& portLabels = inputs ? inputPortLabels : outputPortLabels;
            for (size_t p = 0; p < portLabels.size(); ++p)
            {
                auto row = content.removeFromTop(groupRowHeight);
                portLabels[p]->setBounds(row.removeFromLeft(15));
                buttons[2 * p + 1]->setBounds(row.removeFromRight(portColumnWidth));
                buttons[2 * p]->setBounds(row.removeFromRight(portColumnWidth));
            }
        }
        else if (name == "Clock Source Group")
        {
            auto content = groupArea.withTrimmedLeft(30).withTrimmedRight(20).withTrimmedTop(50);
            auto ledColumn = content.removeFromRight(20);
            // Skips the INTERN row, which has no lamp, so that lamp 0 stands beside DIG 1.
            ledColumn.removeFromTop(groupRowHeight);
            for (auto& button : clockButtons)
                button->setBounds(content.removeFromTop(groupRowHeight));
            for (auto& led : lockLeds)
                led->setBounds(ledColumn.removeFromTop(groupRowHeight));
        }
        else if (name == "Mono Mode Group")
        {
            auto content = groupArea.withTrimmedLeft(30).withTrimmedRight(30).withTrimmedTop(30);
            auto labelRow = content.removeFromTop(groupRowHeight);
            auto buttonRow = content.removeFromTop(groupRowHeight);
            const int third = labelRow.getWidth() / 3;
            for (int i = 0; i < 3; ++i)
            {
                monoLabels[i]->setBounds(labelRow.removeFromLeft(third));
                monoButtons[(size_t) i]->setBounds(buttonRow.removeFromLeft(third));
            }
        }
        else if (name == "Func Key Group")
        {
            auto content = groupArea.withTrimmedTop(25);
            functionKeyBox->setBounds(
                juce::Rectangle<int>(groupArea.getWidth() - 10, 25).withCentre(content.getCentre()));
        }
        else if (name == "Trim Label")
        {
            auto content = groupArea.withTrimmedTop(35);
            // A missing slider takes no space, so ALT moves to the top when there is no DIM. A
            // label exists whenever its slider does.
            for (auto [slider, label] : {std::pair{dimSlider.get(), dimLabel}, std::pair{altSlider.get(), altLabel}})
            {
                if (slider == nullptr)
                    continue;
                slider->setBounds(content.removeFromTop(92));
                label->setBounds(content.removeFromTop(14));
            }
        }
    }
}

// Finds the button's list and its index there, and turns the index into a model value. Nothing is
// drawn here; the model's callback does that.
void SystemComponent::buttonClicked(juce::Button* button)
{
    auto indexIn = [button](const std::vector<std::unique_ptr<juce::ToggleButton>>& list)
    {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].get() == button)
                return (int) i;
        return -1;
    };
    // Index 3 is port 3 / 2 = 1 with mode 3 % 2 = 1, the S/PDIF button of the second port.
    if (int i = indexIn(inputPortButtons); i >= 0)
        system.setOpticalInputMode(i / 2, i % 2);
    else if (int o = indexIn(outputPortButtons); o >= 0)
        system.setOpticalOutputMode(o / 2, o % 2);
    else if (int c = indexIn(clockButtons); c >= 0)
    {
        static const int clockIds[] = {SystemModel::internalClock, SystemModel::opticalPort1Clock,
                                       SystemModel::opticalPort2Clock};
        // The table holds the internal clock and two optical ports, so a click on a button for a
        // further port is ignored.
        if (c < 3)
            system.setPreferredClockSource(clockIds[c]);
    }
    else if (int m = indexIn(monoButtons); m >= 0)
    {
        static const int monoModes[] = {1, 0, 2}; // L, C, R
        // The button order differs from the mode numbers: L, C and R send 1, 0 and 2.
        // propertyChanged() holds the reverse mapping, and the two must be changed together.
        monitor.setMonoMode(monoModes[m]);
    }
}

void SystemComponent::comboBoxChanged(juce::ComboBox* box)
{
    if (box == functionKeyBox.get())
        monitor.setFunctionKeyMode(0, functionKeyModeOfItem(box->getSelectedId()));
}

void SystemComponent::sliderValueChanged(juce::Slider* slider)
{
    if (slider == dimSlider.get())
        monitor.setDimAttenuation(slider->getValue());
    else if (slider == altSlider.get())
        monitor.setAltMonitorTrim(slider->getValue());
}

// An Alt-click puts a trim back to its default, -15 for DIM and 0 for ALT. The value goes to the
// monitor, and the slider follows through propertyChanged().
void SystemComponent::componentMouseUp(const juce::MouseEvent& event)
{
    if (!event.mods.isAltDown())
        return;
    if (dimSlider != nullptr &&
        (event.eventComponent == dimSlider.get() || dimSlider->isParentOf(event.eventComponent)))
        monitor.setDimAttenuation(-15.0);
    else if (altSlider != nullptr &&
             (event.eventComponent == altSlider.get() || altSlider->isParentOf(event.eventComponent)))
        monitor.setAltMonitorTrim(0.0);
}

// Sets both buttons of a port, so a mode that is neither ADAT nor S/PDIF leaves both off. A port
// without buttons is ignored, which also covers a negative index.
void SystemComponent::showPortMode(std::vector<std::unique_ptr<juce::ToggleButton>>& buttons, int port, int mode)
{
    const size_t first = (size_t) port * 2;
    if (port < 0 || first + 1 >= buttons.size())
        return;
    buttons[first]->setToggleState(mode == SystemModel::adatMode, juce::dontSendNotification);
    buttons[first + 1]->setToggleState(mode == SystemModel::spdifMode, juce::dontSendNotification);
}

// Marks one clock button and remembers it in selectedClock, where 0 is internal and p + 1 is input
// port p. A source the product has no port for, or an unknown id, leaves both the buttons and
// selectedClock as they were.
void SystemComponent::showClockSource(int id)
{
    auto set = [this](size_t i, bool on)
    {
        // With fewer than two input ports some of the three buttons do not exist.
        if (i < clockButtons.size())
            clockButtons[i]->setToggleState(on, juce::dontSendNotification);
    };
    if (id == SystemModel::internalClock)
    {
        set(0, true);
        set(1, false);
        set(2, false);
        selectedClock = 0;
    }
    else if (id == SystemModel::opticalPort1Clock && numInputPorts > 0)
    {
        set(0, false);
        set(1, true);
        set(2, false);
        selectedClock = 1;
    }
    else if (id == SystemModel::opticalPort2Clock && numInputPorts >= 2)
    {
        set(0, false);
        set(1, false);
        set(2, true);
        selectedClock = 2;
    }
}

// Depends on selectedClock, so showClockSource() has to run first when the preferred clock
// changes.
void SystemComponent::updateLockLeds()
{
    for (size_t p = 0; p < lockLeds.size(); ++p)
    {
        const int state = system.isOpticalInputValid((int) p);
        // A lamp shows when its input reports a non-zero state or is the preferred clock. With
        // selectedClock 2 and no signal on either port, port 1 shows its lamp in the colour of
        // state 0, and port 0 hides it.
        const bool shown = state != 0 || (int) p + 1 == selectedClock;
        const int newState = shown ? state : 0;
        auto& led = *lockLeds[p];
        if (led.state != newState)
        {
            led.state = newState;
            led.repaint();
        }
        led.setVisible(shown);
    }
}

void SystemComponent::indexedPropertyChanged(int property, int index)
{
    if (property == SystemModel::opticalInputModeProperty)
        showPortMode(inputPortButtons, index, system.getOpticalInputMode(index));
    else if (property == SystemModel::opticalOutputModeProperty)
    {
        showPortMode(outputPortButtons, index, system.getOpticalOutputMode(index));
        // The format of an output port decides which channels it adds to the digital tabs, so they
        // are rebuilt even when a button merely changes within the same port count.
        if (index < numOutputPorts)
            rebuildRoutingTabs();
    }
}

void SystemComponent::indexedPropertyChanged(int property, int index, const juce::var&)
{
    // The key's mode changed elsewhere (front panel, another view): the list shows it, silently.
    if (property == MonitorControllerModel::functionKeyProperty && index == 0 && functionKeyBox != nullptr)
        functionKeyBox->setSelectedId(itemOfFunctionKeyMode(monitor.getFunctionKeyMode(0)), juce::dontSendNotification);
}

// This overload handles the system model's property ids, the one with a value those of the monitor
// controller. The ids of one must not be tested in the other.
void SystemComponent::propertyChanged(int property)
{
    switch (property)
    {
        case SystemModel::opticalPort1LockProperty:
        case SystemModel::opticalPort2LockProperty:
            updateLockLeds();
            break;
        case SystemModel::preferredClockProperty:
            showClockSource(system.getPreferredClockSource());
            updateLockLeds();
            break;
        case SystemModel::sampleRateProperty:
        {
            const int divisor = divisorForRate(system.getSampleRate());
            // A move from 44100 to 48000 keeps divisor 1 and the tabs; a move from 48000 to 96000
            // gives 2 and rebuilds them.
            if (divisor != adatDivisor)
            {
                adatDivisor = divisor;
                rebuildRoutingTabs();
            }
            break;
        }
        default:
            break;
    }
}

void SystemComponent::propertyChanged(int property, const juce::var& value)
{
    if (property == MonitorControllerModel::monoModeProperty)
    {
        const int mode = monitor.getMonoMode();
        // Modes 1, 0 and 2 select buttons 0, 1 and 2. Other values give 3, which the size check
        // below rejects, so the last button stays lit.
        const size_t button = mode == 1 ? 0 : mode == 0 ? 1 : mode == 2 ? 2 : 3;
        if (button < monoButtons.size())
            monoButtons[button]->setToggleState(true, juce::dontSendNotification);
    }
    else if (property == MonitorControllerModel::dimAttenuationProperty && dimSlider != nullptr &&
             (value.isDouble() || value.isInt()))
        dimSlider->setValue((double) value, juce::dontSendNotification);
    else if (property == MonitorControllerModel::altTrimProperty && altSlider != nullptr &&
             (value.isDouble() || value.isInt()))
        altSlider->setValue((double) value, juce::dontSendNotification);
}

// ---------------------------------------------------------------------------------------------

SystemWindow::SystemWindow(OstridInterface& facade, juce::XmlElement* s)
    : juce::DocumentWindow("SYSTEM PANEL", juce::Colour(0xFF808080), juce::DocumentWindow::closeButton, true),
      settings(s)
{
    setUsingNativeTitleBar(true);
    setResizable(false, false);
    // Created before the position is worked out, because the window is centred and sized from the
    // panel's dimensions.
    panel = std::make_unique<SystemComponent>(facade);

    const auto& displays = juce::Desktop::getInstance().getDisplays();
    juce::Point<int> fallback;
    juce::Array<juce::Rectangle<int>> areas;
    for (auto& d : displays.displays)
        areas.add(d.totalArea);
    if (auto* main = displays.getPrimaryDisplay())
        fallback = juce::Rectangle<int>(panel->getWidth(), panel->getHeight())
                       .withCentre(main->userArea.reduced(20).getCentre())
                       .getPosition();
    auto position = fallback;
    if (settings != nullptr)
        position = choosePosition({settings->getIntAttribute("window-pos-x", fallback.x),
                                   settings->getIntAttribute("window-pos-y", fallback.y)},
                                  fallback, areas);
    setBounds(position.x, position.y, panel->getWidth(), panel->getHeight());
    setContentNonOwned(panel.get(), true);
}

SystemWindow::~SystemWindow()
{
    if (settings != nullptr)
    {
        // The element is written on destruction and is not owned, so it must outlive the window.
        settings->setAttribute("window-pos-x", getX());
        settings->setAttribute("window-pos-y", getY());
    }
    // The content is not owned by the window, so it is detached before the panel is freed.
    clearContentComponent();
    panel.reset();
}

juce::Point<int> SystemWindow::choosePosition(juce::Point<int> stored, juce::Point<int> fallback,
                                              const juce::Array<juce::Rectangle<int>>& displays)
{
    // The first display that contains the point decides. On a display at 0, 0 of 1920 by 1080 with
    // margin 24, x is accepted from 1 to 1895 and y from 1 to 1055; a point on no display gives
    // the fallback.
    for (auto& d : displays)
        if (d.contains(stored))
            return stored.x > d.getX() && stored.x < d.getRight() - displayMargin && stored.y > d.getY() &&
                           stored.y < d.getBottom() - displayMargin
                       ? stored
                       : fallback;
    return fallback;
}

void SystemWindow::closeButtonPressed()
{
    // The callback is copied out because deleting the window destroys the member. Nothing of the
    // window may be touched after the delete, and it must have been created with new and have no
    // other owner that deletes it.
    auto closed = onClosed;
    delete this;
    if (closed)
        closed();
}
