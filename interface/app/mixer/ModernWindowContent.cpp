/*
 * Turns panel switches, device changes and the chosen mix into strip containers, a strip layout
 * and a window width. A panel switch enters at setPanelVisible(), which has rebuildPanel() create
 * or erase containers, fits the window, records whether the width is the natural one and tells the
 * panel listeners. Model changes arrive through the propertyChanged() overloads and reuse the same
 * rebuild and layout steps. These paths share the containers map, the two section widths and
 * userWidth. initialise() has to follow construction, because resized() does not lay out the mixer
 * before it.
 */
#include "ModernWindowContent.h"

#include "MonitorSectionComponent.h"

#include "KivoModel/InputChannelModel.h"
#include "KivoModel/MixerModel.h"
#include "KivoModel/OstridInterface.h"
#include "KivoProduct/ProductFactory.h"

namespace
{
// Called from the constructor's initialiser list, where the monitor controller is then taken from
// the result, so the facade must already hold its mixer model. The assertion stops a debug build
// when that rule is broken.
MixerModel& mixerOf(OstridInterface& facade)
{
    jassert(facade.getMixerModel() != nullptr);
    return *facade.getMixerModel();
}
} // namespace

// The gradient runs horizontally from clear at x = 0 to translucent black at x = 25. That span
// matches the 25 pixel width resized() gives the overlay, so the two numbers must change together.
ModernWindowContent::ViewPortFadeOverlay::ViewPortFadeOverlay()
    : gradient(juce::Colours::transparentBlack, 0.0f, 0.0f, juce::Colour(0x70000000), 25.0f, 0.0f, false)
{
    // The overlay lies on top of the viewport's right edge; without this it would swallow clicks
    // meant for the strips below it.
    setInterceptsMouseClicks(false, false);
}

void ModernWindowContent::ViewPortFadeOverlay::paint(juce::Graphics& g)
{
    g.setGradientFill(gradient);
    g.fillAll();
}

