/*
 * Builds the content of the classic mixer window: a scrolling row of channel strips, a fixed side
 * section and a system section that slides in at the right. Strips sit in a map ordered by group
 * and position, and adapters link them to the channel models. Showing or hiding an input panel
 * builds or erases a group, lays out the row, recomputes the width limits and hands them to the
 * host. System and monitor callbacks rebuild or place the same strips again. resized() does no
 * layout until initialise() has run.
 */
#include "mixer/ClassicWindowContent.h"

#include "presets/ManagePresetsDialogueWindow.h"
#include "presets/SavePresetDialogue.h"

#include "KivoModel/InputChannelModel.h"
#include "KivoModel/MixerModel.h"
#include "KivoModel/OstridInterface.h"
#include "KivoModel/ProductDefinition.h"
#include "KivoProduct/ProductFactory.h"

namespace
{
// A gui key read as a whole number: a value that does not read as one takes the default, as a
// missing key does.
int readInt(const juce::XmlElement& gui, const char* key, int fallback)
{
    const auto text = gui.getStringAttribute(key).trim();
    // A minus sign is accepted at the front only, and 9 characters at most keep the number within
    // an int: "-120" gives -120, while "12-3", "1.5" and "1234567890" give the fallback.
    if (text.isEmpty() || !text.containsOnly("-0123456789") || text.lastIndexOfChar('-') > 0 || text.length() > 9)
        return fallback;
    return text.getIntValue();
}

// Any whole number but 0 counts as true. A word such as "true" is not a number and takes the
// fallback.
bool readFlag(const juce::XmlElement& gui, const char* key, bool fallback)
{
    return readInt(gui, key, fallback ? 1 : 0) != 0;
}

// Indexed by panel number, so the order has to match the numbers 0 to 3. Writing and restoring the
// state share this table.
constexpr const char* panelKeys[] = {"analogue-inputs-visible", "digital-inputs-visible", "daw-inputs-visible",
                                     "system-visible"};
} // namespace

// The container's view of an input channel model.
class ClassicWindowContent::ChannelAdapter : public ChannelStripContainer::Channel, private InputChannelModel::Listener
{
public:
    using StripListener = ChannelStripContainer::Channel::Listener;

    explicit ChannelAdapter(InputChannelModel& c) : model(c) {}
    ~ChannelAdapter() override
    {
        // removeListener() unregisters from the model with the last listener, so the adapter is
        // still registered only if some are left.
        if (!listeners.isEmpty())
            model.removeListener(this);
    }

    InputChannelModel& model;

    int getMode() const override { return model.getMode(); }
    void setMode(int mode) override { model.setMode(mode); }
    // Registers with the model when the first listener arrives. The listener is stored before
    // that, so that a call made during the registration reaches it. Later listeners cause no new
    // registration and are given the current mode directly.
    void addListener(StripListener* l) override
    {
        const bool first = listeners.isEmpty();
        listeners.addIfNotAlreadyThere(l);
        if (first)
            model.addListener(this);
        else
            l->propertyChanged(this, modeProperty, model.getMode());
    }
    void removeListener(StripListener* l) override
    {
        listeners.removeAllInstancesOf(l);
        if (listeners.isEmpty())
            model.removeListener(this);
    }

private:
    void propertyChanged(InputChannelModel*, int property, const juce::var& value) override
    {
        if (property != modeProperty)
            return;
        // Runs backwards, and juce::Array gives null for an index past its end, so a listener may
        // remove itself during the call.
        for (int i = listeners.size(); --i >= 0;)
            if (auto* l = listeners[i])
                l->propertyChanged(this, property, value);
    }

    juce::Array<StripListener*> listeners;
};

