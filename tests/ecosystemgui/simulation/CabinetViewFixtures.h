#pragma once

#include "cabinets/CabinetFileGenerator.h"
#include "ecosystem/Cabinet.h"
#include "ecosystem/Microphone.h"
#include "ecosystemgui/CabinetHandler.h"
#include "support/TestSupport.h"

#include <memory>
#include <vector>

namespace cabinetviewtest
{
// A cabinet of the generated kind: 76 cm tall on 304 picture pixels (one screen pixel per
// canvas pixel), its speaker left of the middle, pictures on the nominal canvas.
struct CabinetValues
{
    juce::String name = "Generated 2x12";
    int heightInCm = 76, heightInPx = 304, yOffset = 340;
    juce::Point<float> front{120.5f, 200.25f}, back{130.0f, 190.0f};
    int margin = 40; // of the pictures' box
    int pictureWidth = 341, pictureHeight = 360;
    bool pictures = true;
    std::uint32_t colour = 0x7a5236;
};

// A cabinet handler answering from its own cabinets, whose pictures are generated PNG files in
// a temporary folder; it records the selections the views ask for.
class ScriptedCabinetHandler : public ecosystemgui::CabinetHandler
{
public:
    ScriptedCabinetHandler()
    {
        microphoneList.push_back(
            std::make_unique<ecosystem::Microphone>(1, "Dyna 57", "D57", ecosystem::Microphone::Type(1)));
        microphoneList.push_back(
            std::make_unique<ecosystem::Microphone>(2, "Ribbon 121", "R121", ecosystem::Microphone::Type(2)));
        microphoneList.push_back(
            std::make_unique<ecosystem::Microphone>(3, "Cond 414", "C414", ecosystem::Microphone::Type(0)));
    }

    ecosystem::Cabinet* add(const CabinetValues& v)
    {
        auto cabinet = std::make_unique<ecosystem::Cabinet>();
        cabinet->id.setValue((int) cabinets.size() + 1);
        cabinet->name.setValue(v.name);
        cabinet->heightInCm.setValue(v.heightInCm);
        cabinet->heightInPx.setValue(v.heightInPx);
        cabinet->yOffset.setValue(v.yOffset);
        cabinet->micPosition.setValue(v.front);
        cabinet->micBackPosition.setValue(v.back);
        cabinet->status.setValue(ecosystem::Cabinet::Ready);
        cabinet->location.setValue(ecosystem::Cabinet::Unit);
        if (v.pictures)
        {
            writePicture(*cabinet, ecosystem::FrontImage, v, v.front);
            writePicture(*cabinet, ecosystem::BackImage, v, v.back);
        }
        cabinets.push_back(std::move(cabinet));
        return cabinets.back().get();
    }

    // Writes the picture of the kind again (as a download replacing the cabinet's files).
    void writePicture(const ecosystem::Cabinet& cabinet, int kind, const CabinetValues& v, juce::Point<float> speaker)
    {
        const sim::CabinetShape shape{v.margin, 30, v.yOffset, speaker.x, speaker.y};
        const auto png = sim::CabinetFileGenerator::makeCabinetPng(v.pictureWidth, v.pictureHeight, v.colour, shape);
        ASSERT_TRUE(pictureFile(cabinet, kind).replaceWithData(png.data(), png.size()));
    }

    juce::File pictureFile(const ecosystem::Cabinet& cabinet, int kind) const
    {
        return folder.file(cabinet.getName() + (kind == ecosystem::BackImage ? ".bim" : ".fim"));
    }

    // Makes the cabinet current and announces it.
    void makeCurrent(ecosystem::Cabinet* cabinet)
    {
        current = cabinet;
        cabinetChanged.notify({this});
    }
    void setMicrophoneType(int index, int type)
    {
        microphones[index] = microphoneList[(size_t) (type == 1 ? 0 : type == 2 ? 1 : 2)].get();
        microphoneChanged.notify({this, index});
    }

    ecosystem::Cabinet* getCurrentCabinet() override { return current; }
    ecosystem::Cabinet* getNextCabinet() override { return step(+1); }
    ecosystem::Cabinet* getPreviousCabinet() override { return step(-1); }
    ecosystem::Cabinet* getCabinetByName(const juce::String& name) override
    {
        for (auto& c : cabinets)
            if (c->getName() == name)
                return c.get();
        return nullptr;
    }
    void selectCabinetById(int id) override
    {
        for (auto& c : cabinets)
            if (c->getId() == id)
                selectCabinet(c.get());
    }
    void selectCabinet(ecosystem::Cabinet* cabinet) override
    {
        selections.push_back(cabinet);
        if (cabinet != current)
            makeCurrent(cabinet);
    }
    bool hasCurrentCabinet() override { return current != nullptr; }
    bool moveCurrentCabinetTo(int) override { return false; }
    common::URIInfo getImageURI(const ecosystem::Cabinet& cabinet, int kind) override
    {
        ++uriRequests;
        return common::URIInfo(juce::URL(pictureFile(cabinet, kind)).toString(false));
    }
    CabinetList getFilteredCabinets() override
    {
        CabinetList list;
        for (auto& c : cabinets)
            list.push_back(c.get());
        return list;
    }
    int getMicrophoneCount() override { return 2; }
    const ecosystem::Microphone* getMicrophone(int index) override
    {
        return index == 0 || index == 1 ? microphones[index] : nullptr;
    }
    const ecosystem::Microphone* getNextMicrophone(int index) override { return getMicrophone(index); }
    const ecosystem::Microphone* getPreviousMicrophone(int index) override { return getMicrophone(index); }
    void setMicrophone(const ecosystem::Microphone* microphone, int index) override
    {
        if (index == 0 || index == 1)
            microphones[index] = microphone;
    }
    juce::StringArray getMicrophoneNames() override { return {}; }
    common::Subject<CabinetChangedEvent>& getCabinetChangedSubject() override { return cabinetChanged; }
    common::Subject<MicrophoneChangedEvent>& getMicrophoneChangedSubject() override { return microphoneChanged; }
    common::Subject<CabinetFilterChanged>& getCabinetFilterChangedSubject() override { return filterChanged; }

    std::vector<ecosystem::Cabinet*> selections;
    int uriRequests = 0;

private:
    ecosystem::Cabinet* step(int direction)
    {
        if (cabinets.empty())
            return nullptr;
        int at = 0;
        for (int i = 0; i < (int) cabinets.size(); ++i)
            if (cabinets[(size_t) i].get() == current)
                at = i;
        const int n = (int) cabinets.size();
        return cabinets[(size_t) (((at + direction) % n + n) % n)].get();
    }

    testsupport::TempFolder folder;
    std::vector<std::unique_ptr<ecosystem::Cabinet>> cabinets;
    std::vector<std::unique_ptr<ecosystem::Microphone>> microphoneList;
    ecosystem::Cabinet* current = nullptr;
    const ecosystem::Microphone* microphones[2] = {nullptr, nullptr};
    common::Subject<CabinetChangedEvent> cabinetChanged;
    common::Subject<MicrophoneChangedEvent> microphoneChanged;
    common::Subject<CabinetFilterChanged> filterChanged;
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
    common::ScopedServiceScope scope;
};

constexpr const char* folder = "ui/default/simulation-mic-placement";
} // namespace cabinetviewtest
