// The unit's model built from the unit type's templates against simulated units: the values the
// unit holds, the reads that fail, and templates that are missing or broken.
#include "../support/ConnectedUnit.h"
#include "../support/TemplateModel.h"
#include "support/LogCapture.h"

#include "calvoramodel/IntParameter.h"
#include "calvoramodel/ModelBuilder.h"
#include "calvoramodel/StringParameter.h"

#include "calvora/symbolic/InformationIndex.h"
#include "calvora/symbolic/ParameterIndex.h"
#include "calvora/symbolic/StringIndex.h"
#include "common/UIConverterFactory.h"
#include "support/TestSupport.h"
#include "units/BusScope.h"

#include <gtest/gtest.h>

namespace
{
// The deadline of tests in which one read fails on purpose: the reads that pass must pass
// within it however busy the machine, so it is seconds, not a few hundred milliseconds.
constexpr int failingReadDeadlineMs = 3000;

using calvoramodel::IntParameter;
using calvoramodeltest::ConnectedUnit;
using calvoramodeltest::TemplateModel;

// Walks the tree depth first, a set's own parameters before those of its children. The path is a
// prefix that already ends in a slash: from "simulation/" the child "eq" gets "simulation/eq/",
// and its parameter "mode" is listed as "simulation/eq/mode". The pointers are borrowed from the
// set, so the list must not outlive it.
void collect(const model::ParameterSet& set, const juce::String& path,
             std::vector<std::pair<juce::String, model::Parameter*>>& out)
{
    for (auto* p : set.getParameters())
        out.emplace_back(path + p->getName(), p);
    for (auto* child : set.getParameterSets())
        collect(*child, path + child->getName() + "/", out);
}

// The walk starts with an empty prefix, so the root's own name is not part of a path. The results
// have the form that getParameterAs takes: "mode" for a parameter of the root itself.
std::vector<std::pair<juce::String, model::Parameter*>> everyParameter(const model::ParameterSet& root)
{
    std::vector<std::pair<juce::String, model::Parameter*>> all;
    collect(root, {}, all);
    return all;
}

// The integer parameters the unit's panels, pages and handlers look up by path.
const char* const panelIntegerPaths[] = {"mode",
                                         "speaker_mode",
                                         "setup-level",
                                         "setup-mute",
                                         "arcade/power-amp",
                                         "arcade/tone",
                                         "arcade/distance",
                                         "arcade/contour",
                                         "arcade/output-level",
                                         "arcade/room",
                                         "arcade/miking-on-off",
                                         "arcade/monitors/input/volume",
                                         "arcade/monitors/input/clipping",
                                         "arcade/monitors/output/volume",
                                         "arcade/monitors/output/clipping",
                                         "simulation/preset-level",
                                         "simulation/view-point",
                                         "simulation/power-amp/on-off",
                                         "simulation/power-amp/model",
                                         "simulation/power-amp/gain",
                                         "simulation/power-amp/presence",
                                         "simulation/power-amp/depth",
                                         "simulation/power-amp/character",
                                         "simulation/eq/on-off",
                                         "simulation/eq/mode",
                                         "simulation/eq/f0",
                                         "simulation/eq/f4",
                                         "simulation/eq/freq-low",
                                         "simulation/eq/freq-f0",
                                         "simulation/eq/freq-f4",
                                         "simulation/reverb/on-off",
                                         "simulation/reverb/room",
                                         "simulation/reverb/dry-wet",
                                         "simulation/miking/on-off",
                                         "simulation/miking/mic-1/position",
                                         "simulation/miking/mic-1/distance",
                                         "simulation/miking/mic-1/center",
                                         "simulation/miking/mic-1/mute",
                                         "simulation/miking/mic-1/phase",
                                         "simulation/miking/mic-1/level",
                                         "simulation/miking/mic-2/position",
                                         "simulation/miking/mic-2/level",
                                         "simulation/monitors/input/volume",
                                         "simulation/monitors/input/clipping",
                                         "simulation/monitors/output/volume",
                                         "simulation/monitors/output/clipping",
                                         "simulation/monitors/output/setup-level",
                                         "simulation/monitors/output/setup-mute",
                                         "user-ir/preset-level",
                                         "user-ir/power-amp/model",
                                         "user-ir/eq/mode",
                                         "user-ir/reverb/room",
                                         "user-ir/user-ir/on-off",
                                         "user-ir/user-ir/user-ir-1/slice-number",
                                         "user-ir/user-ir/user-ir-1/mute",
                                         "user-ir/user-ir/user-ir-1/phase",
                                         "user-ir/user-ir/user-ir-1/level",
                                         "user-ir/user-ir/user-ir-2/slice-number",
                                         "user-ir/monitors/input/volume",
                                         "user-ir/monitors/output/setup-level",
                                         "cabinet-handler/speaker",
                                         "cabinet-handler/mic-0",
                                         "cabinet-handler/mic-1",
                                         "cabinet-handler/mic-0-position",
                                         "user-ir-handler/wave0",
                                         "user-ir-handler/wave1",
                                         "user-ir-handler/wave0-bank",
                                         "user-ir-handler/wave1-bank",
                                         "preset/current",
                                         "preset/modified-source",
                                         "preset/star-preset-available",
                                         "options/ir-manager/definition",
                                         "options/ir-manager/latency"};

// The type and sub-type choose the simulated unit and its template folder. The userIR flag is
// never passed to the unit: it is the expectation, and decides which speaker names and how many
// name queries the test wants to see.
struct UnitType
{
    int type;
    int subType;
    bool userIR;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of UnitType. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const UnitType& t, std::ostream* os)
{
    *os << "type " << t.type << " sub-type " << t.subType;
}

class ModelFromTemplates : public ::testing::TestWithParam<UnitType>
{
protected:
    // As a fixture member the scope exists before the test body starts and outlasts the
    // ConnectedUnit made inside it, which needs a bus to plug into.
    sim::BusScope bus;
};

TEST_P(ModelFromTemplates, BindsEveryValueOfTheUnitWithItsCurrentValue)
{
    const auto t = GetParam();
    ConnectedUnit connected(t.type, t.subType);
    // When plugging fails, the ConnectedUnit constructor returns early and leaves the unit null
    // and the state unattached. isRunning covers that case, so the lines below may use both.
    ASSERT_TRUE(connected.isRunning());
    // The names have to be in place before the model is built, because the builder asks for them
    // while it collects the initial texts.
    connected.state.setSpeakerName(0, "Ashbourne 4x12");
    connected.state.setSpeakerName(1, "Open back 1x12");
    const auto folder = calvoramodeltest::templateFolderOf(t.type, t.subType);

    // The constructor does all the work: it loads the folder's templates, parses the session
    // template and reads the unit's values with the default deadline of 20000 ms.
    TemplateModel built(*connected.unit, folder);
    // The constructor only stores this result and goes on building, so a model can exist even
    // though loading failed. That is why the flag is checked apart from the model.
    EXPECT_TRUE(built.templatesLoaded);
    ASSERT_NE(built.model, nullptr);
    auto& root = built.root();
    auto& manager = built.model->getChangeManager();
    const auto& d = connected.unit->getHardwareDescription();

    // Every value of the unit type's tables has a parameter.
    for (int wire = 0; wire < d.parameterCount; ++wire)
    {
        // The change manager is keyed by symbolic index while the loop counts wire indexes, so
        // each one is translated first.
        const int index = *d.parameterTable->symbolicOf(wire);
        EXPECT_FALSE(manager.getBoundParameters(IntParameter::parameterTable, index).empty())
            << d.parameterTable->nameOf(wire);
    }
    int setupEntries = 0;
    // Setup wire numbers are probed up to 63 and those without a name are skipped, which allows
    // for gaps in the numbering. The count after the loop closes the check: a named entry at 64 or
    // above would leave setupEntries below setupCount.
    for (int wire = 0; wire < 64; ++wire)
    {
        if (d.setupTable->nameOf(wire).isEmpty())
            continue;
        ++setupEntries;
        EXPECT_FALSE(manager.getBoundParameters(IntParameter::setupTable, *d.setupTable->symbolicOf(wire)).empty())
            << d.setupTable->nameOf(wire);
    }
    EXPECT_EQ(setupEntries, d.setupCount);
    // Information values are counted by symbolic index from the start, so no wire translation is
    // needed here.
    for (int index = 0; index < calvora::symbolic::INFORMATION_COUNT; ++index)
        EXPECT_FALSE(manager.getBoundParameters(IntParameter::informationTable, index).empty()) << index;
    for (int index : {calvora::symbolic::FILENAME0, calvora::symbolic::FILENAME1, calvora::symbolic::PRESET_NAME})
        EXPECT_FALSE(manager.getBoundStringParameters(index).empty()) << index;

    // Each bound value starts with what the unit holds; each value the panels can set is one the
    // unit can take.
    const auto parameters = connected.state.parameterValues();
    // Both snapshots are keyed by wire index, which is why the lookups below turn the bound
    // symbolic index back with wireOf. A wire index outside the snapshot makes at() throw, and
    // that fails the test too.
    const auto setup = connected.state.setupValues();
    for (const auto& [path, parameter] : everyParameter(root))
    {
        // The tree also holds text parameters and values of the editor's own. The cast gives null
        // for these, and they are passed over.
        auto* bound = dynamic_cast<IntParameter*>(parameter);
        if (bound == nullptr)
            continue;
        if (bound->getTableKind() == IntParameter::parameterTable)
        {
            EXPECT_EQ(bound->getValue(), parameters.at(*d.parameterTable->wireOf(bound->getUnitIndex()))) << path;
        }
        else if (bound->getTableKind() == IntParameter::setupTable)
        {
            EXPECT_EQ(bound->getValue(), setup.at(*d.setupTable->wireOf(bound->getUnitIndex()))) << path;
        }
        else
        {
            // For information values just the table kind is checked, not the value. A parameter
            // that belongs to none of the three tables ends up here as well and is reported as not
            // bound.
            EXPECT_EQ(bound->getTableKind(), IntParameter::informationTable) << path << " is not bound";
        }
        // The limits 0 and 255 are what a single byte of a report can carry, so a wider range
        // would let a panel pick a value that has no place in a setter.
        EXPECT_TRUE(bound->hasRange()) << path;
        EXPECT_GE(bound->getMin(), 0) << path;
        EXPECT_LE(bound->getMax(), 255) << path;
    }

    // The result of the lookup is dereferenced at once, so this helper is only for paths that must
    // exist as text parameters.
    auto text = [&](const char* path) { return root.getParameterAs<calvoramodel::StringParameter>(path)->getValue(); };
    // The simulated unit was given both names whatever its type. An empty text for a type without
    // user IRs therefore shows that the names were not fetched, not that there were none.
    EXPECT_EQ(text("user-ir-handler/speaker_filename0"), t.userIR ? "Ashbourne 4x12" : "");
    EXPECT_EQ(text("user-ir-handler/speaker_filename1"), t.userIR ? "Open back 1x12" : "");
    EXPECT_EQ(text("preset/name"), "Not yet defined");
    // The first speaker's name is asked for exactly once, and not at all when the type has no user
    // IRs.
    EXPECT_EQ(connected.state.queryCount(51), t.userIR ? 1 : 0);

    // The lookup uses the general integer type because the list mixes values bound to the unit
    // with values the editor keeps, such as "options/ir-manager/latency". Asking for IntParameter
    // would reject the latter.
    for (const auto* path : panelIntegerPaths)
        EXPECT_NE(root.getParameterAs<model::NumericalParameter<int>>(path), nullptr) << path;
    EXPECT_EQ(root.getParameterAs<IntParameter>("options/ir-manager/latency"), nullptr); // the editor's own
    EXPECT_EQ(root.getParameterAs<model::NumericalParameter<int>>("user-ir/user-ir/user-ir-2/slice-number")->getValue(),
              1);

    // The setup dialog lists the set "calvora-setup", each value through its converter.
    auto* setupSet = root.getParameterSet("calvora-setup");
    ASSERT_NE(setupSet, nullptr);
    EXPECT_FALSE(setupSet->getParameters().empty());
    // In this set an empty converter is an error, since the dialog shows each value through one.
    // The walk over the whole tree further down accepts parameters without a converter.
    for (auto* p : setupSet->getParameters())
        EXPECT_FALSE(p->getConverterDescription().isEmpty()) << p->getName();
    for (const auto& [path, parameter] : everyParameter(root))
    {
        const auto& converter = parameter->getConverterDescription();
        if (converter.isEmpty())
            continue;
        // The converter type is plain text in the templates, so a name the factory cannot build
        // would otherwise go unnoticed until a panel needs it.
        EXPECT_NE(common::UIConverterFactory::getInstance().create(converter.getType()), nullptr) << path;
    }
}

// Type 9 runs with several sub-types because each has its own folder: 3 leads to
// "config/parameters/embedded/3". Among them only sub-type 4 expects user IRs. For -1 the folder
// name is the hexadecimal form of the negative number, "ffffffff", while the serial number uses 0
// and becomes "CM9S0".
INSTANTIATE_TEST_SUITE_P(EveryUnitType, ModelFromTemplates,
                         ::testing::Values(UnitType{3, -1, true}, UnitType{4, -1, true}, UnitType{7, -1, true},
                                           UnitType{9, 3, false}, UnitType{9, 4, true}, UnitType{9, 5, false},
                                           UnitType{9, -1, false}, UnitType{14, -1, false}));

class ModelBuilderReads : public ::testing::Test
{
protected:
    // The resource store is shared by the whole process and one test below points it at a
    // temporary folder. Setting it before each test keeps them independent of the order they run
    // in.
    void SetUp() override { calvoramodeltest::useRepositoryResources(); }
    sim::BusScope bus;
    const juce::String arvo = calvoramodeltest::templateFolderOf(3, -1);
};

// The builder reads the parameters first and gives up when that fails, so the setup query is never
// sent.
TEST_F(ModelBuilderReads, AFailedParameterReadGivesNoModelAndReadsNoSetup)
{
    ConnectedUnit connected(3, -1);
    ASSERT_TRUE(connected.isRunning());
    // The query handler is swapped after connecting but before TemplateModel is made, since the
    // constructor of TemplateModel does the reading.
    connected.state.setSilent(true, false);
    // The capture has to exist before the build, as the message is logged while the model is being
    // read.
    testsupport::LogCapture log;
    TemplateModel built(*connected.unit, arvo, failingReadDeadlineMs);
    EXPECT_EQ(built.model, nullptr);
    // One query means that it did reach the unit and that the builder did not try again after the
    // timeout.
    EXPECT_EQ(connected.state.queryCount(10), 1);
    EXPECT_EQ(connected.state.queryCount(11), 0);
    EXPECT_TRUE(log.text().contains("Fail to receive parameters from Calvora: Timeout")) << log.text();
}

TEST_F(ModelBuilderReads, AFailedSetupReadGivesNoModel)
{
    ConnectedUnit connected(3, -1);
    ASSERT_TRUE(connected.isRunning());
    // Parameter queries are still answered here, so the build gets past its first read and fails
    // on the second.
    connected.state.setSilent(false, true);
    testsupport::LogCapture log;
    TemplateModel built(*connected.unit, arvo, failingReadDeadlineMs);
    EXPECT_EQ(built.model, nullptr);
    // Speaker names are read after the setup, so a failed setup read leaves them unasked.
    EXPECT_EQ(connected.state.queryCount(51), 0);
    EXPECT_TRUE(log.text().contains("Fail to receive setup from Calvora: Timeout")) << log.text();
}

// Unlike parameters and setup, speaker names are optional: a failed read costs the text but not
// the model. The names are first read through the builder alone, to see the raw result, then
// through a full build. The silent handler stays in place, so the test runs into the deadline
// twice.
TEST_F(ModelBuilderReads, AFailedSpeakerNameReadStillBuildsTheModel)
{
    ConnectedUnit connected(3, -1);
    ASSERT_TRUE(connected.isRunning());
    connected.state.setSpeakerName(0, "First");
    connected.simulated->setHandler(4, 52, {}); // the second speaker's name never comes
    testsupport::LogCapture log;

    calvoramodel::ModelBuilder builder(*connected.unit);
    builder.setTimeoutMs(failingReadDeadlineMs);
    const auto texts = builder.getStringParameterInitialValues();
    // The result holds just the name that did arrive. There is no entry for the second speaker and
    // none for the preset name.
    EXPECT_EQ(texts, (std::map<int, juce::String>{{calvora::symbolic::FILENAME0, "First"}}));
    // Speakers are counted from 0 in the log, so "speaker name 1" is the second one.
    EXPECT_TRUE(log.text().contains("Fail to receive speaker name 1 from Calvora: Timeout")) << log.text();

    TemplateModel built(*connected.unit, arvo, failingReadDeadlineMs);
    ASSERT_NE(built.model, nullptr);
    EXPECT_EQ(
        built.root().getParameterAs<calvoramodel::StringParameter>("user-ir-handler/speaker_filename0")->getValue(),
        "First");
    // The parameter itself is still created from the template and stays empty, so a lookup by path
    // does not fail because of the missing name.
    EXPECT_EQ(
        built.root().getParameterAs<calvoramodel::StringParameter>("user-ir-handler/speaker_filename1")->getValue(),
        "");
}

TEST_F(ModelBuilderReads, AUnitWithoutUserIRsGetsItsTextsWithoutReading)
{
    ConnectedUnit connected(14, -1);
    ASSERT_TRUE(connected.isRunning());
    calvoramodel::ModelBuilder builder(*connected.unit);
    // The keys are symbolic string indexes. All three texts are filled in with fixed defaults, in
    // contrast to a failed read, which leaves entries out.
    EXPECT_EQ(builder.getStringParameterInitialValues(),
              (std::map<int, juce::String>{{0, ""}, {1, ""}, {2, "Not yet defined"}}));
    // Counts cannot be negative, so a sum of 0 proves that neither query was sent.
    EXPECT_EQ(connected.state.queryCount(51) + connected.state.queryCount(52), 0);
}

TEST_F(ModelBuilderReads, TheBareModelReadsNothing)
{
    ConnectedUnit connected(7, -1);
    ASSERT_TRUE(connected.isRunning());
    calvoramodel::ModelBuilder builder(*connected.unit);
    // createModel takes no template, library or tables, so the root set it makes carries a name
    // and a type but no parameters.
    auto bare = builder.createModel(0);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getParameterSet()->getName(), "calvora");
    EXPECT_EQ(bare->getParameterSet()->getType(), "generic-calvora");
    EXPECT_TRUE(bare->getParameterSet()->getParameters().empty());
    // Comparing addresses shows that the model refers to the very unit it was built for. The unit
    // is declared before the model here and so is destroyed after it.
    EXPECT_EQ(&bare->getCalvora(), connected.unit.get());
    EXPECT_EQ(connected.state.queryCount(10) + connected.state.queryCount(11), 0);
}

