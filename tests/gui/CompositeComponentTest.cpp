/*
 * Checks how composite components join resource paths, fit their size, and place and own children,
 * how a parameter panel resolves paths in a nested model, and that setting up the module twice
 * registers its services once. LoggingChild writes its name into a log as it dies, which makes
 * ownership and deletion order visible. Model builds a small parameter tree and keeps pointers
 * into it as expected results. Many cases are table rows, with part of the row streamed into the
 * failure message.
 */
#include "gui/CompositeComponent.h"
#include "common/AssertionHandler.h"
#include "common/ServiceRegistry.h"
#include "gui/GuiModule.h"
#include "gui/ParameterSetComponent.h"
#include "model/NumericalParameter.h"
#include "model/StringParameter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A child that starts where it is told and writes its name into a log when it dies.
struct LoggingChild : juce::Component
{
    // The log is held by reference, so it has to be declared before whatever owns the child:
    // locals die in reverse order.
    LoggingChild(std::vector<juce::String>& deathLog, const juce::String& name, juce::Rectangle<int> bounds = {})
        : log(deathLog)
    {
        setName(name);
        setBounds(bounds);
    }
    // The name can still be read here, as the Component base is destroyed after this body.
    ~LoggingChild() override { log.push_back(getName()); }
    std::vector<juce::String>& log;
};
} // namespace

TEST(CompositeComponent, ResourcePathsJoinWithExactlyOneSeparator)
{
    // One slash is added whenever the folder is not empty, whatever the two parts look like: a
    // folder ending in a slash gives two in a row, and an empty name leaves one at the end.
    const struct
    {
        const char* folder;
        const char* name;
        const char* path;
    } table[] = {
        {"", "knob.png", "knob.png"},
        {"ui/default/amp", "knob.png", "ui/default/amp/knob.png"},
        {"ui/default/amp/", "knob.png", "ui/default/amp//knob.png"},
        {"amp", "", "amp/"},
        {"amp", "sub/knob.png", "amp/sub/knob.png"},
    };
    for (const auto& row : table)
        EXPECT_EQ(gui::CompositeComponent(row.folder).getResourcePath(row.name), row.path) << row.folder;
}

TEST(CompositeComponent, ResizesToItsChildrenAndTheOrigin)
{
    using R = juce::Rectangle<int>;
    // The size spans the children together with the origin. R(-10, 5, 20, 20) reaches from x -10
    // to 10 and, from the origin, y 0 to 25, which gives 20 by 25. A child without width or height
    // does not count, even one 500 high, and with none that counts the size is 1 by 1.
    const struct
    {
        std::vector<R> children;
        int width, height;
    } table[] = {
        {{}, 1, 1},
        {{R(5, 5, 0, 10), R(3, 3, 10, 0)}, 1, 1},
        {{R(-10, 5, 20, 20)}, 20, 25},
        {{R(10, 20, 30, 40)}, 40, 60},
        {{R(10, 20, 30, 40), R(50, 0, 5, 5), R(0, 0, 0, 500)}, 55, 60},
        {{R(-5, -5, 2, 2), R(100, 100, 10, 10)}, 115, 115},
    };
    for (const auto& row : table)
    {
        std::vector<juce::String> log;
        gui::CompositeComponent composite;
        // The position 7, 9 has to survive the call; just the size may change.
        composite.setBounds(7, 9, 300, 300);
        for (const auto& bounds : row.children)
            composite.createChild<LoggingChild>(log, "c", bounds);
        composite.resizeToFitChildren();
        EXPECT_EQ(composite.getBounds(), R(7, 9, row.width, row.height)) << row.children.size();
    }
}

TEST(CompositeComponent, ChildrenArePlacedShownAndOwned)
{
    std::vector<juce::String> log;
    gui::CompositeComponent composite("panel");

    auto* created = composite.createChild<LoggingChild>(log, "created", juce::Rectangle<int>(4, 5, 6, 7));
    auto* moved = composite.addChild<LoggingChild>(113, 22, log, "moved", juce::Rectangle<int>(0, 0, 30, 20));
    // The two numbers are added to the position the child gave itself: 10 - 3 = 7 and 10 + 4 = 14.
    // The size stays.
    auto* movedFrom = composite.addChild<LoggingChild>(-3, 4, log, "movedFrom", juce::Rectangle<int>(10, 10, 5, 5));
    auto* placed = composite.addChild<LoggingChild>(juce::Rectangle<int>(1, 2, 3, 4), log, "placed");
    auto* hidden = composite.createHiddenChild<LoggingChild>(log, "hidden", juce::Rectangle<int>(0, 0, 8, 8));
    // A null child is passed through and not recorded: the owned list checked below has five
    // entries.
    EXPECT_EQ(composite.addOwnedChild(nullptr), nullptr);

    EXPECT_EQ(created->getBounds(), juce::Rectangle<int>(4, 5, 6, 7));
    EXPECT_EQ(moved->getBounds(), juce::Rectangle<int>(113, 22, 30, 20));
    EXPECT_EQ(movedFrom->getBounds(), juce::Rectangle<int>(7, 14, 5, 5));
    EXPECT_EQ(placed->getBounds(), juce::Rectangle<int>(1, 2, 3, 4));
    for (juce::Component* child : {(juce::Component*) created, (juce::Component*) moved, (juce::Component*) placed})
    {
        EXPECT_TRUE(child->isVisible());
        EXPECT_EQ(child->getParentComponent(), &composite);
    }
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(hidden->getParentComponent(), &composite);
    // Each new child went on top of the ones before it.
    EXPECT_EQ(composite.getIndexOfChildComponent(hidden), 4);
    EXPECT_EQ(composite.getOwnedComponents(),
              (std::vector<juce::Component*>{created, moved, movedFrom, placed, hidden}));
}

