/*
 * Supplies what the cabinet tests run on: a handler whose pictures live in a temporary folder, a
 * small parameter tree for the simulation view, and the artwork that view draws with. The tree is
 * put together from owned pieces, each moved into its parent, and tests then reach its values by
 * path through intOf. The artwork guard changes process-wide state, so it has to exist before a
 * view is built and outlive it.
 */
#pragma once

#include "cabinets/CabinetHandlerStandIn.h"
#include "ecosystem/Cabinet.h"
#include "ecosystem/Microphone.h"
#include "ecosystemgui/CabinetHandler.h"
#include "support/TestSupport.h"

#include <memory>
#include <vector>

namespace cabinetviewtest
{
using sim::CabinetValues;

// A base class and not a member, because bases are constructed in the order they are listed and
// before any member. The folder's path is thus ready when the handler's constructor asks for it.
struct TemporaryPictures
{
    testsupport::TempFolder temporary;
};

// The stand-in handler with its pictures in a temporary folder (made before it, removed after).
class ScriptedCabinetHandler : private TemporaryPictures, public sim::CabinetHandlerStandIn
{
public:
    ScriptedCabinetHandler() : sim::CabinetHandlerStandIn(temporary.get()) {}
};
} // namespace cabinetviewtest

#include "common/ResourceStore.h"
#include "common/ServiceRegistry.h"
#include "gui/DefaultResourceLoaderFallbackService.h"
#include "model/NumericalParameter.h"
#include "model/ParameterSet.h"

namespace cabinetviewtest
{
constexpr int distanceMaximum = 160, centreMaximum = 100;

inline std::unique_ptr<model::NumericalParameter<int>> intParameter(const char* name, int minimum, int maximum,
                                                                    int value)
{
    auto p = std::make_unique<model::NumericalParameter<int>>(name, "int", "");
    p->setRange(minimum, maximum);
    p->setValue(value);
    return p;
}

inline std::unique_ptr<model::ParameterSet> microphoneSet(const char* name, int position)
{
    auto set = std::make_unique<model::ParameterSet>(name, "");
    set->addParameter(intParameter("position", 0, 1, position));
    set->addParameter(intParameter("distance", 0, distanceMaximum, 0));
    set->addParameter(intParameter("center", 0, centreMaximum, 0));
    return set;
}

// The parts of a unit model the simulation view reads: "speaker_mode" and
// "simulation/view-point", "simulation/miking/mic-1" and "mic-2", both microphones in front.
inline std::unique_ptr<model::ParameterSet> simulationModel()
{
    auto root = std::make_unique<model::ParameterSet>("root", "");
    root->addParameter(intParameter("speaker_mode", 0, 2, 0));
    auto simulation = std::make_unique<model::ParameterSet>("simulation", "");
    simulation->addParameter(intParameter("view-point", 0, 1, 0));
    auto miking = std::make_unique<model::ParameterSet>("miking", "");
    miking->addParameterSet(microphoneSet("mic-1", 1));
    miking->addParameterSet(microphoneSet("mic-2", 1));
    simulation->addParameterSet(std::move(miking));
    root->addParameterSet(std::move(simulation));
    return root;
}

inline model::NumericalParameter<int>& intOf(model::ParameterSet& root, const char* path)
{
    auto* p = root.getParameterAs<model::NumericalParameter<int>>(path);
    // A path that yields no such parameter throws with the path as its message, so a mistyped name
    // is reported instead of dereferencing null.
    if (p == nullptr)
        throw std::runtime_error(path);
    return *p;
}

// The repository's resources with the drawn artwork, for the test's lifetime.
struct ScopedArtwork
{
    ScopedArtwork()
    {
        common::ResourceStore::getInstance().setSource(VQ_TEST_RESOURCES);
        gui::DefaultResourceLoaderFallbackService::registerDefault();
    }
    ~ScopedArtwork() { common::ResourceStore::getInstance().clearSource(); }
    // Constructed before the constructor's body although it is declared last, so the fallback
    // service is registered inside this scope. On the way out the store's source is cleared first
    // and the scope ends after it.
    common::ScopedServiceScope scope;
};

constexpr const char* folder = "ui/default/simulation-mic-placement";
} // namespace cabinetviewtest
