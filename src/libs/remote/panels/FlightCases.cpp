/*
 * Builds each mode's front panel as a column of child components, placed in the constructors from
 * the edges of those added before. Sets are looked up by path from the root set; when the model
 * lacks one, its panel is skipped and the following ones close up. Simulation and user-IR modes
 * run one constructor with different path prefixes. In user-IR mode the cover is placed again
 * whenever the handler reports a change.
 */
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

// The session is kept by reference, so it must outlive the case. Paths start at the root set given
// to the base, as in "simulation/eq".
FlightCase::FlightCase(UnitSession& s) : gui::ParameterSetComponent(s.getRoot(), folder), session(s)
{
    auto* background = addChild<gui::BackgroundImage>(0, 0, getResourcePath("common_flightcase/flightcase.png"));
    setSize(background->getWidth(), background->getHeight());
}

model::ParameterSet* FlightCase::set(const juce::String& path) const
{
    auto* found = getChildParameterSet(path);
    if (found == nullptr)
        VQ_LOG_ERROR("The unit's model has no parameter set \"" + path + "\": its panel is left out");
    return found;
}

model::NumericalParameter<int>* FlightCase::intParameter(const juce::String& path) const
{
    auto* found = getIntParameter(path);
    if (found == nullptr)
        VQ_LOG_ERROR("The unit's model has no integer parameter \"" + path + "\": its control is left out");
    return found;
}

ArcadeMainFlightCase::ArcadeMainFlightCase(UnitSession& s) : FlightCase(s)
{
    auto* root = getParameterSet();
    // The on/off parameter may be null: the panel then logs it too and leaves out its cabinet
    // screen.
    topPanel = addChild<PresetAndCabinetPanel>(left, top, session, root, intParameter("arcade/miking-on-off"), false,
                                               getResourcePath(topPanelFolder));
    // Each panel 3 pixels below the one above, the first 6 below the top panel.
    int bottom = topPanel->getBottom() + gap;
    // Panels are built at the origin and then shifted, which keeps any offset of their own. With
    // the top panel ending at 300, bottom starts at 303 and the first panel lands at 306; if that
    // ends at 356, the next lands at 359. Null leaves bottom alone.
    auto stack = [&](juce::Component* panel)
    {
        if (panel == nullptr)
            return;
        panel->setTopLeftPosition(panel->getX() + left, panel->getY() + bottom + gap);
        bottom = panel->getBottom();
    };
    // The set "arcade" is looked up anew for each strip, so a model without it gives four error
    // lines here.
    stack(addOnSet<gui::arcade::PowerAmplifier>(0, 0, "arcade", getResourcePath("arcade-flightcase/power-amp")));
    stack(addOnSet<gui::arcade::ToneSelector>(0, 0, "arcade", getResourcePath("arcade-flightcase/tone")));
    stack(addOnSet<gui::arcade::DistancePanel>(0, 0, "arcade", getResourcePath("arcade-flightcase/distance")));
    stack(addOnSet<gui::arcade::Contour>(0, 0, "arcade", getResourcePath("arcade-flightcase/contour")));

    const int rackY = bottom + gap;
    addChild<gui::BackgroundImage>(left, rackY, getResourcePath("arcade-flightcase/mixer_rack.png"));
    // Counted from the case's left edge, not the rack's. Without the input monitor x stays 106 and
    // the preset level takes that place.
    int x = 106;
    if (auto* input = addOnSet<gui::arcade::InputMonitor>(x, rackY, "arcade/monitors/input",
                                                          getResourcePath("arcade-flightcase/input")))
        x = input->getRight() + gap;
    auto* presetLevel =
        addChild<gui::arcade::PresetLevel>(x, rackY, root, getResourcePath("arcade-flightcase/preset-level"));
    addChild<gui::arcade::MasterLevel>(presetLevel->getRight() + gap, rackY, root,
                                       getResourcePath("arcade-flightcase/level"));
}

SimulationMainFlightCase::SimulationMainFlightCase(UnitSession& s) : SimulationMainFlightCase(s, false) {}

