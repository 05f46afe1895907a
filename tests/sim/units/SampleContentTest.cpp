// The sample content that simulated units started by programs carry: every value inside the
// range the editor's parameter templates give it, and the values that name a cabinet, a
// microphone or a user IR naming one the unit holds.
#include "units/SampleContent.h"
#include "units/ParameterRanges.h"
#include "units/ProtocolCheck.h"
#include "units/UnitContent.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

using sim::ParameterRanges;
using sim::UnitDescription;

namespace
{
struct TemplateRange
{
    int min = 0, max = 0;
};

// The ranges of the unit parameters in one unit type's templates, by calvora-index name.
std::map<std::string, TemplateRange> templateRanges(const juce::File& folder)
{
    // One map gathers the whole folder, so a name bound in several templates keeps one entry, with
    // the limits read last.
    std::map<std::string, TemplateRange> ranges;
    // The search does not descend into subfolders, and the pattern holds two alternatives parted
    // by a semicolon: files ending in .vqmt, and the file calvora.xml.
    for (const auto& file : folder.findChildFiles(juce::File::findFiles, false, "*.vqmt;calvora.xml"))
    {
        const auto xml = juce::XmlDocument::parse(file);
        // EXPECT rather than ASSERT, because ASSERT needs a function returning void. A file that
        // fails to parse is reported and skipped, and the remaining files are still read.
        EXPECT_NE(xml, nullptr) << file.getFullPathName();
        if (xml == nullptr)
            continue;
        // Walks the tree with an explicit stack, so parameters are found at any depth. The
        // pointers refer into xml and live no longer than this pass of the loop.
        std::vector<const juce::XmlElement*> pending{xml.get()};
        while (!pending.empty())
        {
            const auto* element = pending.back();
            pending.pop_back();
            for (const auto* child : element->getChildIterator())
                pending.push_back(child);
            // A missing attribute reads as an empty string, which fails the prefix tests below. A
            // parameter with a min but no max is taken with a max of 0.
            const auto index = element->getStringAttribute("calvora-index");
            if (element->hasTagName("parameter") && element->hasAttribute("min") &&
                (index.startsWith("PARAM_") || index.startsWith("SETUP_") || index.startsWith("DUMMY_")))
                ranges[index.toStdString()] = {element->getIntAttribute("min"), element->getIntAttribute("max")};
        }
    }
    return ranges;
}

// The template folder of a simulated type; empty for types the editor does not work with.
juce::File templateFolderOf(const UnitDescription& d)
{
    const juce::File root(juce::String(VQ_RESOURCES_DIR) + "/config/parameters");
    switch (d.type)
    {
        case 3:
            return root.getChildFile("arvo");
        case 4:
            return root.getChildFile("vantor");
        case 7:
            return root.getChildFile("vantorm");
        case UnitDescription::embeddedType:
            // Sub-type folders are named in hexadecimal without padding: sub-type 26 would lead to
            // embedded/1a.
            return root.getChildFile("embedded/" + juce::String::toHexString(d.subType));
        case UnitDescription::partnerType:
            return root.getChildFile("ostriddravik");
        default:
            // The default File compares equal to juce::File(), which is how the range test
            // recognises a type without templates.
            return {};
    }
}

std::vector<UnitDescription> everySimulatedType()
{
    std::vector<UnitDescription> descriptions;
    for (int type : UnitDescription::knownTypes())
    {
        // The embedded type stands for several units, so it contributes one description per known
        // sub-type; the other types contribute one each.
        if (type == UnitDescription::embeddedType)
            for (int subType : UnitDescription::knownSubTypes())
                descriptions.push_back(UnitDescription::forType(type, "SAMPLE01", subType));
        else
            descriptions.push_back(UnitDescription::forType(type, "SAMPLE01"));
    }
    return descriptions;
}

std::string nameOf(const UnitDescription& d)
{
    // A negative sub-type is left out: type 3 with sub-type -1 gives "type 3", while type 5 with
    // sub-type 0 would give "type 5-0".
    return "type " + std::to_string(d.type) + (d.subType >= 0 ? "-" + std::to_string(d.subType) : "");
}
} // namespace