TEST(CompositeComponent, DeletesOwnedChildrenFrontToBackEvenWhenDetached)
{
    std::vector<juce::String> log;
    // Outlives the inner block, so its own name cannot reach the log before the checks.
    LoggingChild notOwned(log, "notOwned");
    {
        gui::CompositeComponent composite;
        composite.createChild<LoggingChild>(log, "first");
        auto* second = composite.createChild<LoggingChild>(log, "second");
        composite.createHiddenChild<LoggingChild>(log, "third");
        composite.addChild<LoggingChild>(1, 1, log, "fourth");
        composite.addAndMakeVisible(notOwned);
        composite.removeChildComponent(second); // no longer in the tree, still owned
        EXPECT_TRUE(log.empty());
    }
    // Children die in the order they were made. The detached and the hidden one take their turn
    // like the others, while addAndMakeVisible() hands over no ownership, so notOwned is not in
    // the list.
    EXPECT_EQ(log, (std::vector<juce::String>{"first", "second", "third", "fourth"}));
    // A dying JUCE component detaches the children it still has, so no dangling parent is left.
    EXPECT_EQ(notOwned.getParentComponent(), nullptr);
}

TEST(CompositeComponent, PlacesRelativeToAReference)
{
    juce::Component reference, component;
    reference.setBounds(300, 50, 10, 10);
    component.setBounds(0, 0, 40, 30);
    gui::placeComponentRelative(reference, 12, 8, component);
    EXPECT_EQ(component.getBounds(), juce::Rectangle<int>(62, 25, 40, 30));
}

namespace
{
// root { gain; name; amp { drive; eq { low } } }
struct Model
{
    Model()
    {
        root.addParameter(std::make_unique<model::NumericalParameter<int>>("gain", "int", ""));
        root.addParameter(std::make_unique<model::StringParameter>("name", "string", ""));
        auto ampSet = std::make_unique<model::ParameterSet>("amp", "amp");
        ampSet->addParameter(std::make_unique<model::NumericalParameter<int>>("drive", "int", ""));
        ampSet->addParameter(std::make_unique<model::NumericalParameter<float>>("bias", "float", ""));
        auto eqSet = std::make_unique<model::ParameterSet>("eq", "eq");
        eqSet->addParameter(std::make_unique<model::NumericalParameter<int>>("low", "int", ""));
        // The pointer is taken before the move, which leaves eqSet null; the set then lives on in
        // its parent.
        eq = eqSet.get();
        ampSet->addParameterSet(std::move(eqSet));
        amp = ampSet.get();
        root.addParameterSet(std::move(ampSet));
    }
    // Owns the whole tree, so amp and eq are valid just as long as the model.
    model::ParameterSet root{"preset", "preset"};
    model::ParameterSet* amp = nullptr;
    model::ParameterSet* eq = nullptr;
};
} // namespace

TEST(ParameterSetComponent, FindsIntegerParametersAndSetsByPath)
{
    Model m;
    gui::ParameterSetComponent panel(m.amp, "ui/default/amp");
    EXPECT_EQ(panel.getParameterSet(), m.amp);
    EXPECT_EQ(panel.getResourcePath("knob.png"), "ui/default/amp/knob.png");

    // A path starts at the panel's own set, or at the root of the tree when it begins with a
    // slash: from amp, "gain" finds nothing but "/gain" does. Whatever is not an integer parameter
    // gives null.
    const struct
    {
        const char* path;
        model::Parameter* expected;
    } parameters[] = {
        {"drive", m.amp->getParameter("drive")},
        {"eq/low", m.eq->getParameter("low")},
        {"/gain", m.root.getParameter("gain")},
        {"/amp/eq/low", m.eq->getParameter("low")},
        {"gain", nullptr},  // not in this set
        {"/name", nullptr}, // a string parameter
        {"bias", nullptr},  // a float parameter
        {"eq", nullptr},    // a set, not a parameter
        {"eq/missing", nullptr},
        {"", nullptr},
    };
    for (const auto& row : parameters)
    {
        // Guards the table itself: an expected parameter of another type stops the test before the
        // panel is asked.
        ASSERT_TRUE(row.expected == nullptr || dynamic_cast<model::NumericalParameter<int>*>(row.expected));
        EXPECT_EQ(panel.getIntParameter(row.path), row.expected) << row.path;
    }

    // An empty path means the panel's own set and "/" the root. A path that ends at a parameter,
    // or at nothing, gives null.
    const struct
    {
        const char* path;
        model::ParameterSet* expected;
    } sets[] = {
        {"eq", m.eq}, {"/amp", m.amp},    {"/amp/eq", m.eq}, {"/", &m.root},
        {"", m.amp},  {"drive", nullptr}, {"eq/x", nullptr},
    };
    for (const auto& row : sets)
        EXPECT_EQ(panel.getChildParameterSet(row.path), row.expected) << row.path;
}

TEST(GuiModule, InitialisesTheLibrariesBelowOnce)
{
    gui::initializeModule();
    EXPECT_TRUE(gui::isModuleInitialized());
    // The foundation registered its services during the first call; a second call must not
    // register them again (a new registration would replace the object).
    auto* handler = common::ServiceRegistry::getInstance().getService<common::AssertionHandler>(
        common::AssertionHandler::serviceName);
    // Has to stop the test here, since two null handlers would compare equal below.
    ASSERT_NE(handler, nullptr);
    gui::initializeModule();
    EXPECT_EQ(common::ServiceRegistry::getInstance().getService<common::AssertionHandler>(
                  common::AssertionHandler::serviceName),
              handler);
}
