// The web-service stand-in as a program: serves the maker's API, store and download servers on
// 127.0.0.1 until it is interrupted, with a few demo accounts and store cabinets, over https
// and, for the probe page, plain http. At each start it makes a certificate authority of its
// own and the certificate it presents. It writes the editor's "WebService" configuration
// section (the https addresses, the probe host, the public key that matches its private key
// and the authority's certificate file to trust) into its state folder.
//
//   WebServiceStandIn [--port N] [--tls-port N] [--certificate KIND] [--state FOLDER]
//                     [--answer ROUTE SPEC]...
//                     [--firmware-feed FEED]
//
// The update feed lists firmware packages for the demo units (FEED "packages", the default):
// one with its right digest, one with a wrong digest, one answered slowly, one whose server
// fails, one under a file name that would leave the firmware folder. FEED "two-downloads" puts
// an update with two downloads first, "other-platform" one whose download is for another platform
// ("Linux"), each followed by a good package (which a checker must then leave for its next pass).
//
// KIND is "valid" (the default), "wrong-host" (a certificate for another host) or "expired":
// the last two are what the editor must refuse.
// Each --answer queues one scripted answer of a route (see WebServiceStandIn::scriptAnswers),
// e.g. --answer /modules/vqTallis/products.xml status=503,delay=2000 or
// --answer "/modules/vqTallis/api.php?opt=clp" html, or an answer of another text:
// --answer "/modules/vqTallis/api.php?opt=cna" "text=Registration closed" (an empty country list:
// --answer "/modules/vqTallis/api.php?opt=gac" text=). A gate named in a SPEC starts closed and
// opens when the line "open NAME" is read from standard input.
//
// The validation e-mail of an account created through it is not sent: its link is printed
// ("Validation e-mail to ADDRESS: LINK"); opening the link validates the account.
#include "webservice/DemoFirmwarePackage.h"
#include "webservice/DemoStoreCabinet.h"
#include "webservice/WebServiceStandIn.h"

#include <openssl/evp.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <utility>
#include <vector>

namespace
{
std::string base64(const std::vector<unsigned char>& bytes)
{
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int size = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), (int) bytes.size());
    out.resize(size > 0 ? (size_t) size : 0);
    return out;
}

