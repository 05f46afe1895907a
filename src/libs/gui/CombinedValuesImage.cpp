/*
 * Maps two indices to a picture name and shows that picture; the derived class feeds the indices
 * from two observed parameters.
 */
#include "gui/CombinedValuesImage.h"

namespace gui
{
// The base gets an empty path, so nothing loads until show picks the entry at [0][0] and sizes the
// component to it. Later changes through setValues keep that size and stretch the new picture into
// it.
CombinedValuesImage::CombinedValuesImage(const juce::String& f, ImageTable table)
    : BackgroundImage(juce::String()), folder(f), imageTable(std::move(table))
{
    show(true);
}

CombinedValuesImage::~CombinedValuesImage() = default;

void CombinedValuesImage::setValues(int outer, int inner)
{
    outerIndex = outer;
    innerIndex = inner;
    show(false);
}

void CombinedValuesImage::show(bool resize)
{
    // The order matters: the outer index is proved valid before its row is read, and rows may
    // differ in length.
    if (outerIndex >= 0 && outerIndex < (int) imageTable.size() && innerIndex >= 0 &&
        innerIndex < (int) imageTable[(size_t) outerIndex].size())
        setImage(folder + "/" + imageTable[(size_t) outerIndex][(size_t) innerIndex], resize);
    else
        setImage(juce::Image(), false);
}

CombinedIntParametersImage::CombinedIntParametersImage(model::NumericalParameter<int>& outer,
                                                       model::NumericalParameter<int>& inner, const juce::String& f,
                                                       ImageTable table)
    : CombinedValuesImage(f, std::move(table)), outerParameter(outer), innerParameter(inner)
{
    outerParameter.addObserver(this);
    innerParameter.addObserver(this);
    update();
}

CombinedIntParametersImage::~CombinedIntParametersImage() = default;

void CombinedIntParametersImage::update()
{
    // While this is set, observe ignores notifications, so a change reported during the update
    // cannot start another one. The earlier value returns when the scope ends.
    const juce::ScopedValueSetter<bool> guard(updating, true);
    setValues(outerParameter.getValue(), innerParameter.getValue());
}

void CombinedIntParametersImage::observe(const model::ParameterValueChangedEvent&)
{
    if (!updating)
        update();
}
} // namespace gui
