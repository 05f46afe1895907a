/*
 * Builds two overlapping sets of knobs once and afterwards only switches their visibility by the
 * mode parameter. The mode switch writes nothing here directly: a change of the parameter reaches
 * the observer, which shows one set and hides the other.
 */
#include "gui/Equalizer.h"

#include "gui/FrontPanelParts.h"
#include "gui/IntParameterImage.h"
#include "gui/IntParameterKnob.h"
#include "gui/IntParameterMultiStateKnob.h"

namespace gui
{
using frontpanel::addBound;

Equalizer::Equalizer(model::ParameterSet* set, const juce::String& folder)
    : ParameterSetComponent(set, folder), mode(getIntParameter("mode"))
{
    auto* background = addBound<IntParameterImage>(
        *this, "mode", 0, 0, folder,
        std::vector<juce::String>{"background_guitar.png", "background_bass.png", "custom_background.png"});
    addBound<IntParameterMultiStateKnob>(
        *this, "mode", 157, 31, folder,
        juce::StringArray{"horizontal_switch_0.png", "horizontal_switch_1.png", "horizontal_switch_2.png"});
    addBound<IntParameterMultiStateKnob>(*this, "on-off", 40, 105, folder, frontpanel::onOffStates(),
                                         frontpanel::onOffHovers());

    auto add = [this](std::vector<IntParameterKnob*>& knobs, const juce::String& name, int x, int y,
                      const juce::String& picture)
    {
        // Only knobs that were really created are kept, so updateKnobSets can use the pointers
        // unchecked; the sets may be shorter than the loops suggest.
        if (auto* knob = addBound<IntParameterKnob>(*this, name, x, y, getResourcePath(picture)))
            knobs.push_back(knob);
    };
    // Five knobs 89 pixels apart, at x = 213, 302, 391, 480 and 569.
    for (int i = 0; i < 5; ++i)
        add(standardKnobs, "f" + juce::String(i), 213 + 89 * i, 93, "large_knob_105x105.png");
    // The names f0 to f4 are the same as above, so both sets edit the same values and switching
    // the mode carries them over.
    for (int i = 0; i < 5; ++i)
        add(customKnobs, "f" + juce::String(i), 263 + 80 * i, 39, "small_knob_70x70.png");
    const char* frequencies[] = {"freq-low", "freq-f0", "freq-f1", "freq-f2", "freq-f3", "freq-f4"};
    for (int j = 0; j < 6; ++j)
        add(customKnobs, frequencies[j], 146 + 80 * j, 107, "large_knob_105x105.png");

    if (mode != nullptr)
        observer = std::make_unique<common::ObserverFunction<model::ParameterValueChangedEvent>>(
            *mode, [this](const model::ParameterValueChangedEvent&) { updateKnobSets(); });
    // The observer only hears of later changes, so the starting visibility is set here, after both
    // sets are filled.
    updateKnobSets();
    if (background != nullptr)
        setSize(background->getWidth(), background->getHeight());
}

Equalizer::~Equalizer() = default;

void Equalizer::updateKnobSets()
{
    // Value 2 is the third mode, custom. Without a mode parameter the standard knobs stay visible.
    const bool custom = mode != nullptr && mode->getValue() == 2;
    for (auto* knob : standardKnobs)
        knob->setVisible(!custom);
    for (auto* knob : customKnobs)
        knob->setVisible(custom);
}
} // namespace gui
