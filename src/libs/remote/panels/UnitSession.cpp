/*
 * Loads the session template from the resource store once, in the constructor, and hands out the
 * root sets of two models. The unit's root comes from the model passed in, the session's root from
 * the model owned here, and the search text is looked up beneath the latter. When the template did
 * not load, both session getters return null.
 */
#include "remote/panels/UnitSession.h"

#include "calvoramodel/Model.h"
#include "common/Logger.h"
#include "common/ResourceStore.h"
#include "model/DefaultParameterSetTemplateLibrary.h"
#include "model/ParameterFactory.h"
#include "model/ParameterSetModelBuilder.h"

namespace remote
{
UnitSession::UnitSession(calvoramodel::Model& model) : unitModel(model)
{
    const auto bytes = common::ResourceStore::getInstance().getResource(sessionTemplatePath);
    // An empty resource is not parsed at all; it ends in the same null branch as malformed XML.
    const auto xml = bytes.getSize() > 0 ? juce::parseXML(bytes.toString()) : nullptr;
    if (xml == nullptr)
    {
        VQ_LOG_ERROR(juce::String("Cannot read the session template ") + sessionTemplatePath);
        return;
    }
    const auto factory = model::createDefaultParameterFactory();
    model::DefaultParameterSetTemplateLibrary library;
    sessionModel = model::ParameterSetModelBuilder::buildModel(*xml, *factory, library);
}

UnitSession::~UnitSession() = default;

model::ParameterSet* UnitSession::getRoot() const
{
    return unitModel.getParameterSet();
}

model::ParameterSet* UnitSession::getSessionRoot() const
{
    return sessionModel != nullptr ? sessionModel->getParameterSet() : nullptr;
}

model::StringParameter* UnitSession::getSearchText() const
{
    auto* root = getSessionRoot();
    return root != nullptr ? root->getParameterAs<model::StringParameter>("cabinet-handler/search-text") : nullptr;
}
} // namespace remote
