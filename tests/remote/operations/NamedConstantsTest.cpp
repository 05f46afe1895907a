// The progress categories that launchers hand to their contexts and the user-IR handler's
// parameters: their names, the bank selectors, the unit templates that must define them, and
// the name of a speaker's impulse response.
#include "remote/ProgressCategories.h"
#include "remote/UserIRHandlerKeys.h"

#include "model/NumericalParameter.h"
#include "model/ParameterSet.h"
#include "model/StringParameter.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
namespace keys = remote::userirhandler;

TEST(ProgressCategories, ListsBeginWithTheWholeOperationsBar)
{
    EXPECT_EQ(remote::progress::overall(), "overall");
    EXPECT_EQ(remote::progress::detail(), "detail");
    EXPECT_EQ(remote::progress::overallOnly(), juce::StringArray("overall"));
    EXPECT_EQ(remote::progress::overallAndDetail(), juce::StringArray("overall", "detail"));
    EXPECT_TRUE(remote::progress::none().isEmpty());
    // One list per kind for the whole program.
    EXPECT_EQ(&remote::progress::overallOnly(), &remote::progress::overallOnly());
}

TEST(UserIRHandlerKeys, NamesAndPaths)
{
    EXPECT_EQ(keys::allKeys(), juce::StringArray({"wave0", "wave1", "wave0-bank", "wave1-bank", "speaker_filename0",
                                                  "speaker_filename1"}));
    EXPECT_EQ(keys::path(keys::waveBankKey(1)), "user-ir-handler/wave1-bank");
    EXPECT_EQ(keys::path(keys::speakerFilenameKey(0)), "user-ir-handler/speaker_filename0");
}

TEST(UserIRHandlerKeys, BankSelectorsStandForTheBanksOneToFourAndEight)
{
    const int table[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 8}, {5, 0}, {-1, 0}, {8, 0}};
    for (const auto& row : table)
        EXPECT_EQ(keys::bankNumberOfSelector(row[0]), row[1]) << row[0];
    EXPECT_EQ(keys::selectorOfBankNumber(8), 4);
    EXPECT_EQ(keys::selectorOfBankNumber(3), 2);
    EXPECT_EQ(keys::selectorOfBankNumber(5), -1);
    EXPECT_EQ(keys::selectorOfBankNumber(0), -1);
}

// The user-IR handler's template of every unit family defines the six parameters with the
// classes the handler reads, the selector limited to 0 to 4.
TEST(UserIRHandlerKeys, EveryUnitTemplateDefinesTheSixParameters)
{
    const juce::File root(juce::String(VQ_RESOURCES_DIR) + "/config/parameters");
    const auto templates = root.findChildFiles(juce::File::findFiles, true, "user-ir-handler.vqmt");
    ASSERT_GE(templates.size(), 8);
    for (const auto& file : templates)
    {
        const auto xml = juce::parseXML(file);
        ASSERT_NE(xml, nullptr) << file.getFullPathName();
        juce::StringArray found;
        for (auto* parameter : xml->getChildWithTagNameIterator("parameter"))
        {
            const auto name = parameter->getStringAttribute("name");
            if (!keys::allKeys().contains(name))
                continue;
            found.add(name);
            const bool text = name.startsWith("speaker_filename");
            EXPECT_EQ(parameter->getStringAttribute("type"), text ? "string" : "int") << file.getFullPathName() << name;
            if (name.endsWith("-bank"))
            {
                EXPECT_EQ(parameter->getIntAttribute("min", -1), 0) << file.getFullPathName();
                EXPECT_EQ(parameter->getIntAttribute("max", -1), keys::fileBankSelector) << file.getFullPathName();
            }
        }
        found.sort(false);
        auto expected = keys::allKeys();
        expected.sort(false);
        EXPECT_EQ(found, expected) << file.getFullPathName();
    }
}

// The handler's set as a unit model holds it, with a speaker's choice.
std::unique_ptr<model::ParameterSet> handlerSet(int wave0, int bank0, const juce::String& name0)
{
    auto root = std::make_unique<model::ParameterSet>("calvora", "");
    auto set = std::make_unique<model::ParameterSet>(keys::setName(), "");
    for (int speaker = 0; speaker < 2; ++speaker)
    {
        auto wave = std::make_unique<model::NumericalParameter<int>>(keys::waveKey(speaker), "int", "");
        auto bank = std::make_unique<model::NumericalParameter<int>>(keys::waveBankKey(speaker), "int", "");
        auto name = std::make_unique<model::StringParameter>(keys::speakerFilenameKey(speaker), "string", "");
        if (speaker == 0)
        {
            wave->setValue(wave0);
            bank->setValue(bank0);
            name->setValue(name0);
        }
        set->addParameter(std::move(wave));
        set->addParameter(std::move(bank));
        set->addParameter(std::move(name));
    }
    root->addParameterSet(std::move(set));
    return root;
}

TEST(UserIRHandlerKeys, ASpeakersImpulseResponseNameComesFromItsBankOrItsFileName)
{
    std::map<int, std::vector<calvora::protocol::UserIREntry>> banks;
    banks[2].resize(2);
    banks[2][0].name = "Marrow Hall";
    banks[2][1].slot = 3;
    banks[2][1].name = "Quill Room";
    banks[1] = {};
    struct Case
    {
        int wave, selector;
        const char* fileName;
        const char* expected;
    };
    const Case cases[] = {
        {1, 1, "", "Quill Room"},             // bank 2, second entry
        {0, 1, "Ignored", "Marrow Hall"},     // the file name counts only for bank 8
        {7, 4, "Brisa Plate", "Brisa Plate"}, // bank 8: the file name whatever wave0 holds
        {0, 4, "", ""},
        {2, 1, "", ""},  // past the end of the list
        {-1, 1, "", ""}, // before its start
        {0, 0, "", ""},  // bank 1 read, empty
        {0, 2, "", ""},  // bank 3 never read
        {0, 9, "", ""},  // no such selector
    };
    for (const auto& c : cases)
    {
        auto root = handlerSet(c.wave, c.selector, c.fileName);
        keys::SpeakerSelection selection;
        ASSERT_TRUE(keys::readSpeaker(*root, 0, selection));
        const auto found = banks.find(selection.bankNumber);
        EXPECT_EQ(keys::impulseResponseName(selection, found == banks.end() ? nullptr : &found->second), c.expected)
            << c.wave << " " << c.selector;
    }
}

TEST(UserIRHandlerKeys, ReadingASpeakerNeedsItsThreeParameters)
{
    auto root = handlerSet(0, 0, "");
    keys::SpeakerSelection selection;
    EXPECT_TRUE(keys::readSpeaker(*root, 1, selection));
    EXPECT_FALSE(keys::readSpeaker(*root, 2, selection));
    model::ParameterSet empty("calvora", "");
    selection.index = 5;
    EXPECT_FALSE(keys::readSpeaker(empty, 0, selection));
    EXPECT_EQ(selection.index, 5);
}
} // namespace