// The container's strips, from the product factory's classic slots.
class ClassicWindowContent::StripMaker : public ChannelStripContainer::StripFactory
{
public:
    explicit StripMaker(ProductFactory& f) : factory(f) {}
    std::unique_ptr<juce::Component> createMonoStrip(ChannelStripContainer::Channel& c) override
    {
        return factory.createClassicMonoStrip(model(c));
    }
    std::unique_ptr<juce::Component> createTalkbackStrip(ChannelStripContainer::Channel& c) override
    {
        return factory.createClassicTalkbackStrip(model(c));
    }
    std::unique_ptr<juce::Component> createStereoStrip(ChannelStripContainer::Channel& c,
                                                       ChannelStripContainer::Channel& partner) override
    {
        return factory.createClassicStereoStrip(model(c), model(partner));
    }

private:
    // The cast relies on buildGroup() handing the containers nothing but ChannelAdapters.
    static InputChannelModel& model(ChannelStripContainer::Channel& c) { return static_cast<ChannelAdapter&>(c).model; }
    ProductFactory& factory;
};

ClassicWindowContent::ClassicWindowContent(OstridInterface& facade, ProductFactory& productFactory,
                                           WindowContentHost* windowHost, juce::ApplicationCommandManager* commands)
    : interface(facade), factory(productFactory), host(windowHost), mixer(facade.getMixerModel()),
      system(facade.getSystemModel()), monitor(mixer != nullptr ? mixer->getMonitorController() : nullptr),
      clockInvalidBox("Error // Clock Source Invalid",
                      "No valid digital input present.\n\nIf a device is connected you may need to change " +
                          facade.getProductDefinition().getName() + "'s digital input format.",
                      0, 0),
      rateMismatchBox("Error // Mismatched Sample Rates",
                      "The sample rate of the device connect to the digital input does not match your DAW "
                      "system.\n\nYou will need to change either your DAW settings or the device connected to the "
                      "digital input.",
                      0, 0)
{
    setComponentID("Console Window Content");
    // Set before the factory makes the sections, so that they are built under this look. The
    // default is shared by the whole process and look is a member, so the destructor has to take
    // it back.
    juce::LookAndFeel::setDefaultLookAndFeel(&look);
    stripMaker = std::make_unique<StripMaker>(factory);

    sideSection = factory.createClassicSideSection();
    systemSection = factory.createClassicSystemSection();
    if (sideSection != nullptr)
    {
        sideWidth = sideSection->getWidth();
        stripHeight = sideSection->getHeight();
    }
    if (systemSection != nullptr)
        systemWidth = systemSection->getWidth();
    minimumWidth = sideWidth;
    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        screenWidth = display->userArea.getWidth();

    // False keeps the viewport from deleting the holder, which is a member here.
    viewport.setViewedComponent(&stripHolder, false);
    viewport.setScrollBarsShown(false, true);
    viewport.setSize(0, stripHeight + 13);
    // These entries define which panel numbers exist: setPanelVisible() and isPanelVisible() look
    // a number up and refuse one that is missing.
    for (int panel = 0; panel <= 3; ++panel)
        panels[panel] = false;

    if (system != nullptr)
        system->addListener(this);
    if (monitor != nullptr)
        monitor->addListener(this);
    setSize(sideWidth, stripHeight + 13);
    addAndMakeVisible(viewport);
    if (sideSection != nullptr)
        addAndMakeVisible(*sideSection);
    if (systemSection != nullptr)
        addChildComponent(*systemSection);
    // Registering asks for getCommandInfo() at once, which reads the panel flags, so they have to
    // be filled by now.
    if (commands != nullptr)
        commands->registerAllCommandsForTarget(this);
}

ClassicWindowContent::~ClassicWindowContent()
{
    systemAnimator.cancelAllAnimations(false);
    if (monitor != nullptr)
        monitor->removeListener(this);
    if (system != nullptr)
        system->removeListener(this);
    clockInvalidBox.close(0);
    rateMismatchBox.close(0);
    // The containers were built on references to the adapters, so they go first.
    strips.clear();
    adapters.clear();
    // look dies with this object and must not stay the default. If something else has been made
    // the default since, that is left in place.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &look)
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}

void ClassicWindowContent::initialise()
{
    // buildGroup() does not touch the panel flags, so panels[3] stays false and hiding panel 3
    // below leaves these strips alone.
    buildGroup(3, true);
    for (int panel : {0, 2, 1, 3})
        setPanelVisible(panel, false);
    // Until this flag is set resized() returns at once, so the first real layout has to be asked
    // for here.
    initialised = true;
    resized();
}

