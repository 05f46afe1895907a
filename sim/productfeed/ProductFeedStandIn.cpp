// The partner's product feed as a program: serves "products.json" with the latest firmware release
// of the simulated Dravik and the release file itself (an image the simulated interface takes) on
// 127.0.0.1 until it is interrupted.
//
//   ProductFeedStandIn [--port N] [--release 0xMMmm] [--version TEXT] [--size BYTES]
//                      [--mode normal|badsum|norelease|slow]
//
// badsum: the feed's checksum does not match the file; norelease: the feed lists no release for
// the product; slow: every answer waits 20 s.
#include "httpserver/HttpTestServer.h"

#include <UacSimControl.h>
#include <juce_cryptography/juce_cryptography.h>

#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <iostream>
#include <string>
#include <vector>

namespace
{
int usage()
{
    std::cerr << "Usage: ProductFeedStandIn [--port N] [--release 0xMMmm] [--version TEXT] [--size BYTES] "
                 "[--mode normal|badsum|norelease|slow]\n";
    return 2;
}

// The simulated driver's image maker, from the library loaded without its devices or its socket.
bool makeImage(uint16_t release, std::vector<uint8_t>& image)
{
    unsetenv("UACSIM_CONTROL_SOCKET");
    setenv("UACSIM_DEVICES", "0", 1);
    void* library = dlopen(UACSIM_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return false;
    using Maker = int32_t (*)(uint16_t, uint8_t*, uint32_t);
    auto make = reinterpret_cast<Maker>(dlsym(library, "UACSIM_MakeFirmwareImage"));
    return make != nullptr && make(release, image.data(), (uint32_t) image.size()) == 0;
}
} // namespace

int main(int argc, char** argv)
{
    int port = 8089;
    long release = 0x0203;
    std::string version = "2.3";
    long size = 256 * 1024;
    std::string mode = "normal";
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string arg = argv[i], value = argv[i + 1];
        if (arg == "--port")
            port = std::atoi(value.c_str());
        else if (arg == "--release")
            release = std::strtol(value.c_str(), nullptr, 0);
        else if (arg == "--version")
            version = value;
        else if (arg == "--size")
            size = std::strtol(value.c_str(), nullptr, 0);
        else if (arg == "--mode")
            mode = value;
        else
            return usage();
    }
    if (argc % 2 == 0 || port < 0 || port > 65535 || release < 0 || release > 0xFFFF || size < 16 ||
        size > 16 * 1024 * 1024 || (mode != "normal" && mode != "badsum" && mode != "norelease" && mode != "slow"))
        return usage();

    std::vector<uint8_t> image((size_t) size);
    if (!makeImage((uint16_t) release, image))
    {
        std::cerr << "Cannot load the simulated driver from " << UACSIM_LIBRARY_PATH << "\n";
        return 1;
    }

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    sim::HttpTestServer server;
    if (!server.start(port))
    {
        std::cerr << "Cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    const std::string fileName = "dravik-firmware-" + version + ".bin";
    const std::string body(image.begin(), image.end());
    const auto checksum =
        mode == "badsum" ? std::string(32, '0') : juce::MD5(body.data(), body.size()).toHexString().toStdString();
    const std::string latest = mode == "norelease" ? std::string()
                                                   : R"(, "latest_release": {"version": ")" + version +
                                                         R"(", "device_release_number": )" + std::to_string(release) +
                                                         R"(, "checksum": ")" + checksum + R"(", "binary": {"url": ")" +
                                                         server.urlFor("/files/" + fileName) + R"("}})";
    const std::string feed =
        R"({"products": [{"name": "dravik", "components": [{"name": "firmware")" + latest + "}]}]}";
    auto feedRoute = sim::makeRoute("/products.json", feed, 200, "application/json");
    auto fileRoute = sim::makeRoute("/files/" + fileName, body);
    if (mode == "slow")
        for (auto* route : {&feedRoute, &fileRoute})
            route->responses.front().delay = std::chrono::milliseconds(20000);
    server.addRoute(feedRoute);
    server.addRoute(fileRoute);

    std::cout << "Product feed stand-in on " << server.getBaseUrl() << " (" << mode << ")" << std::endl;
    std::cout << "OSTRID_PRODUCT_FEED=" << server.urlFor("/products.json") << std::endl;
    int signal = 0;
    sigwait(&signals, &signal);
    server.stop();
    return 0;
}
