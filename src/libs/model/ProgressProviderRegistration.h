#pragma once

#include "common/ProgressBarProvider.h"

namespace model
{
class Model;

// Makes a provider the model's current progress provider for its lifetime, so that every
// command run meanwhile reports into it. An active execution context that shows progress
// holds one.
class ProgressProviderRegistration
{
public:
    ProgressProviderRegistration(Model& model, common::ProgressBarProvider& provider);
    ~ProgressProviderRegistration();
    ProgressProviderRegistration(const ProgressProviderRegistration&) = delete;
    ProgressProviderRegistration& operator=(const ProgressProviderRegistration&) = delete;

private:
    Model& model;
};
} // namespace model
