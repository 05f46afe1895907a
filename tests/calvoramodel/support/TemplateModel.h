#pragma once

#include "calvoramodel/ModelBuilder.h"

#include "calvora/Calvora.h"
#include "common/ResourceStore.h"
#include "model/DefaultParameterSetTemplateLibrary.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace calvoramodeltest
{
// The repository's resources folder serves "resource://" paths in the tests.
inline void useRepositoryResources()
{
    auto& store = common::ResourceStore::getInstance();
    if (store.getSourcePath() != VQ_TEST_RESOURCES)
        store.setSource(VQ_TEST_RESOURCES);
}

// The template folder of a unit type, as the unit session chooses it; empty for a type without
// templates. Embedded sub-types are written in lower-case hexadecimal.
inline juce::String templateFolderOf(int type, int subType)
{
    const juce::String base = "config/parameters";
    switch (type)
    {
        case 3:
            return base + "/arvo";
        case 4:
            return base + "/vantor";
        case 7:
            return base + "/vantorm";
        case 9:
            return base + "/embedded/" + juce::String::toHexString(subType).toLowerCase();
        case 14:
            return base + "/ostriddravik";
        default:
            return {};
    }
}

// What the unit session does: the folder's templates into a library, its "calvora.xml" as the
// session template, then the model built against the unit.
struct TemplateModel
{
    model::DefaultParameterSetTemplateLibrary library;
    bool templatesLoaded = false;
    std::unique_ptr<juce::XmlElement> sessionTemplate;
    std::unique_ptr<calvoramodel::Model> model;

    TemplateModel(calvora::Calvora& unit, const juce::String& folder, int timeoutMs = 20000, juce::int64 delayMs = 0)
    {
        useRepositoryResources();
        templatesLoaded = library.addTemplatesFromFile(folder + "/*.vqmt");
        const auto bytes = common::ResourceStore::getInstance().getResource(folder + "/calvora.xml");
        sessionTemplate = juce::parseXML(bytes.toString());
        if (sessionTemplate == nullptr)
            sessionTemplate = std::make_unique<juce::XmlElement>("parameter-set");
        calvoramodel::ModelBuilder builder(unit);
        builder.setTimeoutMs(timeoutMs);
        const auto& d = unit.getHardwareDescription();
        model = builder.buildModel(*sessionTemplate, library, d.parameterTable, d.setupTable, d.informationTable,
                                   d.stringTable, delayMs);
    }

    model::ParameterSet& root() const { return *model->getParameterSet(); }
};
} // namespace calvoramodeltest
