// The cabinet browser's filter settings of a unit session: the session model's switches and
// search text, and the library's updates, each starting a new filtering pass over the whole
// library; the passes run on a worker, so these tests also run under ThreadSanitizer.
#include "remote/CabinetFilterSettings.h"

#include "ecosystem/Cabinet.h"
#include "model/NumericalParameter.h"
#include "model/ParameterSet.h"
#include "model/StringParameter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using ecosystem::Cabinet;
using remote::CabinetFilterSettings;

// The library the settings read from, kept in memory. The list holds raw pointers while unique_ptr
// owns the cabinets, so growth of the owning vector moves no cabinet and the pointers and
// references handed out stay valid.
class ListLibrary : public ecosystem::CabinetLibrary
{
public:
    // Appends a cabinet that is ready and on sale, so the tests vary only name, studio and
    // location. No observer hears of it until announce is called. The order of the calls is the
    // order the expected lists use.
    Cabinet& add(const char* name, Cabinet::Location location, const char* studio = "")
    {
        owned.push_back(std::make_unique<Cabinet>());
        auto& c = *owned.back();
        c.name.setValue(juce::String(name));
        c.studio.setValue(juce::String(studio));
        c.location.setValue(location);
        c.status.setValue(Cabinet::Ready);
        c.onSale.setValue(true);
        cabinets.push_back(&c);
        return c;
    }
    void announce() { subject.notify({this}); }

    const std::list<Cabinet*>& getCabinets() const override { return cabinets; }
    // Gives the first cabinet of that name, or null when there is none; the tests dereference the
    // result, so they ask only for names added before.
    Cabinet* getCabinetByName(const juce::String& name) const override
    {
        for (auto* c : cabinets)
            if (c->getName() == name)
                return c;
        return nullptr;
    }
    Cabinet* getCabinetById(int) const override { return nullptr; }
    common::Subject<LibraryUpdatedEvent>& getUpdateSubject() override { return subject; }

private:
    std::vector<std::unique_ptr<Cabinet>> owned;
    std::list<Cabinet*> cabinets;
    common::Subject<LibraryUpdatedEvent> subject;
};

class CabinetFilterSettingsTest : public ::testing::Test
{
protected:
    // All three switches start at 1 and the search text is left unset, so nothing is filtered out
    // at first. The raw pointers are taken before ownership moves to the set and stay usable
    // because root keeps the parameters for the fixture's life.
    CabinetFilterSettingsTest()
    {
        auto handler = std::make_unique<model::ParameterSet>("cabinet-handler", "cabinet-handler");
        auto flag = [&](const char* name)
        {
            auto p = std::make_unique<model::NumericalParameter<int>>(name, "int", "");
            p->setRange(0, 1);
            p->setValue(1);
            auto* raw = p.get();
            handler->addParameter(std::move(p));
            return raw;
        };
        computer = flag("computer");
        unit = flag("calvora");
        store = flag("store");
        auto text = std::make_unique<model::StringParameter>("search-text", "text", "");
        search = text.get();
        handler->addParameter(std::move(text));
        root.addParameterSet(std::move(handler));

        library.add("Brit Stack", Cabinet::Unit, "North Hall");
        library.add("Tweed Open", Cabinet::Computer);
        library.add("Silver Front", Cabinet::Store, "North Hall");
    }

    juce::StringArray filtered(CabinetFilterSettings& settings)
    {
        juce::StringArray names;
        for (auto* c : settings.getFilteredCabinets(5000))
            names.add(c->getName());
        return names;
    }

    model::ParameterSet root{"session", "session"};
    model::NumericalParameter<int>* computer = nullptr;
    model::NumericalParameter<int>* unit = nullptr;
    model::NumericalParameter<int>* store = nullptr;
    model::StringParameter* search = nullptr;
    ListLibrary library;
};

TEST_F(CabinetFilterSettingsTest, EachSwitchAndTheSearchTextStartANewPassOverTheWholeLibrary)
{
    CabinetFilterSettings settings(&root, library);
    // Plain ints without a lock: the callbacks have to run on the test's own thread, or
    // ThreadSanitizer would report a race.
    int started = 0, finished = 0;
    settings.onStarted = [&] { ++started; };
    settings.onFinished = [&] { ++finished; };
    EXPECT_EQ(filtered(settings), juce::StringArray({"Brit Stack", "Tweed Open", "Silver Front"}));

    store->setValue(0);
    // Checked with no wait in between, so onStarted has to come from within setValue. A count of 1
    // also shows that reading the first result above raised no onStarted.
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(settings.showsStore());
    EXPECT_EQ(filtered(settings), juce::StringArray({"Brit Stack", "Tweed Open"}));

    // The lower-case text matches the studio "North Hall", not a name. Brit Stack and Silver Front
    // both carry that studio, but the store switch is still 0, so only Brit Stack is left.
    search->setValue(juce::String("north"));
    EXPECT_EQ(started, 2);
    EXPECT_EQ(filtered(settings), juce::StringArray({"Brit Stack"}));
    EXPECT_TRUE(settings.accepts(*library.getCabinetByName("Brit Stack")));
    EXPECT_FALSE(settings.accepts(*library.getCabinetByName("Silver Front")));

    unit->setValue(0);
    EXPECT_FALSE(settings.showsUnit());
    // With unit and store off, only Tweed Open has a shown location, and it has neither a name nor
    // a studio containing "north".
    EXPECT_TRUE(filtered(settings).isEmpty());
    // Three passes were started, yet one finish is enough here: the test does not rely on a pass
    // reporting its end when a newer one follows it.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return finished >= 1; }));
}

TEST_F(CabinetFilterSettingsTest, EveryLibraryUpdateFiltersAgain)
{
    CabinetFilterSettings settings(&root, library);
    int started = 0, finished = 0;
    settings.onStarted = [&] { ++started; };
    settings.onFinished = [&] { ++finished; };
    computer->setValue(0);
    // The first pass has to be over before the library grows, because add changes the list without
    // a lock while a worker could still be going through it.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return finished == 1; }));
    EXPECT_EQ(filtered(settings), juce::StringArray({"Brit Stack", "Silver Front"}));

    library.add("Marrow 1x12", Cabinet::Unit);
    library.announce();
    EXPECT_EQ(started, 2);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return finished == 2; }));
    // The new cabinet comes last, and Tweed Open stays hidden: a library update keeps the switches
    // as they were set.
    EXPECT_EQ(filtered(settings), juce::StringArray({"Brit Stack", "Silver Front", "Marrow 1x12"}));
}

TEST_F(CabinetFilterSettingsTest, WithoutASessionModelEveryPlaceIsShown)
{
    // The fixture's parameters play no part here, as root is not passed in. There is one cabinet
    // for each location, so a size of 3 means that no location was dropped.
    CabinetFilterSettings settings(nullptr, library);
    EXPECT_TRUE(settings.showsUnit() && settings.showsComputer() && settings.showsStore());
    EXPECT_EQ(filtered(settings).size(), 3);
}
} // namespace