TEST_F(ModelBuilderReads, AMissingTemplateLeavesItsSetsOutAndLogs)
{
    ConnectedUnit connected(3, -1);
    ASSERT_TRUE(connected.isRunning());
    model::DefaultParameterSetTemplateLibrary library;
    common::ResourceStore& store = common::ResourceStore::getInstance();
    // The templates are added one at a time so that a single file can be left out. The leading
    // slash in the comparison makes it match the whole file name and not just the end of a longer
    // one.
    for (const auto& entry : store.findEntries(arvo + "/*.vqmt"))
        if (!entry.endsWith("/eq.vqmt"))
            library.addTemplate(*juce::parseXML(store.getResource(entry).toString()));
    // The session template is used unchanged and still refers to "eq", which is what makes the
    // builder meet an unknown name.
    auto session = juce::parseXML(store.getResource(arvo + "/calvora.xml").toString());
    ASSERT_NE(session, nullptr);

    testsupport::LogCapture log;
    calvoramodel::ModelBuilder builder(*connected.unit);
    const auto& d = connected.unit->getHardwareDescription();
    // The builder is called directly because TemplateModel would load the complete folder,
    // including the file left out above.
    auto built =
        builder.buildModel(*session, library, d.parameterTable, d.setupTable, d.informationTable, d.stringTable, 0);
    ASSERT_NE(built, nullptr);
    auto* root = built->getParameterSet();
    // Both sections take their "eq" set from the same template, so one missing file removes it in
    // two places. The sets beside it are not affected.
    EXPECT_EQ(root->getParameterSet("simulation/eq"), nullptr);
    EXPECT_EQ(root->getParameterSet("user-ir/eq"), nullptr);
    EXPECT_NE(root->getParameter("simulation/reverb/room"), nullptr);
    // The state looks values up by wire index but is handed a symbolic index here, so the check
    // relies on the two numberings agreeing for this parameter on type 3.
    EXPECT_EQ(root->getParameterAs<IntParameter>("simulation/power-amp/gain")->getValue(),
              connected.state.parameter(calvora::symbolic::PARAM_SIMUAMP_GAIN));
    EXPECT_TRUE(log.text().contains("unknown template \"eq\"")) << log.text();
}

