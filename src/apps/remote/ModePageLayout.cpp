/*
 * Places the front panel at its own size in a bottom corner of the page, chosen by a feature value
 * that is read at each placement, and returns the strip beside it. Two lookups fetch parameters
 * from the page's model and log a missing one, so callers must expect null.
 */
#include "ModePageLayout.h"

#include "common/FeatureFlagChecker.h"
#include "common/Logger.h"

namespace vq
{
namespace modepage
{
bool isFlightCaseOnTheRight()
{
    return common::FeatureFlagChecker::getFeatureValue(flightCasePositionFeature).equalsIgnoreCase("right");
}

juce::Rectangle<int> placeFlightCase(const juce::Component& page, juce::Component& flightCase)
{
    const int width = page.getWidth(), height = page.getHeight();
    const int caseWidth = flightCase.getWidth();
    const int y = height - flightCase.getHeight();
    const int beside = juce::jmin(width, caseWidth);
    if (isFlightCaseOnTheRight())
    {
        // A page 2412 wide and a panel 900 wide give x = 1748; the returned strip is 1512 wide, so
        // it ends 236 before the panel.
        flightCase.setTopLeftPosition(width - caseWidth + rightOverhang, y);
        return {0, 0, width - beside, height};
    }
    flightCase.setTopLeftPosition(0, y);
    return {beside, 0, width - beside, height};
}

model::NumericalParameter<int>* findIntParameter(const gui::ParameterSetComponent& page, const juce::String& path)
{
    auto* found = page.getIntParameter(path);
    if (found == nullptr)
        VQ_LOG_ERROR("The unit's model has no integer parameter \"" + path + "\": its view is left out");
    return found;
}

model::ParameterSet* findParameterSet(const gui::ParameterSetComponent& page, const juce::String& path)
{
    auto* found = page.getChildParameterSet(path);
    if (found == nullptr)
        VQ_LOG_ERROR("The unit's model has no parameter set \"" + path + "\": its view is left out");
    return found;
}
} // namespace modepage
} // namespace vq
