#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace sim
{
// One request as the test server saw it.
struct HttpRequestRecord
{
    std::string method;
    std::string target;                              // the path and query as sent, not decoded
    std::string path;                                // without the query
    std::multimap<std::string, std::string> query;   // decoded query parameters
    std::multimap<std::string, std::string> headers; // header names as the client sent them
    std::string body;
    bool secure = false; // arrived on the TLS listener
};

// What the server answers to one hit of a route.
struct HttpResponse
{
    int status = 200;
    std::string body;
    // When set, the body is read from this file at answer time (a missing file answers 500).
    std::string bodyFile;
    std::string contentType = "application/octet-stream";
    std::vector<std::pair<std::string, std::string>> headers; // e.g. {"Location", "/moved"}
    // Waits this long before answering; cut short when the server stops.
    std::chrono::milliseconds delay{0};
    // Waits until the named gate is opened (see HttpTestServer::closeGate); empty for none.
    std::string gate;
    // When not negative: announces the whole body's length, sends only this many bytes and
    // drops the connection, as a server that dies in mid-transfer.
    std::int64_t truncateAfter = -1;
};

// A scripted route: requests with this method and path (and at least the given query
// parameters) get the responses in turn; the last one answers every later hit.
// A responder, when set, computes the answer instead and the responses are ignored.
struct HttpRoute
{
    std::string method = "GET";
    std::string path;
    std::map<std::string, std::string> query;
    std::vector<HttpResponse> responses;
    std::function<HttpResponse(const HttpRequestRecord&)> responder;
};

// Convenience builders for the common cases.
inline HttpResponse makeResponse(int status, std::string body, std::string contentType = "application/octet-stream")
{
    HttpResponse response;
    response.status = status;
    response.body = std::move(body);
    response.contentType = std::move(contentType);
    return response;
}

inline HttpRoute makeRoute(std::string path, std::string body, int status = 200,
                           std::string contentType = "application/octet-stream")
{
    HttpRoute route;
    route.path = std::move(path);
    route.responses.push_back(makeResponse(status, std::move(body), std::move(contentType)));
    return route;
}

inline HttpRoute makeRedirect(std::string path, std::string location, int status = 302)
{
    auto route = makeRoute(std::move(path), {}, status);
    route.responses.front().headers.emplace_back("Location", std::move(location));
    return route;
}

// A body of the given size whose bytes follow a fixed pseudo-random pattern, so that large
// downloads can be checked byte for byte without storing a copy in the test.
std::string makePatternBody(std::size_t size, std::uint32_t seed = 1);
} // namespace sim