TEST(SampleContent, TheRangeTablesLieInsideTheTemplatesOfEveryUnitType)
{
    int withTemplates = 0;
    for (const auto& description : everySimulatedType())
    {
        const auto folder = templateFolderOf(description);
        const auto setup = ParameterRanges::setupOf(description.type, description.subType);
        // Stands before the skip, so that types without templates have their setup count checked
        // too.
        EXPECT_EQ((int) setup.size(), sim::UnitContent::setupCountOf(description.type, description.subType));
        if (folder == juce::File())
            continue;
        ++withTemplates;
        SCOPED_TRACE(folder.getFullPathName().toStdString());
        const auto ranges = templateRanges(folder);
        // The lambda returns void, as ASSERT_NE requires; a name missing from the templates ends
        // this call alone, and the next ranges are still checked. A table range may be narrower
        // than the template's but not wider: against a template of 0 to 127, 0 to 10 passes and -1
        // to 10 fails.
        auto holds = [&ranges](const sim::ParameterRange& range)
        {
            const auto found = ranges.find(range.name);
            ASSERT_NE(found, ranges.end()) << range.name;
            EXPECT_GE(range.min, found->second.min) << range.name;
            EXPECT_LE(range.max, found->second.max) << range.name;
            EXPECT_LE(range.min, range.max) << range.name;
        };
        for (int wire = 0; wire < (int) ParameterRanges::count; ++wire)
        {
            ASSERT_NE(ParameterRanges::at(wire), nullptr);
            holds(*ParameterRanges::at(wire));
        }
        for (const auto& range : setup)
            holds(range);
        // Nothing the templates bind is missing from the tables.
        EXPECT_EQ(ranges.size(), ParameterRanges::count + setup.size());
    }
    // Fails if template folders were skipped unnoticed, which would leave the loop above with
    // little to compare.
    EXPECT_EQ(withTemplates, 8);
    // Valid wires run from 0 to count - 1; just outside either end the lookup yields null.
    EXPECT_EQ(ParameterRanges::at(-1), nullptr);
    EXPECT_EQ(ParameterRanges::at((int) ParameterRanges::count), nullptr);
    // The positions the sample content gives meaning to.
    EXPECT_STREQ(ParameterRanges::at(ParameterRanges::speakerMode)->name, "PARAM_SIMUHP_PREVIEW");
    EXPECT_STREQ(ParameterRanges::at(ParameterRanges::speakerSlot)->name, "PARAM_SIMUHP_SPEAKER");
    EXPECT_STREQ(ParameterRanges::at(ParameterRanges::userIR0)->name, "PARAM_SIMUHP_WAVE0");
    EXPECT_STREQ(ParameterRanges::at(ParameterRanges::userIR1)->name, "PARAM_SIMUHP_WAVE1");
    EXPECT_STREQ(ParameterRanges::at(ParameterRanges::userIRBank0)->name, "PARAM_SIMUHP_FOLDER_IR_0");
    EXPECT_STREQ(ParameterRanges::at(ParameterRanges::userIRBank1)->name, "PARAM_SIMUHP_FOLDER_IR_1");
    EXPECT_STREQ(ParameterRanges::at(ParameterRanges::microphone0)->name, "PARAM_SIMUHP_MIC");
    EXPECT_STREQ(ParameterRanges::at(ParameterRanges::microphone1)->name, "PARAM_SIMUHP_MIC_2");
}

TEST(SampleContent, EveryValueOfEverySimulatedTypeLiesInItsRangeAndNamesWhatTheUnitHolds)
{
    for (const auto& description : everySimulatedType())
    {
        SCOPED_TRACE(nameOf(description));
        const auto content = sim::SampleContent::makeContent(description);
        const auto banks = sim::SampleContent::makeBanks(description);
        const auto cabinets = banks->cabinets();
        const auto userIRs = banks->userIRs(1);
        const bool withUserIRs = sim::ProtocolCheck::hasUserIRBanks(description.type, description.subType);
        // Holds in both directions: a unit with user IR banks must have entries in bank 1, and a
        // unit without them must have none.
        EXPECT_EQ(userIRs.empty(), !withUserIRs);

        auto check = [&](const std::vector<int>& values, const std::string& where)
        {
            // The size must match before the fixed positions below are used as indices; it also
            // keeps every wire within the range where at() finds an entry.
            ASSERT_EQ(values.size(), ParameterRanges::count) << where;
            for (int wire = 0; wire < (int) values.size(); ++wire)
            {
                const auto* range = ParameterRanges::at(wire);
                EXPECT_TRUE(range->contains(values[(std::size_t) wire]))
                    << where << ": " << range->name << " = " << values[(std::size_t) wire];
            }
            EXPECT_EQ(values[ParameterRanges::speakerMode], 0) << where;
            const int slot = values[ParameterRanges::speakerSlot];
            // Cabinets are matched by their slot number, not by their place in the list.
            const auto cabinet =
                std::find_if(cabinets.begin(), cabinets.end(), [slot](const auto& c) { return c.slot == slot; });
            ASSERT_NE(cabinet, cabinets.end()) << where << ": speaker slot " << slot;
            for (int wire : {ParameterRanges::microphone0, ParameterRanges::microphone1})
            {
                const int microphone = values[(std::size_t) wire];
                // The microphone value is an index into the texts of the cabinet found above, and
                // it has to select one that is not empty.
                EXPECT_FALSE(cabinet->texts[(std::size_t) microphone].empty())
                    << where << ": microphone " << microphone;
            }
            for (auto [bankWire, irWire] : {std::pair{ParameterRanges::userIRBank0, ParameterRanges::userIR0},
                                            std::pair{ParameterRanges::userIRBank1, ParameterRanges::userIR1}})
            {
                const int bank = values[(std::size_t) bankWire];
                const int ir = values[(std::size_t) irWire];
                if (!withUserIRs)
                {
                    // Without banks the bank value has to be 0, and the user IR value is then left
                    // to the range check alone.
                    EXPECT_EQ(bank, 0) << where;
                    continue;
                }
                EXPECT_EQ(bank, 1) << where;
                EXPECT_TRUE(std::any_of(userIRs.begin(), userIRs.end(), [ir](const auto& e) { return e.slot == ir; }))
                    << where << ": user IR " << ir;
            }
        };
        std::vector<int> current;
        for (int wire = 0; wire < content->parameterCount(); ++wire)
            current.push_back(content->parameter(wire));
        check(current, "current values");
        const auto setup = ParameterRanges::setupOf(description.type, description.subType);
        for (int wire = 0; wire < content->setupCount(); ++wire)
            EXPECT_TRUE(setup[(std::size_t) wire].contains(content->setup(wire)))
                << setup[(std::size_t) wire].name << " = " << content->setup(wire);
        // The upper bound is inclusive, so the preset at starPosition() goes through the same
        // check as the ones before it.
        for (int position = 0; position <= content->starPosition(); ++position)
            check(content->preset(position).parameters, "preset " + std::to_string(position));
        EXPECT_EQ(content->preset(0).name, "CLEAN");
    }
}
