/*
 * Writes parameter trees to XML and reads them back, checking values, change events, limits and
 * error messages. The writer adds a set as a child of a given parent element, with names and
 * values but no types or ranges; the reader finds that child and assigns its values to a tree that
 * already exists. Reading changes the target as it goes, so a failure leaves earlier values in
 * place. Names the tree lacks and numbers outside a range are no failures: the reader collects
 * them for the caller to query.
 */
#include "model/NumericalParameter.h"
#include "model/ParameterSetReader.h"
#include "model/ParameterSetWriter.h"
#include "model/StringParameter.h"

#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// setup { level (0..127) = 3; name = "Lead"; raw (no range) ; fx { mix (0..100) = 50 } }
struct Tree
{
    Tree()
    {
        // Each parameter is set up before it moves into root; the raw pointer is kept so that
        // tests can reach it by its concrete type without a lookup.
        auto levelParameter = std::make_unique<model::NumericalParameter<int>>("level", "int", "");
        levelParameter->setRange(0, 127);
        levelParameter->setValue(3);
        level = levelParameter.get();
        root.addParameter(std::move(levelParameter));

        auto nameParameter = std::make_unique<model::StringParameter>("name", "string", "");
        nameParameter->setValue(juce::String("Lead"));
        name = nameParameter.get();
        root.addParameter(std::move(nameParameter));

        // No setRange call, so the reader has nothing to limit this one against.
        auto rawParameter = std::make_unique<model::NumericalParameter<int>>("raw", "int", "");
        rawParameter->setValue(1);
        raw = rawParameter.get();
        root.addParameter(std::move(rawParameter));

        auto fx = std::make_unique<model::ParameterSet>("fx", "");
        auto mixParameter = std::make_unique<model::NumericalParameter<int>>("mix", "int", "");
        mixParameter->setRange(0, 100);
        mixParameter->setValue(50);
        mix = mixParameter.get();
        fx->addParameter(std::move(mixParameter));
        root.addParameterSet(std::move(fx));
    }

    model::ParameterSet root{"setup", ""};
    model::NumericalParameter<int>* level;
    model::StringParameter* name;
    model::NumericalParameter<int>* raw;
    model::NumericalParameter<int>* mix;
};

struct ChangeCounter : common::Observer<model::ParameterValueChangedEvent>
{
    // Keeps one entry per event, so both the order of changes and any repeats can be checked.
    void observe(const model::ParameterValueChangedEvent& event) override { changed.push_back(event.parameter); }
    std::vector<model::Parameter*> changed;
};

// The text must parse, as callers dereference the result directly; a null result is reported
// together with the text that caused it.
std::unique_ptr<juce::XmlElement> xml(const juce::String& text)
{
    auto element = juce::parseXML(text);
    EXPECT_NE(element, nullptr) << text;
    return element;
}
} // namespace

TEST(ParameterSetWriter, WritesNamesAndValuesInNameOrder)
{
    Tree tree;
    juce::XmlElement parent("backup");
    ASSERT_TRUE(model::ParameterSetWriter::write(parent, tree.root).wasOk());

    auto* set = parent.getChildByName("parameter-set");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->getStringAttribute("name"), "setup");
    juce::StringArray tags;
    for (auto* child : set->getChildIterator())
        tags.add(child->getTagName() + ":" + child->getStringAttribute("name"));
    // fx would sort before level, so its last place shows that a set's parameters are written
    // before its nested sets.
    EXPECT_EQ(tags, juce::StringArray({"parameter:level", "parameter:name", "parameter:raw", "parameter-set:fx"}));
    auto* level = set->getChildByAttribute("name", "level");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getChildByName("value")->getAllSubText(), "3");
    EXPECT_FALSE(level->hasAttribute("type")); // only names and values
    EXPECT_FALSE(level->hasAttribute("min"));
}

