/*
 * Merges the cabinets found in a folder, reported by the unit and listed by the store into one
 * sorted list, matched by name. initialize empties the library and scans the folder,
 * setUnitCabinets marks what the unit holds, and updateStoreCabinets adds the store's entries and
 * starts a download for those whose files are incomplete. Each answer comes back through observe,
 * which writes the files into the folder and settles the cabinet's status. byId owns the cabinets,
 * while the list, byName and the pending tables refer to them by bare pointer, so cabinets go away
 * only when clear empties everything.
 */
#include "ecosystem/DefaultCabinetLibrary.h"

#include "common/AsyncURILoader.h"
#include "common/FileNames.h"
#include "common/Logger.h"
#include "common/ServiceRegistry.h"
#include "ecosystem/DefaultStore.h"
#include "ecosystem/VqcabReader.h"

#include <algorithm>

namespace ecosystem
{
namespace
{
// Its length is cut from file names to get the cabinet name and also limits names in isUsableName,
// so no other ending used here may be longer.
const char* const metadataExtension = ".cabmeta";

common::URIInfo fileURI(const juce::File& file)
{
    return common::URIInfo(juce::URL(file).toString(false));
}

bool isWebAddress(const common::URIInfo& uri)
{
    // Lower-cased first, so "HTTPS" is accepted like "https".
    const auto scheme = uri.getScheme().toLowerCase();
    return scheme == "http" || scheme == "https";
}
} // namespace

DefaultCabinetLibrary::DefaultCabinetLibrary() = default;

DefaultCabinetLibrary::~DefaultCabinetLibrary()
{
    // No event here: observers would be handed a library that is being destroyed.
    clear(false);
}

// Decides whether a name from the unit or the store may become a file name in the folder. The
// ending takes 8 bytes, so a name of 247 UTF-8 bytes passes and one of 248 is refused; accented
// letters count for more than one byte.
bool DefaultCabinetLibrary::isUsableName(const juce::String& name)
{
    if (!common::isPlainFileName(name) || name.containsChar('\\'))
        return false;
    for (auto p = name.getCharPointer(); !p.isEmpty(); ++p)
        if (*p < 0x20 || *p == 0x7f)
            return false;
    // The longest name leaves room for the longest ending within a file name's 255 bytes.
    return name.getNumBytesAsUTF8() + strlen(metadataExtension) <= 255;
}

Cabinet* DefaultCabinetLibrary::getCabinetByName(const juce::String& name) const
{
    auto it = byName.find(name);
    return it != byName.end() ? it->second : nullptr;
}

Cabinet* DefaultCabinetLibrary::getCabinetById(int id) const
{
    auto it = byId.find(id);
    return it != byId.end() ? it->second.get() : nullptr;
}

void DefaultCabinetLibrary::sendUpdate()
{
    notify({this});
}

void DefaultCabinetLibrary::clear(bool notifyObservers)
{
    cabinets.clear();
    byName.clear();
    folder = {};
    // Once these entries are gone, observe ignores the answer to a download that was still under
    // way, instead of reaching a deleted cabinet.
    pendingByURI.clear();
    pendingCount.clear();
    // Deletes the cabinets, so it comes after the containers that only point to them.
    byId.clear();
    if (notifyObservers)
        sendUpdate();
}

bool DefaultCabinetLibrary::initialize(const juce::String& folderPath)
{
    // Runs before the path is checked, so a failed call also leaves the library empty. Observers
    // hear of the emptying; the scan below sends no event of its own.
    clear(true);
    // juce::File expects an absolute path; a relative one becomes an empty File, which fails the
    // directory test below.
    const juce::File directory = juce::File::isAbsolutePath(folderPath) ? juce::File(folderPath) : juce::File();
    if (folderPath.isEmpty() || !directory.isDirectory())
    {
        VQ_LOG_ERROR(folderPath + " doesn't exist");
        return false;
    }
    folder = directory.getFullPathName();
    // One sort at the end instead of one per file: the same order, without the quadratic cost
    // over a folder of a thousand cabinets.
    sortDeferred = true;
    for (const auto& entry :
         juce::RangedDirectoryIterator(directory, false, juce::String("*") + metadataExtension, juce::File::findFiles))
        tryToCreateCabinetFromFile(entry.getFile().getFullPathName());
    sortDeferred = false;
    sortCabinets();
    return true;
}

Cabinet* DefaultCabinetLibrary::tryToCreateCabinetFromFile(const juce::String& path)
{
    if (!juce::File::isAbsolutePath(path) || !juce::File(path).existsAsFile())
        return nullptr;
    const juce::File file(path);
    auto uri = fileURI(file);
    juce::String text;
    text << uri;
    if (!uri.load())
    {
        VQ_LOG_WARNING("Cannot open '" + text + "' : " + uri.getErrorMessage());
        return nullptr;
    }
    if (uri.hasError())
    {
        VQ_LOG_WARNING("Error while loading'" + text + "' : " + uri.getErrorMessage());
        return nullptr;
    }
    VqcabReader reader;
    auto cabinet = reader.createCabinet(uri.getData());
    if (cabinet == nullptr)
    {
        VQ_LOG_WARNING("Failed to created cabinet from '" + text + "' file");
        return nullptr;
    }
    // The path must end with the metadata extension, as it does from both callers: "Open
    // Back.cabmeta" gives "Open Back".
    const auto name = file.getFileName().dropLastCharacters((int) strlen(metadataExtension));
    // Must be tested before addCabinet, which deletes a cabinet whose name is taken and would
    // leave the returned pointer dangling.
    if (byName.count(name) != 0)
    {
        VQ_LOG_WARNING("Cabinet " + name + " is already known; '" + text + "' not loaded");
        return nullptr;
    }
    auto* added = cabinet.get();
    setupLoadedCabinet(*added, path);
    addCabinet(std::move(cabinet));
    return added;
}

void DefaultCabinetLibrary::setupLoadedCabinet(Cabinet& cabinet, const juce::String& path)
{
    // Cabinets are never removed singly, so the number of names is the next free id: the first
    // cabinet gets 0, the third gets 2. It holds only while the cabinet is not yet in byName.
    cabinet.id.setValue((int) byName.size());
    const auto fileName = juce::File(path).getFileName();
    cabinet.name.setValue(
        fileName.endsWith(metadataExtension) ? fileName.dropLastCharacters((int) strlen(metadataExtension)) : fileName);
    // With all files present but no location yet, the status stays as it is; updateStoreCabinets
    // or refreshReadyStatuses can settle it once the location is known.
    if (!hasAllFiles(cabinet))
        cabinet.status.setValue(Cabinet::Pending);
    else if (cabinet.getLocation() != Cabinet::UndefinedLocation)
        cabinet.status.setValue(Cabinet::Ready);
}

void DefaultCabinetLibrary::sortCabinets()
{
    // Stable, by code point, case-sensitive.
    cabinets.sort([](const Cabinet* a, const Cabinet* b) { return a->getName().compare(b->getName()) < 0; });
}

void DefaultCabinetLibrary::addCabinet(std::unique_ptr<Cabinet> cabinet)
{
    auto* added = cabinet.get();
    const int id = added->getId();
    if (byId.count(id) != 0 || byName.count(added->getName()) != 0)
    {
        jassertfalse; // identifiers follow the number of names, names are looked up first
        return;
    }
    cabinets.push_back(added);
    if (!sortDeferred)
        sortCabinets();
    // The list and byName keep the bare pointer, which stays valid when ownership moves into byId
    // on the next line.
    byName.emplace(added->getName(), added);
    byId.emplace(id, std::move(cabinet));
}

// Makes a cabinet without reading a file. The name must not be known yet, since addCabinet would
// delete the new cabinet and the returned pointer would dangle. The location is left to the
// callers: markUnitCabinet sets Unit, updateStoreCabinets sets Store where none is defined.
Cabinet* DefaultCabinetLibrary::createCabinet(const juce::String& name)
{
    auto cabinet = std::make_unique<Cabinet>();
    cabinet->id.setValue((int) byName.size());
    cabinet->name.setValue(name);
    cabinet->status.setValue(Cabinet::Pending);
    cabinet->heightInCm.setValue(75);
    cabinet->heightInPx.setValue(188);
    cabinet->yOffset.setValue(257);
    cabinet->micPosition.setValue({172.0f, 134.0f});
    cabinet->micBackPosition.setValue({168.0f, 134.0f});
    cabinet->studio.setValue({});
    cabinet->onSale.setValue(true);
    cabinet->description.setValue({});
    auto* added = cabinet.get();
    addCabinet(std::move(cabinet));
    return added;
}

// Keeps the cabinet listed under its name although fileOf gives no path for it, and replaces the
// Pending that createCabinet sets, because no download will follow.
Cabinet* DefaultCabinetLibrary::createRefusedCabinet(const juce::String& name)
{
    auto* cabinet = createCabinet(name);
    cabinet->status.setValue(Cabinet::Unavailable);
    VQ_LOG_ERROR("Cabinet name '" + name + "' cannot be a file name; its files are not used");
    return cabinet;
}

// Finds or makes the cabinet in a fixed order: one already known, a refused one for an unusable
// name, one loaded from its file, and last a new one without a file. Each step runs only if those
// before it gave nothing.
void DefaultCabinetLibrary::markUnitCabinet(const juce::String& name, const std::vector<const Microphone*>& microphones)
{
    auto* cabinet = getCabinetByName(name);
    if (cabinet == nullptr && !isUsableName(name))
        cabinet = createRefusedCabinet(name);
    // The name has passed isUsableName by now, so it can be joined to the folder. This finds a
    // file that came into the folder after initialize.
    if (cabinet == nullptr && folder.isNotEmpty())
        cabinet = tryToCreateCabinetFromFile(
            common::fileInFolder(juce::File(folder), name + metadataExtension).getFullPathName());
    if (cabinet == nullptr)
        cabinet = createCabinet(name);
    cabinet->microphones.setValue(microphones);
    cabinet->location.setValue(Cabinet::Unit);
    sendUpdate();
}

void DefaultCabinetLibrary::setUnitCabinets(const UnitCabinetList& unitCabinets)
{
    // Everything marked Unit first falls back to Computer, then the listed names are marked again.
    // With A and B in the unit and a new list of only B, both become Computer, B returns to Unit
    // and A stays Computer.
    for (auto* cabinet : cabinets)
        if (cabinet->getLocation() == Cabinet::Unit)
            cabinet->location.setValue(Cabinet::Computer);
    for (const auto& [name, microphones] : unitCabinets)
        markUnitCabinet(name, microphones);
}

void DefaultCabinetLibrary::updateStoreCabinets(const Store& store)
{
    const auto& list = store.getCabinets();
    if (list.empty())
    {
        VQ_LOG_INFO("No cabinets found in Store");
        // Without store entries nothing is downloaded, but cabinets whose files are already in the
        // folder can still become Ready.
        refreshReadyStatuses();
        return;
    }
    for (const auto& entry : list)
    {
        auto* cabinet = getCabinetByName(entry.name);
        if (cabinet == nullptr)
            cabinet = isUsableName(entry.name) ? createCabinet(entry.name) : createRefusedCabinet(entry.name);
        // Only a cabinet without a location becomes a store one; Unit and Computer are kept.
        if (cabinet->getLocation() == Cabinet::UndefinedLocation)
            cabinet->location.setValue(Cabinet::Store);
        // Keeps an address that is already set, such as the local file that saveCabinetLusk
        // records.
        if (!cabinet->luskUri.isDefined())
            cabinet->luskUri.setValue(entry.previewURI);
        // A refused name stays Unavailable: its files could not be written, so none are requested.
        if (!isUsableName(cabinet->getName()))
            continue;
        if (hasAllFiles(*cabinet))
            cabinet->status.setValue(Cabinet::Ready);
        else
            requestDownload(*cabinet, entry.infoURI);
    }
}

void DefaultCabinetLibrary::refreshReadyStatuses()
{
    for (auto& [id, cabinet] : byId)
    {
        // Location and status are tested before hasAllFiles, so the disk is consulted only for
        // cabinets that could change.
        const auto location = cabinet->getLocation();
        if ((location == Cabinet::Unit || location == Cabinet::Computer) && cabinet->getStatus() != Cabinet::Ready &&
            hasAllFiles(*cabinet))
            cabinet->status.setValue(Cabinet::Ready);
    }
}

void DefaultCabinetLibrary::requestDownload(Cabinet& cabinet, const common::URIInfo& infoURI)
{
    auto* loader = common::ServiceRegistry::getInstance().getService<common::AsyncURILoader>("common::AsyncURILoader");
    // A cabinet that failed earlier must be Pending again, because observe discards the data for
    // one that is Unavailable.
    if (cabinet.getStatus() != Cabinet::Pending)
        cabinet.status.setValue(Cabinet::Pending);
    juce::String text;
    text << infoURI;
    if (loader == nullptr || !isWebAddress(infoURI))
    {
        // Nothing will arrive for it: say so now rather than leave it waiting.
        cabinet.status.setValue(Cabinet::Unavailable);
        VQ_LOG_ERROR("Failed to download " + text + ": " +
                     (loader == nullptr ? juce::String("no service common::AsyncURILoader")
                                        : juce::String("not an http or https address")));
        return;
    }
    // Entered before load is called, so observe finds the cabinet however soon the answer comes.
    pendingByURI.emplace(infoURI.toString(), &cabinet);
    pendingCount.emplace(&cabinet, 1);
    loader->load(infoURI, this);
}

void DefaultCabinetLibrary::observe(const common::URILoadedEvent& event)
{
    const auto key = event.getURI().toString();
    auto found = pendingByURI.find(key);
    // Answers nobody here waits for, such as those to requests made before a clear, are ignored.
    if (found == pendingByURI.end())
        return;
    // The reference outlives the erased entry, because byId owns the cabinet.
    auto& cabinet = *found->second;
    pendingByURI.erase(found);
    int remaining = 0;
    auto count = pendingCount.find(&cabinet);
    if (count != pendingCount.end())
    {
        // Counts down the answers still due for this cabinet. With a count of 1, this answer
        // brings it to 0, the entry goes and the update event may be sent.
        remaining = --count->second;
        if (remaining <= 0)
        {
            pendingCount.erase(count);
            remaining = 0;
        }
    }

    // An earlier failure is final for this round: the data is not saved, and only the last answer
    // due sends the event.
    if (cabinet.getStatus() == Cabinet::Unavailable)
    {
        if (remaining == 0)
            sendUpdate();
        return;
    }
    juce::String text;
    text << event.getURI();
    if (event.isSuccess() && event.getData().getSize() > maxDownloadSize)
    {
        cabinet.status.setValue(Cabinet::Unavailable);
        VQ_LOG_ERROR("Failed to download " + text + ": file of " +
                     juce::String((juce::int64) event.getData().getSize()) + " bytes is larger than " +
                     juce::String((juce::int64) maxDownloadSize));
        if (remaining == 0)
            sendUpdate();
        return;
    }
    if (event.isSuccess())
    {
        // The address alone decides the kind of file: one containing ".infocab" carries metadata
        // and pictures, any other is taken as Lusk data.
        if (key.contains(".infocab"))
            saveCabinetData(cabinet, event.getData());
        else
            saveCabinetLusk(cabinet, event.getData());
        if (remaining != 0)
            return;
        // The save functions set Unavailable when they fail, so only a cabinet that is still
        // Pending becomes Ready.
        if (cabinet.getStatus() == Cabinet::Pending)
            cabinet.status.setValue(Cabinet::Ready);
        sendUpdate();
        return;
    }
    cabinet.status.setValue(Cabinet::Unavailable);
    VQ_LOG_ERROR("Failed to download " + text + ": " + event.getError());
    if (remaining == 0)
        sendUpdate();
}

// Gives an empty File when there is no folder or the name cannot be a file name; callers must test
// for that before using the path.
juce::File DefaultCabinetLibrary::fileOf(const Cabinet& cabinet, const char* extension) const
{
    if (folder.isEmpty() || !isUsableName(cabinet.getName()))
        return {};
    return common::fileInFolder(juce::File(folder), cabinet.getName() + extension);
}

void DefaultCabinetLibrary::saveCabinetData(Cabinet& cabinet, const juce::MemoryBlock& file)
{
    const auto& name = cabinet.getName();
    const auto path = fileOf(cabinet, metadataExtension);
    if (path == juce::File())
    {
        cabinet.status.setValue(Cabinet::Unavailable);
        VQ_LOG_ERROR("Failed to update cabinet " + name + ": no usable file name in a cabinets folder");
        return;
    }
    VqcabReader reader;
    // Parsed before anything is written, so data the reader refuses leaves the metadata file on
    // disk as it was. The same reader then supplies the metadata and the pictures.
    if (!reader.updateCabinet(cabinet, file))
    {
        cabinet.status.setValue(Cabinet::Unavailable);
        VQ_LOG_ERROR("Failed to update cabinet " + name);
        return;
    }
    juce::MemoryBlock metadata;
    reader.getMetadata(metadata);
    if (!path.replaceWithData(metadata.getData(), metadata.getSize()))
    {
        cabinet.status.setValue(Cabinet::Unavailable);
        VQ_LOG_ERROR("Failed to write " + path.getFullPathName());
        return;
    }
    // The metadata is already on disk at this point. If a picture file is still missing,
    // hasAllFiles stays false and the next updateStoreCabinets requests the download again.
    if (!saveCabinetImages(cabinet, reader))
    {
        cabinet.status.setValue(Cabinet::Unavailable);
        VQ_LOG_ERROR("Failed to save cabinet images for " + name);
    }
}

bool DefaultCabinetLibrary::saveCabinetImages(Cabinet& cabinet, VqcabReader& reader)
{
    // "Image" must stay first: it is the substitute for the other three, and its absence ends the
    // loop before any of them is written.
    static const std::pair<const char*, const char*> pictures[] = {
        {"Image", ".fim"}, {"Image_b", ".bim"}, {"Image_t", ".tim"}, {"Image_c", ".cim"}};
    const auto& name = cabinet.getName();
    for (const auto& [tag, extension] : pictures)
    {
        const auto path = fileOf(cabinet, extension);
        if (path == juce::File())
        {
            VQ_LOG_ERROR(juce::String("Failed to write cabinet image") + extension + " for " + name);
            return false;
        }
        if (!reader.hasImage(tag))
        {
            if (juce::String(tag) == "Image")
            {
                VQ_LOG_ERROR(juce::String("Failed to find cabinet image data ") + tag + " for " + name);
                return false;
            }
            VQ_LOG_WARNING(juce::String("Failed to find cabinet image data ") + tag + " for " + name +
                           ". Using Image instead");
        }
        // All four files get written even if pictures are missing, as hasAllFiles requires. Data
        // with only Image and Image_b fills .fim and .bim with their own pictures, and .tim and
        // .cim with Image.
        const auto& data = reader.getImageData(reader.hasImage(tag) ? tag : "Image");
        if (!path.replaceWithData(data.getData(), data.getSize()))
        {
            VQ_LOG_ERROR("Failed to write cabinet image" + path.getFullPathName());
            return false;
        }
    }
    return true;
}

void DefaultCabinetLibrary::saveCabinetLusk(Cabinet& cabinet, const juce::MemoryBlock& file)
{
    const auto path = fileOf(cabinet, ".lusk");
    if (path == juce::File())
    {
        VQ_LOG_ERROR("Error while writing Lusk data for " + cabinet.getName() +
                     ": no usable file name in a cabinets folder");
        cabinet.status.setValue(Cabinet::Unavailable);
        return;
    }
    VqcabReader reader;
    const auto data = reader.extractLusk(file);
    if (data.isEmpty())
    {
        VQ_LOG_ERROR("Error while extracting Lusk data for'" + cabinet.getName());
        cabinet.status.setValue(Cabinet::Unavailable);
        return;
    }
    if (!path.replaceWithData(data.getData(), data.getSize()))
    {
        VQ_LOG_ERROR("Error while writing Lusk data in " + path.getFullPathName());
        cabinet.status.setValue(Cabinet::Unavailable);
        return;
    }
    // Set only after the write has succeeded; from here on the address points to the local file
    // instead of the store's preview.
    cabinet.luskUri.setValue(fileURI(path));
}

// Gives the path whether or not the file exists, and an empty string when fileOf has none.
juce::String DefaultCabinetLibrary::getLuskFilePath(const Cabinet& cabinet) const
{
    const auto file = fileOf(cabinet, ".lusk");
    return file == juce::File() ? juce::String() : file.getFullPathName();
}

// Looks for the metadata and the four pictures; the .lusk file is not required. Without a folder
// or a usable name the answer is false.
bool DefaultCabinetLibrary::hasAllFiles(const Cabinet& cabinet) const
{
    for (const auto* extension : {metadataExtension, ".bim", ".cim", ".fim", ".tim"})
    {
        const auto file = fileOf(cabinet, extension);
        if (file == juce::File() || !file.existsAsFile())
            return false;
    }
    return true;
}

common::URIInfo& DefaultCabinetLibrary::getImageURI(common::URIInfo& out, const Cabinet& cabinet, int kind) const
{
    // As in fileOf, an unusable name is never combined with the folder: the provider is then built
    // without one.
    if (!isUsableName(cabinet.getName()))
        return DefaultCabinetURIProvider().getImageURI(out, cabinet, kind);
    return DefaultCabinetURIProvider(folder).getImageURI(out, cabinet, kind);
}
} // namespace ecosystem
