#pragma once

#include "calvoramodel/Model.h"

#include "calvora/symbolic/IndexTable.h"
#include "common/Factory.h"
#include "model/InitializationContext.h"
#include "model/Parameter.h"
#include "model/ParameterSetTemplateLibrary.h"

#include <map>
#include <memory>

namespace calvora
{
class Calvora;
}

namespace calvoramodel
{
// Builds a unit's model: the parameter tree from the unit type's templates, each bound
// parameter starting with the value the unit holds now. The unit's parameters, setup and (on
// units with user impulse responses) both speaker file names are read synchronously, each with
// the builder's time-out, so the message thread waits while the unit answers.
class ModelBuilder
{
public:
    static constexpr int defaultTimeoutMs = 20000;
    // The preset-name text until the unit reports one.
    static const char* const undefinedPresetName;

    // What the parameters of one buildModel call read while they are created: the unit type's
    // index tables and the values the unit reported. Every pointer may be null (a unit type
    // without tables, a value set that was not read); lookups then find nothing.
    class Context : public model::InitializationContext
    {
    public:
        const calvora::symbolic::IndexTable* parameterTable = nullptr;
        const calvora::symbolic::IndexTable* setupTable = nullptr;
        const calvora::symbolic::IndexTable* informationTable = nullptr;
        const calvora::symbolic::IndexTable* stringTable = nullptr;
        Model* model = nullptr;
        const std::map<int, int>* parameterValues = nullptr;
        const std::map<int, int>* setupValues = nullptr;
        const std::map<int, juce::String>* stringValues = nullptr;
    };

    using ParameterFactory = common::Factory<juce::String, model::Parameter>;

    // The unit's parameter and setup values by index, as its queries answer them.
    struct Values
    {
        std::map<int, int> parameters;
        std::map<int, int> setup;
    };

    // Registers "int" (IntParameter, bound to the unit), "pod_int" (a plain integer, never
    // bound) and "string" (StringParameter, bound to the unit).
    explicit ModelBuilder(calvora::Calvora& unit);

    // The model built from the session template element (the unit type's "calvora.xml") and the
    // template library, or null when the unit's parameters or setup could not be read (logged).
    // Template entries that cannot be built (unknown type or template) are left out and logged;
    // the rest of the model is built.
    std::unique_ptr<Model> buildModel(const juce::XmlElement& sessionTemplate,
                                      const model::ParameterSetTemplateLibrary& library,
                                      const calvora::symbolic::IndexTable* parameterTable,
                                      const calvora::symbolic::IndexTable* setupTable,
                                      const calvora::symbolic::IndexTable* informationTable,
                                      const calvora::symbolic::IndexTable* stringTable, juce::int64 reportDelayMs);

    // The same from parameter and setup values read beforehand (without holding the message
    // thread); only the speaker file names are read here.
    std::unique_ptr<Model>
    buildModel(const juce::XmlElement& sessionTemplate, const model::ParameterSetTemplateLibrary& library,
               const calvora::symbolic::IndexTable* parameterTable, const calvora::symbolic::IndexTable* setupTable,
               const calvora::symbolic::IndexTable* informationTable, const calvora::symbolic::IndexTable* stringTable,
               const Values& values, juce::int64 reportDelayMs);

    // A model with one empty root set ("calvora", type "generic-calvora"); reads nothing.
    std::unique_ptr<Model> createModel(juce::int64 reportDelayMs);

    // The unit's texts by string index: both speaker file names (read from the unit when it has
    // the user-IR section) and the preset-name placeholder. A failed read leaves its entry (and
    // the later ones) out.
    std::map<int, juce::String> getStringParameterInitialValues();

    const ParameterFactory& getParameterFactory() const { return factory; }
    int getTimeoutMs() const { return timeoutMs; }
    void setTimeoutMs(int newTimeoutMs) { timeoutMs = newTimeoutMs; }

private:
    ParameterFactory factory;
    calvora::Calvora& unit;
    int timeoutMs = defaultTimeoutMs;
};
} // namespace calvoramodel