void ClassicWindowContent::writeGuiState(juce::XmlElement& gui)
{
    for (int panel = 0; panel <= 3; ++panel)
        gui.setAttribute(panelKeys[panel], panels[panel] ? 1 : 0);
    const auto* window = getTopLevelComponent();
    gui.setAttribute("window-pos-x", window != nullptr ? window->getX() : 0);
    gui.setAttribute("window-pos-y", window != nullptr ? window->getY() : 0);
    // This is the width of the content, not of the window, because restoreGuiState() gives it back
    // to setContentWidth().
    gui.setAttribute("window-width", getWidth());
}

// The panels come first, since showing them sets the limits that the stored width is then held to.
// Missing keys show the analogue inputs and DAW returns and hide the digital inputs and the system
// section.
void ClassicWindowContent::restoreGuiState(juce::XmlElement gui)
{
    const int x = readInt(gui, "window-pos-x", 0);
    const int y = readInt(gui, "window-pos-y", 0);
    const bool defaults[] = {true, false, true, false};
    for (int panel = 0; panel <= 3; ++panel)
        setPanelVisible(panel, readFlag(gui, panelKeys[panel], defaults[panel]));
    // Ends a running slide at once, so that the stored width is applied to a settled layout.
    finishAnimation();
    // A stored width outside the content's limits is brought inside them.
    const int width = juce::jlimit(minimumWidth, juce::jmax(minimumWidth, maximumWidth),
                                   readInt(gui, "window-width", defaultStripUnits * stripWidthUnit));
    if (host != nullptr)
        host->setContentWidth(width, getContentHeight(), false);
    // Without a parent the top-level component is this content itself, and there is no window to
    // place.
    auto* window = getTopLevelComponent();
    if (window == nullptr || window == this)
        return;
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getDisplayForPoint({x, y});
    if (display == nullptr)
        display = displays.getPrimaryDisplay();
    const auto area = display != nullptr ? display->userArea : juce::Rectangle<int>();
    // The top left corner has to lie strictly inside the usable area, with 24 to spare at the
    // right and bottom. On an area of 1920 x 1040 from (0, 0), x 1895 passes and 1896 does not.
    // The (0, 0) read from missing keys fails there too, so the window is centred.
    const bool inside = display != nullptr && displays.getDisplayForPoint({x, y}) != nullptr && area.getX() < x &&
                        x < area.getRight() - 24 && area.getY() < y && y < area.getBottom() - 24;
    if (inside)
        window->setTopLeftPosition(x, y);
    else if (display != nullptr)
        window->setCentrePosition(area.getCentre());
}

// Returns false for an unknown panel number. The system section has no strips to build and goes
// its own way. For the other panels the widths are recomputed and the listeners told even if the
// flag already had that value.
bool ClassicWindowContent::setPanelVisible(int panel, bool visible)
{
    if (panels.find(panel) == panels.end())
        return false;
    if (panel == systemPanel)
    {
        showSystemSection(visible);
        return true;
    }
    if (panels[panel] != visible)
    {
        buildGroup(panel, visible);
        panels[panel] = visible;
    }
    recomputeWidths();
    tellListeners();
    return true;
}

bool ClassicWindowContent::isPanelVisible(int panel)
{
    const auto it = panels.find(panel);
    return it != panels.end() && it->second;
}

void ClassicWindowContent::addListener(WindowContentListener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere(listener);
}

void ClassicWindowContent::removeListener(WindowContentListener* listener)
{
    listeners.removeAllInstancesOf(listener);
}

void ClassicWindowContent::openPresetManager()
{
    ManagePresetsDialogueWindow manager(interface, &guiTarget, interface.getProductDefinition());
    manager.runModal(this);
}

void ClassicWindowContent::openSavePresetDialogue()
{
    SavePresetDialogue dialogue(interface, &guiTarget, interface.getProductDefinition());
    dialogue.runModal(this);
}

// Commands that this content does not handle are offered to the interface next.
juce::ApplicationCommandTarget* ClassicWindowContent::getNextCommandTarget()
{
    return &interface;
}

void ClassicWindowContent::getAllCommands(juce::Array<juce::CommandID>& ids)
{
    ids.addArray({showAnalogueInputs, showDigitalInputs, showDawReturns});
}

