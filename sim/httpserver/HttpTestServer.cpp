/*
 * Serves scripted answers over HTTP, and over TLS once an identity is set, on the loopback
 * address. Each request is recorded and matched against the route table under one lock; its delay,
 * gate, file reading and sending follow outside that step, so a held answer does not block other
 * requests. A single condition variable wakes both the tests waiting for hits and the answers
 * waiting at gates. Routes, gates and records can change while the server runs and survive a stop,
 * whereas the TLS identity has to be set before the start.
 */
#include "httpserver/HttpTestServer.h"

#include <httplib.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace sim
{
// The same size and seed give the same bytes, and a shorter body is the beginning of a longer one
// with the same seed.
std::string makePatternBody(std::size_t size, std::uint32_t seed)
{
    std::string body(size, '\0');
    // A state of zero would stay zero through every shift and yield only zero bytes, so seed 0
    // gives the same body as seed 1.
    std::uint32_t state = seed == 0 ? 1u : seed;
    for (auto& c : body)
    {
        // xorshift32: cheap, deterministic, and no byte value is favoured
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Only the low byte is used. Seed 1 becomes 0x2001 after the first shift, stays so after
        // the second and is 0x42021 after the third, so the first byte is 0x21.
        c = static_cast<char>(state & 0xffu);
    }
    return body;
}

// The lock guards the routes, gates, records and the stopping flag. The server pointers and
// threads are outside it, so start(), stop() and setTlsIdentity() must not overlap with one
// another.
struct HttpTestServer::Impl
{
    struct RouteEntry
    {
        HttpRoute route;
        // Position in the scripted responses. It belongs to the route and is separate from
        // hitsByPath, so clearRequests() does not rewind it.
        int hits = 0;
    };

    // Mutable, like the condition variable, because const members such as getRequests() and
    // waitForHits() lock it too.
    mutable std::mutex lock;
    mutable std::condition_variable changed; // requests recorded, gates opened, stopping
    std::vector<RouteEntry> routes;
    // Only closed gates are listed, so a name that was never closed counts as open.
    std::set<std::string> closedGates;
    std::vector<HttpRequestRecord> requests;
    // Keyed by path alone: all methods and queries add up, and requests answered with 404 count as
    // well.
    std::map<std::string, int> hitsByPath;
    bool stopping = false;

    std::unique_ptr<httplib::Server> server;
    std::thread listener;
    std::atomic<int> port{0}; // read by clients' threads while a stop clears it

    // While this is empty, start() opens no TLS listener.
    std::optional<TlsIdentity> tlsIdentity;
    std::unique_ptr<httplib::Server> tlsServer;
    std::thread tlsListener;
    std::atomic<int> tlsPort{0};

    // Gives the context the identity's key, certificate and chain; false when any of them
    // cannot be read or the key does not match the certificate.
    static bool configure(SSL_CTX& context, const TlsIdentity& identity)
    {
        struct BioFree
        {
            void operator()(BIO* bio) const { BIO_free(bio); }
        };
        using Bio = std::unique_ptr<BIO, BioFree>;
        // These buffers only view the identity's text without copying it, so the identity must
        // stay alive until the function ends.
        Bio chain(BIO_new_mem_buf(identity.certificateChainPem.data(), (int) identity.certificateChainPem.size()));
        Bio keyText(BIO_new_mem_buf(identity.privateKeyPem.data(), (int) identity.privateKeyPem.size()));
        if (chain == nullptr || keyText == nullptr)
            return false;
        // The first certificate in the text has to be the server's own; the ones after it are
        // added as its chain.
        X509* leaf = PEM_read_bio_X509(chain.get(), nullptr, nullptr, nullptr);
        if (leaf == nullptr)
        {
            ERR_clear_error();
            return false;
        }
        bool ok = SSL_CTX_use_certificate(&context, leaf) == 1;
        // The context holds its own reference, so ours is released whether or not the call
        // succeeded.
        X509_free(leaf);
        while (ok)
        {
            X509* issuer = PEM_read_bio_X509(chain.get(), nullptr, nullptr, nullptr);
            if (issuer == nullptr)
                break;
            // On success the context takes over the issuer without adding a reference, so it is
            // freed here only after a failure.
            ok = SSL_CTX_add0_chain_cert(&context, issuer) == 1;
            if (!ok)
                X509_free(issuer);
        }
        ERR_clear_error(); // the end of the chain text reads as an error
        EVP_PKEY* key = PEM_read_bio_PrivateKey(keyText.get(), nullptr, nullptr, nullptr);
        // The certificate is already in the context at this point, which lets the key be checked
        // against it.
        ok = ok && key != nullptr && SSL_CTX_use_PrivateKey(&context, key) == 1 &&
             SSL_CTX_check_private_key(&context) == 1 && SSL_CTX_set_min_proto_version(&context, TLS1_2_VERSION) == 1;
        // Accepts null, so it also covers a key that could not be read.
        EVP_PKEY_free(key);
        ERR_clear_error();
        return ok;
    }

    // Routes every method and path of the listener to the table and binds it; the port
    // bound, or 0.
    int prepare(httplib::Server& listenerServer, int wantedPort)
    {
        // One request per connection: nothing idles in keep-alive, so stop returns promptly.
        listenerServer.set_keep_alive_max_count(1);
        // A client reading slowly on a busy machine is still a client: never cut a body short for it.
        listenerServer.set_write_timeout(60, 0);
        // Every method and path goes to the route table (the regular handlers, unlike the
        // pre-routing one, see the request body).
        auto handler = [this](const httplib::Request& req, httplib::Response& res) { answer(req, res); };
        // A regular expression that matches any path; the real matching is done in pickResponse().
        const char* anyPath = ".*";
        listenerServer.Get(anyPath, handler);
        listenerServer.Post(anyPath, handler);
        listenerServer.Put(anyPath, handler);
        listenerServer.Patch(anyPath, handler);
        listenerServer.Delete(anyPath, handler);
        listenerServer.Options(anyPath, handler);

        // Port 0 lets the system choose a free one. A failed bind gives a negative number, which
        // becomes 0 so that callers have one failure value.
        if (wantedPort == 0)
            return std::max(0, listenerServer.bind_to_any_port("127.0.0.1"));
        return listenerServer.bind_to_port("127.0.0.1", wantedPort) ? wantedPort : 0;
    }

    // Runs the bound listener on its thread; false when its accept loop did not begin.
    static bool launch(httplib::Server& listenerServer, std::thread& thread)
    {
        // The thread keeps a plain pointer, so the server object must not be destroyed before the
        // thread is joined; stop() keeps to that.
        auto* raw = &listenerServer;
        thread = std::thread([raw] { raw->listen_after_bind(); });
        // stop() only reaches a server whose accept loop has begun; wait for it (briefly).
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!raw->is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        return raw->is_running();
    }

    static bool sameKey(const HttpRoute& a, const HttpRoute& b)
    {
        // The query conditions must be equal as a whole: the same path with other conditions is a
        // different route.
        return a.method == b.method && a.path == b.path && a.query == b.query;
    }

    static bool matches(const HttpRoute& route, const HttpRequestRecord& request)
    {
        if (route.method != request.method || route.path != request.path)
            return false;
        // Every condition must be met, but further parameters in the request do no harm. For a
        // repeated parameter one fitting value is enough: the condition a=1 accepts
        // "?a=2&a=1&b=3".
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
        // Points into routes, so the caller must hold the lock throughout. With one route for a
        // path without conditions and another with v=2, "?v=2" goes to the second; the strict
        // comparison leaves ties with the earlier one.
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
            // Handed out instead of called, because the lock is held here. answer() runs it later,
            // so a responder may call the server's own methods, such as addRoute(), without a
            // deadlock.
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
        // With three responses, hits 0, 1, 2 and 3 take entries 0, 1, 2 and 2.
        const auto index = std::min<std::size_t>(static_cast<std::size_t>(hit), best->route.responses.size() - 1);
        response = best->route.responses[index];
        return true;
    }

    // Holds the answer for the response's delay and gate; both end early when stopping.
    void waitBeforeAnswering(const HttpResponse& response)
    {
        std::unique_lock<std::mutex> guard(lock);
        // The lock is released while waiting. The condition keeps notifications meant for others,
        // such as a newly recorded request, from ending the delay early.
        if (response.delay.count() > 0)
            changed.wait_for(guard, response.delay, [this] { return stopping; });
        // Looked at only after the delay, so a gate opened in the meantime does not hold the
        // answer at all.
        if (!response.gate.empty())
            changed.wait(guard, [&] { return stopping || closedGates.count(response.gate) == 0; });
    }

    static bool readFile(const std::string& path, std::string& contents)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return false;
        contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // Reaching the end of the file is normal; only a real read error counts as failure.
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
        // The TLS listener sets this pointer, and the plain one leaves it null.
        record.secure = req.ssl != nullptr;

        HttpResponse response;
        std::function<HttpResponse(const HttpRequestRecord&)> responder;
        bool found = false;
        {
            std::lock_guard<std::mutex> guard(lock);
            // Recorded before a route is looked for, so unmatched requests show up too. Doing both
            // under one lock makes the order of the records agree with the order in which
            // responses are handed out.
            requests.push_back(record);
            ++hitsByPath[record.path];
            found = pickResponse(record, response, responder);
        }
        // Sent before the answer is held back, so a test can use waitForHits() to see that a
        // request has arrived and then open its gate.
        changed.notify_all();

        if (!found)
        {
            res.status = 404;
            res.set_content("Not Found", "text/plain");
            return;
        }
        // The computed response passes through the same delay, gate, file and truncation steps as
        // a scripted one.
        if (responder)
            response = responder(record);

        waitBeforeAnswering(response);

        std::string body = response.body;
        // The file replaces the body and is read after the wait, so its contents at the opening of
        // the gate are what is sent.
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
            // For a body of 1000 bytes and truncateAfter 300, the header announces 1000 but only
            // 300 are sent. A limit beyond the body's size sends all of it.
            const auto sendable = std::min(body.size(), static_cast<std::size_t>(response.truncateAfter));
            // The provider runs after this method has returned, so the body must be owned by the
            // callback and not by this frame.
            auto shared = std::make_shared<std::string>(std::move(body));
            res.set_content_provider(shared->size(), response.contentType,
                                     [shared, sendable](std::size_t offset, std::size_t length, httplib::DataSink& sink)
                                     {
                                         if (offset >= sendable)
                                             return false; // drop the connection mid-body
                                         // Cuts the piece at the limit: offset 200, length 800 and
                                         // limit 300 leave 100 bytes. The next call then starts at
                                         // 300 and ends the transfer.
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
    // A thread that is still joinable when destroyed would terminate the program.
    stop();
}

bool HttpTestServer::start()
{
    return start(0);
}

bool HttpTestServer::start(int port)
{
    return start(port, 0);
}

bool HttpTestServer::start(int port, int tlsPort)
{
    // A running server is left as it is; changing ports takes a stop() first.
    if (impl->server != nullptr)
        return false;

    {
        std::lock_guard<std::mutex> guard(impl->lock);
        // A former stop() leaves the flag set, and with it delays and gates would no longer hold
        // anything.
        impl->stopping = false;
    }

    auto server = std::make_unique<httplib::Server>();
    const int boundPort = impl->prepare(*server, port);
    if (boundPort <= 0)
        return false;

    std::unique_ptr<httplib::Server> tlsServer;
    int boundTlsPort = 0;
    if (impl->tlsIdentity)
    {
        // Copied into the callback, so the listener does not depend on the stored identity.
        const auto identity = *impl->tlsIdentity;
        tlsServer = std::make_unique<httplib::SSLServer>([identity](SSL_CTX& context)
                                                         { return Impl::configure(context, identity); });
        // False when configure() refused the identity. Nothing has been stored in impl yet, so
        // returning here leaves the server stopped.
        if (!tlsServer->is_valid())
            return false;
        boundTlsPort = impl->prepare(*tlsServer, tlsPort);
        if (boundTlsPort <= 0)
            return false;
    }

    impl->port = boundPort;
    impl->server = std::move(server);
    impl->tlsPort = boundTlsPort;
    impl->tlsServer = std::move(tlsServer);
    // The servers are stored before launching, so that stop() can find and clean up both if either
    // does not begin.
    const bool running = Impl::launch(*impl->server, impl->listener) &&
                         (impl->tlsServer == nullptr || Impl::launch(*impl->tlsServer, impl->tlsListener));
    if (!running)
    {
        stop();
        return false;
    }
    return true;
}

// Takes the steps in a fixed order: release held answers, end the accept loops, join the threads,
// then destroy the servers. Calling it on a stopped server does nothing.
void HttpTestServer::stop()
{
    if (impl->server == nullptr)
        return;
    {
        std::lock_guard<std::mutex> guard(impl->lock);
        impl->stopping = true;
    }
    // Without this, an answer waiting at a closed gate would never finish and the join below would
    // hang.
    impl->changed.notify_all();
    for (auto* listener : {&impl->server, &impl->tlsServer})
        if (*listener != nullptr)
            (*listener)->stop();
    for (auto* thread : {&impl->listener, &impl->tlsListener})
        if (thread->joinable())
            thread->join();
    // Only now are the listener threads finished with the plain pointers they were given.
    impl->server.reset();
    impl->tlsServer.reset();
    impl->port = 0;
    impl->tlsPort = 0;
}

bool HttpTestServer::setTlsIdentity(const TlsIdentity& identity)
{
    if (impl->server != nullptr)
        return false;
    // The identity is tried on a throwaway context first, so a bad one is reported here and does
    // not replace a good one set earlier.
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> trial(SSL_CTX_new(TLS_server_method()), &SSL_CTX_free);
    if (trial == nullptr || !Impl::configure(*trial, identity))
        return false;
    impl->tlsIdentity = identity;
    return true;
}

int HttpTestServer::getTlsPort() const
{
    // Zero while stopped, and also while running without a TLS identity.
    return impl->tlsPort;
}

std::string HttpTestServer::getTlsBaseUrl() const
{
    return "https://127.0.0.1:" + std::to_string(impl->tlsPort);
}

std::string HttpTestServer::tlsUrlFor(const std::string& pathAndQuery) const
{
    return getTlsBaseUrl() + pathAndQuery;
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
        // A route with the same method, path and conditions is replaced where it stands, so it
        // keeps its rank among ties, and its responses start again from the first.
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
    // Each route then goes through addRoute(), so of two with the same key in the list the later
    // one wins.
    clearRoutes();
    for (auto& route : routes)
        addRoute(std::move(route));
}

void HttpTestServer::clearRoutes()
{
    std::lock_guard<std::mutex> guard(impl->lock);
    // The recorded requests and the hit counts by path stay; clearRequests() removes those.
    impl->routes.clear();
}

void HttpTestServer::closeGate(const std::string& name)
{
    std::lock_guard<std::mutex> guard(impl->lock);
    // Holds the answers that reach the gate from now on. Nobody is notified, since closing a gate
    // cannot end a wait.
    impl->closedGates.insert(name);
}

void HttpTestServer::openGate(const std::string& name)
{
    {
        std::lock_guard<std::mutex> guard(impl->lock);
        impl->closedGates.erase(name);
    }
    // Notified after the lock is released, so that the woken threads can take it at once. All are
    // woken because waits for different gates and hits share the variable.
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
    // Returns a copy, which later requests do not change.
    return impl->requests;
}

void HttpTestServer::clearRequests()
{
    std::lock_guard<std::mutex> guard(impl->lock);
    // Each route keeps its place in its responses, so a script goes on where it was.
    impl->requests.clear();
    impl->hitsByPath.clear();
}

bool HttpTestServer::waitForHits(const std::string& path, int count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> guard(impl->lock);
    // Returns true at once if the hits are already there, and false when the time runs out first.
    // Hits removed by clearRequests() no longer count.
    return impl->changed.wait_for(guard, timeout,
                                  [&]
                                  {
                                      auto it = impl->hitsByPath.find(path);
                                      return it != impl->hitsByPath.end() && it->second >= count;
                                  });
}
} // namespace sim
