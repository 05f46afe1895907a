#pragma once

#include "httpserver/HttpRoute.h"
#include "httpserver/TestCertificates.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace sim
{
// An HTTP server on 127.0.0.1 with an ephemeral port, run by tests inside their own
// process: a stand-in for the web service, download and update servers. It answers from a
// table of scripted routes; anything else gets 404 "Not Found". Every request is recorded.
// All operations may be called from any thread while the server runs.
//
// Given a TLS identity before it starts, it also listens with TLS on a port of its own, with
// the same routes, gates and records: the plain and the TLS address of one server.
class HttpTestServer
{
public:
    HttpTestServer();
    // Stops the server when it still runs.
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    // Binds a free port on 127.0.0.1 and starts answering. False when it cannot bind or
    // already runs.
    bool start();
    // The same on a given port (0 picks a free one), for a server that others must find.
    bool start(int port);
    // The same with the TLS listener's port (0 picks a free one); it is ignored without an
    // identity. False when either port cannot be bound.
    bool start(int port, int tlsPort);
    // Stops answering and waits for the server's threads; pending delays and gates are cut
    // short. Routes, gates and records stay.
    void stop();
    bool isRunning() const;

    int getPort() const;
    // "http://127.0.0.1:<port>"
    std::string getBaseUrl() const;
    // The base URL followed by the path (and query), which must start with "/".
    std::string urlFor(const std::string& pathAndQuery) const;

    // Before start: the identity the TLS listener presents. False when its certificate or key
    // cannot be read, they do not match, or the server runs.
    bool setTlsIdentity(const TlsIdentity& identity);
    // 0 when the server has no TLS listener running.
    int getTlsPort() const;
    // "https://127.0.0.1:<port>" and, as urlFor, that base followed by the path.
    std::string getTlsBaseUrl() const;
    std::string tlsUrlFor(const std::string& pathAndQuery) const;

    // Adds a route, replacing one with the same method, path and query; the hit counter of
    // the replaced route starts again.
    void addRoute(HttpRoute route);
    void setRoutes(std::vector<HttpRoute> routes);
    void clearRoutes();

    // A closed gate holds the responses that name it until it is opened (or the server
    // stops). Gates that were never closed are open.
    void closeGate(const std::string& name);
    void openGate(const std::string& name);

    // Requests that arrived for the path, any method and query, matched or not.
    int getHitCount(const std::string& path) const;
    std::vector<HttpRequestRecord> getRequests() const;
    void clearRequests();
    // Waits until the path has had at least count requests, or the time-out passed.
    bool waitForHits(const std::string& path, int count, std::chrono::milliseconds timeout) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
} // namespace sim
