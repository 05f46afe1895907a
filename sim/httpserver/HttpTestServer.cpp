#include "httpserver/HttpTestServer.h"

#include <httplib.h>

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace sim
{
std::string makePatternBody(std::size_t size, std::uint32_t seed)
{
    std::string body(size, '\0');
    std::uint32_t state = seed == 0 ? 1u : seed;
    for (auto& c : body)
    {
        // xorshift32: cheap, deterministic, and no byte value is favoured
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        c = static_cast<char>(state & 0xffu);
    }
    return body;
}

struct HttpTestServer::Impl
{
    struct RouteEntry
    {
        HttpRoute route;
        int hits = 0;
    };

    mutable std::mutex lock;
    mutable std::condition_variable changed; // requests recorded, gates opened, stopping
    std::vector<RouteEntry> routes;
    std::set<std::string> closedGates;
    std::vector<HttpRequestRecord> requests;
    std::map<std::string, int> hitsByPath;
    bool stopping = false;

    std::unique_ptr<httplib::Server> server;
    std::thread listener;
    int port = 0;

    static bool sameKey(const HttpRoute& a, const HttpRoute& b)
    {
        return a.method == b.method && a.path == b.path && a.query == b.query;
    }

    static bool matches(const HttpRoute& route, const HttpRequestRecord& request)
    {
        if (route.method != request.method || route.path != request.path)
            return false;
        for (const auto& condition : route.query)
        {
            // Not a structured binding: C++17 lambdas cannot capture those (clang refuses it).
            const auto& value = condition.second;
            auto range = request.query.equal_range(condition.first);
            if (std::none_of(range.first, range.second, [&](const auto& p) { return p.second == value; }))
                return false;
        }
        return true;
    }

    // The route that answers: the matching one with the most query conditions, the first
    // added among equals. Returns the response for this hit, or false when none matches.
    bool pickResponse(const HttpRequestRecord& request, HttpResponse& response,
                      std::function<HttpResponse(const HttpRequestRecord&)>& responder)
    {
        RouteEntry* best = nullptr;
        for (auto& entry : routes)
            if (matches(entry.route, request) &&
                (best == nullptr || entry.route.query.size() > best->route.query.size()))
                best = &entry;
        if (best == nullptr)
            return false;

        const int hit = best->hits++;
        if (best->route.responder)
        {
            responder = best->route.responder;
            return true;
        }
        if (best->route.responses.empty())
        {
            response.status = 500;
            response.body = "Route without response";
            response.contentType = "text/plain";
            return true;
        }
        const auto index = std::min<std::size_t>(static_cast<std::size_t>(hit), best->route.responses.size() - 1);
        response = best->route.responses[index];
        return true;
    }

    // Holds the answer for the response's delay and gate; both end early when stopping.
    void waitBeforeAnswering(const HttpResponse& response)
    {
        std::unique_lock<std::mutex> guard(lock);
        if (response.delay.count() > 0)
            changed.wait_for(guard, response.delay, [this] { return stopping; });
        if (!response.gate.empty())
            changed.wait(guard, [&] { return stopping || closedGates.count(response.gate) == 0; });
    }

    static bool readFile(const std::string& path, std::string& contents)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return false;
        contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return !in.bad();
    }

    void answer(const httplib::Request& req, httplib::Response& res)
    {
        HttpRequestRecord record;
        record.method = req.method;
        record.target = req.target;
        record.path = req.path;
        record.query.insert(req.params.begin(), req.params.end());
        record.headers.insert(req.headers.begin(), req.headers.end());
        record.body = req.body;

        HttpResponse response;
        std::function<HttpResponse(const HttpRequestRecord&)> responder;
        bool found = false;
        {
            std::lock_guard<std::mutex> guard(lock);
            requests.push_back(record);
            ++hitsByPath[record.path];
            found = pickResponse(record, response, responder);
        }
        changed.notify_all();

        if (!found)
        {
            res.status = 404;
            res.set_content("Not Found", "text/plain");
            return;
        }
        if (responder)
            response = responder(record);

        waitBeforeAnswering(response);

        std::string body = response.body;
        if (!response.bodyFile.empty() && !readFile(response.bodyFile, body))
        {
            res.status = 500;
            res.set_content("Cannot read " + response.bodyFile, "text/plain");
            return;
        }

        res.status = response.status;
        for (const auto& [name, value] : response.headers)
            res.set_header(name, value);

        if (response.truncateAfter >= 0)
        {
            const auto sendable = std::min(body.size(), static_cast<std::size_t>(response.truncateAfter));
            auto shared = std::make_shared<std::string>(std::move(body));
            res.set_content_provider(shared->size(), response.contentType,
                                     [shared, sendable](std::size_t offset, std::size_t length, httplib::DataSink& sink)
                                     {
                                         if (offset >= sendable)
                                             return false; // drop the connection mid-body
                                         const auto count = std::min(length, sendable - offset);
                                         return sink.write(shared->data() + offset, count);
                                     });
            return;
        }
        res.set_content(body, response.contentType);
    }
};