std::string xmlEscape(const std::string& text)
{
    std::string out;
    for (const char c : text)
    {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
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

// One firmware update of the feed with the given downloads.
std::string firmwareUpdate(const std::string& version, const std::string& downloads)
{
    return "<update product=\"Arvo\" version=\"" + version + "\"><change-log>Demo firmware " + version +
           "</change-log><downloads>" + downloads + "</downloads></update>";
}

std::string firmwareDownload(const std::string& address, const std::string& md5, const std::string& fileName,
                             const std::string& platform = "firmware")
{
    return "<download platform=\"" + platform + "\"><url>" + xmlEscape(address) + "</url><md5>" + md5 +
           "</md5><filename>" + xmlEscape(fileName) + "</filename></download>";
}

// The firmware packages of the download server and the feed that lists them (see the top).
bool addDemoFirmware(sim::WebServiceStandIn& standIn, const std::string& base, const std::string& kind)
{
    using sim::WebServiceStandIn;
    auto package = [&](const std::string& name, int minor, int status = 200, int delayMs = 0)
    {
        const auto body = sim::makeDemoFirmwarePackage(3, 4, minor);
        return std::make_pair(base + standIn.addFirmwareFile(name, body, status, std::chrono::milliseconds(delayMs)),
                              WebServiceStandIn::md5Of(body));
    };
    const auto [good, goodMd5] = package("Arvo_4.13.vqf", 13);
    const auto [wrong, wrongMd5] = package("Arvo_4.14.vqf", 14);
    const auto [slow, slowMd5] = package("Arvo_4.12.vqf", 12, 200, 1500);
    const auto [failing, failingMd5] = package("Arvo_4.11.vqf", 11, 503);
    const auto [escaping, escapingMd5] = package("Arvo_4.10.vqf", 10);
    std::string updates;
    if (kind == "two-downloads")
        updates = firmwareUpdate("4.14",
                                 firmwareDownload(wrong, WebServiceStandIn::md5Of("another package"), "Arvo_4.14.vqf") +
                                     firmwareDownload(good, goodMd5, "Arvo_4.13.vqf"));
    else if (kind == "other-platform")
        updates = firmwareUpdate("4.14", firmwareDownload(good, goodMd5, "Arvo_4.13.vqf", "Linux"));
    else if (kind != "packages")
        return false;
    if (kind != "packages")
        updates += firmwareUpdate("4.13", firmwareDownload(good, goodMd5, "Arvo_4.13.vqf"));
    else
        updates = firmwareUpdate("4.13", firmwareDownload(good, goodMd5, "Arvo_4.13.vqf")) +
                  firmwareUpdate(
                      "4.14", firmwareDownload(wrong, WebServiceStandIn::md5Of("another package"), "Arvo_4.14.vqf")) +
                  firmwareUpdate("4.12", firmwareDownload(slow, slowMd5, "Arvo_4.12.vqf")) +
                  firmwareUpdate("4.11", firmwareDownload(failing, failingMd5, "Arvo_4.11.vqf")) +
                  firmwareUpdate("4.10", firmwareDownload(escaping, escapingMd5, "../Arvo_4.10.vqf"));
    standIn.setUpdateFeed("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sarnet-updates><software-updates/>"
                          "<firmware-updates>" +
                          updates + "</firmware-updates></sarnet-updates>\n");
    return true;
}

int usage()
{
    std::cerr << "Usage: WebServiceStandIn [--port N] [--tls-port N] [--certificate KIND] [--state FOLDER]\n"
                 "                         [--answer ROUTE SPEC]... [--firmware-feed FEED]\n"
                 "  KIND: valid (default), wrong-host or expired\n"
                 "  FEED: packages (default), two-downloads or other-platform\n"
                 "  SPEC: any of status=CODE,delay=MS,gate=NAME,cut=BYTES,html,text=TEXT (text last)\n";
    return 2;
}

void addDemoData(sim::WebServiceStandIn& standIn)
{
    standIn.addAccount({"demo@example.com", "standin", sim::WebServiceStandIn::AccountState::active, {2}});
    standIn.addAccount({"pending@example.com", "standin", sim::WebServiceStandIn::AccountState::notActivated, {}});
    standIn.addAccount({"banned@example.com", "standin", sim::WebServiceStandIn::AccountState::banned, {}});
    // Cabinets of their real heights on the pictures' 341 x 360 canvas, standing on row 340, the
    // miked speaker at (micX, micY).
    struct Demo
    {
        const char* name;
        int size, instrument, open;
        std::uint32_t colour;
        int heightInCm, top, margin;
        float micX, micY;
    };
    const Demo demos[] = {{"Brit 4x12 Vintage", 6, 0, 0, 0x6a4a3a, 76, 40, 25, 110.0f, 120.0f},
                          {"Open 2x12 Blackface", 4, 0, 1, 0x2e3440, 50, 150, 45, 118.0f, 245.0f},
                          {"Bass 8x10 Classic", 9, 1, 0, 0x3b4a5a, 120, 20, 50, 232.0f, 110.0f}};
    int id = 1;
    for (const auto& demo : demos)
    {
        sim::CabinetFileDescription file;
        file.name = demo.name;
        file.size = demo.size;
        file.instrument = demo.instrument;
        file.open = demo.open;
        file.colour = demo.colour;
        file.cabinetShape = true;
        file.pictureWidth = 341;
        file.pictureHeight = 360;
        file.yOffset = 340;
        file.heightInCm = demo.heightInCm;
        file.heightInPx = 340 - demo.top;
        file.cabinetTop = demo.top;
        file.cabinetMargin = demo.margin;
        file.micX = file.micBackX = demo.micX;
        file.micY = file.micBackY = demo.micY;
        const auto cabinet = sim::makeDemoStoreCabinet(file, id++);
        standIn.addStoreCabinet(cabinet);
    }
}
} // namespace

int main(int argc, char** argv)
{
    int port = 8088;
    int tlsPort = 8089;
    auto certificate = sim::TestCertificateAuthority::ServerKind::valid;
    std::string stateFolder = defaultStateFolder();
    std::string firmwareFeed = "packages";
    std::vector<std::pair<std::string, sim::WebServiceStandIn::ScriptedAnswer>> answers;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc)
            port = std::atoi(argv[++i]);
        else if (arg == "--tls-port" && i + 1 < argc)
            tlsPort = std::atoi(argv[++i]);
        else if (arg == "--certificate" && i + 1 < argc)
        {
            const auto kind = sim::TestCertificateAuthority::kindFromName(argv[++i]);
            if (!kind)
                return usage();
            certificate = *kind;
        }
        else if (arg == "--firmware-feed" && i + 1 < argc)
            firmwareFeed = argv[++i];
        else if (arg == "--state" && i + 1 < argc)
            stateFolder = argv[++i];
        else if (arg == "--answer" && i + 2 < argc)
        {
            const std::string route = argv[++i];
            sim::WebServiceStandIn::ScriptedAnswer answer;
            if (route.empty() || route[0] != '/' || !sim::WebServiceStandIn::parseScriptedAnswer(argv[++i], answer))
                return usage();
            answers.emplace_back(route, answer);
        }
        else
            return usage();
    }
    if (port < 0 || port > 65535 || tlsPort < 0 || tlsPort > 65535)
        return usage();

    // Answered only between the server's threads and sigwait below.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // On a fresh home folder neither the state folder nor its parents exist yet.
    std::error_code failure;
    const bool created = std::filesystem::create_directories(stateFolder, failure);
    if (failure || !std::filesystem::is_directory(stateFolder))
    {
        std::cerr << "Cannot make the state folder " << stateFolder << "\n";
        return 1;
    }
    if (created)
        ::chmod(stateFolder.c_str(), 0700); // it holds the private key
    sim::HttpTestServer server;
    const sim::TestCertificateAuthority authority;
    const auto authorityFile = std::filesystem::absolute(stateFolder + "/standin-authority.pem").string();
    const auto identity = authority.issue(certificate);
    if (!identity || !authority.writeCertificate(authorityFile) || !server.setTlsIdentity(*identity))
    {
        std::cerr << "Cannot make the certificates in " << stateFolder << "\n";
        return 1;
    }
    sim::WebServiceStandIn standIn(server, stateFolder + "/standin-key.pem");
    if (!standIn.isReady())
    {
        std::cerr << "Cannot make or read the key in " << stateFolder << "\n";
        return 1;
    }
    addDemoData(standIn);
    // Mails arrive on the server's threads; a line is printed whole.
    std::mutex printing;
    standIn.setMailer(
        [&printing](const std::string& email, const std::string& link)
        {
            std::lock_guard<std::mutex> guard(printing);
            std::cout << "Validation e-mail to " << email << ": " << link << std::endl;
        });
    for (const auto& [route, answer] : answers)
    {
        if (!answer.gate.empty())
            server.closeGate(answer.gate);
        standIn.scriptAnswers(route, {answer});
    }
    if (!server.start(port, tlsPort))
    {
        std::cerr << "Cannot listen on 127.0.0.1:" << port << " and 127.0.0.1:" << tlsPort << "\n";
        return 1;
    }

    const auto base = server.getTlsBaseUrl();
    if (!addDemoFirmware(standIn, base, firmwareFeed))
    {
        server.stop();
        return usage();
    }
    const auto sectionFile = stateFolder + "/WebService.section.xml";
    const auto partialFile = sectionFile + ".partial";
    {
        std::ofstream out(partialFile, std::ios::trunc);
        out << "<section name=\"WebService\">\n"
            << "  <value name=\"storeServer\">" << base << "</value>\n"
            << "  <value name=\"downloadServer\">" << base << "</value>\n"
            << "  <value name=\"libraryServer\">" << base << "</value>\n"
            << "  <value name=\"probeHost\">127.0.0.1:" << server.getPort() << "</value>\n"
            << "  <value name=\"passwordSalt\">StandInSaltOfFiftySevenLettersAndDigits0123456789abcdefg</value>\n"
            << "  <value name=\"passwordKey\">" << base64(standIn.publicKeyDer()) << "</value>\n"
            << "  <value name=\"trustedAuthorities\">" << xmlEscape(authorityFile) << "</value>\n"
            << "</section>\n";
        out.close();
        // A reader never sees half a section: written beside it and renamed into place.
        if (!out || std::rename(partialFile.c_str(), sectionFile.c_str()) != 0)
        {
            std::remove(partialFile.c_str());
            std::cerr << "Cannot write " << sectionFile << "\n";
            server.stop();
            return 1;
        }
    }
    std::cout << "Web-service stand-in on " << base << std::endl;
    std::cout << "Plain http (the probe page) on " << server.getBaseUrl() << std::endl;
    if (certificate != sim::TestCertificateAuthority::ServerKind::valid)
        std::cout << "It presents a certificate that the editor must refuse ("
                  << (certificate == sim::TestCertificateAuthority::ServerKind::expired ? "expired"
                                                                                        : "for another host")
                  << ")" << std::endl;
    std::cout << "Configuration section for the editor: " << sectionFile << std::endl;
    {
        std::lock_guard<std::mutex> guard(printing);
        std::cout << "Demo accounts (password \"standin\"): demo@example.com, pending@example.com, banned@example.com"
                  << std::endl;
        std::cout << "New accounts: their validation links are printed here; open one to validate its account"
                  << std::endl;
        std::cout << "Firmware feed \"" << firmwareFeed << "\", packages below " << base
                  << sim::WebServiceStandIn::firmwarePath << std::endl;
    }

    // "open NAME" on standard input opens a gate; the reader ends with its input.
    std::thread(
        [&server]
        {
            std::string line;
            while (std::getline(std::cin, line))
                if (line.rfind("open ", 0) == 0)
                    server.openGate(line.substr(5));
        })
        .detach();

    int received = 0;
    sigwait(&signals, &received);
    server.stop();
    return 0;
}