void ClassicWindowContent::getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info)
{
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
    // Relies on the three command ids being consecutive and in panel order, so that the difference
    // is the panel number: panel 0 gets the key 1 and panel 2 the key 3. perform() uses the same
    // subtraction.
    const int panel = id - showAnalogueInputs;
    info.addDefaultKeypress('1' + panel, juce::ModifierKeys::commandModifier);
    info.setActive(true);
    info.setTicked(isPanelVisible(panel));
}

bool ClassicWindowContent::perform(const InvocationInfo& info)
{
    const int panel = info.commandID - showAnalogueInputs;
    if (panel < analogueInputs || panel > dawReturns)
        return false;
    setPanelVisible(panel, !isPanelVisible(panel));
    return true;
}

std::vector<ChannelStripContainer*> ClassicWindowContent::getStrips() const
{
    std::vector<ChannelStripContainer*> out;
    for (auto& [key, strip] : strips)
        out.push_back(strip.get());
    return out;
}

std::vector<ChannelStripContainer*> ClassicWindowContent::getStrips(int group) const
{
    std::vector<ChannelStripContainer*> out;
    // The map is ordered by group, then position, so a group is the range from {group, 0} up to
    // {group + 1, 0}. A group without strips gives an empty range.
    for (auto it = strips.lower_bound({group, 0}); it != strips.lower_bound({group + 1, 0}); ++it)
        out.push_back(it->second.get());
    return out;
}

// Builds or erases the strips of one channel kind, then lays out the row. A group that is already
// shown has to be erased before it is built again, or its adapters, kept in a multimap, would be
// doubled under the same keys.
void ClassicWindowContent::buildGroup(int group, bool show)
{
    if (mixer == nullptr)
        return;
    if (!show)
    {
        strips.erase(strips.lower_bound({group, 0}), strips.lower_bound({group + 1, 0}));
        // The channels' adapters go with their strips.
        adapters.erase(adapters.lower_bound({group, 0}), adapters.lower_bound({group + 1, 0}));
    }
    else
    {
        // Counts places within the group, including channels that get no strip, so a strip's
        // number does not depend on which others are active. A pair takes two places: after one at
        // 0 the next strip is at 2.
        int position = 0;
        const int count = mixer->getNumInputChannels();
        for (int i = 0; i < count; ++i)
        {
            auto* channel = mixer->getInputChannel(i);
            if (channel == nullptr || channel->getChannelDefinition().kind != group)
                continue;
            InputChannelModel* partner = nullptr;
            // A linkable channel is paired with the one right after it in the mixer, so the two
            // have to be neighbours. The last channel has no neighbour and stands alone.
            if (channel->getChannelDefinition().linkable && i + 1 < count)
                partner = mixer->getInputChannel(i + 1);
            // Only group 1 is filtered by what the system reports as active, and a pair is judged
            // by its first channel. Without a system model no channel is left out.
            if (group != 1 || system == nullptr || system->isDigitalInputChannelActive(position))
            {
                const std::pair<int, int> key{group, position};
                // Both adapters of a pair are stored under the same key, so erasing the group
                // takes them together.
                auto* first = adapters.emplace(key, std::make_unique<ChannelAdapter>(*channel))->second.get();
                ChannelAdapter* second = nullptr;
                if (partner != nullptr)
                    second = adapters.emplace(key, std::make_unique<ChannelAdapter>(*partner))->second.get();
                // The last argument is a callback that lays out the row and refits the window,
                // since both depend on the width of each strip.
                strips.emplace(std::make_pair(group, position),
                               std::make_unique<ChannelStripContainer>(*first, second, *stripMaker,
                                                                       [this]
                                                                       {
                                                                           layoutStrips();
                                                                           recomputeWidths();
                                                                       }));
            }
            position += partner != nullptr ? 2 : 1;
            // The partner was dealt with along with this channel, shown or not, so the loop steps
            // over it.
            if (partner != nullptr)
                ++i;
        }
    }
    layoutStrips();
}

