/*
 * Reads a unit's current values and turns the session template into a bound parameter tree. The
 * first buildModel queries parameters and setup, then hands them to the second, which adds the
 * string values, puts tables and values into a Context and lets ParameterSetModelBuilder create
 * the set through the factory. Installing the finished set in the Model comes last and starts the
 * binding. The queries run one after another, each with timeoutMs, so their waiting times add up.
 */
#include "calvoramodel/ModelBuilder.h"

#include "calvoramodel/IntParameter.h"
#include "calvoramodel/StringParameter.h"

#include "calvora/Calvora.h"
#include "calvora/protocol/ParametersQuery.h"
#include "calvora/protocol/SetupParametersQuery.h"
#include "calvora/protocol/SpeakerFilenameQuery.h"
#include "calvora/symbolic/StringIndex.h"
#include "common/Logger.h"
#include "model/ParameterSetModelBuilder.h"

namespace calvoramodel
{
const char* const ModelBuilder::undefinedPresetName = "Not yet defined";

ModelBuilder::ModelBuilder(calvora::Calvora& calvora) : unit(calvora)
{
    // The type names are a contract with Model::setParameterSet, which binds only "int" and
    // "string"; a type registered under another name would be built but not bound there.
    factory.registerType<IntParameter>("int");
    factory.registerType<model::NumericalParameter<int>>("pod_int");
    factory.registerType<StringParameter>("string");
}

std::unique_ptr<Model> ModelBuilder::buildModel(const juce::XmlElement& sessionTemplate,
                                                const model::ParameterSetTemplateLibrary& library,
                                                const calvora::symbolic::IndexTable* parameterTable,
                                                const calvora::symbolic::IndexTable* setupTable,
                                                const calvora::symbolic::IndexTable* informationTable,
                                                const calvora::symbolic::IndexTable* stringTable,
                                                juce::int64 reportDelayMs)
{
    auto parameters = unit.queryParameters(timeoutMs);
    // The query itself may be null, so the error text is read only when there is one. A failure
    // here ends the build before a Model is created.
    if (parameters == nullptr || parameters->isFailed() || parameters->getResult() == nullptr)
    {
        VQ_LOG_ERROR("Fail to receive parameters from Calvora: " +
                     (parameters != nullptr ? parameters->getErrorMessage() : juce::String()));
        return nullptr;
    }

    auto setup = unit.querySetupParameters(timeoutMs);
    if (setup == nullptr || setup->isFailed() || setup->getResult() == nullptr)
    {
        VQ_LOG_ERROR("Fail to receive setup from Calvora: " +
                     (setup != nullptr ? setup->getErrorMessage() : juce::String()));
        return nullptr;
    }

    // The temporary Values lives until this call returns, which is long enough for the Context
    // that points into it.
    return buildModel(sessionTemplate, library, parameterTable, setupTable, informationTable, stringTable,
                      Values{*parameters->getResult(), *setup->getResult()}, reportDelayMs);
}

std::unique_ptr<Model> ModelBuilder::buildModel(const juce::XmlElement& sessionTemplate,
                                                const model::ParameterSetTemplateLibrary& library,
                                                const calvora::symbolic::IndexTable* parameterTable,
                                                const calvora::symbolic::IndexTable* setupTable,
                                                const calvora::symbolic::IndexTable* informationTable,
                                                const calvora::symbolic::IndexTable* stringTable, const Values& values,
                                                juce::int64 reportDelayMs)
{
    auto model = std::make_unique<Model>(unit, reportDelayMs);
    const auto strings = getStringParameterInitialValues();

    Context context;
    context.parameterTable = parameterTable;
    context.setupTable = setupTable;
    context.informationTable = informationTable;
    context.stringTable = stringTable;
    context.model = model.get();
    context.parameterValues = &values.parameters;
    context.setupValues = &values.setup;
    context.stringValues = &strings;

    // The parameters are created while nothing is bound yet, so giving them their starting values
    // queues no sends to the unit. The Context points to locals and arguments of this call, so its
    // pointers must not be kept after it returns.
    model->setParameterSet(model::ParameterSetModelBuilder::buildSet(sessionTemplate, factory, library, context));
    return model;
}

std::unique_ptr<Model> ModelBuilder::createModel(juce::int64 reportDelayMs)
{
    auto model = std::make_unique<Model>(unit, reportDelayMs);
    // The root has no parameters, so setParameterSet walks it and binds nothing.
    model->setParameterSet(std::make_unique<model::ParameterSet>("calvora", "generic-calvora"));
    return model;
}

std::map<int, juce::String> ModelBuilder::getStringParameterInitialValues()
{
    using namespace calvora::symbolic;
    std::map<int, juce::String> values;
    // Units without this section are not asked at all: both file names start empty and no waiting
    // is needed.
    if (!unit.getHardwareDescription().hasSection(calvora::HardwareDescription::userIRSection))
    {
        values[FILENAME0] = {};
        values[FILENAME1] = {};
        values[PRESET_NAME] = undefinedPresetName;
        return values;
    }

    for (int speaker : {0, 1})
    {
        auto query = unit.querySpeakerFilename(speaker, timeoutMs);
        if (query == nullptr || query->isFailed() || query->getResult() == nullptr)
        {
            VQ_LOG_ERROR("Fail to receive speaker name " + juce::String(speaker) +
                         " from Calvora: " + (query != nullptr ? query->getErrorMessage() : juce::String()));
            // If speaker 0 answers and speaker 1 does not, the map holds FILENAME0 alone, without
            // PRESET_NAME. buildModel carries on with whatever was read.
            return values;
        }
        values[speaker == 0 ? FILENAME0 : FILENAME1] = *query->getResult();
    }
    values[PRESET_NAME] = undefinedPresetName;
    return values;
}
} // namespace calvoramodel