TEST(ParameterSetXml, WrittenValuesReadBack)
{
    Tree source;
    source.level->setValue(120);
    // Markup characters must be escaped when written, or the reparse below would fail or change
    // the text.
    source.name->setValue(juce::String("Crunch <&> \"quoted\""));
    source.raw->setValue(-70000);
    source.mix->setValue(0);
    juce::XmlElement parent("backup");
    ASSERT_TRUE(model::ParameterSetWriter::write(parent, source.root).wasOk());
    // Through text, as in a file.
    auto reparsed = xml(parent.toString());

    Tree target;
    target.mix->setValue(0); // unchanged by the read: no event for it
    ChangeCounter counter;
    // The casts give the braced list a single element type; with mixed pointer types the loop
    // would not compile.
    for (auto* p : {(model::Parameter*) target.level, (model::Parameter*) target.name, (model::Parameter*) target.raw,
                    (model::Parameter*) target.mix})
        p->addObserver(&counter);

    model::ParameterSetReader reader;
    auto result = reader.read(*reparsed, target.root);
    ASSERT_TRUE(result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ(target.level->getValue(), 120);
    EXPECT_EQ(target.name->getValue(), "Crunch <&> \"quoted\"");
    EXPECT_EQ(target.raw->getValue(), -70000);
    EXPECT_EQ(target.mix->getValue(), 0);
    // Events come in the order of the elements read. mix already held 0 and gets no entry.
    EXPECT_EQ(counter.changed, (std::vector<model::Parameter*>{target.level, target.name, target.raw}));
}

TEST(ParameterSetReader, ReportsMalformedInput)
{
    struct Case
    {
        const char* xml;
        const char* error;
    };
    // None of these inputs holds a valid new value for level, so the last check expects its
    // starting value of 3 throughout. Parameters and nested sets need a name, a parameter also
    // needs a value element, and "x1" shows that digits after a letter do not count as a number.
    const Case cases[] = {
        {R"(<backup/>)", "Cannot find parameter-set tag"},
        {R"(<backup><parameter-set name="setup"><parameter><value>1</value></parameter></parameter-set></backup>)",
         "Invalid parameter tag format"},
        {R"(<backup><parameter-set name="setup"><parameter name="level"/></parameter-set></backup>)",
         "Invalid parameter value tag format"},
        {R"(<backup><parameter-set name="setup"><parameter-set><parameter name="mix"><value>1</value></parameter></parameter-set></parameter-set></backup>)",
         "Invalid parameter-set tag format"},
        {R"(<backup><parameter-set name="setup"><parameter name="level"><value>abc</value></parameter></parameter-set></backup>)",
         "Cannot convert abc to numerical value"},
        {R"(<backup><parameter-set name="setup"><parameter name="raw"><value>x1</value></parameter></parameter-set></backup>)",
         "Cannot convert x1 to numerical value"},
    };
    for (const auto& c : cases)
    {
        Tree tree;
        model::ParameterSetReader reader;
        auto result = reader.read(*xml(c.xml), tree.root);
        EXPECT_TRUE(result.failed()) << c.xml;
        EXPECT_EQ(result.getErrorMessage(), c.error) << c.xml;
        EXPECT_EQ(tree.level->getValue(), 3) << c.xml;
    }
}

TEST(ParameterSetReader, KeepsWhatWasReadBeforeAFailure)
{
    Tree tree;
    model::ParameterSetReader reader;
    // Values are assigned as they are read, with no undo: level becomes 9, "bad" stops the read at
    // raw, and name keeps "Lead". A caller that needs all or nothing has to keep the old values
    // itself.
    auto result = reader.read(*xml(R"(<b><parameter-set name="other-name">
        <parameter name="level"><value>9</value></parameter>
        <parameter name="raw"><value>bad</value></parameter>
        <parameter name="name"><value>Never</value></parameter></parameter-set></b>)"),
                              tree.root);
    EXPECT_TRUE(result.failed());
    EXPECT_EQ(tree.level->getValue(), 9);     // read before the failure; the outer name is not compared
    EXPECT_EQ(tree.name->getValue(), "Lead"); // after it: never read
}

TEST(ParameterSetReader, LimitsNumbersToTheirRangeAndSaysSo)
{
    Tree tree;
    ChangeCounter counter;
    tree.level->addObserver(&counter);
    model::ParameterSetReader reader;
    testsupport::LogCapture log;
    // 256 takes level to its upper end, 127, and -5 takes mix to its lower end, 0; both reads go
    // on to the next element.
    auto result = reader.read(*xml(R"(<b><parameter-set name="setup">
        <parameter name="level"><value>256</value></parameter>
        <parameter name="raw"><value>256</value></parameter>
        <parameter name="name"><value>After</value></parameter>
        <parameter-set name="fx"><parameter name="mix"><value>-5</value></parameter></parameter-set>
        </parameter-set></b>)"),
                              tree.root);
    // Limiting is no failure: a restore that had to limit values succeeded.
    EXPECT_TRUE(result.wasOk()) << result.getErrorMessage();
    const auto logged = log.text();
    // Paths in the message and in getLimitedValues leave out the outer set's name: fx/mix, not
    // setup/fx/mix.
    EXPECT_TRUE(logged.contains("Values outside their range were limited: level = 256 (set to 127), "
                                "fx/mix = -5 (set to 0)"))
        << logged;
    EXPECT_EQ(tree.level->getValue(), 127);
    EXPECT_EQ(tree.raw->getValue(), 256);      // no range known: taken as it is
    EXPECT_EQ(tree.name->getValue(), "After"); // reading went on
    EXPECT_EQ(tree.mix->getValue(), 0);
    ASSERT_EQ(reader.getLimitedValues().size(), 2u);
    EXPECT_EQ(reader.getLimitedValues()[0].path, "level");
    EXPECT_EQ(reader.getLimitedValues()[0].storedValue, 127);
    EXPECT_EQ(reader.getLimitedValues()[1].path, "fx/mix");
    // level went from 3 straight to 127. Storing 256 first and correcting it afterwards would have
    // announced two changes.
    EXPECT_EQ(counter.changed.size(), 1u);

    // Values inside the range, including both ends, pass unchanged.
    model::ParameterSetReader again;
    // 0 and 100 are the ends of 0..127 and 0..100, so the ends belong to the range. A new reader
    // is used, so the two entries of the first read cannot show up in its list.
    EXPECT_TRUE(again
                    .read(*xml(R"(<b><parameter-set name="setup"><parameter name="level"><value>0</value></parameter>
                      <parameter-set name="fx"><parameter name="mix"><value>100</value></parameter></parameter-set>
                      </parameter-set></b>)"),
                          tree.root)
                    .wasOk());
    EXPECT_EQ(tree.level->getValue(), 0);
    EXPECT_EQ(tree.mix->getValue(), 100);
    EXPECT_TRUE(again.getLimitedValues().empty());
}

TEST(ParameterSetReader, ATreeJustWrittenReadsBackAsSuccessWhenADefaultLiesOutsideItsRange)
{
    // A default may lie outside the range (the default rule allows it): written as it is, and
    // limited when read back, which is no failure.
    Tree written;
    written.level->setRange(10, 20);
    // setValue does not limit, so 3 stays although the range now starts at 10.
    written.level->setValue(3);
    juce::XmlElement parent("backup");
    ASSERT_TRUE(model::ParameterSetWriter::write(parent, written.root).wasOk());

    Tree restored;
    // The written XML carries no range, so the target needs the same one set before the read; with
    // the range from Tree, 0..127, the 3 would pass unchanged.
    restored.level->setRange(10, 20);
    model::ParameterSetReader reader;
    testsupport::LogCapture log;
    const auto result = reader.read(parent, restored.root);
    EXPECT_TRUE(result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ(restored.level->getValue(), 10);
    ASSERT_EQ(reader.getLimitedValues().size(), 1u);
    // text keeps the input as it was read, apart from the number stored in its place.
    EXPECT_EQ(reader.getLimitedValues()[0].text, "3");
    EXPECT_TRUE(log.text().contains("level = 3 (set to 10)")) << log.text();
}

TEST(ParameterSetReader, SkipsNamesTheTreeDoesNotHave)
{
    Tree tree;
    model::ParameterSetReader reader;
    auto result = reader.read(*xml(R"(<b><parameter-set name="setup">
        <parameter name="retired"><value>1</value></parameter>
        <parameter name="level"><value>7</value></parameter>
        <parameter-set name="gone"><parameter name="x"><value>1</value></parameter></parameter-set>
        <parameter-set name="fx"><parameter name="mix"><value>9</value></parameter></parameter-set>
        </parameter-set></b>)"),
                              tree.root);
    EXPECT_TRUE(result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ(tree.level->getValue(), 7);
    EXPECT_EQ(tree.mix->getValue(), 9);
    // A set is marked by a trailing slash and reported once as a whole: x inside gone gets no
    // entry. Reading carries on after both unknown names, as the new values of level and mix show.
    EXPECT_EQ(reader.getUnknownNames(), juce::StringArray({"retired", "gone/"}));
}

TEST(ParameterSetXml, FilesAreReplacedWholeAndReadBack)
{
    testsupport::TempFolder folder;
    auto file = folder.file("session.xml");
    file.replaceWithText("old contents");

    Tree source;
    source.level->setValue(77);
    ASSERT_TRUE(model::ParameterSetWriter::writeToFile(file, "session", source.root).wasOk());
    EXPECT_EQ(folder.get().getNumberOfChildFiles(juce::File::findFiles), 1); // no temporary left

    // level starts at 3 in a new Tree, so the 77 below must have come from the file.
    Tree target;
    model::ParameterSetReader reader;
    auto result = reader.readFromFile(file, target.root);
    ASSERT_TRUE(result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ(target.level->getValue(), 77);

    // A file that does not exist and one whose markup breaks off both give a failed result, so
    // callers can handle them in the same way.
    EXPECT_TRUE(reader.readFromFile(folder.file("none.xml"), target.root).failed());
    folder.file("broken.xml").replaceWithText("<session><parameter-set");
    EXPECT_TRUE(reader.readFromFile(folder.file("broken.xml"), target.root).failed());
}

TEST(ParameterSetWriter, AFileThatCannotBeWrittenIsReportedAndLeftAlone)
{
    testsupport::TempFolder folder;
    Tree tree;
    // The folders missing/dir were not created, so the file cannot be written there; the caller
    // learns of it from the result.
    auto result = model::ParameterSetWriter::writeToFile(folder.file("missing/dir/session.xml"), "session", tree.root);
    EXPECT_TRUE(result.failed());
    EXPECT_FALSE(folder.file("missing/dir/session.xml").exists());
}