// Places the strips in map order, so groups run from left to right by number. Widths are read from
// the containers; only position and height are set here. Widths of 80, 0 and 120 land at x 0, 80
// and 80, and the holder becomes 200 wide.
void ClassicWindowContent::layoutStrips()
{
    int x = 0;
    for (auto& [key, strip] : strips)
    {
        // A single channel out of talkback takes no room and shows nothing.
        stripHolder.addChildComponent(*strip);
        strip->setBounds(x, 0, strip->getWidth(), stripHeight);
        strip->setVisible(strip->getWidth() > 0);
        x += strip->getWidth();
    }
    stripHolder.setSize(x, stripHeight);
}

// The natural width is that of everything shown side by side. A side section of 200, a shown
// system section of 150 and strips of 600 give 950, which is also the maximum unless the screen or
// the absolute limit is narrower. The minimum is then 350, the two sections without strips.
void ClassicWindowContent::recomputeWidths()
{
    // Has to be read before naturalWidth is overwritten: it tells whether the content exactly
    // fitted its old strips and should go on fitting the new ones.
    const bool wasNatural = getWidth() == naturalWidth;
    // The window makes room for the system section rather than squeezing the strips behind it.
    naturalWidth = sideWidth + (panels[systemPanel] ? systemWidth : 0);
    for (auto& [key, strip] : strips)
        naturalWidth += strip->getWidth();
    int maximum = juce::jmin(screenWidth, naturalWidth, absoluteMaximumWidth);
    int minimum = sideWidth;
    if (panels[systemPanel])
    {
        // On a narrow screen the maximum could fall below the two sections together, so it is
        // raised to hold them and stays no smaller than the minimum.
        maximum = juce::jmax(maximum, sideWidth + systemWidth);
        minimum = juce::jmax(minimum, sideWidth + systemWidth);
    }
    minimumWidth = minimum;
    maximumWidth = maximum;
    if (host == nullptr)
        return;
    const bool resizedToFit = host->setWidthLimits(minimum, maximum, initialised);
    // The width is left alone if the host reports that it has already resized, or if the content
    // was not at its natural width before.
    if (resizedToFit || !wasNatural)
        return;
    // A window as wide as its content follows it, as far as the display's right edge less 2.
    auto* window = getTopLevelComponent();
    // For a window at x 1000 on a display that ends at 1920 the room is 918, so a maximum of 950
    // is cut to 918. The minimum still wins when the room is smaller than that.
    int room = maximum;
    if (window != nullptr && window != this)
        if (auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect(window->getBounds()))
            room = display->userArea.getRight() - window->getX() - 2;
    host->setContentWidth(juce::jmax(minimum, juce::jmin(maximum, room)), getContentHeight(), initialised);
}

void ClassicWindowContent::showSystemSection(bool show)
{
    if (panels[systemPanel] != show)
    {
        // Set before recomputeWidths(), which reads it to decide whether the section counts
        // towards the width.
        panels[systemPanel] = show;
        recomputeWidths();
        systemAnimator.cancelAllAnimations(true);
        // Holds the final width from the start of the slide, so resized() gives the strips their
        // new room at once while the section is still moving.
        systemShownWidth = show ? systemWidth : 0;
        if (systemSection != nullptr)
        {
            // In a content 950 wide, a section of 150 starts at x 950 with no width and slides to
            // x 800. Hiding it slides back to no width at the right edge.
            const auto target = juce::Rectangle<int>(getWidth() - systemShownWidth, 0, systemShownWidth, stripHeight);
            if (show)
            {
                systemSection->setBounds(getWidth(), 0, 0, stripHeight);
                systemSection->setVisible(true);
            }
            if (initialised)
                systemAnimator.animateComponent(systemSection.get(), target, 1.0f, animationMs, 0.0, 0.0);
            else
                systemSection->setBounds(target);
            resized();
        }
    }
    tellListeners();
}

void ClassicWindowContent::finishAnimation()
{
    // With the slide brought to its end nothing is animating, so resized() goes on to set the
    // section's bounds and visibility itself.
    systemAnimator.cancelAllAnimations(true);
    resized();
}

void ClassicWindowContent::tellListeners()
{
    for (int i = listeners.size(); --i >= 0;)
        if (auto* l = listeners[i])
            l->panelLayoutChanged();
}

