#pragma once

#include "model/InitializationContext.h"
#include "model/ParameterFactory.h"
#include "model/ParameterSet.h"
#include "model/ParameterSetTemplateLibrary.h"

#include <memory>

namespace model
{
class ParameterSetModel;

// Builds a model's parameter tree from a session template: "parameter" elements become
// parameters of the type they name, "parameter-set" elements become child sets, built from
// the library's template when they name one.
class ParameterSetModelBuilder
{
public:
    // What the generic builder's parameters can reach while they are read.
    class Context : public InitializationContext
    {
    public:
        explicit Context(ParameterSetModel& m) : model(m) {}
        ParameterSetModel& getModel() const { return model; }

    private:
        ParameterSetModel& model;
    };

    static std::unique_ptr<ParameterSetModel> buildModel(const juce::XmlElement& sessionTemplate,
                                                         const ParameterFactory& factory,
                                                         const ParameterSetTemplateLibrary& library);

    // Builds one set from its element; the name override replaces the element's "name".
    // Parameters of an unknown type and sets of an unknown template are left out (and
    // logged), so one bad entry does not cost the rest of the model.
    static std::unique_ptr<ParameterSet> buildSet(const juce::XmlElement& element, const ParameterFactory& factory,
                                                  const ParameterSetTemplateLibrary& library,
                                                  InitializationContext& context,
                                                  const juce::String* nameOverride = nullptr);
};
} // namespace model