TEST_F(ModelBuilderReads, ABrokenTemplateFileBuildsWhatWasReadBeforeIt)
{
    ConnectedUnit connected(3, -1);
    ASSERT_TRUE(connected.isRunning());

    // A copy of the type's templates in which one file is not XML.
    testsupport::TempFolder folder;
    auto& store = common::ResourceStore::getInstance();
    // The copy repeats the path below the resource root, so the same "config/parameters/arvo"
    // strings resolve inside it once the store has been switched over.
    const auto copied = folder.file("config/parameters/arvo");
    ASSERT_TRUE(copied.createDirectory());
    // The pattern takes in every file, because calvora.xml is needed from the copy as well as the
    // templates. Each entry is cut down to its last part, so "config/parameters/arvo/calvora.xml"
    // is written as "calvora.xml".
    for (const auto& entry : store.findEntries(arvo + "/*"))
        ASSERT_TRUE(copied.getChildFile(entry.fromLastOccurrenceOf("/", false, false))
                        .replaceWithData(store.getResource(entry).getData(), store.getResource(entry).getSize()));
    // This has to come after the copy loop, which would otherwise overwrite it with the intact
    // file. The text stops in the middle of a tag, so it cannot be parsed.
    ASSERT_TRUE(copied.getChildFile("mic-1.vqmt").replaceWithText("<parameter-set type=\"mic-1\"><parameter"));
    // From here on all lookups in the process go to the copy, until useRepositoryResources
    // switches the store back.
    ASSERT_TRUE(store.setSource(folder.get().getFullPathName()));

    // Two messages are expected from different stages: one from loading the library and one from
    // building the model. The capture therefore starts before both.
    testsupport::LogCapture log;
    {
        // TemplateModel takes the repository's resources: load by hand from the copy instead.
        model::DefaultParameterSetTemplateLibrary library;
        // Loading stops at the broken file and returns false, but the library keeps the templates
        // it had already taken in and can still be used.
        EXPECT_FALSE(library.addTemplatesFromFile(arvo + "/*.vqmt"));
        auto session = juce::parseXML(store.getResource(arvo + "/calvora.xml").toString());
        ASSERT_NE(session, nullptr);
        calvoramodel::ModelBuilder builder(*connected.unit);
        const auto& d = connected.unit->getHardwareDescription();
        auto model =
            builder.buildModel(*session, library, d.parameterTable, d.setupTable, d.informationTable, d.stringTable, 0);
        // The store is switched back as soon as the build is done and before the next fatal check,
        // since a failing ASSERT leaves the test at once and would skip it.
        calvoramodeltest::useRepositoryResources();
        ASSERT_NE(model, nullptr);
        auto* root = model->getParameterSet();
        // Templates listed before the broken file were read; the rest are left out.
        EXPECT_NE(root->getParameterSet("simulation/eq"), nullptr);
        // The set of the broken file is missing, and so is "reverb" below, although its own file
        // is intact: it is listed after "mic-1.vqmt" and was never reached. "eq" is listed before
        // it and is present.
        EXPECT_EQ(root->getParameterSet("simulation/miking/mic-1"), nullptr);
        EXPECT_EQ(root->getParameterSet("simulation/reverb"), nullptr);
        // What the session template holds itself is there, bound and with the unit's values.
        EXPECT_EQ(root->getParameterAs<IntParameter>("mode")->getValue(),
                  connected.state.parameter(calvora::symbolic::PARAM_PRESET_MODE));
        // This set comes from the session template and not from a template file, so the broken
        // file has no influence on it.
        EXPECT_NE(root->getParameterSet("calvora-setup"), nullptr);
    }
    EXPECT_TRUE(log.text().contains("is not valid XML")) << log.text();
    EXPECT_TRUE(log.text().contains("unknown template \"mic-1\"")) << log.text();
}

// TemplateModel falls back on this same bare element when a folder has no readable calvora.xml.
// The test shows that such a session still yields a model, with an empty root, rather than a null
// pointer.
TEST_F(ModelBuilderReads, AnEmptySessionTemplateGivesAnEmptyModel)
{
    ConnectedUnit connected(3, -1);
    ASSERT_TRUE(connected.isRunning());
    model::DefaultParameterSetTemplateLibrary library;
    calvoramodel::ModelBuilder builder(*connected.unit);
    const auto& d = connected.unit->getHardwareDescription();
    auto built = builder.buildModel(juce::XmlElement("parameter-set"), library, d.parameterTable, d.setupTable,
                                    d.informationTable, d.stringTable, 0);
    ASSERT_NE(built, nullptr);
    EXPECT_TRUE(built->getParameterSet()->getParameters().empty());
    EXPECT_TRUE(built->getParameterSet()->getParameterSets().empty());
}
} // namespace
