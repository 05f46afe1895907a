#pragma once

#include "CalvoraMainMenu.h"
#include "TabNavigation.h"

#include "common/Subject.h"
#include "gui/ComponentConfiguration.h"
#include "gui/TabbedDocumentWindow.h"
#include "model/NumericalParameter.h"
#include "model/ParameterValueChangedEvent.h"

#include <map>
#include <memory>
#include <vector>

namespace calvora
{
class Calvora;
}
namespace remote
{
class UnitSession;
}

namespace vq
{
// The window of one connected unit: one page at a time (the mode pages arcade, simulation and
// user IR, and the preset, memory and user-IR managers), chosen through the navigation bar
// every page draws at its top. The pages the unit offers decide the tabs; the page shown follows
// the session's "active-menu" and is bound to the unit's "mode" both ways (choosing a mode page
// switches the unit, the unit switching modes moves a mode page along, a manager page stays).
// The window is sized from its first page, remembers its bounds per unit serial and hides when
// closed: the racked unit shows it again. Message thread only.
class CalvoraWindow : public gui::TabbedDocumentWindow
{
public:
    enum Page
    {
        arcadePage = 0,
        simulationPage = 1,
        userIRPage = 2,
        memoryManagerPage = 3,
        presetManagerPage = 4,
        userIRManagerPage = 5
    };

    static constexpr int defaultWidth = 1200;
    static constexpr int defaultY = 210;
    static constexpr int minimumWidth = 640;
    // What the title and menu bars add to a page's height in the window's shape.
    static constexpr int barsHeight = 80;
    // The simulation page's size, whose shape a window keeps when it has no page to take one
    // from.
    static constexpr int simulationPageWidth = 2412;
    static constexpr int simulationPageHeight = 1357;

    // The window's width over height for a first page of that size; the simulation page's
    // when the page has no area.
    static double aspectRatioFor(juce::Rectangle<int> firstPage);
    // Where the window's bounds are kept for a unit.
    static juce::String boundsSectionFor(const juce::String& serialNumber);

    // name: the unit's label ("Calvora Arvo #..."), the titles' base.
    CalvoraWindow(const juce::String& name, remote::UnitSession& session);
    ~CalvoraWindow() override;

    void closeButtonPressed() override;

    remote::UnitSession& getSession() const { return session; }
    calvora::Calvora& getUnit() const;
    CalvoraMainMenu& getMainMenu() { return mainMenu; }
    const juce::String& getBaseName() const { return baseName; }
    // The shape the window keeps.
    double getAspectRatio() const { return aspectRatio; }
    // The keys of the window's tabs, in the order the bar shows them.
    std::vector<int> getTabKeys() const;

    // An int parameter of the session's model or the unit's model by path; null when there is
    // none.
    model::NumericalParameter<int>* getSessionParameter(const juce::String& path) const;
    model::NumericalParameter<int>* getUnitParameter(const juce::String& path) const;
    // The parameter that chooses the page: the session's "active-menu", or the window's own
    // when the session has none.
    model::NumericalParameter<int>& getActiveMenu() const { return *activeMenu; }

private:
    juce::Rectangle<int> createTabs();
    void initializeLayout();
    void observeParameters();
    void updateTitle();
    void activeMenuChanged();
    void modeChanged();

    remote::UnitSession& session;
    juce::String baseName;
    CalvoraMainMenu mainMenu;
    gui::ComponentConfiguration configuration;
    model::NumericalParameter<int> ownActiveMenu;
    model::NumericalParameter<int>* activeMenu = nullptr;
    model::NumericalParameter<int>* mode = nullptr;
    std::vector<TabNavigation::Tab> tabs;
    double aspectRatio = 0.0;
    std::unique_ptr<common::ObserverFunction<model::ParameterValueChangedEvent>> modeObserver;
    std::unique_ptr<common::ObserverFunction<model::ParameterValueChangedEvent>> activeMenuObserver;
    const std::map<int, int> tabToMode{{arcadePage, 1}, {simulationPage, 0}, {userIRPage, 2}};
    const std::map<int, int> modeToTab{{1, arcadePage}, {0, simulationPage}, {2, userIRPage}};
};
} // namespace vq
