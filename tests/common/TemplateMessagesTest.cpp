// The user-message texts that the parameter templates rely on: every named choice of a
// "user_message" converter over its parameter's whole range, and the setup dialog's row titles.
// A template change that names a text the message file lacks fails here instead of showing the
// missing-text marker in the editor.
#include "ScopedResourceSource.h"

#include "common/CommonModule.h"
#include "common/DefaultUserMessageLibrary.h"
#include "common/ResourceStore.h"
#include "common/UIConverterDescription.h"
#include "common/UIConverterFactory.h"
#include "common/URIInfo.h"
#include "common/UserMessageConverter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
using common::DefaultUserMessageLibrary;

// The section of the setup dialog's texts; a row is titled by its parameter's name there.
const juce::String setupSection = "Dialogs/SetupManager/";

// Result of one walk over a template folder. The counters tell how much was looked at, since an
// empty problem list alone could also mean that nothing was found.
struct TemplateCheck
{
    // Unreadable files count too, as the increment comes before parsing.
    int files = 0;
    // Counts user_message converters only, including those then reported for lacking a range.
    int choiceConverters = 0;
    int setupParameters = 0;
    juce::StringArray problems; // one line per missing text or unusable template
};

// Walks template files and adds its findings to a result owned by the caller. It keeps references
// to the library and the result, so both must outlive it. Control goes from folder to file to
// element, and a problem is recorded as a line of text without stopping the walk over the
// remaining files.
class TemplateChecker
{
public:
    TemplateChecker(const DefaultUserMessageLibrary& messageLibrary, TemplateCheck& checkResult)
        : library(messageLibrary), result(checkResult)
    {
    }

    // Every template below the folder, at any depth: "*.vqmt" sets and "*.xml" unit and
    // session trees.
    void checkFolder(const juce::File& folder)
    {
        auto files = folder.findChildFiles(juce::File::findFiles, true, "*.vqmt;*.xml");
        // The order in which a folder lists its files depends on the file system; sorting keeps
        // the problem list stable, so a test can compare it as a whole.
        files.sort();
        for (const auto& file : files)
            checkFile(file, file.getRelativePathFrom(folder));
    }

private:
    void checkFile(const juce::File& file, const juce::String& name)
    {
        ++result.files;
        juce::XmlDocument document(file);
        auto root = document.getDocumentElement();
        // A tree that comes with a parse error may be incomplete, so it is not walked either; the
        // file adds one problem and no converter or row counts.
        if (root == nullptr || document.getLastParseError().isNotEmpty())
        {
            result.problems.add(name + ": not readable XML");
            return;
        }
        checkElement(*root, name);
    }

    // Visits the element before its children. A setup set therefore reports all its missing row
    // titles before the converters of its parameters are checked. Those parameters are looked at
    // twice, once for the title and once for the choices.
    void checkElement(const juce::XmlElement& element, const juce::String& file)
    {
        if (element.hasTagName("parameter"))
            checkParameter(element, file);
        if (element.hasTagName("parameter-set") && element.getStringAttribute("name") == "calvora-setup")
            checkSetupTitles(element, file);
        for (auto* child : element.getChildIterator())
            checkElement(*child, file);
    }

    // The converter the parameter reader keeps: the first child "converter", in any case.
    static const juce::XmlElement* findConverter(const juce::XmlElement& parameter)
    {
        for (auto* child : parameter.getChildIterator())
            if (child->getTagName().equalsIgnoreCase("converter"))
                return child;
        return nullptr;
    }