// The sections are created while this object is still under construction, so whatever they call on
// it at that point has to manage with members already initialised, such as panels. Their widths
// are read straight afterwards and stay the fixed room reserved on the right.
ModernWindowContent::ModernWindowContent(OstridInterface& f, ProductFactory& productFactory, WindowContentHost* h,
                                         TitleCallback t)
    : facade(f), factory(productFactory), mixer(mixerOf(f)), system(*f.getSystemModel()),
      monitor(*mixer.getMonitorController()),
      flex(juce::FlexBox::Direction::row, juce::FlexBox::Wrap::noWrap, juce::FlexBox::AlignContent::flexStart,
           juce::FlexBox::AlignItems::flexStart, juce::FlexBox::JustifyContent::flexEnd),
      host(h), setTitle(std::move(t))
{
    setName("Modern Window Content");
    holder.setComponentID("Console Window Content");
    clockInvalidBox = std::make_unique<GenericDialogueWindow>(
        "Error // Clock Source Invalid",
        "No valid digital input present.\n\nIf a device is connected you may need to change " +
            f.getProductDefinition().getName() + "'s digital input format.",
        1, 0);
    rateMismatchBox = std::make_unique<GenericDialogueWindow>(
        "Error // Mismatched Sample Rates",
        "The sample rate of the device connect to the digital input does not match your DAW system.\n\nYou will "
        "need to change either your DAW settings or the device connected to the digital input.",
        1, 0);

    masterSection = factory.createMasterSection(*this);
    monitorSection = factory.createMonitorSection(*this);
    // A plain component has width 0, so the layout and the width sums need no null checks. The
    // casts below then yield null, as they do for a section of another type.
    for (auto* section : {&masterSection, &monitorSection})
        if (*section == nullptr)
            *section = std::make_unique<juce::Component>();
    masterView = dynamic_cast<MasterSectionComponent*>(masterSection.get());
    monitorView = dynamic_cast<MonitorSectionComponent*>(monitorSection.get());
    masterWidth = masterSection->getWidth();
    monitorWidth = monitorSection->getWidth();
    minimumWidth = masterWidth;
    maximumWidth = 1800;
    displayWidth = readDisplayWidth();

    viewport.setSize(0, contentHeight);
    // The false keeps ownership of strips here; it is a member and must not be deleted by the
    // viewport. The viewport is 13 pixels taller than the strips and scrolls sideways, not
    // vertically.
    viewport.setViewedComponent(&strips, false);
    viewport.setScrollBarsShown(false, true);

    // The viewport starts from width 0 and takes whatever the two sections leave over.
    flex.items.add(juce::FlexItem(viewport).withWidth(0.0f).withHeight((float) contentHeight).withFlex(1.0f));
    flex.items.add(juce::FlexItem(*masterSection)
                       .withMinWidth((float) masterWidth)
                       .withMinHeight((float) contentHeight)
                       .withMaxHeight((float) stripHeight));
    flex.items.add(juce::FlexItem(*monitorSection)
                       .withMinWidth((float) monitorWidth)
                       .withMinHeight((float) contentHeight)
                       .withMaxHeight((float) stripHeight));
    flex.bounds = {0, 0, masterWidth, contentHeight};

    system.addListener(this);
    monitor.addListener(this);

    // This already calls resized(), at a time when presetSheet is null and initialised is false;
    // both tests in resized() depend on that.
    setSize(masterWidth, contentHeight);
    holder.setSize(masterWidth, contentHeight);
    addAndMakeVisible(holder);
    holder.addAndMakeVisible(viewport);
    holder.addAndMakeVisible(*masterSection);
    holder.addAndMakeVisible(*monitorSection);
    holder.addAndMakeVisible(overlay);

    // The sheet lies over everything and shows the loaded or saved preset's name in the title.
    presetSheet = std::make_unique<FileManagementComponent>(facade, &guiStateTarget, this,
                                                            [this](const juce::String& name)
                                                            {
                                                                if (setTitle)
                                                                    setTitle(name);
                                                            });
    addChildComponent(*presetSheet);
}

ModernWindowContent::~ModernWindowContent()
{
    // The sheet holds pointers to guiStateTarget and to this object, so it goes first.
    presetSheet.reset();
    monitor.removeListener(this);
    system.removeListener(this);
    containers.clear();
    // A MonitorSectionComponent calls removeListener() from its destructor. panelListeners is
    // declared after monitorSection and would be gone by then if the section were left to the
    // automatic member destruction.
    monitorSection.reset();
}

void ModernWindowContent::initialise()
{
    // Kind 3 has no entry in panels, so no panel switch can take these strips away again.
    rebuildPanel(3, true);
    setPanelVisible(0, false);
    setPanelVisible(2, false);
    setPanelVisible(1, false);
    // Raised after the panel calls: until then resized() leaves the mixer's layout alone and
    // userWidth is not recorded from there, and the host is passed false for this flag.
    initialised = true;
    if (setTitle)
        setTitle({});
}

// The position is that of the top-level window but the width is that of the content, without any
// frame; restoreGuiState() applies them in the same way.
void ModernWindowContent::writeGuiState(juce::XmlElement& gui)
{
    gui.setAttribute("analogue-inputs-visible", isPanelVisible(0));
    gui.setAttribute("digital-inputs-visible", isPanelVisible(1));
    gui.setAttribute("daw-inputs-visible", isPanelVisible(2));
    const auto* window = getTopLevelComponent();
    gui.setAttribute("window-pos-x", window != nullptr ? window->getX() : 0);
    gui.setAttribute("window-pos-y", window != nullptr ? window->getY() : 0);
    gui.setAttribute("window-width", getWidth());
}

