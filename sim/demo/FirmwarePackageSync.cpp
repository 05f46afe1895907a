// Runs one pass of the firmware package checker against a running web-service stand-in
// (./run.sh WebServiceStandIn, which writes its addresses into its state folder) and lists what
// the pass kept in the firmware folder and what it refused, with why.
//
//   firmware-package-sync [--state FOLDER] [--folder DIR] [--keep]
//
// FOLDER is the stand-in's state folder (by default the one the stand-in uses by default).
// Without --folder a fresh temporary folder is used (removed at the end unless --keep); with
// it, a second run shows that packages already there with the right digest are not fetched.
#include "calvora/FirmwarePackage.h"
#include "common/RuntimeEnvironment.h"
#include "common/ServiceRegistry.h"
#include "ecosystem/EcosystemModule.h"
#include "ecosystem/EcosystemSettings.h"
#include "ecosystem/LegacyApiProvider.h"
#include "remote/FirmwarePackageUpdateChecker.h"

#include <juce_cryptography/juce_cryptography.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

namespace
{
juce::File defaultStateFolder()
{
    const auto state = juce::SystemStats::getEnvironmentVariable("XDG_STATE_HOME", {});
    if (state.isNotEmpty())
        return juce::File(state).getChildFile("calvora-webservice-standin");
    const auto home = juce::SystemStats::getEnvironmentVariable("HOME", {});
    if (home.isNotEmpty())
        return juce::File(home).getChildFile(".local/state/calvora-webservice-standin");
    return juce::File::getCurrentWorkingDirectory().getChildFile("calvora-webservice-standin");
}

int usage()
{
    std::cerr << "Usage: firmware-package-sync [--state FOLDER] [--folder DIR] [--keep]\n";
    return 2;
}

void listFolder(const juce::File& folder)
{
    auto files = folder.findChildFiles(juce::File::findFiles, false, "*");
    files.sort();
    std::cout << "\nIn " << folder.getFullPathName() << ":\n";
    if (files.isEmpty())
        std::cout << "  (nothing)\n";
    for (const auto& file : files)
    {
        // What the firmware update manager will find in it.
        calvora::FirmwarePackage package(file);
        const auto read = package.load();
        const auto what = read.wasOk() ? "unit type " + juce::String(package.getUnitType()) + ", firmware " +
                                             package.getVersion().toString()
                                       : "not a package: " + read.getErrorMessage();
        std::cout << "  " << file.getFileName().paddedRight(' ', 18) << juce::String(file.getSize()).paddedLeft(' ', 8)
                  << " bytes  md5 " << juce::MD5(file).toHexString() << "  " << what << "\n";
    }
}
} // namespace

int main(int argc, char** argv)
{
    juce::File stateFolder = defaultStateFolder();
    juce::File folder;
    bool keep = false;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg(argv[i]);
        if (arg == "--state" && i + 1 < argc)
            stateFolder = juce::File::getCurrentWorkingDirectory().getChildFile(argv[++i]);
        else if (arg == "--folder" && i + 1 < argc)
            folder = juce::File::getCurrentWorkingDirectory().getChildFile(argv[++i]);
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

    const auto sectionFile = stateFolder.getChildFile("WebService.section.xml");
    const auto section = juce::parseXML(sectionFile);
    if (section == nullptr)
    {
        std::cerr << "No web-service stand-in found: " << sectionFile.getFullPathName()
                  << " cannot be read (start it with ./run.sh WebServiceStandIn)\n";
        return 1;
    }
    auto settings = ecosystem::EcosystemSettings::get();
    juce::String error;
    if (!settings.readFrom(*section, error))
    {
        std::cerr << "The stand-in's section " << sectionFile.getFullPathName() << " is not usable: " << error << "\n";
        return 1;
    }
    ecosystem::EcosystemSettings::set(settings);
    common::ServiceRegistry::getInstance().registerService<ecosystem::SarnetWebServiceProvider>(
        ecosystem::SarnetWebServiceProvider::serviceName, new ecosystem::LegacyApiProvider(), true);
    std::cout << "Web service " << settings.storeServer << " (from " << sectionFile.getFullPathName() << ")\n";

    const bool temporary = folder == juce::File();
    if (temporary)
        folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("Firmware", "");
    std::cout << "Firmware folder " << folder.getFullPathName() << (temporary ? " (new)" : "") << "\n";
    if (!temporary)
        listFolder(folder);

    // One pass on the checker's own thread, as the editor runs it, then stopped.
    remote::FirmwarePackageUpdateChecker checker(folder);
    std::cout << "\n-- One pass (the checker's log lines) --\n" << std::flush;
    const auto started = std::chrono::steady_clock::now();
    checker.start(remote::FirmwarePackageUpdateChecker::defaultPeriodMinutes);
    const auto deadline = started + std::chrono::seconds(120);
    while (checker.getPassCount() < 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const bool passed = checker.getPassCount() >= 1;
    checker.stop();
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    std::cout << "\n-- The pass " << (passed ? "ended" : "did not end within 120 s") << " after "
              << juce::String(seconds, 2) << " s --\n";
    std::cout << "Kept (downloaded and verified):\n";
    const auto kept = checker.getDownloadedFiles();
    if (kept.empty())
        std::cout << "  (none)\n";
    for (const auto& file : kept)
        std::cout << "  " << file.getFileName() << "\n";
    std::cout << "Refused:\n";
    const auto refused = checker.getRefusedDownloads();
    if (refused.isEmpty())
        std::cout << "  (none)\n";
    for (const auto& reason : refused)
        std::cout << "  " << reason << "\n";
    listFolder(folder);
    std::cout << std::flush;

    if (temporary && !keep)
        folder.deleteRecursively();
    return passed ? 0 : 1;
}
