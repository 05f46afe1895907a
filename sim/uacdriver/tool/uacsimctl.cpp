// uacsimctl: drives the simulated USB Audio driver of a running program through its control
// socket (the path in UACSIM_CONTROL_SOCKET, or --socket PATH).
//
//   UACSIM_CONTROL_SOCKET=/tmp/uacsim.sock ./run.sh Dravik &
//   uacsimctl --socket /tmp/uacsim.sock unplug 1
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// The exit status tells a script what happened: 0 when the reply begins with "ok", 1 when
// connecting or sending fails or the reply begins otherwise, 2 for wrong usage or too long a path.
int main(int argc, char** argv)
{
    std::string path = std::getenv("UACSIM_CONTROL_SOCKET") != nullptr ? std::getenv("UACSIM_CONTROL_SOCKET") : "";
    int first = 1;
    // With just "--socket PATH", argc is 3 and first becomes 3, so the check below still finds the
    // command missing.
    if (argc > 2 && std::strcmp(argv[1], "--socket") == 0)
    {
        path = argv[2];
        first = 3;
    }
    if (first >= argc || path.empty())
    {
        std::fprintf(stderr, "usage: uacsimctl [--socket PATH] COMMAND [ARGS...]   (uacsimctl help lists them)\n"
                             "The socket is UACSIM_CONTROL_SOCKET of the program that loaded the driver.\n");
        return 2;
    }
    std::string line;
    for (int i = first; i < argc; ++i)
    {
        std::string word = argv[i];
        // The shell has already removed the quotes, so a word with a space gets them back and
        // stays one word in the joined line.
        if (word.find(' ') != std::string::npos)
            word = "\"" + word + "\"";
        line += (i > first ? " " : "") + word;
    }
    line += "\n";

    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // A path as long as sun_path is refused too: the copy leaves out the terminator and relies on
    // a zeroed byte remaining after it.
    if (path.size() >= sizeof address.sun_path)
    {
        std::fprintf(stderr, "uacsimctl: socket path too long\n");
        return 2;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    {
        std::fprintf(stderr, "uacsimctl: no simulated driver listens at %s\n", path.c_str());
        return 1;
    }
    // MSG_NOSIGNAL makes a closed peer an error here instead of a SIGPIPE that ends the program.
    if (::send(fd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size()))
    {
        std::fprintf(stderr, "uacsimctl: could not send the command\n");
        ::close(fd);
        return 1;
    }
    std::string reply;
    char buffer[1024];
    ssize_t n = 0;
    // The reply carries no length; it ends when the other side closes the connection.
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        reply.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    std::fputs(reply.c_str(), stdout);
    return reply.rfind("ok", 0) == 0 ? 0 : 1;
}
