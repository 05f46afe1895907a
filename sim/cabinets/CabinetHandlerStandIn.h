/*
 * Serves in-memory cabinets and microphones to views written against ecosystemgui::CabinetHandler.
 * add() builds a cabinet from a set of values and can write its front and back PNG files; image
 * requests later derive the same file path from the cabinet's name. One current pointer drives
 * stepping, selection and the change event, and it stays null until makeCurrent() or a selection
 * sets it. The object owns the cabinets and microphones it creates, so the raw pointers it hands
 * out are valid only during its lifetime.
 */
#pragma once

#include "cabinets/CabinetFileGenerator.h"
#include "ecosystem/Cabinet.h"
#include "ecosystem/Microphone.h"
#include "ecosystemgui/CabinetHandler.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace sim
{
// A cabinet of the generated kind: 76 cm tall on 304 picture pixels (one screen pixel per
// canvas pixel), its speaker left of the middle, pictures on the nominal canvas.
struct CabinetValues
{
    juce::String name = "Generated 2x12";
    // yOffset also serves as the floor row of the drawn box, so 340 puts the floor 20 rows above
    // the bottom of the 360-row canvas.
    int heightInCm = 76, heightInPx = 304, yOffset = 340;
    juce::Point<float> front{120.5f, 200.25f}, back{130.0f, 190.0f};
    int margin = 40; // of the pictures' box
    int pictureWidth = 341, pictureHeight = 360;
    bool pictures = true;
    std::uint32_t colour = 0x7a5236;
};

// A cabinet handler for the cabinet views answering from its own cabinets, whose pictures are
// generated PNG files in a folder; it records the selections the views ask for. Header only:
// its users link ecosystemgui and simcabinets.
class CabinetHandlerStandIn : public ecosystemgui::CabinetHandler
{
public:
    // The pictures go into the folder, which must exist.
    explicit CabinetHandlerStandIn(const juce::File& pictureFolder) : folder(pictureFolder)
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
        // Ids count from 1 in the order of adding, so with two cabinets held the next one gets 3.
        // Cabinets are not removed, which keeps the ids unique.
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
            // Both pictures show the same box and colour; only the speaker's centre differs, by
            // default (120.5, 200.25) in front and (130, 190) at the back.
            writePicture(*cabinet, ecosystem::FrontImage, v, v.front);
            writePicture(*cabinet, ecosystem::BackImage, v, v.back);
        }
        // The move empties the local pointer, so the result is taken from the vector. The cabinet
        // itself lives on the heap, and its address survives later growth of the vector.
        cabinets.push_back(std::move(cabinet));
        return cabinets.back().get();
    }

    // Writes the picture of the kind again (as a download replacing the cabinet's files).
    bool writePicture(const ecosystem::Cabinet& cabinet, int kind, const CabinetValues& v, juce::Point<float> speaker)
    {
        // The values are matched by position: margin, top, floor row, speaker. The top is fixed at
        // row 30, so the default box runs from row 30 to row 340.
        const CabinetShape shape{v.margin, 30, v.yOffset, speaker.x, speaker.y};
        const auto png = CabinetFileGenerator::makeCabinetPng(v.pictureWidth, v.pictureHeight, v.colour, shape);
        return pictureFile(cabinet, kind).replaceWithData(png.data(), png.size());
    }

    juce::File pictureFile(const ecosystem::Cabinet& cabinet, int kind) const
    {
        // The name is the file stem, so cabinets sharing a name also share their pictures. Kinds
        // other than BackImage map to the front file.
        return folder.getChildFile(cabinet.getName() + (kind == ecosystem::BackImage ? ".bim" : ".fim"));
    }

    // Makes the cabinet current and announces it.
    void makeCurrent(ecosystem::Cabinet* cabinet)
    {
        // Set before the event goes out, so an observer that calls getCurrentCabinet() already
        // gets the new cabinet.
        current = cabinet;
        cabinetChanged.notify({this});
    }
    void setMicrophoneType(int index, int type)
    {
        // Type 1 picks entry 0, type 2 entry 1 and other values entry 2, the one built with type
        // 0. The index must be 0 or 1.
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
        // Recorded even when the cabinet is already current, so repeated requests can be counted,
        // while the change event goes out only for a different cabinet.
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
        // Other indexes are ignored. Unlike setMicrophoneType(), this sends no event.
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
        // Without a current cabinet the step starts from the first one, so next gives the second
        // and previous the last.
        int at = 0;
        for (int i = 0; i < (int) cabinets.size(); ++i)
            if (cabinets[(size_t) i].get() == current)
                at = i;
        const int n = (int) cabinets.size();
        // The % of a negative number is negative in C++, hence the added n. With 3 cabinets,
        // stepping back from 0 gives -1, then 2, then index 2.
        return cabinets[(size_t) (((at + direction) % n + n) % n)].get();
    }

    juce::File folder;
    std::vector<std::unique_ptr<ecosystem::Cabinet>> cabinets;
    std::vector<std::unique_ptr<ecosystem::Microphone>> microphoneList;
    ecosystem::Cabinet* current = nullptr;
    const ecosystem::Microphone* microphones[2] = {nullptr, nullptr};
    common::Subject<CabinetChangedEvent> cabinetChanged;
    common::Subject<MicrophoneChangedEvent> microphoneChanged;
    common::Subject<CabinetFilterChanged> filterChanged;
};
} // namespace sim
