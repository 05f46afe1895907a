// Shows how a unit's cabinet library comes together: it starts the web-service stand-in on
// 127.0.0.1 with a few store cabinets (one of whose information file fails to download),
// logs the demo user in, reads the cabinets folder, marks the unit's cabinets, browses the
// store, merges it into the library and waits for the downloads, printing every cabinet's
// name, location and status after each step.
//
//   cabinet-library-sync [--folder DIR] [--unit "Name A,Name B"] [--keep]
//
// Without --folder a fresh temporary folder is used (removed at the end unless --keep).
#include "cabinets/CabinetFileGenerator.h"
#include "common/DefaultAsyncURILoader.h"
#include "common/RuntimeEnvironment.h"
#include "common/ServiceRegistry.h"
#include "ecosystem/Cabinet.h"
#include "ecosystem/DefaultCabinetLibrary.h"
#include "ecosystem/DefaultCabinetSizeLibrary.h"
#include "ecosystem/DefaultInstrumentLibrary.h"
#include "ecosystem/DefaultMicrophoneLibrary.h"
#include "ecosystem/DefaultStore.h"
#include "ecosystem/EcosystemModule.h"
#include "ecosystem/EcosystemSettings.h"
#include "ecosystem/LegacyApiProvider.h"
#include "ecosystem/Password.h"
#include "ecosystem/UserSession.h"
#include "webservice/DemoStoreCabinet.h"
#include "webservice/WebServiceStandIn.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
const char* statusText(ecosystem::Cabinet::Status status)
{
    switch (status)
    {
        case ecosystem::Cabinet::Pending:
            return "Pending";
        case ecosystem::Cabinet::Ready:
            return "Ready";
        case ecosystem::Cabinet::Unavailable:
            return "Unavailable";
        default:
            return "Undefined";
    }
}

const char* locationText(ecosystem::Cabinet::Location location)
{
    switch (location)
    {
        case ecosystem::Cabinet::Unit:
            return "Unit";
        case ecosystem::Cabinet::Computer:
            return "Computer";
        case ecosystem::Cabinet::Store:
            return "Store";
        default:
            return "Undefined";
    }
}

// Prints one row per cabinet in the library's own order. The widths are minimums, so a name longer
// than 26 characters pushes the later columns to the right instead of being cut. The files column
// is asked from the library at the time of printing and can differ between steps.
void printLibrary(const juce::String& step, const ecosystem::DefaultCabinetLibrary& library)
{
    std::cout << "\n== " << step << " ==\n";
    std::cout << juce::String("id").paddedRight(' ', 4) << juce::String("name").paddedRight(' ', 26)
              << juce::String("location").paddedRight(' ', 10) << juce::String("status").paddedRight(' ', 13)
              << "files\n";
    for (const auto* cabinet : library.getCabinets())
        std::cout << juce::String(cabinet->getId()).paddedRight(' ', 4) << cabinet->getName().paddedRight(' ', 26)
                  << juce::String(locationText(cabinet->getLocation())).paddedRight(' ', 10)
                  << juce::String(statusText(cabinet->getStatus())).paddedRight(' ', 13)
                  << (library.hasAllFiles(*cabinet) ? "complete" : "missing") << "\n";
    if (library.getCabinets().empty())
        std::cout << "(no cabinets)\n";
    std::cout << std::flush;
}

// Offers four cabinets with ids 1 to 4 in table order. The last one is given HTTP status 500 for
// its file, so the run also shows how the library handles a failed download.
void addStoreCabinets(sim::WebServiceStandIn& standIn)
{
    struct Demo
    {
        const char* name;
        int size, instrument;
        std::uint32_t colour;
        int status;
    };
    const Demo demos[] = {{"Brit 4x12 Vintage", 6, 0, 0x6a4a3a, 200},
                          {"Open 2x12 Blackface", 4, 0, 0x2e3440, 200},
                          {"Bass 8x10 Classic", 9, 1, 0x3b4a5a, 200},
                          {"Lost 1x12 Tweed", 4, 0, 0x8a6a3a, 500}};
    int id = 1;
    for (const auto& demo : demos)
    {
        sim::CabinetFileDescription file;
        file.name = demo.name;
        file.size = demo.size;
        file.instrument = demo.instrument;
        file.colour = demo.colour;
        auto cabinet = sim::makeDemoStoreCabinet(file, id++);
        cabinet.fileStatus = demo.status;
        standIn.addStoreCabinet(cabinet);
    }
}