SimulationMainFlightCase::SimulationMainFlightCase(UnitSession& s, bool userIR) : FlightCase(s)
{
    auto* root = getParameterSet();
    // The slash lets a set's name be appended, as in "user-ir/eq"; the preset level below needs
    // the bare mode and drops that last character.
    const juce::String mode = userIR ? "user-ir/" : "simulation/";
    if (userIR)
        topPanel = addChild<PresetAndIRPanel>(left, top, session, root, getResourcePath(topPanelFolder));
    else
        topPanel = addChild<PresetAndCabinetPanel>(left, top, session, root, intParameter("simulation/miking/on-off"),
                                                   true, getResourcePath(topPanelFolder));

    // The effect panels one below the other, 3 pixels apart; a panel left out leaves no gap.
    int y = topPanel->getBottom() + gap;
    // Each panel is built with the current y before this body moves it on: a panel ending at 400
    // sets y to 403.
    auto below = [&y](juce::Component* panel)
    {
        if (panel != nullptr)
            y = panel->getBottom() + gap;
    };
    below(addOnSet<gui::simulation::PowerAmplifier>(left, y, mode + "power-amp",
                                                    getResourcePath("common_flightcase/power-amp")));
    below(addOnSet<gui::Equalizer>(left, y, mode + "eq", getResourcePath("common_flightcase/eq")));
    below(addOnSet<gui::Reverb>(left, y, mode + "reverb", getResourcePath("common_flightcase/reverb")));
    auto* rack = addChild<gui::BackgroundImage>(left, y, getResourcePath("common_flightcase/mixer_rack.png"));

    // The mixer rack's row from left to right.
    const int rackY = rack->getY();
    int x = rack->getX() + 43;
    // Moves x past the strip just built and hands the strip back for storing; for null, x stays
    // and the next strip takes the free place.
    auto next = [&x](juce::Component* strip, int spacing)
    {
        if (strip != nullptr)
            x = strip->getRight() + spacing;
        return strip;
    };
    next(addOnSet<gui::MonoInputMonitor>(x, rackY, mode + "monitors/input",
                                         getResourcePath("common_flightcase/input-monitor")),
         0);
    if (userIR)
    {
        const auto stripFolder = getResourcePath("user-ir/mic-ir-track");
        auto* handler = session.getUserIRHandler();
        strips[0] =
            next(addOnSet<ecosystemgui::UserIRStrip>(x, rackY, "user-ir/user-ir/user-ir-1", stripFolder, handler), 0);
        strips[1] =
            next(addOnSet<ecosystemgui::UserIRStrip>(x, rackY, "user-ir/user-ir/user-ir-2", stripFolder, handler), 0);
    }
    else
    {
        const auto stripFolder = getResourcePath("simulation-flightcase/mic-strip");
        ecosystemgui::CabinetHandler* handler = session.getCabinetHandler();
        // addOnSet would pass the set first, but MicStrip takes the microphone number before it,
        // so the lookup and null check are written out.
        auto micStrip = [&](int microphone, const juce::String& path) -> juce::Component*
        {
            auto* microphoneSet = set(path);
            return microphoneSet != nullptr
                       ? addChild<ecosystemgui::MicStrip>(x, rackY, microphone, microphoneSet, stripFolder, handler)
                       : nullptr;
        };
        strips[0] = next(micStrip(0, "simulation/miking/mic-1"), 0);
        strips[1] = next(micStrip(1, "simulation/miking/mic-2"), 0);
    }
    auto* speakerMode = intParameter("speaker_mode");
    // Added after the strips so that it lies over the second one, whose bounds it copies; without
    // that strip or the parameter, cover stays null.
    if (strips[1] != nullptr && speakerMode != nullptr)
        cover = addChild<gui::IntParameterThresholdedImage>(
            strips[1]->getBounds(), *speakerMode, 1,
            getResourcePath("simulation-flightcase/mic-strip/background_disabled.png"));
    // Not given as the second strip's spacing, so that the distance also holds when that strip is
    // left out.
    x += 2;
    next(addOnSet<gui::PresetLevel>(x, rackY, mode.dropLastCharacters(1),
                                    getResourcePath("common_flightcase/preset-level")),
         2);
    next(addOnSet<gui::MasterVolume>(x, rackY, mode + "monitors/output",
                                     getResourcePath("common_flightcase/master-volume")),
         2);
}

// The base constructor has already filled strips and cover when the observer is attached, so
// placeCover can use them.
UserIRMainFlightCase::UserIRMainFlightCase(UnitSession& s)
    : SimulationMainFlightCase(s, true), previewObserver([this](const auto&) { placeCover(); })
{
    if (auto* handler = session.getUserIRHandler())
        handler->getUserIRChangedSubject().addObserver(&previewObserver);
    // The observer hears of later changes only; this call handles a slot that is already disabled.
    placeCover();
}

void UserIRMainFlightCase::placeCover()
{
    auto* handler = session.getUserIRHandler();
    // Only slot 0 puts the cover on the first strip; another answer, or no handler, means the
    // second. A preview on slot 1 disables slot 0, so index 0 is chosen.
    auto* covered = strips[handler != nullptr && handler->getDisabledSlot() == 0 ? 0 : 1];
    if (cover != nullptr && covered != nullptr)
        cover->setBounds(covered->getBounds());
}
} // namespace remote
