// Serves the control language on a Unix socket: each connection sends one line and receives
// the answer, then the connection closes.
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace uacsim
{

class ControlSocket
{
public:
    static ControlSocket& instance();

    bool start(const std::string& path);
    void stop();

private:
    ControlSocket() = default;
    void serve();

    std::string path;
    int listenFd = -1;
    std::atomic<bool> stopping{false};
    std::thread thread;
};

} // namespace uacsim
