/*
 * Ties a Knob to an integer parameter in both directions. The parameter supplies the range, the
 * text editor and the starting value. Later user changes arrive through valueChanged and parameter
 * changes through observe, with writingParameter marking the knob's own writes so that they do not
 * come back.
 */
#include "gui/IntParameterKnob.h"

#include "common/Logger.h"
#include "common/UIConverterFactory.h"
#include "gui/ScreenOffsetValueConverters.h"

namespace gui
{
// Static, because the constructor calls it while the Knob base is still to be built.
std::unique_ptr<Knob::TextValueEditor> IntParameterKnob::createEditorFor(const model::NumericalParameter<int>& p)
{
    std::unique_ptr<TextValueEditor> editor;
    if (p.getUnit().isNotEmpty())
        editor = std::make_unique<UnitDisplayEditor>(p.getUnit());
    else
        editor = std::make_unique<MinMaxValueValidator>();
    const auto& description = p.getConverterDescription();
    if (!description.isEmpty())
    {
        if (auto converter = common::UIConverterFactory::getInstance().create(description.getType()))
        {
            converter->configure(description.getXmlText());
            editor->setConverter(std::move(converter));
        }
        else
        {
            VQ_LOG_ERROR("Parameter " + p.getName() + " names the unknown converter \"" + description.getType() +
                         "\": its value is shown as a number");
        }
    }
    return editor;
}

IntParameterKnob::IntParameterKnob(model::NumericalParameter<int>& p, const juce::String& filmStripPath)
    : Knob(filmStripPath, ValueRange{p.getMin(), p.getMax(), createEditorFor(p)}), parameter(p)
{
    // No notification: the value comes from the parameter, so there is nothing to write back.
    setValue(parameter.getValue(), false);
    parameter.addObserver(this);
}

IntParameterKnob::~IntParameterKnob() = default;

void IntParameterKnob::valueChanged()
{
    const juce::ScopedValueSetter<bool> guard(writingParameter, true);
    parameter.setValue(getValue());
}

void IntParameterKnob::observe(const model::ParameterValueChangedEvent&)
{
    // Notifies, so the knob's other listeners hear of the change too.
    if (!writingParameter)
        setValue(parameter.getValue(), true);
}

void IntParameterKnob::mouseDoubleClick(const juce::MouseEvent&)
{
    // The notification carries the default on to the parameter through valueChanged.
    setValue(parameter.getDefault(), true);
}

IntParameterFader::IntParameterFader(model::NumericalParameter<int>& p, const juce::String& filmStripPath)
    : IntParameterKnob(p, filmStripPath)
{
    // Replaces the default converter that the Knob constructor installed.
    setScreenOffsetValueConverter(std::make_unique<FaderScreenOffsetValueConverter>());
}
} // namespace gui