    // Checks that each value of a parameter with named choices has a text. A parameter without a
    // converter is fine and is passed over, while a converter type that the factory cannot create
    // is a problem in itself.
    void checkParameter(const juce::XmlElement& parameter, const juce::String& file)
    {
        const auto* element = findConverter(parameter);
        if (element == nullptr)
            return;
        // Common start of the problem lines for this parameter, such as: unit/calvora.xml "mode":
        const auto where = file + " " + parameter.getStringAttribute("name").quoted() + ": ";
        common::UIConverterDescription description;
        description.readFromXml(*element);
        auto converter = common::UIConverterFactory::getInstance().create(description.getType());
        if (converter == nullptr)
        {
            result.problems.add(where + "unknown converter " + description.getType().quoted());
            return;
        }
        // Only this converter type takes its choices from the message library. Others, such as
        // midi_percent, need no texts and are left out of the count.
        auto* choices = dynamic_cast<common::UserMessageConverter*>(converter.get());
        if (choices == nullptr)
            return;
        ++result.choiceConverters;
        // getIntAttribute gives 0 for a missing attribute. Without this check, a parameter lacking
        // both limits would be tested for Item0 alone and could pass unnoticed.
        if (!parameter.hasAttribute("min") || !parameter.hasAttribute("max"))
        {
            result.problems.add(where + "named choices without a min..max range");
            return;
        }
        // Has to come before getScope below, because the converter learns its context from this
        // XML.
        choices->configure(description.getXmlText());
        const int maximum = parameter.getIntAttribute("max");
        // Both ends are included: min 0 and max 2 ask for Item0, Item1 and Item2.
        for (int value = parameter.getIntAttribute("min"); value <= maximum; ++value)
        {
            // The scope joins context and item with a single slash, whether or not the context
            // ends in one: "Choices/Mode" gives "Choices/Mode/Item2" and "Choices/Level/" gives
            // "Choices/Level/Item1".
            const auto key = choices->getScope().getKey("Item" + juce::String(value));
            if (!library.contains(key))
                result.problems.add(where + "no text " + key);
        }
    }

    // Each direct child parameter of the setup set is a row and needs a title, with or without a
    // converter. Parameters nested deeper are not rows of this set.
    void checkSetupTitles(const juce::XmlElement& setup, const juce::String& file)
    {
        for (auto* parameter : setup.getChildWithTagNameIterator("parameter"))
        {
            ++result.setupParameters;
            const auto key = setupSection + parameter->getStringAttribute("name");
            if (!library.contains(key))
                result.problems.add(file + " setup row: no text " + key);
        }
    }

    const DefaultUserMessageLibrary& library;
    TemplateCheck& result;
};

TemplateCheck checkTemplates(const juce::File& folder, const DefaultUserMessageLibrary& library)
{
    TemplateCheck result;
    TemplateChecker(library, result).checkFolder(folder);
    return result;
}

// Returns void because the ASSERT macros of GoogleTest need it. A failed assertion leaves only
// this helper; the calling test is marked as failed but carries on.
void writeFile(const juce::File& file, const juce::String& text)
{
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(file.replaceWithText(text));
}
} // namespace

TEST(TemplateMessages, RepositoryMessagesHoldEveryTextTheTemplatesName)
{
    common::initializeModule();
    // Must exist before the store is opened: its constructor remembers the current source, and its
    // destructor puts that back even when an ASSERT below ends the test early.
    commontest::ScopedResourceSource restore;
    auto& store = common::ResourceStore::getInstance();
    ASSERT_TRUE(store.open("CalvoraRemote", nullptr));
    const juce::File resources(store.getSourcePath());
    // The templates are searched as plain files, which needs a folder as the source and not a
    // packed file.
    ASSERT_TRUE(resources.isDirectory()) << store.getSourcePath();

    DefaultUserMessageLibrary library;
    ASSERT_TRUE(library.initResources(common::URIInfo("resource://config/usermessages.xml")));

    const auto check = checkTemplates(resources.getChildFile("config/parameters"), library);
    // Guards against walking nothing: every unit type has named choices and setup rows.
    EXPECT_GT(check.files, 0);
    EXPECT_GT(check.choiceConverters, 0);
    EXPECT_GT(check.setupParameters, 0);
    EXPECT_TRUE(check.problems.isEmpty()) << check.problems.joinIntoString("\n");

    // The setup dialog's own rows and title.
    for (const char* id : {"Title", "SerialNumber", "FirmwareVersion"})
        EXPECT_TRUE(library.contains(setupSection + id)) << id;
}