// Panels come first, because each setPanelVisible() call refits the window and so updates the
// minimum and maximum that the saved width is then held to.
void ModernWindowContent::restoreGuiState(juce::XmlElement gui)
{
    const int x = gui.getIntAttribute("window-pos-x", 0);
    const int y = gui.getIntAttribute("window-pos-y", 0);
    setPanelVisible(0, gui.getBoolAttribute("analogue-inputs-visible", true));
    setPanelVisible(1, gui.getBoolAttribute("digital-inputs-visible", false));
    setPanelVisible(2, gui.getBoolAttribute("daw-inputs-visible", true));
    // The inner jmax keeps the upper limit from falling below the lower one, which jlimit
    // requires. With limits of 420 and 1120, the default of 14 * 100 = 1400 becomes 1120.
    const int width = juce::jlimit(minimumWidth, juce::jmax(minimumWidth, maximumWidth),
                                   gui.getIntAttribute("window-width", 14 * nominalStripWidth));
    auto* window = getWindow();
    if (window == nullptr)
    {
        setSize(width, contentHeight);
        return;
    }
    if (host != nullptr)
        host->setContentWidth(width, contentHeight, false);
    else
        window->setContentComponentSize(width, contentHeight);
    // The position is used when the corner lies inside the display with 24 pixels to spare: on a
    // 1920 wide display starting at 0, x may be 1 to 1895. The comparison is strict, so the
    // default position 0, 0 leads to centring there.
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint({x, y}, false);
    if (display != nullptr && x > display->totalArea.getX() && x < display->totalArea.getRight() - 24 &&
        y > display->totalArea.getY() && y < display->totalArea.getBottom() - 24)
        window->setTopLeftPosition(x, y);
    else
        window->centreWithSize(window->getWidth(), window->getHeight());
}

// Returns false for a panel number that has no entry. A call that does not change the panel still
// refits the window and notifies, which brings the listeners' buttons back in step.
bool ModernWindowContent::setPanelVisible(int panel, bool visible)
{
    auto it = panels.find(panel);
    if (it == panels.end())
        return false;
    // The highlight is passed straight to the existing containers and not stored, so
    // isPanelVisible() stays false for it and containers built later do not receive it.
    if (panel == highlightPanel)
    {
        for (auto& [key, container] : containers)
            container->setHighlighted(visible);
        return true;
    }
    if (it->second != visible)
    {
        rebuildPanel(panel, visible);
        it->second = visible;
    }
    fitWindowWidth();
    rememberUserWidth();
    notifyPanelListeners();
    return true;
}

bool ModernWindowContent::isPanelVisible(int panel)
{
    auto it = panels.find(panel);
    return it != panels.end() && it->second;
}

void ModernWindowContent::addListener(WindowContentListener* listener)
{
    if (listener != nullptr)
        panelListeners.addIfNotAlreadyThere(listener);
}

void ModernWindowContent::removeListener(WindowContentListener* listener)
{
    panelListeners.removeFirstMatchingValue(listener);
}

// Counts down and checks the size again before each call, so a listener may remove itself or
// others from inside the callback.
void ModernWindowContent::notifyPanelListeners()
{
    for (int i = panelListeners.size(); --i >= 0;)
        if (i < panelListeners.size())
            panelListeners[i]->panelLayoutChanged();
}

// Containers built later get the mix from selectedMix in rebuildPanel(), so it is stored before
// the present ones are updated.
void ModernWindowContent::setSelectedMix(int mix)
{
    if (mix == selectedMix)
        return;
    selectedMix = mix;
    for (auto& [key, container] : containers)
        if (container->getMixIndex() != mix)
            container->setMixIndex(mix);
}

