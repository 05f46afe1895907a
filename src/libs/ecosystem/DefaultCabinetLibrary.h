#pragma once

#include "common/Subject.h"
#include "common/URILoadedEvent.h"
#include "ecosystem/Cabinet.h"
#include "ecosystem/CabinetLibrary.h"

#include <list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace ecosystem
{
class Microphone;
class Store;
class VqcabReader;

// The cabinet library of one unit over a cabinets folder. For a cabinet named N the folder
// holds N.cabmeta (its metadata), the pictures N.fim, N.bim, N.tim, N.cim and its impulse
// data N.lusk; a cabinet whose metadata and four pictures are there has all its files.
//
// initialize loads every metadata file of the folder; setUnitCabinets marks what the unit
// holds; updateStoreCabinets merges the store's list and downloads, through the background
// URI loader ("common::AsyncURILoader"), the information files of store cabinets whose files
// are missing, importing each into the folder when it arrives. Each cabinet's status says
// whether its files are there (Ready), expected (Pending) or cannot be had (Unavailable).
//
// Names come from the unit and the store: a name that cannot be a file name in the folder
// (empty, ".", "..", holding a path separator or a control character, or too long) is kept
// as an Unavailable cabinet and never becomes a path.
//
// Identifiers are given in the order cabinets become known (the first gets 0). Pointers the
// library hands out stay valid until the next initialize or its destruction. Message thread.
class DefaultCabinetLibrary : public CabinetLibrary,
                              public CabinetURIProvider,
                              public common::Subject<CabinetLibrary::LibraryUpdatedEvent>,
                              public common::Observer<common::URILoadedEvent>
{
public:
    using UnitCabinetList = std::list<std::pair<juce::String, std::vector<const Microphone*>>>;

    // Downloaded information files larger than this are refused before they are read.
    static constexpr size_t maxDownloadSize = 64 * 1024 * 1024;

    DefaultCabinetLibrary();
    ~DefaultCabinetLibrary() override;
    DefaultCabinetLibrary(const DefaultCabinetLibrary&) = delete;
    DefaultCabinetLibrary& operator=(const DefaultCabinetLibrary&) = delete;

    const std::list<Cabinet*>& getCabinets() const override { return cabinets; }
    Cabinet* getCabinetByName(const juce::String& name) const override;
    Cabinet* getCabinetById(int id) const override;
    common::Subject<LibraryUpdatedEvent>& getUpdateSubject() override { return *this; }

    // Empties the library (one event) and loads the folder's metadata files; false (logged)
    // when the folder does not exist.
    bool initialize(const juce::String& folderPath);
    // The cabinet of a metadata file, added to the library; null (logged) when it cannot be
    // read or its name is already known.
    Cabinet* tryToCreateCabinetFromFile(const juce::String& path);
    // The cabinets in the unit, in the unit's order, each with its microphones: one event
    // per entry.
    void setUnitCabinets(const UnitCabinetList& unitCabinets);
    // Merges the store's list and starts the downloads it needs (no event of its own).
    void updateStoreCabinets(const Store& store);

    // Empty for a cabinet whose name cannot be a file name.
    juce::String getLuskFilePath(const Cabinet& cabinet) const;
    // Whether the impulse data of unit and computer cabinets is to be kept too (set from the
    // user's login status by the unit session). Only stored here.
    void setImpulseDataKept(bool shouldKeep) { impulseDataKept = shouldKeep; }
    bool isImpulseDataKept() const { return impulseDataKept; }
    bool hasAllFiles(const Cabinet& cabinet) const;
    common::URIInfo& getImageURI(common::URIInfo& out, const Cabinet& cabinet, int kind) const override;

    void observe(const common::URILoadedEvent& event) override;

    // Imports an information file: the cabinet's values, its metadata file and pictures.
    void saveCabinetData(Cabinet& cabinet, const juce::MemoryBlock& file);
    bool saveCabinetImages(Cabinet& cabinet, VqcabReader& reader);
    // Writes the impulse data of a cabinet file and points "luskUri" at it.
    void saveCabinetLusk(Cabinet& cabinet, const juce::MemoryBlock& file);

    const juce::String& getFolder() const { return folder; }
    // Whether the name may become a file name in the folder.
    static bool isUsableName(const juce::String& name);

private:
    void clear(bool notify);
    void addCabinet(std::unique_ptr<Cabinet> cabinet);
    Cabinet* createCabinet(const juce::String& name);
    void setupLoadedCabinet(Cabinet& cabinet, const juce::String& path);
    void markUnitCabinet(const juce::String& name, const std::vector<const Microphone*>& microphones);
    void refreshReadyStatuses();
    void requestDownload(Cabinet& cabinet, const common::URIInfo& infoURI);
    // A cabinet made for a name that cannot be a file name: Unavailable, logged once.
    Cabinet* createRefusedCabinet(const juce::String& name);
    juce::File fileOf(const Cabinet& cabinet, const char* extension) const;
    void sendUpdate();
    void sortCabinets();

    std::list<Cabinet*> cabinets;
    std::map<juce::String, Cabinet*> byName;
    std::map<int, std::unique_ptr<Cabinet>> byId;
    juce::String folder;
    std::map<juce::String, Cabinet*> pendingByURI;
    std::map<Cabinet*, int> pendingCount;
    bool sortDeferred = false;
    bool impulseDataKept = false;
};
} // namespace ecosystem