TEST(TemplateMessages, CheckReportsEveryMissingTextAndUnusableTemplate)
{
    common::initializeModule();
    testsupport::TempFolder temp;
    // The library below has Item0 and Item1 for "mode", so the range 0 to 2 lacks one text.
    // "untitled" has no row title, "odd" names an unknown converter and "open" has no range. The
    // capital letter in "Converter" shows that the tag is found in any case.
    writeFile(temp.file("unit/calvora.xml"),
              "<parameter-set name=\"calvora\">"
              "<parameter-set name=\"calvora-setup\">"
              "<parameter name=\"mode\" type=\"int\" min=\"0\" max=\"2\">"
              "<Converter type=\"user_message\" context=\"Choices/Mode\"/></parameter>"
              "<parameter name=\"untitled\" type=\"int\" min=\"0\" max=\"1\"/>"
              "</parameter-set>"
              "<parameter name=\"odd\" type=\"int\" min=\"0\" max=\"1\"><converter type=\"no_such\"/></parameter>"
              "<parameter name=\"open\" type=\"int\"><converter type=\"user_message\" context=\"Choices/Mode\"/>"
              "</parameter>"
              "</parameter-set>");
    // "level" covers only the value 1, while the library has only Item0 for it, so the check must
    // start at min and not at 0. "gain" has a known converter without named choices and must cause
    // no problem.
    writeFile(temp.file("unit/deeper/set.vqmt"),
              "<parameter-set type=\"set\"><parameter name=\"level\" type=\"int\" min=\"1\" max=\"1\">"
              "<converter type=\"user_message\" context=\"Choices/Level/\"/></parameter>"
              "<parameter name=\"gain\" type=\"int\" min=\"0\" max=\"127\"><converter type=\"midi_percent\"/>"
              "</parameter></parameter-set>");
    writeFile(temp.file("broken.xml"), "<parameter-set><parameter name=\"x\"></parameter-set>");
    // Not valid XML either, but the extension is not searched for, so it is neither counted nor
    // reported.
    writeFile(temp.file("notes.txt"), "<parameter-set");

    DefaultUserMessageLibrary library;
    library.loadFromXml(*juce::parseXML("<m><group id=\"Choices\">"
                                        "<group id=\"Mode\"><string id=\"Item0\">a</string>"
                                        "<string id=\"Item1\">b</string></group>"
                                        "<group id=\"Level\"><string id=\"Item0\">x</string></group></group>"
                                        "<group id=\"Dialogs\"><group id=\"SetupManager\">"
                                        "<string id=\"mode\">Mode</string></group></group></m>"));

    const auto check = checkTemplates(temp.get(), library);
    EXPECT_EQ(check.files, 3);
    // The three are "mode", "open" and "level"; "odd" has no usable converter and "gain" has
    // another type.
    EXPECT_EQ(check.choiceConverters, 3);
    EXPECT_EQ(check.setupParameters, 2);
    // Files come in sorted order. Within calvora.xml the missing row title comes first, because
    // the setup set is checked before its children are visited.
    const juce::StringArray expected{
        "broken.xml: not readable XML",
        "unit/calvora.xml setup row: no text Dialogs/SetupManager/untitled",
        "unit/calvora.xml \"mode\": no text Choices/Mode/Item2",
        "unit/calvora.xml \"odd\": unknown converter \"no_such\"",
        "unit/calvora.xml \"open\": named choices without a min..max range",
        "unit/deeper/set.vqmt \"level\": no text Choices/Level/Item1",
    };
    EXPECT_EQ(check.problems, expected) << check.problems.joinIntoString("\n");
}
