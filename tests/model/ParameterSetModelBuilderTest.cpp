/*
 * Builds parameter trees from XML literals and checks the builder, the parameter factory and the
 * template library. Templates go into a library first, then buildModel walks the session element
 * with the factory and that library, and the assertions look into the resulting tree by path. The
 * library is also tested alone, filled from elements or from files found through the process-wide
 * resource store. That store is shared state, so tests that need it set its source and clear it on
 * leaving.
 */
#include "model/ParameterSetModelBuilder.h"
#include "model/DefaultParameterSetTemplateLibrary.h"
#include "model/NumericalParameter.h"
#include "model/ParameterSetModel.h"
#include "model/StringParameter.h"

#include "common/ResourceStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// EXPECT is used because ASSERT_* compiles only in functions returning void. Callers dereference
// the result at once, so the text must be well-formed: parseXML returns null otherwise.
std::unique_ptr<juce::XmlElement> xml(const juce::String& text)
{
    auto element = juce::parseXML(text);
    EXPECT_NE(element, nullptr) << text;
    return element;
}

// bass has neither a default nor a value, so its value must be derived from the range; gain and
// model carry explicit ones.
const char* ampTemplate = R"(<parameter-set type="amp" name="ignored">
    <label>Amplifier</label>
    <parameter name="gain" type="int" min="0" max="127" value="80"/>
    <parameter name="model" type="string" value="Plexi"/>
    <parameter-set name="eq">
      <parameter name="bass" type="int" min="-12" max="12"/>
    </parameter-set>
  </parameter-set>)";

// The children include a type the factory does not know, two instances of one template, a template
// name the library does not hold, and a set written inline with its own type.
const char* session = R"(<parameter-set name="session" type="root">
    <parameter name="volume" type="int" min="0" max="127"/>
    <parameter name="mystery" type="float"/>
    <parameter-set name="amp1" template="amp">
      <parameter name="own" type="int"/>
    </parameter-set>
    <parameter-set name="amp2" template="amp"/>
    <parameter-set name="missing" template="nosuchtemplate"/>
    <parameter-set name="inline" type="box">
      <tooltip resource-id="tt.box">Box</tooltip>
      <parameter name="title" type="string" value="Hi"/>
    </parameter-set>
  </parameter-set>)";

// Points the process-wide resource store at a folder for one test.
class ScopedResourceFolder
{
public:
    explicit ScopedResourceFolder(const juce::File& folder)
    {
        common::ResourceStore::getInstance().setSource(folder.getFullPathName());
    }
    // Runs even when an ASSERT_* returns early from the test, so the next test does not inherit
    // this source.
    ~ScopedResourceFolder() { common::ResourceStore::getInstance().clearSource(); }
};
} // namespace

TEST(ParameterSetModelBuilder, BuildsTheTreeWithTemplatesAndNameOverrides)
{
    auto factory = model::createDefaultParameterFactory();
    model::DefaultParameterSetTemplateLibrary library;
    ASSERT_TRUE(library.addTemplate(*xml(ampTemplate)));

    auto built = model::ParameterSetModelBuilder::buildModel(*xml(session), *factory, library);
    ASSERT_NE(built, nullptr);
    auto* root = built->getParameterSet();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "session");
    EXPECT_EQ(root->getType(), "root");

    auto* volume = root->getParameterAs<model::NumericalParameter<int>>("volume");
    ASSERT_NE(volume, nullptr);
    // With neither default nor value, the value is half the width of the range: (127 - 0) / 2 = 63
    // in integer arithmetic.
    EXPECT_EQ(volume->getValue(), 63);
    EXPECT_EQ(root->getParameter("mystery"), nullptr); // unknown type left out

    for (auto* name : {"amp1", "amp2"})
    {
        auto* amp = root->getParameterSet(name);
        ASSERT_NE(amp, nullptr) << name;
        // The name comes from the instantiating element and replaces the template's "ignored";
        // type and label come from the template.
        EXPECT_EQ(amp->getName(), name);
        EXPECT_EQ(amp->getType(), "amp");
        EXPECT_EQ(amp->getLabel().text, "Amplifier");
        EXPECT_EQ(amp->getParent(), root);
        auto* gain = amp->getParameterAs<model::NumericalParameter<int>>("gain");
        ASSERT_NE(gain, nullptr);
        EXPECT_EQ(gain->getValue(), 80);
        EXPECT_EQ(amp->getParameterAs<model::StringParameter>("model")->getValue(), "Plexi");
        // Half the width again, not the midpoint: (12 - (-12)) / 2 = 12, where the midpoint would
        // be 0.
        EXPECT_EQ(amp->getParameterAs<model::NumericalParameter<int>>("eq/bass")->getValue(), 12);
    }
    // Instances are separate objects.
    EXPECT_NE(root->getParameter("amp1/gain"), root->getParameter("amp2/gain"));
    // The instantiating element's own children are not read.
    EXPECT_EQ(root->getParameter("amp1/own"), nullptr);
    // An unknown template drops just that set; the build goes on, and inline, which follows it, is
    // present.
    EXPECT_EQ(root->getParameterSet("missing"), nullptr);

    auto* box = root->getParameterSet("inline");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getType(), "box");
    EXPECT_EQ(box->getTooltip().resourceId, "tt.box");
    EXPECT_EQ(box->getParameterAs<model::StringParameter>("title")->getValue(), "Hi");

    std::vector<juce::String> order;
    for (auto* set : root->getParameterSets())
        order.push_back(set->getName());
    EXPECT_EQ(order, (std::vector<juce::String>{"amp1", "amp2", "inline"}));
}