void ClassicWindowContent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF1A1B1E));
}

void ClassicWindowContent::resized()
{
    if (!initialised)
        return;
    const int w = getWidth();
    const int side = sideSection != nullptr ? sideWidth : 0;
    // From left to right come the strips, the side section and the system section. At 950 wide,
    // with sections of 200 and 150, the strips get 600, the side section starts at 600 and the
    // system section at 800.
    const int rowWidth = juce::jmax(0, w - side - systemShownWidth);
    viewport.setBounds(0, 0, rowWidth, stripHeight + 13);
    if (sideSection != nullptr)
        sideSection->setBounds(rowWidth, 0, side, stripHeight);
    if (systemSection == nullptr)
        return;
    const auto target = juce::Rectangle<int>(w - systemShownWidth, 0, systemShownWidth, stripHeight);
    if (systemAnimator.isAnimating(systemSection.get()))
    {
        // The window grows or shrinks while the section slides: the slide follows its new place.
        if (systemAnimator.getComponentDestination(systemSection.get()) != target)
            systemAnimator.animateComponent(systemSection.get(), target, 1.0f, animationMs / 2, 0.0, 0.0);
        // The animator moves the section during a slide, and setting the bounds here as well would
        // work against it.
        return;
    }
    systemSection->setBounds(target);
    systemSection->setVisible(systemShownWidth > 0);
}

void ClassicWindowContent::propertyChanged(int property)
{
    if (property == SystemModel::sampleRateProperty)
    {
        // Which digital channels are active may differ at the new rate, so the group is erased
        // and, if its panel is shown, built afresh.
        buildGroup(1, false);
        if (panels[digitalInputs])
            buildGroup(1, true);
        recomputeWidths();
    }
    else if (property == SystemModel::opticalPort1LockProperty || property == SystemModel::opticalPort2LockProperty)
        clockLockChanged(property);
}

// The index is ignored, since the whole digital group is rebuilt whichever input changed its mode.
void ClassicWindowContent::indexedPropertyChanged(int property, int)
{
    if (property != SystemModel::opticalInputModeProperty)
        return;
    buildGroup(1, false);
    if (panels[digitalInputs])
        buildGroup(1, true);
    recomputeWidths();
}

void ClassicWindowContent::propertyChanged(int property, const juce::var&)
{
    // A strip can gain or lose its width as the talkback input changes, so the row is placed
    // again.
    if (property == MonitorControllerModel::talkbackInputProperty)
        layoutStrips();
}

// Keeps at most one of the two clock warnings up. propertyChanged() passes the lock property's id,
// which is used here as a port index counted from 0. With one optical input, port 1 is ignored.
void ClassicWindowContent::clockLockChanged(int port)
{
    if (system == nullptr || interface.getProductDefinition().getNumOpticalInputs() <= port)
        return;
    // Only the port the user chose to clock from speaks: the other port's signal does not matter,
    // and a fall-back to the internal clock must not keep the warning of a port that locks again.
    const int clock = system->getPreferredClockSource();
    // The first port can be chosen as clock in three ways, the second in one. If the preferred
    // clock is not this port, the boxes are left as they are.
    const bool clockOfPort =
        port == 0 ? (clock == SystemModel::opticalPort1Clock || clock == SystemModel::opticalPort1SpdifClock ||
                     clock == SystemModel::opticalPort1AdatClock)
                  : clock == SystemModel::opticalPort2Clock;
    if (!clockOfPort)
        return;
    // Despite its name this gives more than yes or no: 0 brings up the invalid clock box, 1 the
    // mismatched rates box, and other values close both.
    const int state = system->isOpticalInputValid(port);
    if (state == 0)
    {
        rateMismatchBox.close(0);
        // Lock changes can come repeatedly, and a box that is already up is not launched again.
        if (!clockInvalidBox.isShowing())
            clockInvalidBox.launchAsync(this);
    }
    else if (state == 1)
    {
        clockInvalidBox.close(0);
        if (!rateMismatchBox.isShowing())
            rateMismatchBox.launchAsync(this);
    }
    else
    {
        clockInvalidBox.close(0);
        rateMismatchBox.close(0);
    }
}
