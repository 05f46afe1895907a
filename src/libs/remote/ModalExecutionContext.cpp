#include "remote/ModalExecutionContext.h"

#include "gui/ProgressWindow.h"

namespace remote
{
namespace
{
// Room for each bar, as the progress component lays them out.
constexpr int barHeight = 50;
constexpr int componentWidth = 400;
} // namespace

ModalExecutionContext::ModalExecutionContext(model::Model& m, const juce::StringArray& categories)
    : ExecutionContext(m, categories)
{
    for (const auto& name : categories)
        progressComponent.createProgressBar(name);
    progressComponent.setSize(componentWidth, juce::jmax(1, categories.size()) * barHeight);
}

ModalExecutionContext::~ModalExecutionContext()
{
    // Deleted without having finished (the model went first): the window must not outlive
    // the component it shows, nor the registration the provider.
    registration.reset();
    delete window.getComponent();
}

gui::ProgressWindow* ModalExecutionContext::getWindow() const
{
    return dynamic_cast<gui::ProgressWindow*>(window.getComponent());
}

void ModalExecutionContext::activate()
{
    ExecutionContext::activate();
    // The old registration goes first: its release clears the model's provider.
    registration.reset();
    registration = std::make_unique<model::ProgressProviderRegistration>(*getModel(), progressComponent);
    const model::ExecutionContextOptions defaults;
    const auto& settings = options != nullptr ? *options : defaults;
    if (settings.hideProgress)
        return;
    auto* shown =
        new gui::ProgressWindow(windowResourceFolder, settings.title, &progressComponent, settings.parentComponent);
    window = shown;
    shown->enterModalState(true, nullptr, true);
}

void ModalExecutionContext::finish()
{
    if (finished)
        return;
    finished = true;
    registration.reset();
    if (auto* shown = window.getComponent())
    {
        // Hidden and dismissed now, deleted by the modal manager; the component is taken out
        // first, since the context (which owns it) may be deleted before the window is.
        shown->setVisible(false);
        shown->removeChildComponent(&progressComponent);
        shown->exitModalState(0);
        window = nullptr;
        // Not every display redraws what a closed window uncovers on its own.
        if (options != nullptr && options->parentComponent != nullptr)
            options->parentComponent->getTopLevelComponent()->repaint();
    }
    ExecutionContext::finish();
}
} // namespace remote
