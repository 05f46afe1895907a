/*
 * Builds one unit's window and keeps three things in step: the page parameter, the tab shown and
 * the unit's mode. Construction resolves the parameters, creates the pages from the unit's
 * hardware sections, derives the window's shape from them and only then starts observing.
 * Afterwards a change of page goes through activeMenuChanged and a change of mode through
 * modeChanged, each writing the other parameter by way of two maps that are inverse to each other.
 */
#include "CalvoraWindow.h"

#include "ArcadeComponent.h"
#include "MemoryManager.h"
#include "PresetManager.h"
#include "SimulationComponent.h"
#include "UnitPageStandIn.h"
#include "UserIRComponent.h"
#include "UserIRManager.h"

#include "calvora/Calvora.h"
#include "calvoramodel/Model.h"
#include "common/UserMessageScope.h"
#include "gui/ResizableComponent.h"
#include "model/ParameterSet.h"
#include "remote/CabinetHandler.h"
#include "remote/UnitSession.h"

namespace vq
{
namespace
{
const juce::String textScope = "Windows/CalvoraWindow";
// The size a manager page starts with; the window's content fits it to the window.
constexpr int managerWidth = 500;
constexpr int managerHeight = 400;

// Null when there is no root as well as when the path gives no such parameter, so callers need a
// single test.
model::NumericalParameter<int>* intParameter(model::ParameterSet* root, const juce::String& path)
{
    return root != nullptr ? root->getParameterAs<model::NumericalParameter<int>>(path) : nullptr;
}
} // namespace

// For the simulation page this gives 2412 / (1357 + 80), about 1.678. An empty rectangle gives the
// same value, which also keeps the division away from zero.
double CalvoraWindow::aspectRatioFor(juce::Rectangle<int> page)
{
    if (page.getWidth() < 1 || page.getHeight() < 1)
        page = {simulationPageWidth, simulationPageHeight};
    return (double) page.getWidth() / (double) (page.getHeight() + barsHeight);
}

juce::String CalvoraWindow::boundsSectionFor(const juce::String& serialNumber)
{
    return "calvora-window-" + serialNumber;
}

CalvoraWindow::CalvoraWindow(const juce::String& name, remote::UnitSession& s)
    : gui::TabbedDocumentWindow(name), session(s), baseName(name), mainMenu(*this), configuration(*this),
      ownActiveMenu("active-menu", "int", {})
{
    // The page parameter must be settled before the layout, because createTabs hands it to the
    // navigation. The window is shown last, with its bounds, page and title already set.
    activeMenu = getSessionParameter("active-menu");
    if (activeMenu == nullptr)
        activeMenu = &ownActiveMenu;
    mode = getUnitParameter("mode");
    initializeLayout();
    observeParameters();
    setVisible(true);
}

CalvoraWindow::~CalvoraWindow()
{
    // The menu model is a member and is destroyed before the window's base class, which must not
    // be left pointing to it.
    setMenuBar(nullptr);
    // Both callbacks hold this window, so they are cut off before its members go.
    activeMenuObserver.reset();
    modeObserver.reset();
}

// The session must have a model unit. The assertion tests this in debug builds only, and the
// result is dereferenced either way.
calvora::Calvora& CalvoraWindow::getUnit() const
{
    auto* unit = session.getModelUnit();
    jassert(unit != nullptr);
    return *unit;
}

model::NumericalParameter<int>* CalvoraWindow::getSessionParameter(const juce::String& path) const
{
    return intParameter(session.getSessionRoot(), path);
}

model::NumericalParameter<int>* CalvoraWindow::getUnitParameter(const juce::String& path) const
{
    return intParameter(session.getRoot(), path);
}

// Sorts a copy and leaves the tabs in the order they were created. A unit with only the simulation
// section has 1, 4, 3 in the list and gets 1, 3, 4 here.
std::vector<int> CalvoraWindow::getTabKeys() const
{
    std::vector<int> keys;
    for (const auto& tab : tabs)
        keys.push_back(tab.key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Adds the tabs and pages the unit's hardware description calls for; the preset and memory
// managers are there for every unit. Returns the bounds of the page that gives the window its
// shape.
juce::Rectangle<int> CalvoraWindow::createTabs()
{
    const common::UserMessageScope texts(textScope);
    const auto& unit = getUnit().getHardwareDescription();
    const bool arcade = unit.hasSection(calvora::HardwareDescription::arcadeSection);
    const bool simulation = unit.hasSection(calvora::HardwareDescription::simulationSection);
    const bool userIR = unit.hasSection(calvora::HardwareDescription::userIRSection);

    auto tab = [&texts](int key, const juce::String& entry) {
        return TabNavigation::Tab{key, texts.getString(entry + "/Name"), texts.getString(entry + "/Tooltip")};
    };
    tabs.clear();
    if (arcade)
        tabs.push_back(tab(arcadePage, "Arcade"));
    if (simulation)
        tabs.push_back(tab(simulationPage, "Simulation"));
    if (userIR)
        tabs.push_back(tab(userIRPage, "User IR"));
    tabs.push_back(tab(presetManagerPage, "PresetManager"));
    tabs.push_back(tab(memoryManagerPage, "MemoryManager"));
    if (userIR)
        tabs.push_back(tab(userIRManagerPage, "UserIRManager"));

    // The list has to be complete by now, since every page is built with this navigation.
    const TabNavigation navigation(*activeMenu, tabs);
    auto& content = getContent();
    juce::Rectangle<int> arcadeBounds, simulationBounds;
    // The mode pages are fixed-size compositions scaled to the window; the arcade and user-IR
    // pages take their size from their room pictures, which are as large as the simulation page.
    auto modePage = [&](int key, juce::Component* page)
    {
        content.addTab<gui::ResizableComponent>(key, page);
        return page->getBounds();
    };
    if (arcade)
        arcadeBounds = modePage(arcadePage, new ArcadeComponent(session, navigation));
    if (simulation)
        simulationBounds = modePage(simulationPage, new SimulationComponent(session, navigation));
    if (userIR)
        content.addTab<gui::ResizableComponent>(userIRPage, new UserIRComponent(session, navigation));
    content.addTab<PresetManager>(presetManagerPage, session, navigation);
    content.addTab<MemoryManager>(memoryManagerPage, session, navigation);
    if (userIR)
        content.addTab<UserIRManager>(userIRManagerPage, session, navigation);

    // The arcade page comes first if it has an area, then the simulation page. A unit with neither
    // returns an empty rectangle, for which aspectRatioFor uses the simulation page's size.
    if (arcadeBounds.getWidth() >= 1 && arcadeBounds.getHeight() >= 1)
        return arcadeBounds;
    return simulationBounds;
}

void CalvoraWindow::initializeLayout()
{
    setUsingNativeTitleBar(true);
    const auto firstPage = createTabs();
    aspectRatio = aspectRatioFor(firstPage);

    setResizable(true, true);
    if (auto* constrainer = getConstrainer())
    {
        // Only the width needs a limit, as the fixed ratio gives the height: at about 1.678, 640
        // wide means about 381 high.
        constrainer->setMinimumWidth(minimumWidth);
        constrainer->setFixedAspectRatio(aspectRatio);
    }

    // Without a display the default width stands in for the screen's and the window starts at x =
    // 0. On a screen 1920 wide it starts at (1920 - 1200) / 2 = 360, and the ratio of the
    // simulation page makes it 714 high.
    int screenWidth = defaultWidth;
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        screenWidth = display->userArea.getWidth();
    setBounds((screenWidth - defaultWidth) / 2, defaultY, defaultWidth, (int) (defaultWidth / aspectRatio));

    setMenuBar(&mainMenu);
    // Loaded after the default bounds are set, so that those do not overwrite what is stored for
    // this unit.
    configuration.load(boundsSectionFor(getUnit().getHardwareDescription().serialNumber));
}

void CalvoraWindow::observeParameters()
{
    if (mode != nullptr)
        modeObserver = std::make_unique<common::ObserverFunction<model::ParameterValueChangedEvent>>(
            *mode, [this](const model::ParameterValueChangedEvent&) { modeChanged(); });
    activeMenuObserver = std::make_unique<common::ObserverFunction<model::ParameterValueChangedEvent>>(
        *activeMenu, [this](const model::ParameterValueChangedEvent&) { activeMenuChanged(); });
    // At the start the unit's mode wins over a stored mode page: with page 0 stored and the unit
    // in mode 0, the window opens on page 1. A stored manager page stays.
    modeChanged();
    // The page shown agrees with the bar from the start: the stored "active-menu" may name
    // another page than the first one added.
    getContent().setCurrentTab(activeMenu->getValue());
    // Needed even when no parameter has changed, since the observers have then not set a title.
    updateTitle();
}

// Goes by the tab really shown, so it must follow setCurrentTab. Titles are built from baseName
// and not from the current name, which this method replaces; the manager pages show baseName
// alone.
void CalvoraWindow::updateTitle()
{
    const common::UserMessageScope texts(textScope);
    switch (getCurrentTab())
    {
        case arcadePage:
            setName(texts.format("Arcade/Title", baseName));
            break;
        case simulationPage:
            setName(texts.format("Simulation/Title", baseName));
            break;
        case userIRPage:
            setName(texts.format("User IR/Title", baseName));
            break;
        default:
            setName(baseName);
            break;
    }
}

void CalvoraWindow::activeMenuChanged()
{
    const int key = activeMenu->getValue();
    getContent().setCurrentTab(key);
    updateTitle();
    if (auto* cabinets = session.getCabinetHandler())
        cabinets->resetSpeakerMode();
    // Page 0 sets mode 1, page 1 sets mode 0 and page 2 sets mode 2. The manager pages have no
    // entry and leave the unit's mode alone. The resulting modeChanged maps back to the page
    // already chosen.
    if (const auto it = tabToMode.find(key); it != tabToMode.end() && mode != nullptr)
        mode->setValue(it->second);
}

// Moves the page only from one mode page to another. While a manager page is chosen, a change of
// mode is ignored here, so the user is not taken away from it.
void CalvoraWindow::modeChanged()
{
    if (mode == nullptr || tabToMode.count(activeMenu->getValue()) == 0)
        return;
    // A mode without a page leaves the current page as it is.
    if (const auto it = modeToTab.find(mode->getValue()); it != modeToTab.end())
        activeMenu->setValue(it->second);
}

// The window and its observers live on, so while hidden it still follows the page and mode
// parameters.
void CalvoraWindow::closeButtonPressed()
{
    setVisible(false);
}
} // namespace vq
