/*
 * Lets one process per user and program name be the running instance and passes it the arguments
 * of later starts. The constructor settles the folder from which both paths are built.
 * becomeRunningInstance takes the file lock, then binds the socket and starts the thread that runs
 * listen; sendToRunningInstance is the other end, used by a process that did not get the lock. A
 * message has no length field: the sender closes the connection to end it.
 */
#include "InstanceChannel.h"

#include "common/JsonReading.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace launcher
{
namespace
{

// Both ends use this limit, so an argument list that is too long fails at the sender instead of
// being dropped by the listener.
constexpr size_t maxMessageBytes = 64 * 1024;

// lstat does not follow a symbolic link, so a link to a folder is refused. Any permission for
// group or others also fails: 0700 passes, 0750 leaves 050 and does not.
bool isPrivateFolder(const juce::String& path)
{
    struct stat info = {};
    return ::lstat(path.toRawUTF8(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
           (info.st_mode & 077) == 0;
}

juce::String channelFolder(const juce::String& programName)
{
    const auto runtime = juce::SystemStats::getEnvironmentVariable("XDG_RUNTIME_DIR", {});
    if (runtime.startsWithChar('/') && isPrivateFolder(runtime))
        return runtime;
    const juce::String own = "/tmp/" + programName + "-" + juce::String(static_cast<int>(::getuid()));
    ::mkdir(own.toRawUTF8(), 0700);
    // The result of mkdir is not needed: the folder usually exists from an earlier start, and this
    // check decides in either case.
    return isPrivateFolder(own) ? own : juce::String();
}

bool fillAddress(sockaddr_un& address, const juce::String& path)
{
    address = {};
    address.sun_family = AF_UNIX;
    const auto* utf8 = path.toRawUTF8();
    const size_t length = std::strlen(utf8);
    // The path must leave room for its terminating zero, which the cleared structure already
    // holds.
    if (length == 0 || length >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, utf8, length);
    return true;
}

} // namespace

InstanceChannel::InstanceChannel(const juce::String& programName) : folder(channelFolder(programName))
{
    if (folder.isNotEmpty())
    {
        // Without a usable folder both paths stay empty, and both public calls return false.
        socketPath = folder + "/" + programName + ".sock";
        lockPath = folder + "/" + programName + ".lock";
    }
}

// The thread uses listenFd, so it is joined before the descriptor is closed. The socket file is
// removed while the lock is still held; afterwards it could belong to the next instance.
InstanceChannel::~InstanceChannel()
{
    stopping = true;
    if (thread.joinable())
        thread.join();
    if (listenFd >= 0)
    {
        ::close(listenFd);
        ::unlink(socketPath.toRawUTF8());
    }
    if (lockFd >= 0)
        ::close(lockFd);
}

bool InstanceChannel::becomeRunningInstance(Receiver r)
{
    if (folder.isEmpty() || lockFd >= 0)
        return false;
    // The lock belongs to the open file, so a child program that inherited the descriptor would
    // hold it after this process ends; O_CLOEXEC prevents that.
    const int fd = ::open(lockPath.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    // Does not wait. The kernel drops the lock when its holder ends, even by a crash, so a lock
    // file left behind blocks nobody.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        ::close(fd);
        return false;
    }
    lockFd = fd;

    sockaddr_un address;
    if (!fillAddress(address, socketPath))
        return true;                  // the only instance, though nobody can reach it
    ::unlink(socketPath.toRawUTF8()); // left by an instance that ended without cleaning up
    // bind refuses a path that exists, hence the unlink above. It comes after the lock is taken,
    // so it cannot remove the socket of a live instance.
    listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd < 0 || ::bind(listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd, 4) != 0)
    {
        if (listenFd >= 0)
            ::close(listenFd);
        // Marks the socket as gone so the destructor neither closes it twice nor unlinks the path.
        // The lock is kept.
        listenFd = -1;
        return true;
    }
    // Stored before the thread starts, so the thread can read it without a lock.
    receiver = std::move(r);
    thread = std::thread([this] { listen(); });
    return true;
}

void InstanceChannel::listen()
{
    while (!stopping)
    {
        pollfd p = {listenFd, POLLIN, 0};
        // The short timeout lets the loop notice stopping within about 100 ms when no client is
        // connected.
        if (::poll(&p, 1, 100) <= 0)
            continue;
        const int client = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        ucred peer = {};
        socklen_t length = sizeof peer;
        const bool sameUser =
            ::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid();
        std::string message;
        char buffer[4096];
        // Reading ends when the sender closes, on an error, after a second of silence or once the
        // limit is passed. The size is tested before each read, so it can exceed the limit by up
        // to 4096 bytes; the check after the loop drops such a message.
        while (sameUser && message.size() <= maxMessageBytes)
        {
            pollfd c = {client, POLLIN, 0};
            if (::poll(&c, 1, 1000) <= 0)
                break;
            const ssize_t n = ::read(client, buffer, sizeof buffer);
            if (n <= 0)
                break;
            message.append(buffer, static_cast<size_t>(n));
        }
        ::close(client);
        if (!sameUser || message.empty() || message.size() > maxMessageBytes)
            continue;
        juce::var parsed;
        if (common::parseJson(juce::String::fromUTF8(message.data(), static_cast<int>(message.size())), parsed)
                .failed() ||
            !parsed.isArray())
            continue;
        juce::StringArray arguments;
        // A single entry that is not a string drops the whole message, so the receiver never gets
        // a partial list.
        bool allTexts = true;
        for (const auto& value : *parsed.getArray())
        {
            allTexts = allTexts && value.isString();
            arguments.add(value.toString());
        }
        // Clients are served one at a time, so a slow receiver holds up the next one.
        if (allTexts && receiver)
            receiver(arguments);
    }
}

bool InstanceChannel::sendToRunningInstance(const juce::StringArray& arguments, int timeoutMs) const
{
    sockaddr_un address;
    if (folder.isEmpty() || !fillAddress(address, socketPath))
        return false;
    juce::Array<juce::var> list;
    for (const auto& argument : arguments)
        list.add(argument);
    const auto text = juce::JSON::toString(juce::var(list), true);
    const std::string message = text.toStdString();
    if (message.size() > maxMessageBytes)
        return false;

    // The running instance may hold the lock but not listen yet: try again for a while.
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    for (;;)
    {
        // Each attempt needs a new socket, since one whose connect failed cannot be relied on for
        // another try.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        {
            size_t sent = 0;
            while (sent < message.size())
            {
                // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed
                // connection into an error instead of a SIGPIPE that would end the process.
                const ssize_t n = ::send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += static_cast<size_t>(n);
            }
            ::close(fd);
            // True means that all bytes were handed to the socket, not that the receiver has acted
            // on them.
            return sent == message.size();
        }
        ::close(fd);
        // Tested after the attempt, so even a timeout of 0 tries once.
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;
        juce::Thread::sleep(50);
    }
}

} // namespace launcher
