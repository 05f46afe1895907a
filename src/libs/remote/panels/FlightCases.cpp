#include "remote/panels/FlightCases.h"

#include "common/Logger.h"
#include "ecosystemgui/MicStrip.h"
#include "ecosystemgui/UserIRStrip.h"
#include "gui/ArcadePanels.h"
#include "gui/BackgroundImage.h"
#include "gui/Equalizer.h"
#include "gui/LevelPanels.h"
#include "gui/Reverb.h"
#include "gui/SimulationPowerAmplifier.h"
#include "gui/ThresholdedImage.h"
#include "remote/CabinetHandler.h"
#include "remote/CalvoraUserIRHandler.h"
#include "remote/UnitSession.h"
#include "remote/panels/PresetAndCabinetPanel.h"
#include "remote/panels/PresetAndIRPanel.h"

namespace remote
{
namespace
{
constexpr int gap = 3;
const juce::String topPanelFolder = "vaz-preset-panel";
} // namespace

FlightCase::FlightCase(UnitSession& s) : gui::ParameterSetComponent(s.getRoot(), folder), session(s)
{
    auto* background = addChild<gui::BackgroundImage>(0, 0, getResourcePath("common_flightcase/flightcase.png"));
    setSize(background->getWidth(), background->getHeight());
}

model::ParameterSet* FlightCase::set(const juce::String& path) const
{
    auto* found = getChildParameterSet(path);
    if (found == nullptr)
        VQ_LOG_ERROR("The unit's model has no parameter set \"" + path + "\"");
    return found;
}

ArcadeMainFlightCase::ArcadeMainFlightCase(UnitSession& s) : FlightCase(s)
{
    auto* root = getParameterSet();
    topPanel = addChild<PresetAndCabinetPanel>(left, top, session, root, getIntParameter("arcade/miking-on-off"), false,
                                               getResourcePath(topPanelFolder));
    auto* arcade = set("arcade");
    int bottom = topPanel->getBottom() + gap;
    auto stack = [&](juce::Component* panel)
    {
        panel->setTopLeftPosition(panel->getX() + left, panel->getY() + bottom + gap);
        bottom = panel->getBottom();
    };
    stack(createChild<gui::arcade::PowerAmplifier>(arcade, getResourcePath("arcade-flightcase/power-amp")));
    stack(createChild<gui::arcade::ToneSelector>(arcade, getResourcePath("arcade-flightcase/tone")));
    stack(createChild<gui::arcade::DistancePanel>(arcade, getResourcePath("arcade-flightcase/distance")));
    stack(createChild<gui::arcade::Contour>(arcade, getResourcePath("arcade-flightcase/contour")));

    const int rackY = bottom + gap;
    addChild<gui::BackgroundImage>(left, rackY, getResourcePath("arcade-flightcase/mixer_rack.png"));
    auto* input = addChild<gui::arcade::InputMonitor>(106, rackY, set("arcade/monitors/input"),
                                                      getResourcePath("arcade-flightcase/input"));
    auto* presetLevel = addChild<gui::arcade::PresetLevel>(input->getRight() + gap, rackY, root,
                                                           getResourcePath("arcade-flightcase/preset-level"));
    addChild<gui::arcade::MasterLevel>(presetLevel->getRight() + gap, rackY, root,
                                       getResourcePath("arcade-flightcase/level"));
}

SimulationMainFlightCase::SimulationMainFlightCase(UnitSession& s) : SimulationMainFlightCase(s, false) {}

SimulationMainFlightCase::SimulationMainFlightCase(UnitSession& s, bool userIR) : FlightCase(s)
{
    auto* root = getParameterSet();
    const juce::String mode = userIR ? "user-ir/" : "simulation/";
    if (userIR)
        topPanel = addChild<PresetAndIRPanel>(left, top, session, root, getResourcePath(topPanelFolder));
    else
        topPanel =
            addChild<PresetAndCabinetPanel>(left, top, session, root, getIntParameter("simulation/miking/on-off"), true,
                                            getResourcePath(topPanelFolder));

    auto* amp = addChild<gui::simulation::PowerAmplifier>(left, topPanel->getBottom() + gap, set(mode + "power-amp"),
                                                          getResourcePath("common_flightcase/power-amp"));
    auto* eq = addChild<gui::Equalizer>(left, amp->getBottom() + gap, set(mode + "eq"),
                                        getResourcePath("common_flightcase/eq"));
    auto* reverb = addChild<gui::Reverb>(left, eq->getBottom() + gap, set(mode + "reverb"),
                                         getResourcePath("common_flightcase/reverb"));
    auto* rack = addChild<gui::BackgroundImage>(left, reverb->getBottom() + gap,
                                                getResourcePath("common_flightcase/mixer_rack.png"));
    const int rackY = rack->getY();
    auto* input = addChild<gui::MonoInputMonitor>(rack->getX() + 43, rackY, set(mode + "monitors/input"),
                                                  getResourcePath("common_flightcase/input-monitor"));
    juce::Component* first = nullptr;
    juce::Component* second = nullptr;
    if (userIR)
    {
        const auto stripFolder = getResourcePath("user-ir/mic-ir-track");
        auto* handler = session.getUserIRHandler();
        first = addChild<ecosystemgui::UserIRStrip>(input->getRight(), rackY, set("user-ir/user-ir/user-ir-1"),
                                                    stripFolder, handler);
        second = addChild<ecosystemgui::UserIRStrip>(first->getRight(), rackY, set("user-ir/user-ir/user-ir-2"),
                                                     stripFolder, handler);
    }
    else
    {
        const auto stripFolder = getResourcePath("simulation-flightcase/mic-strip");
        ecosystemgui::CabinetHandler* handler = session.getCabinetHandler();
        first = addChild<ecosystemgui::MicStrip>(input->getRight(), rackY, 0, set("simulation/miking/mic-1"),
                                                 stripFolder, handler);
        second = addChild<ecosystemgui::MicStrip>(first->getRight(), rackY, 1, set("simulation/miking/mic-2"),
                                                  stripFolder, handler);
    }
    if (auto* speakerMode = getIntParameter("speaker_mode"))
        cover = addChild<gui::IntParameterThresholdedImage>(
            second->getBounds(), *speakerMode, 1,
            getResourcePath("simulation-flightcase/mic-strip/background_disabled.png"));
    auto* presetLevel = addChild<gui::PresetLevel>(second->getRight() + 2, rackY, set(mode.dropLastCharacters(1)),
                                                   getResourcePath("common_flightcase/preset-level"));
    addChild<gui::MasterVolume>(presetLevel->getRight() + 2, rackY, set(mode + "monitors/output"),
                                getResourcePath("common_flightcase/master-volume"));
}

UserIRMainFlightCase::UserIRMainFlightCase(UnitSession& s) : SimulationMainFlightCase(s, true) {}
} // namespace remote
