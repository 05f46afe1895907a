/*
 * The constructor gives the model the provider's address and the destructor clears it, so model
 * and provider must both outlive the registration.
 */
#include "model/ProgressProviderRegistration.h"

#include "model/Model.h"

namespace model
{
ProgressProviderRegistration::ProgressProviderRegistration(Model& m, common::ProgressBarProvider& provider) : model(m)
{
    model.setCurrentProgressProvider(&provider);
}

ProgressProviderRegistration::~ProgressProviderRegistration()
{
    model.clearCurrentProgressProvider();
}
} // namespace model