int usage()
{
    std::cerr << "Usage: cabinet-library-sync [--folder DIR] [--unit \"Name A,Name B\"] [--keep]\n";
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    juce::String folderPath;
    // The first name is also in the store's table and the second is not, so the default run covers
    // a cabinet known to both sides and one known only to the unit.
    juce::StringArray unitNames{"Brit 4x12 Vintage", "Home 1x12 Custom"};
    bool keep = false;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg(argv[i]);
        // A relative folder is resolved against the working directory at once, because the path is
        // later turned into a File on its own.
        if (arg == "--folder" && i + 1 < argc)
            folderPath = juce::File::getCurrentWorkingDirectory().getChildFile(argv[++i]).getFullPathName();
        else if (arg == "--unit" && i + 1 < argc)
        {
            // Trimming comes before the removal of empty names so that entries of blanks alone
            // disappear too: "Brit 4x12 Vintage, ,Home" gives two names.
            unitNames = juce::StringArray::fromTokens(argv[++i], ",", "");
            unitNames.trim();
            unitNames.removeEmptyStrings();
        }
        else if (arg == "--keep")
            keep = true;
        else
            return usage();
    }

    juce::ScopedJuceInitialiser_GUI juce;
    ecosystem::initializeModule();
    auto& environment = common::RuntimeEnvironment::getInstance();
    environment.setApplicationNames("Calvora Zadovo", "remote");
    environment.setVersion(5, 0, 9, 0, {});

    sim::HttpTestServer server;
    sim::WebServiceStandIn standIn(server);
    if (!standIn.isReady() || !server.start())
    {
        std::cerr << "Cannot start the web-service stand-in\n";
        return 1;
    }
    standIn.addAccount({"demo@example.com", "standin", sim::WebServiceStandIn::AccountState::active, {2}});
    addStoreCabinets(standIn);
    std::cout << "Web-service stand-in on " << server.getBaseUrl() << "\n";

    ecosystem::EcosystemSettings settings;
    // The three service addresses and the probe's port are read from the server after its
    // successful start, and all point to this process.
    settings.storeServer = settings.downloadServer = settings.libraryServer = server.getBaseUrl();
    settings.probeHost = "127.0.0.1:" + juce::String(server.getPort());
    settings.passwordSalt = "DemoSalt0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLM";
    settings.passwordKey = standIn.publicKeyDer();
    ecosystem::EcosystemSettings::set(settings);

    // The libraries and the loader registered below with false are locals of main. Their addresses
    // are what the registry is given, so they must stay alive for as long as anything looks them
    // up.
    auto& registry = common::ServiceRegistry::getInstance();
    registry.registerService<ecosystem::SarnetWebServiceProvider>(ecosystem::SarnetWebServiceProvider::serviceName,
                                                                  new ecosystem::LegacyApiProvider(), true);
    ecosystem::DefaultMicrophoneLibrary microphones;
    // Id 0 matters further down: the unit's list looks this microphone up by it.
    microphones.addMicrophone(0, "Dynamic D7", "D7", ecosystem::Microphone::Type(0), {});
    microphones.addMicrophone(3, "Condenser K9", "K9", ecosystem::Microphone::Type(1), {});
    ecosystem::DefaultCabinetSizeLibrary sizes;
    // The ids 4, 6 and 9 are the sizes used in the store's table, so a size added there needs an
    // entry here as well.
    sizes.addCabinetSize(4, "2x12");
    sizes.addCabinetSize(6, "4x12");
    sizes.addCabinetSize(9, "8x10");
    registry.registerService<ecosystem::MicrophoneLibrary>("ecosystem::MicrophoneLibrary", &microphones, false);
    registry.registerService<ecosystem::CabinetSizeLibrary>("ecosystem::CabinetSizeLibrary", &sizes, false);
    registry.registerService<ecosystem::InstrumentLibrary>("ecosystem::InstrumentLibrary",
                                                           &ecosystem::DefaultInstrumentLibrary::getInstance(), false);
    common::DefaultAsyncURILoader loader;
    loader.start();
    registry.registerService<common::AsyncURILoader>("common::AsyncURILoader", &loader, false);

    juce::File folder;
    // Remembers whether the folder was made by this run, which decides about its removal at the
    // end. getNonexistentChildFile() picks a name not yet in use, so an earlier run's kept folder
    // is not reused.
    const bool temporary = folderPath.isEmpty();
    if (temporary)
        folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("Cabinets", "");
    else
        folder = juce::File(folderPath);
    // A folder that exists already counts as success, which lets --folder point to the library of
    // an earlier run.
    if (!folder.createDirectory())
    {
        std::cerr << "Cannot make the folder " << folder.getFullPathName() << "\n";
        return 1;
    }
    std::cout << "Cabinets folder " << folder.getFullPathName() << "\n";

    ecosystem::UserSession session;
    // A failed login is printed but does not stop the run; the later steps then show what the
    // library does without it.
    const auto login = session.login("demo@example.com", ecosystem::Password("standin"));
    std::cout << "Login of demo@example.com: "
              << (login.outcome == ecosystem::LoginResult::success ? "logged in" : "failed") << "\n";

    ecosystem::DefaultCabinetLibrary library;
    // The counter is attached before initialize(), so updates sent while the folder is read are
    // included in the total. The lambda holds a reference to this variable, which therefore has to
    // be declared before the observer.
    int updates = 0;
    common::ObserverFunction<ecosystem::CabinetLibrary::LibraryUpdatedEvent> counter(library.getUpdateSubject(),
                                                                                     [&](const auto&) { ++updates; });
    library.initialize(folder.getFullPathName());
    printLibrary("The cabinets folder read", library);

    // Every name is paired with the same single microphone, the one with id 0.
    ecosystem::DefaultCabinetLibrary::UnitCabinetList unitList;
    for (const auto& name : unitNames)
        unitList.push_back({name, {microphones.getMicrophoneById(0)}});
    library.setUnitCabinets(unitList);
    printLibrary("The unit's list marked (" + unitNames.joinIntoString(", ") + ")", library);

    ecosystem::DefaultStore store;
    // The context carries a pointer to the session, so the session has to outlive it.
    ecosystem::WebServiceContext context{2, &session};
    const bool browsed = store.browse(&context);
    std::cout << "\nStore browsed: " << (browsed ? "yes" : "no") << ", " << (int) store.getCabinets().size()
              << " cabinets described for the user\n";
    for (const auto& c : store.getCabinets())
        std::cout << "  " << c.name << "  id " << c.id << "  price " << c.price << (c.bought ? "  bought" : "") << "\n";

    // The names browsed above are the link between the two sides: the wait below looks up each
    // store entry in the library by name.
    library.updateStoreCabinets(store);
    printLibrary("The store merged, downloads started", library);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(0);
    // Limits the wait to 20 seconds, so a download that never finishes cannot hang the program.
    const auto deadline = juce::Time::getMillisecondCounter() + 20000;
    // Every cabinet of the store's list has its download under way until it leaves Pending.
    auto pending = [&]
    {
        // An entry with no cabinet of that name in the library does not hold up the wait. Any
        // status other than Pending counts as finished, Unavailable included.
        for (const auto& entry : store.getCabinets())
            if (auto* c = library.getCabinetByName(entry.name);
                c != nullptr && c->getStatus() == ecosystem::Cabinet::Pending)
                return true;
        return false;
    };
    // Messages are handled in slices of about 20 ms instead of sleeping, because work posted to
    // this thread would not run while it is blocked. The statuses are looked at again after each
    // slice.
    while (pending() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    printLibrary("Downloads handled (" + juce::String(updates) + " library updates)", library);

    // The loader, which makes the requests, is stopped before the server that answers them.
    loader.stop();
    server.stop();
    // Only a folder made by this run is removed; one given with --folder stays with or without
    // --keep.
    if (temporary && !keep)
        folder.deleteRecursively();
    // The exit code is 1 only if a download is still pending after the wait. The cabinet whose
    // file fails does not cause it once its status has left Pending.
    return pending() ? 1 : 0;
}