// Walks the mixer's inputs and creates or erases the containers of one kind. The index counts
// channels within the kind, not containers, so keys stay the same whether or not other strips are
// shown.
void ModernWindowContent::rebuildPanel(int kind, bool show)
{
    int index = 0;
    const int count = mixer.getNumInputChannels();
    for (int i = 0; i < count; ++i)
    {
        auto* channel = mixer.getInputChannel(i);
        if (channel == nullptr || channel->getChannelDefinition().kind != kind)
            continue;
        InputChannelModel* partner = nullptr;
        // A linkable channel shares its container with the one after it. Two linkable pairs
        // therefore get the keys 0 and 2, and the loop steps over each partner.
        if (channel->getChannelDefinition().linkable && i + 1 < count)
            partner = mixer.getInputChannel(i + 1);
        const std::pair<int, int> key{kind, index};
        if (show)
        {
            // An inactive digital input is skipped, but a container it already has is not removed
            // here; the caller has to hide the kind first, as propertyChanged() does.
            if (kind != 1 || system.isDigitalInputChannelActive(index))
                containers[key] = std::make_unique<ModernChannelStripContainer>(selectedMix, *channel, partner, monitor,
                                                                                factory, [this] { fitWindowWidth(); });
        }
        else
            containers.erase(key);
        index += partner != nullptr ? 2 : 1;
        if (partner != nullptr)
            ++i;
    }
    layoutStrips();
}

// The map is sorted by kind and then index, which gives the order from left to right. strips grows
// to the summed width so that the viewport knows how far it can scroll; the window is not touched.
void ModernWindowContent::layoutStrips()
{
    int x = 0;
    for (auto& [key, container] : containers)
    {
        strips.addAndMakeVisible(*container);
        container->setBounds(x, 0, container->getWidth(), stripHeight);
        x += container->getWidth();
    }
    strips.setSize(x, stripHeight);
}

int ModernWindowContent::getStripsWidth() const
{
    int sum = 0;
    for (auto& [key, container] : containers)
        sum += container->getWidth();
    return sum;
}

// Null while the content is not inside a resizable window, so callers need a path without one.
juce::ResizableWindow* ModernWindowContent::getWindow() const
{
    return dynamic_cast<juce::ResizableWindow*>(getTopLevelComponent());
}

// This is the width of the area spanning the displays together: two 1920 wide ones side by side
// give 3840. widthOnDisplay() applies the limit of a single display.
int ModernWindowContent::readDisplayWidth()
{
    return juce::Desktop::getInstance().getDisplays().getTotalBounds(false).getWidth();
}

void ModernWindowContent::fitWindowWidth()
{
    // Strips of a resized container are laid out again first.
    layoutStrips();
    const int sections = masterWidth + monitorWidth;
    const int needed = getStripsWidth() + sections;
    displayWidth = readDisplayWidth();
    // With sections of 420, strips of 1600 and a display width of 1920, needed is 2020 and the
    // maximum 1920. A display width of 0 counts as unknown and sets no cap. The result is at least
    // the sections' width, so it does not drop below the minimum raised next.
    maximumWidth = juce::jmax(juce::jmin(displayWidth > 0 ? displayWidth : needed, needed), sections);
    minimumWidth = juce::jmax(minimumWidth, sections);

    auto* window = getWindow();
    if (window == nullptr)
    {
        // A nonzero userWidth means the width differs from the natural one, and it is then left
        // alone.
        if (userWidth == 0)
            setSize(juce::jlimit(minimumWidth, maximumWidth, needed), contentHeight);
        return;
    }
    if (host != nullptr)
    {
        if (host->setWidthLimits(minimumWidth, maximumWidth, initialised) || userWidth != 0 || !window->isOnDesktop())
            return;
        host->setContentWidth(widthOnDisplay(*window), contentHeight, initialised);
        return;
    }
    const auto before = window->getBounds();
    // The window's limits include its frame while ours describe the content, hence the difference
    // is added. Equal minimum and maximum heights lock the height.
    const int frame = window->getWidth() - getWidth();
    window->setResizeLimits(minimumWidth + frame, window->getHeight(), maximumWidth + frame, window->getHeight());
    // Setting the limits can itself resize the window; in that case, no second size is applied.
    if (window->getBounds() != before || userWidth != 0)
        return;
    if (window->isOnDesktop())
        window->setContentComponentSize(widthOnDisplay(*window), contentHeight);
}

