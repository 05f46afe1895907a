/*
 * Checks how a tree of parameter sets is built and searched by slash-separated paths.
 * ParameterPath turns a text into a start set and a list of names, and the lookups of ParameterSet
 * are tried with the same forms from different sets of one small tree. A leading slash starts at
 * the root, anything else at the set asked. The other tests cover the order of children, duplicate
 * names and typed lookup.
 */
#include "model/ParameterSet.h"
#include "model/NumericalParameter.h"

#include <gtest/gtest.h>

namespace
{
std::unique_ptr<model::Parameter> intParameter(const juce::String& name)
{
    return std::make_unique<model::NumericalParameter<int>>(name, "int", "");
}

// root { b; a { b; c { d } } }
struct Tree
{
    Tree()
    {
        root.addParameter(intParameter("b"));
        auto a = std::make_unique<model::ParameterSet>("a", "");
        a->addParameter(intParameter("b"));
        auto c = std::make_unique<model::ParameterSet>("c", "");
        c->addParameter(intParameter("d"));
        // Taken before the move: ownership passes up to root, but the set object stays where it
        // is, so the raw pointer is valid as long as root holds it.
        cSet = c.get();
        a->addParameterSet(std::move(c));
        aSet = a.get();
        root.addParameterSet(std::move(a));
    }

    model::ParameterSet root{"root", "session"};
    model::ParameterSet* aSet = nullptr;
    model::ParameterSet* cSet = nullptr;
};
} // namespace

TEST(ParameterPath, SplitsAndFindsItsStart)
{
    Tree tree;
    struct Case
    {
        const char* text;
        model::ParameterSet* from;
        model::ParameterSet* start;
        juce::StringArray names;
    };
    // From c, "/a/b" climbs through a to root and leaves the names a and b. An empty part between
    // two names is kept as a name, while "" and "/" give no names at all.
    const Case cases[] = {
        {"/a/b", tree.cSet, &tree.root, {"a", "b"}},
        {"a/b", &tree.root, &tree.root, {"a", "b"}},
        {"b", tree.aSet, tree.aSet, {"b"}},
        {"", tree.aSet, tree.aSet, {}},
        {"/", tree.cSet, &tree.root, {}},
        {"a//b", &tree.root, &tree.root, {"a", "", "b"}},
    };
    for (const auto& c : cases)
    {
        model::ParameterPath path(*c.from, c.text);
        EXPECT_EQ(&path.getStart(), c.start) << c.text;
        EXPECT_EQ(path.getNames(), c.names) << c.text;
    }
}

TEST(ParameterSet, FindsParametersByAbsoluteAndRelativePaths)
{
    Tree tree;
    // Read from the name maps, not through paths, so the expected pointers do not depend on the
    // lookup under test.
    auto* rootB = tree.root.getParametersByName().at("b").get();
    auto* aB = tree.aSet->getParametersByName().at("b").get();
    auto* d = tree.cSet->getParametersByName().at("d").get();

    struct Case
    {
        model::ParameterSet* from;
        const char* path;
        model::Parameter* expected;
    };
    // The last name must be a parameter and those before it sets, so "a" and "/a/c" give null. A
    // relative path is not retried from the root: "a/b" asked of a looks for another a inside it
    // and fails.
    const Case cases[] = {
        {tree.cSet, "/a/b", aB},       {tree.aSet, "/a/b", aB},       {&tree.root, "a/b", aB},
        {tree.aSet, "b", aB},          {&tree.root, "b", rootB},      {tree.cSet, "/b", rootB},
        {&tree.root, "a/c/d", d},      {tree.aSet, "c/d", d},         {tree.cSet, "/a/c/d", d},
        {&tree.root, "x/b", nullptr},  {&tree.root, "a/x", nullptr},  {&tree.root, "a/c/x", nullptr},
        {&tree.root, "a", nullptr},    {&tree.root, "", nullptr},     {tree.aSet, "a/b", nullptr},
        {&tree.root, "a//b", nullptr}, {&tree.root, "/a/c", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.from->getParameter(c.path), c.expected) << c.from->getName() << " " << c.path;
}

TEST(ParameterSet, FindsSetsByPath)
{
    Tree tree;
    EXPECT_EQ(tree.root.getParameterSet("a"), tree.aSet);
    EXPECT_EQ(tree.root.getParameterSet("a/c"), tree.cSet);
    EXPECT_EQ(tree.cSet->getParameterSet("/a"), tree.aSet);
    EXPECT_EQ(tree.cSet->getParameterSet("/"), &tree.root);
    // With no names to follow, the result is the start set; getParameter returns null for the same
    // text.
    EXPECT_EQ(tree.aSet->getParameterSet(""), tree.aSet);
    EXPECT_EQ(tree.root.getParameterSet("c"), nullptr);
    EXPECT_EQ(tree.root.getParameterSet("a/c/d"), nullptr); // a parameter, not a set
    EXPECT_EQ(tree.cSet->getParent(), tree.aSet);
    EXPECT_EQ(tree.root.getParent(), nullptr);
}

TEST(ParameterSet, KeepsInsertionOrderAndNameOrder)
{
    model::ParameterSet set("s", "");
    // Added out of alphabetical order, so the two views cannot both pass by giving the same
    // sequence.
    for (auto* name : {"zeta", "alpha", "mid"})
        set.addParameter(intParameter(name));
    std::vector<juce::String> inserted, byName;
    for (auto* p : set.getParameters())
        inserted.push_back(p->getName());
    for (auto& [name, p] : set.getParametersByName())
        byName.push_back(name);
    EXPECT_EQ(inserted, (std::vector<juce::String>{"zeta", "alpha", "mid"}));
    EXPECT_EQ(byName, (std::vector<juce::String>{"alpha", "mid", "zeta"}));
}

TEST(ParameterSet, ANameAlreadyPresentKeepsTheFirst)
{
    model::ParameterSet set("s", "");
    auto first = intParameter("p");
    auto* firstPointer = first.get();
    EXPECT_TRUE(set.addParameter(std::move(first)));
    // false means the set kept its first p; the lookup below confirms that it is the same object,
    // not just an equal name.
    EXPECT_FALSE(set.addParameter(intParameter("p")));
    EXPECT_EQ(set.getParameter("p"), firstPointer);
    EXPECT_EQ(set.getParameters().size(), 1u);

    EXPECT_TRUE(set.addParameterSet(std::make_unique<model::ParameterSet>("child", "")));
    EXPECT_FALSE(set.addParameterSet(std::make_unique<model::ParameterSet>("child", "")));
    EXPECT_EQ(set.getParameterSets().size(), 1u);
}

TEST(ParameterSet, TypedLookup)
{
    Tree tree;
    EXPECT_NE(tree.root.getParameterAs<model::NumericalParameter<int>>("a/c/d"), nullptr);
    EXPECT_EQ(tree.root.getParameterAs<model::NumericalParameter<int>>("a/c/x"), nullptr);
}