HttpTestServer::HttpTestServer() : impl(std::make_unique<Impl>()) {}

HttpTestServer::~HttpTestServer()
{
    stop();
}

bool HttpTestServer::start()
{
    return start(0);
}

bool HttpTestServer::start(int port)
{
    if (impl->server != nullptr)
        return false;

    {
        std::lock_guard<std::mutex> guard(impl->lock);
        impl->stopping = false;
    }

    auto server = std::make_unique<httplib::Server>();
    // One request per connection: nothing idles in keep-alive, so stop returns promptly.
    server->set_keep_alive_max_count(1);
    // A client reading slowly on a busy machine is still a client: never cut a body short for it.
    server->set_write_timeout(60, 0);
    // Every method and path goes to the route table (the regular handlers, unlike the
    // pre-routing one, see the request body).
    auto answer = [this](const httplib::Request& req, httplib::Response& res) { impl->answer(req, res); };
    const char* anyPath = ".*";
    server->Get(anyPath, answer);
    server->Post(anyPath, answer);
    server->Put(anyPath, answer);
    server->Patch(anyPath, answer);
    server->Delete(anyPath, answer);
    server->Options(anyPath, answer);

    int boundPort = port;
    if (port == 0)
        boundPort = server->bind_to_any_port("127.0.0.1");
    else if (!server->bind_to_port("127.0.0.1", port))
        boundPort = 0;
    if (boundPort <= 0)
        return false;

    auto* raw = server.get();
    impl->listener = std::thread([raw] { raw->listen_after_bind(); });
    // stop() only reaches a server whose accept loop has begun; wait for it (briefly).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!raw->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();

    impl->port = boundPort;
    impl->server = std::move(server);
    if (!impl->server->is_running())
    {
        stop();
        return false;
    }
    return true;
}

void HttpTestServer::stop()
{
    if (impl->server == nullptr)
        return;
    {
        std::lock_guard<std::mutex> guard(impl->lock);
        impl->stopping = true;
    }
    impl->changed.notify_all();
    impl->server->stop();
    if (impl->listener.joinable())
        impl->listener.join();
    impl->server.reset();
    impl->port = 0;
}

bool HttpTestServer::isRunning() const
{
    return impl->server != nullptr && impl->server->is_running();
}

int HttpTestServer::getPort() const
{
    return impl->port;
}

std::string HttpTestServer::getBaseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(impl->port);
}

std::string HttpTestServer::urlFor(const std::string& pathAndQuery) const
{
    return getBaseUrl() + pathAndQuery;
}

void HttpTestServer::addRoute(HttpRoute route)
{
    std::lock_guard<std::mutex> guard(impl->lock);
    for (auto& entry : impl->routes)
    {
        if (Impl::sameKey(entry.route, route))
        {
            entry.route = std::move(route);
            entry.hits = 0;
            return;
        }
    }
    impl->routes.push_back({std::move(route), 0});
}

void HttpTestServer::setRoutes(std::vector<HttpRoute> routes)
{
    clearRoutes();
    for (auto& route : routes)
        addRoute(std::move(route));
}

void HttpTestServer::clearRoutes()
{
    std::lock_guard<std::mutex> guard(impl->lock);
    impl->routes.clear();
}

void HttpTestServer::closeGate(const std::string& name)
{
    std::lock_guard<std::mutex> guard(impl->lock);
    impl->closedGates.insert(name);
}

void HttpTestServer::openGate(const std::string& name)
{
    {
        std::lock_guard<std::mutex> guard(impl->lock);
        impl->closedGates.erase(name);
    }
    impl->changed.notify_all();
}

int HttpTestServer::getHitCount(const std::string& path) const
{
    std::lock_guard<std::mutex> guard(impl->lock);
    auto it = impl->hitsByPath.find(path);
    return it == impl->hitsByPath.end() ? 0 : it->second;
}

std::vector<HttpRequestRecord> HttpTestServer::getRequests() const
{
    std::lock_guard<std::mutex> guard(impl->lock);
    return impl->requests;
}

void HttpTestServer::clearRequests()
{
    std::lock_guard<std::mutex> guard(impl->lock);
    impl->requests.clear();
    impl->hitsByPath.clear();
}

bool HttpTestServer::waitForHits(const std::string& path, int count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> guard(impl->lock);
    return impl->changed.wait_for(guard, timeout,
                                  [&]
                                  {
                                      auto it = impl->hitsByPath.find(path);
                                      return it != impl->hitsByPath.end() && it->second >= count;
                                  });
}
} // namespace sim
