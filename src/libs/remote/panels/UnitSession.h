#pragma once

#include "model/ParameterSet.h"
#include "model/ParameterSetModel.h"
#include "model/StringParameter.h"

#include <memory>

namespace calvoramodel
{
class Model;
}

namespace remote
{
// What the unit's panels are built on: the unit's model (its root parameter set, through which
// widgets write the unit) and the session's own model, the editor's state that is not on the
// unit (the cabinet list's source filters and search text), built from the session template.
// Both live as long as the session. Message thread only.
class UnitSession
{
public:
    static constexpr const char* sessionTemplatePath = "config/parameters/default_session.xml";

    // The session model comes from the template in the resources; without it the session has
    // no session model (logged) and the panels built on it leave out what needs one.
    explicit UnitSession(calvoramodel::Model& unitModel);
    ~UnitSession();
    UnitSession(const UnitSession&) = delete;
    UnitSession& operator=(const UnitSession&) = delete;

    calvoramodel::Model& getModel() const { return unitModel; }
    // The unit model's root set.
    model::ParameterSet* getRoot() const;
    // The session model's root set; null without the template.
    model::ParameterSet* getSessionRoot() const;
    // The text that filters the cabinet lists ("cabinet-handler/search-text"); null without it.
    model::StringParameter* getSearchText() const;

private:
    calvoramodel::Model& unitModel;
    std::unique_ptr<model::ParameterSetModel> sessionModel;
};
} // namespace remote
