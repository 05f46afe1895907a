// The session templates: the editor's per-session state that is not on the unit.
#include "support/TemplateModel.h"

#include "model/NumericalParameter.h"
#include "model/ParameterFactory.h"
#include "model/ParameterSetModel.h"
#include "model/ParameterSetModelBuilder.h"
#include "model/StringParameter.h"

#include <gtest/gtest.h>

namespace
{
// The test parameter is a file name below config/parameters/, so each session file is checked and
// reported as a test of its own.
class SessionTemplates : public ::testing::TestWithParam<const char*>
{
};

TEST_P(SessionTemplates, HoldTheCabinetFilterSettings)
{
    calvoramodeltest::useRepositoryResources();
    const auto bytes =
        common::ResourceStore::getInstance().getResource(juce::String("config/parameters/") + GetParam());
    // Malformed text gives a null pointer, and the fatal check after it stops the test before the
    // pointer is dereferenced for the builder.
    auto xml = juce::parseXML(bytes.toString());
    ASSERT_NE(xml, nullptr);

    auto factory = model::createDefaultParameterFactory();
    model::DefaultParameterSetTemplateLibrary library;
    auto session = model::ParameterSetModelBuilder::buildModel(*xml, *factory, library);
    auto* root = session->getParameterSet();
    ASSERT_NE(root, nullptr);
    for (const char* source : {"cabinet-handler/calvora", "cabinet-handler/computer", "cabinet-handler/store"})
    {
        // A null result means either that the path is missing or that the parameter there has
        // another type, so this also pins the type.
        auto* filter = root->getParameterAs<model::NumericalParameter<int>>(source);
        ASSERT_NE(filter, nullptr) << source;
        EXPECT_EQ(filter->getValue(), 1) << source;
    }
    auto* search = root->getParameterAs<model::StringParameter>("cabinet-handler/search-text");
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->getValue(), "");
}

// Test names may not contain a dot, so the name is cut at the first one: "default_session.xml"
// runs as "default_session".
INSTANTIATE_TEST_SUITE_P(EverySession, SessionTemplates,
                         ::testing::Values("default_session.xml", "vantorm_session.xml", "morvik_brask_session.xml"),
                         [](const auto& info)
                         { return juce::String(info.param).upToFirstOccurrenceOf(".", false, false).toStdString(); });
} // namespace
