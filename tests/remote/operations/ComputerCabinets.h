/*
 * Backs tests with a cabinet library held in memory: add() writes an impulse file, builds a
 * cabinet pointing at it and lists it, and lookups by name walk that list in the order of adding.
 * The library owns its cabinets, so it must outlive the references and pointers it hands out.
 */
#pragma once

#include "cabinets/CabinetFileGenerator.h"
#include "common/Subject.h"
#include "common/URIInfo.h"
#include "ecosystem/Cabinet.h"
#include "ecosystem/CabinetLibrary.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <vector>

namespace operationstest
{
// The computer's cabinets a command may send to a unit: each with a generated impulse file in
// the folder given.
class ComputerLibrary : public ecosystem::CabinetLibrary
{
public:
    using Cabinet = ecosystem::Cabinet;

    explicit ComputerLibrary(const juce::File& folder) : files(folder) {}

    Cabinet& add(const juce::String& name, Cabinet::Location location = Cabinet::Computer)
    {
        // Each cabinet has its own heap allocation, so earlier references and the listed pointers
        // stay valid when the vector grows.
        owned.push_back(std::make_unique<Cabinet>());
        auto& cabinet = *owned.back();
        const auto file = files.getChildFile(name + ".lusk");
        const auto bytes = sim::CabinetFileGenerator::makeImpulseSet(name.toStdString(), 11);
        // A failed write fails the test without stopping it, so the cabinet is still listed as
        // Ready.
        EXPECT_TRUE(file.replaceWithData(bytes.data(), bytes.size()));
        cabinet.name.setValue(name);
        cabinet.location.setValue(location);
        cabinet.status.setValue(Cabinet::Ready);
        cabinet.luskUri.setValue(common::URIInfo(juce::URL(file).toString(false)));
        cabinets.push_back(&cabinet);
        return cabinet;
    }

    const std::list<Cabinet*>& getCabinets() const override { return cabinets; }
    Cabinet* getCabinetByName(const juce::String& name) const override
    {
        // If a name was added twice, the first cabinet is found, though both point at the one file
        // the second add() rewrote.
        for (auto* cabinet : cabinets)
            if (cabinet->getName() == name)
                return cabinet;
        return nullptr;
    }
    Cabinet* getCabinetById(int) const override { return nullptr; }
    common::Subject<LibraryUpdatedEvent>& getUpdateSubject() override { return subject; }

private:
    juce::File files;
    std::vector<std::unique_ptr<Cabinet>> owned;
    std::list<Cabinet*> cabinets;
    common::Subject<LibraryUpdatedEvent> subject;
};
} // namespace operationstest
