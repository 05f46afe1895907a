#pragma once

#include "common/Logger.h"
#include "gui/ParameterSetComponent.h"

#include <utility>

namespace gui::frontpanel
{
// The on/off switch of the simulation panels: state pictures, then hover pictures.
inline juce::StringArray onOffStates()
{
    return {"simu_on_up_off.png", "simu_on_up_on.png"};
}
inline juce::StringArray onOffHovers()
{
    return {"simu_on_down_off.png", "simu_on_down_on.png"};
}
// The mute switch of the level panels.
inline juce::StringArray muteStates()
{
    return {"mute_off_up.png", "mute_on_up.png"};
}
inline juce::StringArray muteHovers()
{
    return {"mute_off_down.png", "mute_on_down.png"};
}

// A widget W bound to the panel's integer parameter of that name, built as W(parameter,
// args...) and moved by (x, y). Without the parameter there is no widget (logged): panels
// are built on sets that hold every name they use.
template <typename W, typename... Args>
W* addBound(ParameterSetComponent& panel, const juce::String& name, int x, int y, Args&&... args)
{
    auto* parameter = panel.getIntParameter(name);
    if (parameter == nullptr)
    {
        VQ_LOG_ERROR("The panel's parameter set has no integer parameter \"" + name + "\"");
        return nullptr;
    }
    return panel.addChild<W>(x, y, *parameter, std::forward<Args>(args)...);
}
} // namespace gui::frontpanel