int ModernWindowContent::widthOnDisplay(const juce::Component& window) const
{
    // As wide as the strips need, but not past the right edge of the window's display.
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint(window.getPosition(), false);
    // With a right edge at 1920 and the window at x = 1000, the content gets at most 918.
    int width = maximumWidth;
    if (display != nullptr)
        width = juce::jmin(width, display->totalArea.getRight() - window.getX() - 2);
    return width;
}

// 0 stands for the natural width, at which fitWindowWidth() may keep following the strips.
void ModernWindowContent::rememberUserWidth()
{
    const int natural = getStripsWidth() + masterWidth + monitorWidth;
    userWidth = getWidth() == natural ? 0 : getWidth();
}

void ModernWindowContent::resized()
{
    if (presetSheet != nullptr)
        presetSheet->setBounds(getLocalBounds());
    if (!initialised)
        return;
    rememberUserWidth();
    holder.setBounds(getLocalBounds());
    flex.bounds = getLocalBounds();
    flex.performLayout();
    // Covers the last 25 pixels of the viewport: at width 1000 with sections of 420 it starts at
    // 555 and ends at 580.
    overlay.setBounds(getWidth() - (masterWidth + monitorWidth + 25), 0, 25, getHeight());
}

void ModernWindowContent::openPresetManager()
{
    presetSheet->showLoad();
}

void ModernWindowContent::openSavePresetDialogue()
{
    presetSheet->showSave();
}

void ModernWindowContent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF161718));
}

// A changed optical mode can alter which digital inputs are active, so it takes the sample rate
// path and rebuilds those strips.
void ModernWindowContent::indexedPropertyChanged(int property, int)
{
    if (property == SystemModel::opticalInputModeProperty)
        propertyChanged(SystemModel::sampleRateProperty);
}

// A port matters here when the preferred clock source belongs to it: values 42 to 44 go with port
// 0, 45 with port 1. Other changes leave the boxes as they are.
void ModernWindowContent::opticalLockChanged(int port)
{
    if (port >= facade.getProductDefinition().getNumOpticalInputs())
        return;
    const int clock = system.getPreferredClockSource();
    const bool ofPort = port == 0 ? (clock == 42 || clock == 43 || clock == 44) : clock == 45;
    if (!ofPort)
        return;
    // The result is a three-way code despite the name: 0 opens the clock box, 1 the rate box, and
    // other values close both. Each case closes the other box, and isShowing() prevents a second
    // launch.
    switch (system.isOpticalInputValid(port))
    {
        case 0:
            rateMismatchBox->close(0);
            if (!clockInvalidBox->isShowing())
                clockInvalidBox->launchAsync(this);
            break;
        case 1:
            clockInvalidBox->close(0);
            if (!rateMismatchBox->isShowing())
                rateMismatchBox->launchAsync(this);
            break;
        default:
            clockInvalidBox->close(0);
            rateMismatchBox->close(0);
            break;
    }
}

void ModernWindowContent::propertyChanged(int property)
{
    if (property == SystemModel::opticalPort1LockProperty || property == SystemModel::opticalPort2LockProperty)
    {
        opticalLockChanged(property == SystemModel::opticalPort1LockProperty ? 0 : 1);
        return;
    }
    if (property != SystemModel::sampleRateProperty)
        return;
    // Erasing first removes the strips of inputs that are no longer active, since the showing pass
    // just adds or replaces.
    rebuildPanel(1, false);
    rebuildPanel(1, isPanelVisible(1));
    fitWindowWidth();
}

// Containers can differ in width after this change, so they are placed again by their current
// widths; the window keeps its size.
void ModernWindowContent::propertyChanged(int property, const juce::var&)
{
    if (property == MonitorControllerModel::talkbackInputProperty)
        layoutStrips();
}
