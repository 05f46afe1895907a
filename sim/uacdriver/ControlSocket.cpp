/*
 * Answers one-line text commands on a Unix stream socket from a single background thread. start
 * binds the socket and launches the thread; serve takes one client at a time, hands its line to
 * runCommand and sends back the reply. stop raises a flag that the thread checks between clients,
 * joins it, and only then closes the listening descriptor and removes the socket file.
 */
#include "ControlSocket.h"

#include "ControlLanguage.h"

#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace uacsim
{

ControlSocket& ControlSocket::instance()
{
    // Never deleted: destroying a std::thread that is still joinable at exit would end the process
    // through std::terminate.
    static ControlSocket* socket = new ControlSocket();
    return *socket;
}

bool ControlSocket::start(const std::string& socketPath)
{
    if (thread.joinable())
        return false;
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path)
        return false;
    // The address was zeroed and the path is shorter than the field, so a terminating zero
    // remains.
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    ::unlink(socketPath.c_str()); // a socket file left by an earlier run
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0)
    {
        ::close(fd);
        return false;
    }
    path = socketPath;
    listenFd = fd;
    stopping = false;
    thread = std::thread([this] { serve(); });
    return true;
}

void ControlSocket::stop()
{
    if (!thread.joinable())
        return;
    stopping = true;
    thread.join();
    ::close(listenFd);
    listenFd = -1;
    ::unlink(path.c_str());
}

void ControlSocket::serve()
{
    while (!stopping)
    {
        pollfd p = {listenFd, POLLIN, 0};
        // The 100 ms limit lets the loop notice stopping when nobody connects.
        if (::poll(&p, 1, 100) <= 0)
            continue;
        const int client = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        // One line, at most 4 KiB, read within a second.
        std::string line;
        char buffer[512];
        while (line.size() < 4096 && line.find('\n') == std::string::npos)
        {
            pollfd c = {client, POLLIN, 0};
            if (::poll(&c, 1, 1000) <= 0)
                break;
            const ssize_t n = ::read(client, buffer, sizeof buffer);
            if (n <= 0)
                break;
            line.append(buffer, static_cast<size_t>(n));
        }
        const auto end = line.find('\n');
        if (end != std::string::npos)
            line.resize(end);
        std::string reply = line.size() >= 4096 ? "error: command too long" : runCommand(line);
        if (reply.empty() || reply.back() != '\n')
            reply.push_back('\n');
        size_t sent = 0;
        while (sent < reply.size())
        {
            // MSG_NOSIGNAL turns a client that has hung up into an error return instead of a
            // SIGPIPE.
            const ssize_t n = ::send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += static_cast<size_t>(n);
        }
        ::close(client);
    }
}

} // namespace uacsim
