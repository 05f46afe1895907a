/*
 * Builds the amplifier panel from parts at fixed pixel positions on a background picture and binds
 * them to parameters of the set. The model parameter picks the background and, through an
 * observer, decides whether the presence knob is visible.
 */
#include "gui/SimulationPowerAmplifier.h"

#include "gui/FrontPanelParts.h"
#include "gui/IntParameterImage.h"
#include "gui/IntParameterKnob.h"
#include "gui/IntParameterMultiStateKnob.h"
#include "gui/TubeWindow.h"

namespace gui::simulation
{
using frontpanel::addBound;

PowerAmplifier::PowerAmplifier(model::ParameterSet* set, const juce::String& folder)
    : ParameterSetComponent(set, folder), model(getIntParameter("model"))
{
    // One picture per model value: resize keeps the first four entries and fills 4 to 7 with the
    // other background.
    std::vector<juce::String> backgrounds(4, "background-no-presence.png");
    backgrounds.resize(8, "background.png");
    auto* background = addBound<IntParameterImage>(*this, "model", 0, 0, folder, std::move(backgrounds));
    tubeWindow = addChild<TubeWindow>(113, 22, set, folder);
    const auto knob = getResourcePath("large_knob_105x105.png");
    addBound<IntParameterKnob>(*this, "gain", 250, 12, knob);
    addBound<IntParameterKnob>(*this, "depth", 340, 12, knob);
    presence = addBound<IntParameterKnob>(*this, "presence", 430, 12, knob);
    addBound<IntParameterMultiStateKnob>(*this, "character", 569, 55, folder,
                                         juce::StringArray{"vertical_switch_down.png", "vertical_switch_up.png"});
    addBound<IntParameterMultiStateKnob>(*this, "on-off", 40, 70, folder, frontpanel::onOffStates(),
                                         frontpanel::onOffHovers());
    if (model != nullptr)
        observer = std::make_unique<common::ObserverFunction<model::ParameterValueChangedEvent>>(
            *model, [this](const model::ParameterValueChangedEvent&) { updatePresence(); });
    // The observer reports later changes only, so the starting state is applied by hand.
    updatePresence();
    if (background != nullptr)
        setSize(background->getWidth(), background->getHeight());
}

PowerAmplifier::~PowerAmplifier() = default;

void PowerAmplifier::updatePresence()
{
    // The limit must match the background list above: model 3 hides the knob, model 4 shows it.
    if (presence != nullptr && model != nullptr)
        presence->setVisible(model->getValue() > 3);
}
} // namespace gui::simulation
