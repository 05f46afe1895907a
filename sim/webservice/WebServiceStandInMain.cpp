// The web-service stand-in as a program: serves the maker's API, store and download servers on
// 127.0.0.1 until it is interrupted, with a few demo accounts and store cabinets. It writes the
// editor's "WebService" configuration section (server addresses and the public key that
// matches its private key) into its state folder.
//
//   WebServiceStandIn [--port N] [--state FOLDER]
#include "webservice/WebServiceStandIn.h"

#include <openssl/evp.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <sys/stat.h>

namespace
{
std::string base64(const std::vector<unsigned char>& bytes)
{
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int size = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), (int) bytes.size());
    out.resize(size > 0 ? (size_t) size : 0);
    return out;
}

std::string defaultStateFolder()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    if (state != nullptr && *state != '\0')
        return std::string(state) + "/calvora-webservice-standin";
    if (home != nullptr && *home != '\0')
        return std::string(home) + "/.local/state/calvora-webservice-standin";
    return "calvora-webservice-standin";
}

int usage()
{
    std::cerr << "Usage: WebServiceStandIn [--port N] [--state FOLDER]\n";
    return 2;
}

void addDemoData(sim::WebServiceStandIn& standIn)
{
    standIn.addAccount({"demo@example.com", "standin", sim::WebServiceStandIn::AccountState::active, {2}});
    standIn.addAccount({"pending@example.com", "standin", sim::WebServiceStandIn::AccountState::notActivated, {}});
    standIn.addAccount({"banned@example.com", "standin", sim::WebServiceStandIn::AccountState::banned, {}});
    int id = 1;
    for (const char* name : {"Brit 4x12 Greenback", "US 2x12 Open Back", "Bass 8x10 Fridge"})
    {
        sim::WebServiceStandIn::StoreCabinet cabinet;
        cabinet.name = name;
        cabinet.id = id++;
        cabinet.description = std::string("Demo cabinet ") + name;
        cabinet.fileBody = sim::makePatternBody(4096, (std::uint32_t) cabinet.id);
        cabinet.previewBody = sim::makePatternBody(1024, (std::uint32_t) cabinet.id + 100);
        cabinet.infoBody = sim::makePatternBody(256, (std::uint32_t) cabinet.id + 200);
        standIn.addStoreCabinet(cabinet);
    }
}
} // namespace

int main(int argc, char** argv)
{
    int port = 8088;
    std::string stateFolder = defaultStateFolder();
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc)
            port = std::atoi(argv[++i]);
        else if (arg == "--state" && i + 1 < argc)
            stateFolder = argv[++i];
        else
            return usage();
    }
    if (port < 0 || port > 65535)
        return usage();

    // Answered only between the server's threads and sigwait below.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    ::mkdir(stateFolder.c_str(), 0700);
    sim::HttpTestServer server;
    sim::WebServiceStandIn standIn(server, stateFolder + "/standin-key.pem");
    if (!standIn.isReady())
    {
        std::cerr << "Cannot make or read the key in " << stateFolder << "\n";
        return 1;
    }
    addDemoData(standIn);
    if (!server.start(port))
    {
        std::cerr << "Cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }

    const auto base = server.getBaseUrl();
    const auto sectionFile = stateFolder + "/WebService.section.xml";
    {
        std::ofstream out(sectionFile);
        out << "<section name=\"WebService\">\n"
            << "  <value name=\"storeServer\">" << base << "</value>\n"
            << "  <value name=\"downloadServer\">" << base << "</value>\n"
            << "  <value name=\"libraryServer\">" << base << "</value>\n"
            << "  <value name=\"probeHost\">127.0.0.1:" << server.getPort() << "</value>\n"
            << "  <value name=\"passwordSalt\">StandInSaltOfFiftySevenLettersAndDigits0123456789abcdefg</value>\n"
            << "  <value name=\"passwordKey\">" << base64(standIn.publicKeyDer()) << "</value>\n"
            << "</section>\n";
    }
    std::cout << "Web-service stand-in on " << base << std::endl;
    std::cout << "Configuration section for the editor: " << sectionFile << std::endl;
    std::cout << "Demo accounts (password \"standin\"): demo@example.com, pending@example.com, banned@example.com"
              << std::endl;

    int received = 0;
    sigwait(&signals, &received);
    server.stop();
    return 0;
}