TEST(ParameterSetModelBuilder, ATemplateThatInstantiatesItselfStops)
{
    auto factory = model::createDefaultParameterFactory();
    model::DefaultParameterSetTemplateLibrary library;
    library.addTemplate(*xml(R"(<parameter-set type="loop"><parameter name="p" type="int"/>
                                  <parameter-set name="again" template="loop"/></parameter-set>)"));
    auto built = model::ParameterSetModelBuilder::buildModel(
        *xml(R"(<parameter-set name="s"><parameter-set name="l" template="loop"/></parameter-set>)"), *factory,
        library);
    auto* set = built->getParameterSet()->getParameterSet("l");
    ASSERT_NE(set, nullptr);
    // The path descends from l through again and again to p, so the template was expanded at least
    // three levels deep. The exact depth is left open; what matters is that buildModel returns.
    EXPECT_NE(set->getParameter("again/again/p"), nullptr);
}

TEST(ParameterFactory, MakesTheDefaultTypes)
{
    auto factory = model::createDefaultParameterFactory();
    EXPECT_NE(dynamic_cast<model::NumericalParameter<int>*>(factory->create("int").get()), nullptr);
    EXPECT_NE(dynamic_cast<model::StringParameter*>(factory->create("string").get()), nullptr);
    EXPECT_EQ(factory->create("pod_int"), nullptr);
}

TEST(DefaultParameterSetTemplateLibrary, KeepsTheFirstTemplateOfAType)
{
    model::DefaultParameterSetTemplateLibrary library;
    // The parsed element is destroyed at the end of this statement, so the library needs its own
    // copy for the lookups below.
    EXPECT_TRUE(
        library.addTemplate(*xml(R"(<parameter-set type="t"><parameter name="first" type="int"/></parameter-set>)")));
    EXPECT_FALSE(
        library.addTemplate(*xml(R"(<parameter-set type="t"><parameter name="second" type="int"/></parameter-set>)")));
    ASSERT_TRUE(library.hasTemplate("t"));
    EXPECT_NE(library.getTemplate("t")->getChildByAttribute("name", "first"), nullptr);
    EXPECT_FALSE(library.hasTemplate("u"));
    EXPECT_EQ(library.getTemplate("u"), nullptr);
}

TEST(DefaultParameterSetTemplateLibrary, LoadsTemplatesFromResources)
{
    testsupport::TempFolder folder;
    auto templates = folder.file("templates");
    templates.createDirectory();
    templates.getChildFile("a.xml").replaceWithText(R"(<parameter-set type="amp"/>)");
    templates.getChildFile("b.xml").replaceWithText(R"(<parameter-set type="cab"/>)");
    templates.getChildFile("notes.txt").replaceWithText("not a template");
    // Declared after folder and so destroyed before it: the store's source is cleared while the
    // folder object still exists.
    ScopedResourceFolder resources(folder.get());

    model::DefaultParameterSetTemplateLibrary library;
    EXPECT_TRUE(library.addTemplatesFromFile("templates/*.xml"));
    EXPECT_TRUE(library.hasTemplate("amp"));
    EXPECT_TRUE(library.hasTemplate("cab"));
    EXPECT_EQ(library.size(), 2u);
}

TEST(DefaultParameterSetTemplateLibrary, StopsAtAnEntryThatIsNotXml)
{
    testsupport::TempFolder folder;
    auto templates = folder.file("templates");
    templates.createDirectory();
    templates.getChildFile("a.xml").replaceWithText(R"(<parameter-set type="amp"/>)");
    templates.getChildFile("b.xml").replaceWithText("plain text, no markup");
    ScopedResourceFolder resources(folder.get());

    model::DefaultParameterSetTemplateLibrary library;
    // The listing order is not assumed. If a.xml comes first, amp is stored before b.xml fails; if
    // b.xml comes first, loading stops there and amp is not added. The last check follows
    // whichever order was found.
    const auto entries = common::ResourceStore::getInstance().findEntries("templates/*.xml");
    ASSERT_EQ(entries.size(), 2);
    EXPECT_FALSE(library.addTemplatesFromFile("templates/*.xml"));
    // Entries listed before the broken one stay.
    EXPECT_EQ(library.hasTemplate("amp"), entries[0].endsWith("a.xml"));
}
